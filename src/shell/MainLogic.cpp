/*
 * Builds the program's logic and wires it, in an order set by what each part needs. The
 * constructor makes only the tunables, the audio devices, the recording input and the action
 * handler; FormCreate fills the shared Subsystems with the rest, each part built after those it
 * takes: the report before the alarm controller, the controller before the triggers, the panel and
 * the alerts, and the panel before the report hook that feeds its status. Listeners join the
 * controller's signals with the controller as context object, so each connection ends with it.
 * FormActivate starts the triggers and the armed period once; FormClose stops them.
 */
#include "MainLogic.h"

#include "MainView.h"
#include "PanelPresence.h"
#include "Protection.h"
#include "WindowActions.h"
#include "alarm/AlarmController.h"
#include "alarm/SoundingWatch.h"
#include "alarm/TaskQueue.h"
#include "alert/RemoteAlerts.h"
#include "audio/AlarmPlayback.h"
#include "audio/AudioDeviceWatch.h"
#include "audio/AudioDevices.h"
#include "audio/RecordingInput.h"
#include "detect/ActivityTrigger.h"
#include "detect/AlarmSimulation.h"
#include "detect/KeyboardDetector.h"
#include "detect/LidTrigger.h"
#include "detect/MicrophoneDetector.h"
#include "detect/MouseDetector.h"
#include "detect/PowerCordTrigger.h"
#include "detect/RecordingControl.h"
#include "detect/ScreenLockArming.h"
#include "detect/SleepTrigger.h"
#include "detect/Triggers.h"
#include "detect/UsbRemovalTrigger.h"
#include "gVars.h"
#include "guard/ExitWatch.h"
#include "report/ReportLog.h"
#include "settings/TunableSettings.h"
#include "sounds/SoundLibrary.h"
#include "sounds/SoundSelection.h"

#include <QSysInfo>

Subsystems::Subsystems() = default;
Subsystems::~Subsystems() = default;

// Only what the window needs before FormCreate is built here; the action handler comes last
// because it is given this object, the services and the parts.
MainLogic::MainLogic(const MainServices& services, MainView& view)
    : m_services(services), m_view(view), m_alarmView(view, m_parts)
{
    // The parts reach the window's control states through the alarm view.
    m_parts.controlStates = &m_alarmView;
    m_parts.tunables = std::make_unique<TunableSettings>(services.store, view);
    m_parts.audioDevices = std::make_unique<AudioDevices>(services.audio, services.messages);
    m_parts.recordingInput = std::make_unique<RecordingInput>(*m_parts.audioDevices, view, view);
    m_actions = std::make_unique<WindowActions>(*this, m_services, m_parts);
}

MainLogic::~MainLogic()
{
    // Whatever the subsystems still report on their way out goes nowhere.
    if (m_parts.report)
        m_parts.report->onMessage(nullptr);
}

bool MainLogic::FormCreate()
{
    // Returns before anything else is built, so m_created stays false and FormActivate, FormClose
    // and finish do nothing.
    if (!m_parts.audioDevices->start())
        return false;
    m_parts.recordingInput->choose();

    // The report comes first of the rest: the controller, the triggers, the exit watch and the
    // alerts all take it by reference.
    m_parts.report =
        std::make_unique<ReportLog>(m_services.clock, ReportsFolder, m_services.timeSeparator);
    m_parts.report->loadFile();
    m_parts.switches.readFrom(m_services.store);
    m_parts.soundSelection = std::make_unique<SoundSelection>(m_services.store, m_parts.soundList,
                                                              m_parts.selectedSounds, m_alarmView);
    m_parts.soundSelection->readStored();
    m_parts.tunables->LoadResetableSettings();
    m_parts.playback = m_services.makePlayback(m_view);
    createAlarmControl();
    createTriggers();
    createPanel();
    createAlerts();
    // The exit watch learns whether the armed switch was stored on, which createPanel also treats
    // as an armed period resumed at start.
    m_parts.exitWatch->started(m_parts.switches.isOn(Switch::ActActivateToggle));
    createSoundLibrary();
    m_parts.soundLibrary->FillSounds(QString());

    // Each switch row's picture is drawn once the stored switch states have been read.
    for (const SwitchRow& row : SwitchRows())
        m_alarmView.drawSwitch(row.which);
    m_parts.taskQueue->start();
    m_view.setUpSystemVolumePanel(GetWinVersionClass());
    // Gates FormActivate, FormClose and finish on a creation that ran to its end.
    m_created = true;
    return true;
}

