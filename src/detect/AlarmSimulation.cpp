#include "AlarmSimulation.h"

#include "alarm/AlarmTrigger.h"
#include "alarm/Intervals.h"
#include "core/Random.h"
#include "settings/Tunables.h"

namespace {
constexpr qint64 MinuteMs = 60000;
} // namespace

AlarmSimulation::AlarmSimulation(const Collaborators& with, QObject* parent)
    : QObject(parent), m_with(with), m_timSimulation(with.timers, 0),
      m_lamp(with.lamps, Lamp::shpLedSimulation, with.timers)
{
    connect(&m_timSimulation, &Timer::timeout, this, &AlarmSimulation::TimSimulationTimer);
}

int AlarmSimulation::GetSimulationTime()
{
    const qint64 every = m_with.tunables.value(Tunable::spnSimulateEvery);
    const qint64 extra = m_with.tunables.value(Tunable::spnSimulateRandom);
    // Within the boxes' ranges this is 5 minutes to just under 48 hours. A number still being
    // typed can be anything: the period then stays between the shortest one the boxes allow
    // and the longest a timer takes, so the simulation neither races nor stops.
    const int extraMs = BoundedInterval(extra * MinuteMs, 0);
    const int shortest = int(definitionOf(Tunable::spnSimulateEvery).minimum * MinuteMs);
    return BoundedInterval(every * MinuteMs + m_with.random.Random(extraMs), shortest);
}

void AlarmSimulation::start()
{
    m_timSimulation.setInterval(GetSimulationTime());
    m_timSimulation.setEnabled(true);
}

void AlarmSimulation::TimSimulationTimer()
{
    m_timSimulation.setEnabled(false);
    m_with.alarm.ActivateAlarm(ReportEvent::AlarmSimulated);
    start();
    // The lamp shows every simulated trigger, accepted or not.
    m_lamp.light();
}
