#pragma once

#include "alarm/Switches.h"
#include "sounds/SoundList.h"

#include <QStringList>
#include <memory>

class AlarmController;
class AlarmPlayback;
class AlarmSimulation;
class AudioDeviceWatch;
class AudioDevices;
class ControlStateRefresh;
class DesktopActivity;
class ExitWatch;
class KeyboardDetector;
class MicrophoneDetector;
class MouseDetector;
class PanelPresence;
class RecordingControl;
class RecordingInput;
class RemoteAlerts;
class ScreenLockArming;
class ReportLog;
class SoundLibrary;
class SoundSelection;
class SoundingWatch;
class TaskQueue;
class Triggers;
class TunableSettings;

/// The program's logic as the composition root built it. Members go in reverse order, so
/// whatever uses another goes before it.
struct Subsystems
{
    Subsystems();
    ~Subsystems();

    /// The window's enabling rules, applied anew.
    ControlStateRefresh* controlStates = nullptr;
    Switches switches;
    QStringList selectedSounds;
    SoundList soundList;
    std::unique_ptr<TunableSettings> tunables;
    std::unique_ptr<AudioDevices> audioDevices;
    std::unique_ptr<RecordingInput> recordingInput;
    std::unique_ptr<ReportLog> report;
    std::unique_ptr<SoundSelection> soundSelection;
    std::unique_ptr<AlarmPlayback> playback;
    std::unique_ptr<TaskQueue> taskQueue;
    std::unique_ptr<SoundingWatch> sounding;
    std::unique_ptr<AlarmController> controller;
    std::unique_ptr<PanelPresence> panel;
    std::unique_ptr<MicrophoneDetector> microphone;
    /// Set in a session that offers only the desktop's activity, in place of the mouse and the
    /// keyboard detectors.
    std::unique_ptr<DesktopActivity> desktopActivity;
    /// Owns every trigger; the pointers below are the ones that others reach.
    std::unique_ptr<Triggers> triggers;
    RecordingControl* recording = nullptr;
    MouseDetector* mouse = nullptr;
    KeyboardDetector* keyboard = nullptr;
    AlarmSimulation* simulation = nullptr;
    ScreenLockArming* lockArming = nullptr;
    std::unique_ptr<RemoteAlerts> alerts;
    std::unique_ptr<ExitWatch> exitWatch;
    std::unique_ptr<AudioDeviceWatch> deviceWatch;
    std::unique_ptr<SoundLibrary> soundLibrary;
};