void MainLogic::createAlarmControl()
{
    // The task queue plays the selected sounds through the playback; the sounding watch observes
    // both.
    m_parts.taskQueue =
        std::make_unique<TaskQueue>(m_services.timers, m_services.random, m_view,
                                    m_parts.selectedSounds, SoundsFolder, *m_parts.playback);
    m_parts.sounding =
        std::make_unique<SoundingWatch>(m_services.timers, *m_parts.taskQueue, *m_parts.playback);
    const AlarmContext context{m_parts.switches,  m_view,          m_services.store, m_alarmView,
                               m_services.timers, m_services.clock};
    m_parts.controller = std::make_unique<AlarmController>(
        context, *m_parts.taskQueue, *m_parts.playback, *m_parts.report, m_services.autostart,
        GuardSettings::read(m_services.store).pinHash, m_view);
}

void MainLogic::createTriggers()
{
    AlarmController& alarm = *m_parts.controller;
    // The microphone detector is not itself added to the triggers; the recording control added
    // below is given it.
    m_parts.microphone = std::make_unique<MicrophoneDetector>(
        MicrophoneDetector::Collaborators{alarm, m_view, m_services.timers, m_view, m_view});
    m_parts.triggers = std::make_unique<Triggers>(m_parts.switches, m_alarmView, m_services.store);
    Triggers& triggers = *m_parts.triggers;
    // In this order they resume at the first activation and stop at close.
    m_parts.recording =
        &triggers.add(std::make_unique<RecordingControl>(RecordingControl::Collaborators{
            m_services.audio, m_services.messages, *m_parts.recordingInput, *m_parts.microphone,
            *m_parts.playback, alarm.TimTempMute()}));
    // A null activity source means the session has pointer and key streams, so the stream-based
    // detectors are used.
    if (m_services.desktopActivity)
        addActivityTriggers();
    else
        addInputTriggers();
    m_parts.simulation =
        &triggers.add(std::make_unique<AlarmSimulation>(AlarmSimulation::Collaborators{
            alarm, m_services.random, m_view, m_services.timers, m_view}));
    triggers.add(std::make_unique<PowerCordTrigger>(
        PowerCordTrigger::Collaborators{alarm, m_services.power, *m_parts.report}));
    triggers.add(std::make_unique<LidTrigger>(
        LidTrigger::Collaborators{alarm, m_services.lid, m_services.lidLogin, *m_parts.report}));
    triggers.add(std::make_unique<SleepTrigger>(SleepTrigger::Collaborators{
        alarm, m_services.sleepLogin, *m_parts.report, m_services.timers, m_services.clock,
        [this] { return m_parts.playback->IsPlaying() && !m_parts.alerts->delivering(); }}));
    triggers.add(
        std::make_unique<UsbRemovalTrigger>(alarm, m_services.usbDevices, *m_parts.report));
    // Last: a screen locked at the first activation arms while the triggers start, and the
    // others have started by then.
    m_parts.lockArming =
        &triggers.add(std::make_unique<ScreenLockArming>(ScreenLockArming::Collaborators{
            alarm, m_services.sessionLock, m_services.screenSaver, m_services.store,
            [this] { return m_alarmView.canArm(); }}));
    // The triggers and the lock arming hear of armed periods and armed-switch changes; with the
    // controller as context, these connections end when it is destroyed.
    QObject::connect(&alarm, &AlarmController::armedPeriodActive, &alarm,
                     [&triggers](bool active) { triggers.armedPeriodActive(active); });
    QObject::connect(
        &alarm, &AlarmController::armedChanged, &alarm,
        [&lockArming = *m_parts.lockArming](bool armed) { lockArming.armedChanged(armed); });
    // The device watch's only action on the triggers is resuming the microphone switch's.
    m_parts.deviceWatch =
        std::make_unique<AudioDeviceWatch>(m_services.audio, *m_parts.report, [&triggers] {
            triggers.resume(Switch::ActMicDetectToggle);
        });
}

