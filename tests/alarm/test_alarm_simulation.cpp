/*
 * Checks the simulated trigger on a virtual clock: its period drawn from the "every" and "random"
 * spin boxes, out-of-range values, the 250 ms lamp flash at each firing, restarting when switched
 * off and on, and an accepted simulated trigger taking the normal alarm path. firesAfter checks
 * one firing by stepping around it, ending 250 ms after it. It returns false rather than failing,
 * so each caller's QVERIFY shows which firing went wrong.
 */
#include "AlarmFixture.h"

#include <QTest>

namespace {
// One minute in milliseconds.
constexpr qint64 Minute = 60000;

/// Advances to just before the next simulated trigger and across it: true when the lamp lit
/// exactly then and went off again 250 ms later.
bool firesAfter(AlarmFixture& f, qint64 ms)
{
    const Lamp lamp = Lamp::shpLedSimulation;
    f.clock.advance(ms - 1);
    if (f.view.lampColour(lamp) != Colours::LampOff)
        return false;
    f.clock.advance(1);
    if (f.view.lampColour(lamp) != Colours::LampDetection)
        return false;
    f.clock.advance(249);
    if (f.view.lampColour(lamp) != Colours::LampDetection)
        return false;
    f.clock.advance(1);
    // After the 250 ms flash, its timer must be stopped as well as the lamp being off.
    return f.view.lampColour(lamp) == Colours::LampOff && !f.simulation.TimLedSim().isEnabled();
}
} // namespace

class AlarmSimulationTest : public QObject
{
    Q_OBJECT
private slots:
    void periodIsEveryMinutesPlusARandomExtra()
    {
        AlarmFixture f;
        f.tunables.set(Tunable::spnSimulateEvery, 7);
        f.tunables.set(Tunable::spnSimulateRandom, 3);
        // The scripted random source returns 1234 ms as the extra.
        f.random.script = {1234};
        QCOMPARE(f.simulation.GetSimulationTime(), 7 * Minute + 1234);
        // The random source is asked for an extra below 3 minutes, that is 180000 ms.
        QCOMPARE(f.random.asked, QList<int>{3 * Minute});
        f.tunables.set(Tunable::spnSimulateEvery, 1440);
        f.tunables.set(Tunable::spnSimulateRandom, 1440);
        // The largest extra gives 2 * 1440 * 60000 - 1 = 172799999 ms, which fits in an int.
        f.random.script = {1440 * Minute - 1};
        QCOMPARE(f.simulation.GetSimulationTime(), 2 * 1440 * Minute - 1);
    }

    void numbersTypedOutOfRangeKeepThePeriodUsable()
    {
        AlarmFixture f;
        f.tunables.set(Tunable::spnSimulateEvery, 2147483647);
        f.tunables.set(Tunable::spnSimulateRandom, 2147483647);
        // Both the period and the bound passed to the random source are clamped to the int
        // maximum.
        QCOMPARE(f.simulation.GetSimulationTime(), std::numeric_limits<int>::max());
        QCOMPARE(f.random.asked.last(), std::numeric_limits<int>::max());
        f.tunables.set(Tunable::spnSimulateRandom, -3);
        // With a negative random value, each of 0, 1 and -20 minutes gives a 5-minute period.
        for (int every : {0, 1, -20}) {
            f.tunables.set(Tunable::spnSimulateEvery, every);
            QCOMPARE(f.simulation.GetSimulationTime(), 5 * Minute);
        }
    }

    void withoutExtraTriggersComeExactlyEveryPeriod()
    {
        AlarmFixture f;
        f.triggers.toggle(Switch::ActSimToggle);
        // Switching on asks for these redraws and stores "T" under the switch's name.
        QCOMPARE(f.view.calls, (QStringList{"DrawSimBtnState", "KeyState"}));
        QCOMPARE(f.stored("ActSimToggle"), QStringLiteral("T"));
        QVERIFY(firesAfter(f, 5 * Minute));
        // firesAfter ends 250 ms after a firing, so 5 min - 250 ms puts the next firing 5 min
        // after the last: the period runs from firing to firing.
        QVERIFY(firesAfter(f, 5 * Minute - 250));
        QVERIFY(firesAfter(f, 5 * Minute - 250));
    }

