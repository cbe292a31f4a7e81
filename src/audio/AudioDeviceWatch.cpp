/*
 * Listens to the audio engine for its whole life. It reports each loss and return once, and calls
 * the restore callback only on a return that follows a loss.
 */
#include "AudioDeviceWatch.h"

#include "report/ReportLog.h"

AudioDeviceWatch::AudioDeviceWatch(AudioBackend& audio, ReportLog& report,
                                   std::function<void()> restored)
    : m_audio(audio), m_report(report), m_restored(std::move(restored))
{
    m_audio.setDeviceListener(this);
}

AudioDeviceWatch::~AudioDeviceWatch()
{
    m_audio.setDeviceListener(nullptr);
}

void AudioDeviceWatch::audioDeviceLost()
{
    // Repeated loss notices are ignored.
    if (m_lost)
        return;
    m_lost = true;
    m_report.AddToReport(ReportEvent::AudioDeviceLost);
}

void AudioDeviceWatch::audioDeviceRestored()
{
    if (!m_lost)
        return;
    m_lost = false;
    m_report.AddToReport(ReportEvent::AudioDeviceRestored);
    m_restored();
}
