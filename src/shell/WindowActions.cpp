/*
 * Routes the main window's actions to the subsystems built by the composition root, mostly one
 * call each. The only state kept here is m_closeGranted. It is set once the PIN has passed or a
 * termination signal has arrived, and from then on closeNeedsPin stops asking for the PIN.
 */
#include "WindowActions.h"

#include "MainLogic.h"
#include "MainServices.h"
#include "PanelPresence.h"
#include "Subsystems.h"
#include "alarm/AlarmController.h"
#include "audio/AlarmPlayback.h"
#include "audio/RecordingInput.h"
#include "detect/Triggers.h"
#include "guard/ExitWatch.h"
#include "report/ReportLog.h"
#include "settings/TunableSettings.h"
#include "sounds/SoundLibrary.h"
#include "sounds/SoundSelection.h"

WindowActions::WindowActions(MainLogic& root, const MainServices& services, Subsystems& parts)
    : m_root(root), m_services(services), m_parts(parts)
{
}

void WindowActions::toggle(Switch s)
{
    // Arming goes to the controller; every other switch is handed to the triggers.
    if (s == Switch::ActActivateToggle)
        m_parts.controller->ActActivateToggleExecute();
    else
        m_parts.triggers->toggle(s);
}

void WindowActions::keyReleased(int key)
{
    m_parts.controller->FormKeyUp(key);
}

void WindowActions::tunableChanged(Tunable id, int value)
{
    m_parts.tunables->valueChanged(id, value);
    // The microphone sensitivity goes to the recording input as well as to the tunables store.
    if (id == Tunable::trkMicSensivity)
        m_parts.recordingInput->trkMicSensivityChange(value);
}

void WindowActions::resetSettings()
{
    m_parts.tunables->ResetToDefaults();
}

void WindowActions::togglePanel()
{
    m_parts.panel->toggle();
}

void WindowActions::selectRecordingInput(int index)
{
    m_parts.recordingInput->select(index);
}

SoundList& WindowActions::sounds()
{
    return m_parts.soundList;
}

void WindowActions::addSound()
{
    m_parts.soundLibrary->ActAddSoundExecute();
}

void WindowActions::removeSound()
{
    m_parts.soundLibrary->ActRemoveSoundExecute();
}

void WindowActions::checkSounds(CheckMode mode)
{
    m_parts.soundSelection->CheckingCheckList(mode);
}

void WindowActions::soundsChecked()
{
    m_parts.soundSelection->RecreateSoundList();
}

void WindowActions::dropSounds(const QStringList& paths)
{
    m_parts.soundLibrary->DropFileTargetSoundsDrop(paths);
}

void WindowActions::testPlay(PanMode pan)
{
    m_parts.soundLibrary->testPlay(pan);
}

void WindowActions::stopTestPlay()
{
    m_parts.playback->StopSounds();
}

void WindowActions::openLink(WebLink link)
{
    OpenWebLink(m_services.urls, link);
}

void WindowActions::openSoundSettings(SoundDevices devices)
{
    // The desktop list is read from the environment on every call.
    OpenSoundSettings(m_services.programs, devices, qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
}

QString WindowActions::reportFile() const
{
    return m_parts.report->filePath();
}

MessageBoxes& WindowActions::messages()
{
    return m_services.messages;
}

UrlOpener& WindowActions::urls()
{
    return m_services.urls;
}

ProtectionControl& WindowActions::protection()
{
    return m_root.protection();
}

PinGate& WindowActions::pinGate()
{
    return m_parts.controller->pinGate();
}

void WindowActions::windowShown()
{
    m_root.FormActivate();
}

bool WindowActions::closeNeedsPin() const
{
    // Gives false while there is no controller, and the chain stops before it is used. A PIN is
    // needed only when the close has not been granted, the alarm is armed and the gate is
    // guarding.
    return m_parts.controller && !m_closeGranted && m_parts.controller->armed() &&
           m_parts.controller->pinGate().guarding();
}

void WindowActions::askPinToClose(std::function<void()> close)
{
    // The close callback runs only after the gate passes. The flag is set first, so the close that
    // follows is not stopped for the PIN again.
    m_parts.controller->pinGate().pass([this, close = std::move(close)] {
        m_closeGranted = true;
        close();
    });
}

void WindowActions::windowClosed()
{
    // The exit watch may be absent. When it exists, it hears about the close before FormClose
    // runs.
    if (m_parts.exitWatch)
        m_parts.exitWatch->closed();
    m_root.FormClose();
}

void WindowActions::terminationRequested()
{
    if (m_parts.exitWatch)
        m_parts.exitWatch->terminated();
    // Granted after the watch has recorded the termination, so the close that follows asks for no
    // PIN.
    m_closeGranted = true;
}
