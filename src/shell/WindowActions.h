#pragma once

#include "MainActions.h"

class MainLogic;
struct MainServices;
struct Subsystems;

/// The main window's actions on the logic the composition root built. Main thread.
class WindowActions : public MainActions
{
public:
    WindowActions(MainLogic& root, const MainServices& services, Subsystems& parts);

    void toggle(Switch s) override;
    void keyReleased(int key) override;
    void tunableChanged(Tunable id, int value) override;
    void resetSettings() override;
    void togglePanel() override;
    void selectRecordingInput(int index) override;
    SoundList& sounds() override;
    void addSound() override;
    void removeSound() override;
    void checkSounds(CheckMode mode) override;
    void soundsChecked() override;
    void dropSounds(const QStringList& paths) override;
    void testPlay(PanMode pan) override;
    void stopTestPlay() override;
    void openLink(WebLink link) override;
    void openSoundSettings(SoundDevices devices) override;
    QString reportFile() const override;
    MessageBoxes& messages() override;
    UrlOpener& urls() override;
    ProtectionControl& protection() override;
    PinGate& pinGate() override;
    void windowShown() override;
    bool closeNeedsPin() const override;
    void askPinToClose(std::function<void()> close) override;
    void windowClosed() override;

    /// A termination signal ends the program whatever is set; with a PIN, an armed period's
    /// report says so first.
    void terminationRequested();

private:
    MainLogic& m_root;
    const MainServices& m_services;
    Subsystems& m_parts;
    bool m_closeGranted = false;
};
