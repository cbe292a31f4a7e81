/*
 * Turns each level report of the recording into one level, the louder channel, and counts a run of
 * loud reports against the two tunables. Once the run is long enough, it asks for the alarm and
 * lights the lamp. CheckLevel stores the level, counts it and then shows both gauges, in that
 * order. recordingStopped and ResetTriggerCount bring the gauges and the count back to 0.
 */
#include "MicrophoneDetector.h"

#include "alarm/AlarmTrigger.h"
#include "settings/Tunables.h"

#include <algorithm>
#include <limits>

namespace {
constexpr int GaugeMaximum = 100;

/// A gauge shows a value beyond its range at its nearer end.
int onGauge(qint64 value)
{
    // For example, a count of 250 shows as 100 and a negative value as 0.
    return int(std::clamp<qint64>(value, 0, GaugeMaximum));
}
} // namespace

MicrophoneDetector::MicrophoneDetector(const Collaborators& with)
    : m_with(with), m_lamp(with.lamps, Lamp::shpLedMicDetection, with.timers)
{
}

void MicrophoneDetector::CheckLevel(quint32 level)
{
    // The low 16 bits hold the left level and the high 16 bits the right: 0x00300010 gives left
    // 16, right 48, level 48.
    const unsigned left = level & 0xFFFF;
    const unsigned right = level >> 16;
    m_micLevel = std::max(left, right);
    countReport();
    showGauges();
}

void MicrophoneDetector::countReport()
{
    // Digital silence says nothing about the room: the count stays as it is.
    if (m_micLevel == 0)
        return;
    // A negative tunable counts as 0, so every report that is not silence is loud.
    if (m_micLevel < unsigned(std::max(0, m_with.tunables.value(Tunable::trkMicTriggerVolume)))) {
        m_triggerCount = 0;
        return;
    }
    // The count stops at the int maximum and goes no higher.
    if (m_triggerCount < std::numeric_limits<int>::max())
        ++m_triggerCount;
    // Strictly greater: with a duration of 3, the fourth loud report in a row asks for the alarm,
    // and so does each one after it.
    if (m_triggerCount > m_with.tunables.value(Tunable::trkMicTriggerDuration)) {
        m_with.alarm.ActivateAlarm(ReportEvent::MicrophoneDetected);
        m_lamp.light();
    }
}

void MicrophoneDetector::showGauges()
{
    m_with.view.setDetectionGauge(onGauge(m_micLevel));
    m_with.view.setDurationGauge(onGauge(m_triggerCount));
}

void MicrophoneDetector::recordingStopped()
{
    m_with.view.setDetectionGauge(0);
    ResetTriggerCount();
}

void MicrophoneDetector::ResetTriggerCount()
{
    m_triggerCount = 0;
    m_with.view.setDurationGauge(0);
}
