#pragma once

#include <QString>

/// Every kind of line the program writes to the report. The words are ReportEventText's alone:
/// whatever acts on a line (the alerts) decides by its event, never by its words.
enum class ReportEvent
{
    // The armed period
    ActivationWaiting, ///< takes the activation delay's seconds
    MicrophoneDetectionEnabled,
    MouseDetectionEnabled,
    SimulationEnabled,
    KeyboardDetectionEnabled,
    PowerCordDetectionEnabled,
    LidDetectionEnabled,
    SleepDetectionEnabled,
    UsbDetectionEnabled,
    PowerCordOnBattery,
    LidMayStillSuspend,
    DetectionUnavailable, ///< takes the detection's name
    AlarmActivated,
    AlarmStopped,
    ArmedByScreenLock,
    DisarmedByScreenUnlock,
    TerminatedWhileArmed,
    ClosedWhileArmed,
    RestartedAfterUncleanStop,
    ResumedFromSuspend,
    // Triggers, written when the alarm accepts them
    MicrophoneDetected,
    MouseDetected,
    KeyboardDetected,
    DesktopActivityDetected,
    PowerCordUnplugged,
    LidClosed,
    SuspendWhileArmed,
    ShutdownWhileArmed,
    UsbDeviceRemoved,
    AlarmSimulated,
    MicrophoneMuted,
    WrongPinDisarmAttempt,
    // The disarm PIN
    WrongPinEntered,
    StoredPinDamaged,
    // The speakers, the audio devices and the detectors' limits
    SpeakersMutedRestored,
    VolumeLoweredRestored,
    AlarmSoundMutedRestored,
    SpeakersChangedRestored,
    NoSoundServer,
    AudioDeviceLost,
    AudioDeviceRestored,
    DesktopActivityWatch, ///< takes the name of what watches
    DesktopActivityUnavailable,
    DesktopActivityBlocked,
    // The remote alerts
    AlertDeliveryFailing, ///< takes why delivery failed
    AlertDeliveryRestored,
    AlertRefused, ///< takes the HTTP status
};

/// The event's line as the report shows it, after the time stamp; the argument fills the place
/// of an event that takes one and is ignored by every other.
QString ReportEventText(ReportEvent event, const QString& argument = {});
