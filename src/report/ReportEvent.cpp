/*
 * Turns each report event into the line of text the report shows for it. ReportEventText is a
 * single switch with one case per event. Five events splice the caller's argument into their text
 * through QString::arg: waiting before activation, an unavailable detection, the desktop activity
 * watch, failing alert delivery and a refused alert. Every other event gives fixed text and
 * ignores the argument. Nothing here keeps state, and each call builds a new QString.
 */
#include "ReportEvent.h"

// The argument is plain text that the caller has already formatted, and nothing here checks it. An
// empty one still replaces %1, so DetectionUnavailable with "" gives " - unavailable".
QString ReportEventText(ReportEvent event, const QString& argument)
{
    // The words are those the report has always had, misspelling included.
    switch (event) {
    case ReportEvent::ActivationWaiting:
        // With the argument "30" this gives "Waiting 30 second(s) before Activation". The plural
        // is written as "(s)", so no count is checked to choose a form.
        return QStringLiteral("Waiting %1 second(s) before Activation").arg(argument);
    case ReportEvent::MicrophoneDetectionEnabled:
        return QStringLiteral("Microphone Detection - Enabled");
    case ReportEvent::MouseDetectionEnabled:
        return QStringLiteral("Mouse Detection - Enabled");
    case ReportEvent::SimulationEnabled:
        return QStringLiteral("Simulation - Enabled");
    case ReportEvent::KeyboardDetectionEnabled:
        return QStringLiteral("Keyboard Detection - Enabled");
    case ReportEvent::PowerCordDetectionEnabled:
        return QStringLiteral("Power Cord Detection - Enabled");
    case ReportEvent::LidDetectionEnabled:
        return QStringLiteral("Lid Detection - Enabled");
    case ReportEvent::SleepDetectionEnabled:
        return QStringLiteral("Sleep and Shutdown Detection - Enabled");
    case ReportEvent::UsbDetectionEnabled:
        return QStringLiteral("USB Detection - Enabled");
    case ReportEvent::PowerCordOnBattery:
        return QStringLiteral("Power Cord Detection - on battery");
    case ReportEvent::LidMayStillSuspend:
        return QStringLiteral("Lid Detection - the desktop may still suspend on lid close");
    case ReportEvent::DetectionUnavailable:
        // The argument leads the line: "Lid Detection" gives "Lid Detection - unavailable".
        return QStringLiteral("%1 - unavailable").arg(argument);
    case ReportEvent::AlarmActivated:
        return QStringLiteral("Alarm - Activated");
    case ReportEvent::AlarmStopped:
        return QStringLiteral("Alarm - Stoped");
    case ReportEvent::ArmedByScreenLock:
        return QStringLiteral("Alarm - Armed by the screen lock");
    case ReportEvent::DisarmedByScreenUnlock:
        return QStringLiteral("Alarm - Disarmed by the screen unlock");
    case ReportEvent::TerminatedWhileArmed:
        return QStringLiteral("Alarm - Terminated while armed");
    case ReportEvent::ClosedWhileArmed:
        return QStringLiteral("Alarm - Closed while armed");
    case ReportEvent::RestartedAfterUncleanStop:
        return QStringLiteral("Alarm - Restarted after an unclean stop");
    case ReportEvent::ResumedFromSuspend:
        return QStringLiteral("Resumed from suspend while armed");
    case ReportEvent::MicrophoneDetected:
        return QStringLiteral("Microphone detected");
    case ReportEvent::MouseDetected:
        return QStringLiteral("Mouse detected");
    case ReportEvent::KeyboardDetected:
        return QStringLiteral("Keyboard detected");
    case ReportEvent::DesktopActivityDetected:
        return QStringLiteral("Desktop activity detected");
    case ReportEvent::PowerCordUnplugged:
        return QStringLiteral("Power cord unplugged");
    case ReportEvent::LidClosed:
        return QStringLiteral("Lid closed");
    case ReportEvent::SuspendWhileArmed:
        return QStringLiteral("Suspend while armed");
    case ReportEvent::ShutdownWhileArmed:
        return QStringLiteral("Shutdown while armed");
    case ReportEvent::UsbDeviceRemoved:
        return QStringLiteral("USB device removed");
    case ReportEvent::AlarmSimulated:
        return QStringLiteral("Alarm simulated");
    case ReportEvent::MicrophoneMuted:
        return QStringLiteral("Microphone muted");
    case ReportEvent::WrongPinDisarmAttempt:
        return QStringLiteral("Disarm attempt with a wrong PIN");
    case ReportEvent::WrongPinEntered:
        return QStringLiteral("Wrong PIN entered");
    case ReportEvent::StoredPinDamaged:
        return QStringLiteral("Stored PIN damaged - no PIN can disarm");
    case ReportEvent::SpeakersMutedRestored:
        return QStringLiteral("Speakers muted - restored");
    case ReportEvent::VolumeLoweredRestored:
        return QStringLiteral("Volume lowered - restored");
    case ReportEvent::AlarmSoundMutedRestored:
        return QStringLiteral("Alarm sound muted - restored");
    case ReportEvent::SpeakersChangedRestored:
        return QStringLiteral("Speakers changed - restored");
    case ReportEvent::NoSoundServer:
        return QStringLiteral("No sound server - speakers not kept on");
    case ReportEvent::AudioDeviceLost:
        return QStringLiteral("Audio device lost");
    case ReportEvent::AudioDeviceRestored:
        return QStringLiteral("Audio device restored");
    case ReportEvent::DesktopActivityWatch:
        // The argument is appended after the dash exactly as given, with no check that it is
        // non-empty.
        return QStringLiteral("Desktop activity detection - %1").arg(argument);
    case ReportEvent::DesktopActivityUnavailable:
        return QStringLiteral("Desktop activity detection unavailable in this session");
    case ReportEvent::DesktopActivityBlocked:
        return QStringLiteral(
            "Desktop activity detection blocked by an application keeping the screen awake");
    case ReportEvent::AlertDeliveryFailing:
        // The argument goes inside the parentheses: "timeout" gives "Alert delivery failing
        // (timeout)".
        return QStringLiteral("Alert delivery failing (%1)").arg(argument);
    case ReportEvent::AlertRefused:
        // A status code passed as text, such as "403", gives "Alert refused by the server (HTTP
        // 403)".
        return QStringLiteral("Alert refused by the server (HTTP %1)").arg(argument);
    case ReportEvent::AlertDeliveryRestored:
        return QStringLiteral("Alert delivery restored");
    }
    // The switch has no default, so an enumerator added without a case draws the compiler's switch
    // warning. A value outside the enumerators, such as one cast from an integer, falls through to
    // here and gives an empty string.
    return {};
}
