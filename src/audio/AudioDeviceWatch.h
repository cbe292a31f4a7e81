#pragma once

#include "AudioBackend.h"

#include <functional>

class ReportLog;

/// Keeps the report and the recording in step with the audio devices: their loss and their
/// return are reported, and a recording the microphone switch asks for starts again once they
/// are back (`restored`). Registered with the engine for its whole life. Main thread only.
class AudioDeviceWatch : public AudioDeviceListener
{
public:
    AudioDeviceWatch(AudioBackend& audio, ReportLog& report, std::function<void()> restored);
    ~AudioDeviceWatch() override;
    AudioDeviceWatch(const AudioDeviceWatch&) = delete;
    AudioDeviceWatch& operator=(const AudioDeviceWatch&) = delete;

    void audioDeviceLost() override;
    void audioDeviceRestored() override;

private:
    AudioBackend& m_audio;
    ReportLog& m_report;
    std::function<void()> m_restored;
    bool m_lost = false;
};