    void aChangedSpinBoxCountsFromTheNextDraw()
    {
        AlarmFixture f;
        f.triggers.toggle(Switch::ActSimToggle);
        f.clock.advance(Minute);
        // The period drawn at switch-on (5 min) is kept, so the first firing is 4 min later; the
        // new 10 applies from the next draw.
        f.tunables.set(Tunable::spnSimulateEvery, 10);
        QVERIFY(firesAfter(f, 4 * Minute));
        QVERIFY(firesAfter(f, 10 * Minute - 250));
    }

    void switchingOffAndOnStartsAFreshPeriod()
    {
        AlarmFixture f;
        f.triggers.toggle(Switch::ActSimToggle);
        f.clock.advance(4 * Minute);
        f.triggers.toggle(Switch::ActSimToggle);
        QCOMPARE(f.stored("ActSimToggle"), QString());
        QVERIFY(!f.simulation.TimSimulation().isEnabled());
        f.clock.advance(20 * Minute);
        // The simulation lamp was never drawn while switched off.
        QVERIFY(!f.view.lamps.count(Lamp::shpLedSimulation));
        f.triggers.toggle(Switch::ActSimToggle);
        QVERIFY(firesAfter(f, 5 * Minute));
    }

    void rejectedTriggersStillFlashAndDrawTheNextPeriod()
    {
        AlarmFixture f;
        f.addSound("siren.wav");
        f.tunables.set(Tunable::spnActivationDelay, 0);
        f.triggers.toggle(Switch::ActSimToggle);
        // A firing while disarmed flashes the lamp but writes nothing.
        QVERIFY(firesAfter(f, 5 * Minute)); // disarmed
        QVERIFY(f.messages().isEmpty());

        // 10-minute sounds keep the alarm sounding through the next firing, which is rejected
        // without a line.
        f.playback.soundMs = 10 * Minute;
        f.controller.ActActivateToggleExecute();
        f.controller.ActivateAlarm(ReportEvent::MouseDetected);
        const QStringList sounding = f.messages();
        QVERIFY(firesAfter(f, 5 * Minute - 250)); // sounding
        QCOMPARE(f.messages(), sounding);
    }

    void acceptedSimulatedTriggerActsLikeADetection()
    {
        AlarmFixture f;
        f.addSound("siren.wav");
        f.tunables.set(Tunable::spnActivationDelay, 0);
        f.tunables.set(Tunable::spnTriggerDelay, 3);
        f.triggers.toggle(Switch::ActSimToggle);
        f.controller.ActActivateToggleExecute();
        // The 5-minute firing is accepted and starts the 3 s trigger delay.
        f.clock.advance(5 * Minute);
        QCOMPARE(f.messages(),
                 (QStringList{"Simulation - Enabled", "Alarm - Activated", "Alarm simulated"}));
        QVERIFY(f.controller.TimTriggerDelay().isEnabled());
        f.clock.advance(3000);
        QVERIFY(!f.queue.isEmpty());
        // The burst is queued at 3000 ms and its first sound plays on the next turn.
        f.clock.advance(1);
        QVERIFY(!f.playback.calls.isEmpty());
    }

    void resumeStartsOnlyASwitchedOnSimulation()
    {
        AlarmFixture f;
        // With the switch off, resuming starts no timer.
        f.triggers.resume();
        QVERIFY(!f.simulation.TimSimulation().isEnabled());
        f.switches.setTag(Switch::ActSimToggle, 1);
        f.triggers.resume();
        QVERIFY(firesAfter(f, 5 * Minute));
        // Resuming does not store the switch, unlike toggling it.
        QVERIFY(f.store.ReadSetting(gRegistry::StateKey, "ActSimToggle").isEmpty());
    }
};

QTEST_GUILESS_MAIN(AlarmSimulationTest)
#include "test_alarm_simulation.moc"
