#pragma once

#include "Trigger.h"

#include <QObject>

class AlarmPlayback;
class AudioBackend;
class MessageBoxes;
class MicRecording;
class MicrophoneDetector;
class RecordingInput;
class Timer;

/// The microphone's trigger: the recording its switch runs, whose levels go to the microphone
/// detector. Main thread only.
class RecordingControl : public QObject, public Trigger
{
    Q_OBJECT
public:
    struct Collaborators
    {
        AudioBackend& audio;
        MessageBoxes& messages;
        const RecordingInput& input;
        MicrophoneDetector& detector;
        AlarmPlayback& playback;
        Timer& tempMute; // the controller's temporary mute, which a stop ends
    };
    explicit RecordingControl(const Collaborators& with, QObject* parent = nullptr);

    Switch switchOf() const override { return Switch::ActMicDetectToggle; }
    /// Switching on: stops the recording, then starts it again unless it still runs.
    void start() override { restartRecording(); }
    void stop() override { StopRecording(); }
    void stopTimers() override;
    /// Stopping the recording stops every alarm sound too.
    bool stopsLast() const override { return true; }

    /// Records from the selected input, when there is one, in place of any running recording.
    void StartRecording();
    /// Stops the recording and every alarm sound, and clears what the detector counted.
    void StopRecording();
    void restartRecording();

    const MicRecording& recording() const { return *m_recording; }

private:
    Collaborators m_with;
    MicRecording* m_recording; // child
};