void MainLogic::addInputTriggers()
{
    AlarmController& alarm = *m_parts.controller;
    m_parts.mouse =
        &m_parts.triggers->add(std::make_unique<MouseDetector>(MouseDetector::Collaborators{
            alarm, m_view, m_services.timers, m_view, m_services.pointer}));
    m_parts.keyboard =
        &m_parts.triggers->add(std::make_unique<KeyboardDetector>(KeyboardDetector::Collaborators{
            alarm, m_services.keys, [this] { return m_view.pinPromptHasFocus(); }}));
}

void MainLogic::addActivityTriggers()
{
    AlarmController& alarm = *m_parts.controller;
    m_parts.desktopActivity = std::make_unique<DesktopActivity>(DesktopActivity::Collaborators{
        alarm, *m_services.desktopActivity, *m_parts.report, m_services.timers, m_view,
        [this] { return m_view.pinPromptHasFocus(); }});
    DesktopActivity& activity = *m_parts.desktopActivity;
    // Both switches share one DesktopActivity, each through its own ActivityTrigger.
    for (const Switch s : {Switch::ActMouDetectToggle, Switch::ActKeyDetectToggle})
        m_parts.triggers->add(std::make_unique<ActivityTrigger>(s, activity));
    // The sensitivity control shows the activity source's hint in place of its stream-based
    // meaning.
    m_view.setHint(Tunable::trkMouseSensivity, DesktopActivity::SensitivityHint);
}

void MainLogic::createPanel()
{
    m_parts.panel =
        std::make_unique<PanelPresence>(m_services.store, m_view, m_services.notifications);
    AlarmStatus& status = m_parts.panel->status();
    AlarmController* controller = m_parts.controller.get();
    QObject::connect(controller, &AlarmController::armedChanged, controller,
                     [&status](bool armed) { status.armedChanged(armed); });
    QObject::connect(controller, &AlarmController::armedPeriodActive, controller,
                     [&status](bool active) { status.armedPeriodActive(active); });
    // A period resumed at start is no change of the armed switch.
    if (m_parts.switches.isOn(Switch::ActActivateToggle))
        status.armedChanged(true);
    // Sounding changes come from the sounding watch, not the controller, and are passed on to the
    // panel's status.
    QObject::connect(m_parts.sounding.get(), &SoundingWatch::soundingChanged,
                     m_parts.sounding.get(),
                     [&status](bool sounding) { status.soundingChanged(sounding); });
}

