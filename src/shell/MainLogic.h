#pragma once

#include "MainServices.h"
#include "Subsystems.h"
#include "WindowAlarmView.h"

#include <memory>

class MainActions;
class MainView;
class Protection;
class ProtectionControl;
class WindowActions;

/// The composition root: builds every subsystem's logic on the services and wires them, runs
/// the window's creation, first activation and teardown in their order, and hands the windows
/// their narrow faces (MainActions, ProtectionControl), never itself.
class MainLogic
{
public:
    MainLogic(const MainServices& services, MainView& view);
    ~MainLogic();

    /// The creation after the window's own: devices, report, switches, selection, settings,
    /// sound list, switch pictures, player loop. False when the audio devices could not start:
    /// the program must end without showing the window; nothing after the devices has run.
    bool FormCreate();
    /// The window's first activation, which comes with its first showing whether or not it has
    /// the focus; every later call does nothing.
    void FormActivate();
    /// The teardown at close. The audio devices go last; only a watched run marks its clean end.
    void FormClose();
    /// After the window has gone: an end while armed with the alerts on gives them a last
    /// moment to go out.
    void finish();
    /// A termination signal ends the program whatever is set; while a PIN or the alerts watch,
    /// an armed period's report says so first.
    void terminationRequested();

    /// What the main window is given.
    MainActions& actions();
    /// What the protection dialog is given. Built by FormCreate.
    ProtectionControl& protection();
    /// The subsystems as built, for the tests that look inside.
    Subsystems& parts() { return m_parts; }

private:
    void createAlarmControl();
    void createTriggers();
    /// The mouse and the keyboard detectors, on the desktop's pointer and key streams.
    void addInputTriggers();
    /// The mouse and the keyboard switches on the desktop's activity, where it has no streams.
    void addActivityTriggers();
    /// The alarm's state on the desktop's panel, fed from here on.
    void createPanel();
    void createAlerts();
    void createSoundLibrary();

    MainServices m_services;
    MainView& m_view;
    WindowAlarmView m_alarmView;
    Subsystems m_parts;
    std::unique_ptr<Protection> m_protection;
    std::unique_ptr<WindowActions> m_actions;
    bool m_created = false;
    bool m_firstActivationDone = false;
};
