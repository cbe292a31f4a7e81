/*
 * Owns the microphone recording as a Qt child and forwards each level it reports to the detector's
 * CheckLevel. Starting, stopping and the window's closing reach the recording through here.
 */
#include "RecordingControl.h"

#include "MicrophoneDetector.h"
#include "audio/AlarmPlayback.h"
#include "audio/MicRecording.h"
#include "audio/RecordingInput.h"
#include "core/Timer.h"

RecordingControl::RecordingControl(const Collaborators& with, QObject* parent)
    : QObject(parent), m_with(with), m_recording(new MicRecording(with.audio, with.messages, this))
{
    connect(m_recording, &MicRecording::levelReported, this,
            [this](quint32 level) { m_with.detector.CheckLevel(level); });
}

void RecordingControl::stopTimers()
{
    m_with.detector.stopTimers();
}

void RecordingControl::StartRecording()
{
    m_recording->start(m_with.input.selected());
}

void RecordingControl::StopRecording()
{
    m_recording->stop();
    m_with.playback.StopSounds();
    m_with.tempMute.setEnabled(false);
    // The detector's gauges and count go back to 0 with each stop.
    m_with.detector.recordingStopped();
}

void RecordingControl::restartRecording()
{
    // Stopping first means each start begins with no count and no sound. The start is skipped
    // while the recording still says it is active.
    StopRecording();
    if (!m_recording->isActive())
        StartRecording();
}