void MainLogic::createAlerts()
{
    m_parts.alerts = std::make_unique<RemoteAlerts>(RemoteAlerts::Collaborators{
        m_services.timers, m_services.clock, *m_parts.report, m_services.makeAlertTransport,
        DataFolder + AlertOutboxFileName, QSysInfo::machineHostName(),
        [&alarm = *m_parts.controller] { return alarm.armed(); },
        [&switches = m_parts.switches] {
            // Lists the name of each switch that is on and has an enabled event: the part of its
            // event text before the first " - ", so "A - B" gives "A".
            QStringList on;
            for (const SwitchRow& row : SwitchRows()) {
                if (row.enabled && switches.isOn(row.which))
                    on << ReportEventText(*row.enabled).section(QStringLiteral(" - "), 0, 0);
            }
            return on;
        },
        m_services.deadmanMinuteMs});
    RemoteAlerts& alerts = *m_parts.alerts;
    // Every report message goes to both the alerts and the panel's status; FormClose and the
    // destructor clear this hook.
    m_parts.report->onMessage(
        [&alerts, &status = m_parts.panel->status()](ReportEvent event, const QString& text) {
            alerts.reportMessage(event, text);
            status.reportMessage(event, text);
        });
    QObject::connect(
        m_parts.controller.get(), &AlarmController::alarmAccepted, m_parts.controller.get(),
        [&alerts](ReportEvent event, const QString& text) { alerts.alarmAccepted(event, text); });
    QObject::connect(m_parts.controller.get(), &AlarmController::armedPeriodActive,
                     m_parts.controller.get(),
                     [&alerts](bool active) { alerts.armedPeriodActive(active); });
    QObject::connect(m_parts.controller.get(), &AlarmController::disarmedInTriggerDelay,
                     m_parts.controller.get(),
                     [&alerts](const QString& text) { alerts.disarmedInTriggerDelay(text); });
    // Built here, but its started call comes later in FormCreate, after createAlerts returns.
    m_parts.exitWatch = std::make_unique<ExitWatch>(
        ExitWatch::Collaborators{m_services.store, *m_parts.report, m_services.endSignals});
    QObject::connect(m_parts.controller.get(), &AlarmController::armedChanged,
                     m_parts.controller.get(),
                     [&watch = *m_parts.exitWatch](bool armed) { watch.armedChanged(armed); });
    // The protection gets the parts as a whole; protection() has something to return only from
    // this point on.
    m_protection = std::make_unique<Protection>(m_services.store, m_services.timers,
                                                m_services.audio, m_parts);
}

void MainLogic::createSoundLibrary()
{
    m_parts.soundLibrary = std::make_unique<SoundLibrary>(SoundLibrary::Collaborators{
        m_parts.soundList, *m_parts.soundSelection, m_services.messages, *m_parts.playback,
        *m_parts.audioDevices, m_services.soundFiles, m_alarmView, DataFolder, SoundsFolder});
}

MainActions& MainLogic::actions()
{
    return *m_actions;
}

ProtectionControl& MainLogic::protection()
{
    return *m_protection;
}

void MainLogic::FormActivate()
{
    // Only the first activation starts anything; switching back to the window does not.
    if (!m_created || m_firstActivationDone)
        return;
    m_firstActivationDone = true;
    // The triggers resume in the order createTriggers added them, the screen-lock arming last, and
    // before the armed period resumes.
    m_parts.triggers->resume();
    m_parts.controller->ResumeArmedPeriod();
}

void MainLogic::FormClose()
{
    if (!m_created)
        return;
    // Nothing of the alarm is written here: a program closed while armed re-arms at its next
    // start.
    m_parts.taskQueue->stopTimers();
    // Pending sound tasks and acceptance timers stop before any detector does.
    m_parts.controller->stopAcceptanceTimers();
    // The detectors are stopped before anything they use goes away; the recording, which
    // stops every sound, last of all.
    m_parts.triggers->stop([this] {
        m_parts.controller->stopDelayTimers();
        m_parts.report->onMessage(nullptr);
        // An end the owner must hear of keeps the alerts going until finish().
        if (!m_parts.exitWatch->deliverBeforeExit())
            m_parts.alerts->stop();
        m_protection->release();
    });
    // The device watch's callback refers to the triggers, which have been stopped above.
    m_parts.deviceWatch.reset();
    m_parts.panel->hide();
    // The audio devices go last, when nothing can use them any more.
    m_parts.audioDevices->release();
    // Told last, once everything it could watch has gone.
    m_parts.exitWatch->tornDown();
}

void MainLogic::finish()
{
    // Gives the alerts up to LastDeliveryWait only when the exit watch asks for a delivery before
    // exit.
    if (m_created && m_parts.exitWatch->deliverBeforeExit())
        m_parts.alerts->finish(ExitWatch::LastDeliveryWait);
}

void MainLogic::terminationRequested()
{
    // The action handler decides how the window ends.
    m_actions->terminationRequested();
}
