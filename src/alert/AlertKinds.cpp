#include "AlertKinds.h"

#include "alert/AlertSettings.h"

namespace {
/// What an event is to the alerts: its kind, or none, and whether it comes as an accepted
/// trigger rather than as a line of the report (the report gets the trigger's line too, and it
/// must not go out twice), and whether it is one only while armed.
struct EventAlert
{
    QString kind;
    bool trigger = false;
    bool onlyWhileArmed = false;
};

EventAlert alertOf(ReportEvent event)
{
    // No default: a new event does not compile until it is given its kind, or none.
    switch (event) {
    case ReportEvent::AlarmActivated:
    case ReportEvent::AlarmStopped:
    case ReportEvent::ArmedByScreenLock:
    case ReportEvent::DisarmedByScreenUnlock:
        return {AlertKind::Arming};
    case ReportEvent::WrongPinEntered:
    case ReportEvent::StoredPinDamaged:
        return {AlertKind::Pin};
    case ReportEvent::SpeakersMutedRestored:
    case ReportEvent::VolumeLoweredRestored:
    case ReportEvent::AlarmSoundMutedRestored:
    case ReportEvent::SpeakersChangedRestored:
    case ReportEvent::TerminatedWhileArmed:
    case ReportEvent::ClosedWhileArmed:
    case ReportEvent::RestartedAfterUncleanStop:
    case ReportEvent::ResumedFromSuspend:
    case ReportEvent::DesktopActivityBlocked:
        return {AlertKind::Tamper};
    case ReportEvent::AudioDeviceLost:
    case ReportEvent::AudioDeviceRestored:
        // A sound server that goes away while disarmed is a desktop's own business.
        return {AlertKind::Tamper, false, true};
    case ReportEvent::MicrophoneDetected:
    case ReportEvent::MouseDetected:
    case ReportEvent::KeyboardDetected:
    case ReportEvent::DesktopActivityDetected:
    case ReportEvent::PowerCordUnplugged:
    case ReportEvent::LidClosed:
    case ReportEvent::SuspendWhileArmed:
    case ReportEvent::ShutdownWhileArmed:
    case ReportEvent::UsbDeviceRemoved:
        return {AlertKind::Trigger, true};
    case ReportEvent::AlarmSimulated:
        return {AlertKind::Simulation, true};
    case ReportEvent::MicrophoneMuted:
        return {AlertKind::Tamper, true};
    case ReportEvent::WrongPinDisarmAttempt:
        return {AlertKind::Pin, true};
    case ReportEvent::ActivationWaiting:
    case ReportEvent::MicrophoneDetectionEnabled:
    case ReportEvent::MouseDetectionEnabled:
    case ReportEvent::SimulationEnabled:
    case ReportEvent::KeyboardDetectionEnabled:
    case ReportEvent::PowerCordDetectionEnabled:
    case ReportEvent::LidDetectionEnabled:
    case ReportEvent::SleepDetectionEnabled:
    case ReportEvent::UsbDetectionEnabled:
    case ReportEvent::PowerCordOnBattery:
    case ReportEvent::LidMayStillSuspend:
    case ReportEvent::DetectionUnavailable:
    case ReportEvent::NoSoundServer:
    case ReportEvent::DesktopActivityWatch:
    case ReportEvent::DesktopActivityUnavailable:
    case ReportEvent::AlertDeliveryFailing:
    case ReportEvent::AlertDeliveryRestored:
    case ReportEvent::AlertRefused:
        return {};
    }
    return {};
}
} // namespace

QString AlertKindOfReportMessage(ReportEvent event, bool armed)
{
    const EventAlert alert = alertOf(event);
    return alert.trigger || (alert.onlyWhileArmed && !armed) ? QString() : alert.kind;
}

QString AlertKindOfTrigger(ReportEvent event)
{
    // Whatever the alarm accepted is a trigger, unless its event says otherwise.
    const EventAlert alert = alertOf(event);
    return alert.trigger ? alert.kind : AlertKind::Trigger;
}
