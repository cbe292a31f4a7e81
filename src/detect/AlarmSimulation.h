#pragma once

#include "Trigger.h"
#include "core/Lamps.h"
#include "core/Timer.h"

#include <QObject>

class AlarmTrigger;
class RandomSource;
class TunableValues;

/// Sets the alarm off every spnSimulateEvery minutes plus a random extra of up to
/// spnSimulateRandom minutes, as if a detector had fired. It runs whenever its switch is on,
/// armed or not; the controller decides whether a simulated trigger counts.
class AlarmSimulation : public QObject, public Trigger
{
    Q_OBJECT
public:
    struct Collaborators
    {
        AlarmTrigger& alarm;
        RandomSource& random;
        const TunableValues& tunables;
        TimerEngine& timers;
        LampView& lamps;
    };
    explicit AlarmSimulation(const Collaborators& with, QObject* parent = nullptr);

    /// The next period in milliseconds, drawn anew before every start of TimSimulation.
    int GetSimulationTime();

    Switch switchOf() const override { return Switch::ActSimToggle; }
    /// The first period begins.
    void start() override;
    void stop() override { m_timSimulation.setEnabled(false); }
    void stopTimers() override { m_lamp.stopTimer(); }

    Timer& TimSimulation() { return m_timSimulation; }
    Timer& TimLedSim() { return m_lamp.timer(); }

private:
    void TimSimulationTimer();

    Collaborators m_with;
    Timer m_timSimulation;
    DetectionLamp m_lamp;
};
