/*
 * Drives the alarm controller through AlarmFixture on a virtual clock and checks arming, the
 * activation and trigger delays, the 1500 ms temporary mute after an accepted trigger, disarming,
 * resuming an armed period and delays typed out of range. Each test builds its own fixture, and
 * prepare sets both delays, turns mouse detection on and adds one sound so a burst has something
 * to play. Results are read from the report's messages, the view's recorded calls and lamp
 * colours, the settings store, the queue and playback fakes, and the controller's timers.
 */
#include "AlarmFixture.h"
#include "SoundTestFiles.h"

#include <QTest>

namespace {
// These must match the report lines exactly, because the tests compare whole message lists.
const QString Waiting10 = QStringLiteral("Waiting 10 second(s) before Activation");
const QString Activated = QStringLiteral("Alarm - Activated");
const QString Stopped = QStringLiteral("Alarm - Stoped");

void prepare(AlarmFixture& f, int activationDelay, int triggerDelay)
{
    f.tunables.set(Tunable::spnActivationDelay, activationDelay);
    f.tunables.set(Tunable::spnTriggerDelay, triggerDelay);
    f.switches.setTag(Switch::ActMouDetectToggle, 1);
    f.addSound("siren.wav");
}

// The mute timer runs for 1500 ms after an accepted trigger; a running timer shows that the last
// trigger was taken.
bool muted(AlarmFixture& f)
{
    return f.controller.TimTempMute().isEnabled();
}
} // namespace

class AlarmControllerTest : public QObject
{
    Q_OBJECT
private slots:
    void armingWaitsFlashesAndThenActivates()
    {
        AlarmFixture f;
        prepare(f, 10, 0);
        f.switches.setTag(Switch::ActMicDetectToggle, 1);
        f.switches.setTag(Switch::ActSimToggle, 1);
        // A line from an earlier period, so the final file comparison proves the whole in-memory
        // list is written back.
        f.report.AddToReport(ReportEvent::AlarmStopped); // from the last armed period
        f.controller.ActActivateToggleExecute();

        QVERIFY(f.switches.isOn(Switch::ActActivateToggle));
        // Arming asks the view for exactly these two redraws, in this order.
        QCOMPARE(f.view.calls, (QStringList{"DrawActivateBtnState", "KeyState"}));
        QCOMPARE(f.messages(), QStringList{Waiting10});
        QCOMPARE(f.stored("Alarm Active"), QStringLiteral("T"));
        QVERIFY(f.autostartExists());

        // The lamp turns yellow 500 ms after arming and back every 500 ms.
        const Lamp lamp = Lamp::shpLedActivationDelay;
        // At 499 ms the first flash is still 1 ms away; the next 1 ms lights the lamp at exactly
        // 500, and each following 500 ms toggles it.
        f.clock.advance(499);
        QCOMPARE(f.view.lampColour(lamp), Colours::LampOff);
        f.clock.advance(1);
        QCOMPARE(f.view.lampColour(lamp), Colours::LampDelayFlash);
        f.clock.advance(500);
        QCOMPARE(f.view.lampColour(lamp), Colours::LampOff);
        f.clock.advance(500);
        QCOMPARE(f.view.lampColour(lamp), Colours::LampDelayFlash);

        // A trigger inside the delay leaves no trace.
        f.controller.ActivateAlarm(ReportEvent::MouseDetected);
        // No mute was started, which shows that the trigger was rejected rather than muted.
        QVERIFY(!muted(f));
        QCOMPARE(f.messages(), QStringList{Waiting10});

        // 1500 ms have passed, so 8499 more leaves the clock 1 ms before the 10 s delay ends.
        f.clock.advance(10000 - 1500 - 1);
        QCOMPARE(f.messages(), QStringList{Waiting10});
        f.clock.advance(1);
        // When the delay ends, each switched-on detector is written in this order, followed by the
        // activation line.
        QCOMPARE(f.messages(),
                 (QStringList{Waiting10, "Microphone Detection - Enabled",
                              "Mouse Detection - Enabled", "Simulation - Enabled", Activated}));
        QCOMPARE(f.view.lampColour(lamp), Colours::LampOff);
        QVERIFY(!f.controller.TimActivationDelay().isEnabled());
        QVERIFY(!f.controller.TimActivationDelayFlash().isEnabled());
        // The file was deleted and written again from the list.
        QCOMPARE(ReadReportFile(f.report.filePath()), f.report.ReportLines());
        // Nothing more calls for the control states when the delay ends.
        QCOMPARE(f.view.calls, (QStringList{"DrawActivateBtnState", "KeyState"}));
    }

    void armingWithoutDelayActivatesAtOnce()
    {
        AlarmFixture f;
        prepare(f, 0, 0);
        f.controller.ActActivateToggleExecute();
        // Without a delay the same lines appear at once, with no waiting line; only mouse
        // detection is on here.
        QCOMPARE(f.messages(), (QStringList{"Mouse Detection - Enabled", Activated}));
    }

    void acceptedTriggerWithoutDelayQueuesTheBurstAtOnce()
    {
        AlarmFixture f;
        prepare(f, 0, 0);
        f.armAndWait();
        f.controller.ActivateAlarm(ReportEvent::MouseDetected);
        QCOMPARE(f.messages().last(), QStringLiteral("Mouse detected"));
        QVERIFY(!f.queue.isEmpty());
        // The mute lasts 1500 ms: it is still running at 1499 ms and has ended at 1500.
        f.clock.advance(1499);
        QVERIFY(muted(f));
        f.clock.advance(1);
        QVERIFY(!muted(f));
    }

    void runningTriggerDelayIsNeitherRestartedNorExtended()
    {
        AlarmFixture f;
        prepare(f, 0, 10);
        f.armAndWait();
        const qsizetype before = f.messages().size();
        f.controller.ActivateAlarm(ReportEvent::MouseDetected);
        // With a 10 s trigger delay an accepted trigger only starts the delay timer, and nothing
        // is queued yet.
        QVERIFY(f.controller.TimTriggerDelay().isEnabled());
        QVERIFY(f.queue.isEmpty());

        f.clock.advance(500);
        QCOMPARE(f.view.lampColour(Lamp::shpLedTriggerDelay), Colours::LampDelayFlash);
        f.clock.advance(500);
        // At 1000 ms the first mute still runs, so this trigger is dropped, and only "Mouse
        // detected" has been added.
        f.controller.ActivateAlarm(ReportEvent::MicrophoneDetected); // muted
        QCOMPARE(f.messages().size(), before + 1);

        f.clock.advance(1000);
        // The new value does not reach the running delay: it still ends 10 s after the first
        // trigger, as checked at 9999 and 10000 ms.
        f.tunables.set(Tunable::spnTriggerDelay, 20); // read only when a delay starts
        // Accepted: written, and the mute restarted.
        f.controller.ActivateAlarm(ReportEvent::MicrophoneDetected);
        QCOMPARE(f.messages().mid(before), (QStringList{"Mouse detected", "Microphone detected"}));
        f.clock.advance(1499);
        // At 3499 ms this falls inside the mute started at 2000 by the second accepted trigger.
        f.controller.ActivateAlarm(ReportEvent::AlarmSimulated); // the second mute still runs
        QCOMPARE(f.messages().size(), before + 2);

        // 6500 more ms put the clock at 9999, 1 ms before the delay ends.
        f.clock.advance(10000 - 3499 - 1);
        QVERIFY(f.queue.isEmpty());
        QVERIFY(f.playback.calls.isEmpty());
        f.clock.advance(1); // ten seconds after the first accepted trigger
        QVERIFY(!f.queue.isEmpty());
        // Playback starts on the clock turn after the burst is queued.
        f.clock.advance(1); // the burst's first sound, on the next turn
        QCOMPARE(f.playback.calls.size(), 1);
        QVERIFY(!f.controller.TimTriggerDelay().isEnabled());
        QVERIFY(!f.controller.TimTriggerDelayFlash().isEnabled());
        QCOMPARE(f.view.lampColour(Lamp::shpLedTriggerDelay), Colours::LampOff);
    }

    void triggersWhileSoundingOrBetweenSoundsAreIgnored()
    {
        AlarmFixture f;
        prepare(f, 0, 0);
        f.playback.soundMs = 1100;
        // With persistence 2 and no random extra, this burst has three sounds, as listed below.
        f.tunables.set(Tunable::trkPersistence, 2);
        f.tunables.set(Tunable::trkPersistenceRandom, 0);
        f.armAndWait();
        f.controller.ActivateAlarm(ReportEvent::MouseDetected);
        const QStringList written = f.messages();
        // Sounds at 1..1101, 1251..2351 and 2501..3601.
        for (qint64 at : {2000, 2400, 3600}) {
            f.clock.advance(at - f.clock.elapsedMs());
            f.controller.ActivateAlarm(ReportEvent::MicrophoneDetected);
            QCOMPARE(f.messages(), written);
            QVERIFY(!muted(f));
        }
        QCOMPARE(f.playback.calls.size(), 3);
        // At 3601 the last sound has ended and the queue is empty, so the next trigger is
        // accepted.
        f.clock.advance(1);
        f.controller.ActivateAlarm(ReportEvent::MicrophoneDetected);
        QCOMPARE(f.messages().last(), QStringLiteral("Microphone detected"));
    }

    void disarmingDuringTheActivationDelay()
    {
        AlarmFixture f;
        prepare(f, 10, 0);
        f.controller.ActActivateToggleExecute();
        // 3700 ms lies in a lit half-period (3500 to 4000), so disarming must turn the lamp off
        // actively.
        f.clock.advance(3700);
        QCOMPARE(f.view.lampColour(Lamp::shpLedActivationDelay), Colours::LampDelayFlash);
        // Cleared so that only the calls made by disarming are compared.
        f.view.calls.clear();
        f.controller.ActActivateToggleExecute();
        QVERIFY(!f.switches.isOn(Switch::ActActivateToggle));
        QCOMPARE(f.view.calls,
                 (QStringList{"DrawActivateBtnState", "ResetTriggerCount", "KeyState"}));
        QCOMPARE(f.view.lampColour(Lamp::shpLedActivationDelay), Colours::LampOff);
        QCOMPARE(f.messages(), (QStringList{Waiting10, Stopped}));
        // Disarming removes the stored flag, which then reads back as an empty string.
        QCOMPARE(f.stored("Alarm Active"), QString());
        QVERIFY(!f.autostartExists());
        // 30 s later nothing more is written, so the activation delay timer was cancelled.
        f.clock.advance(30000);
        QCOMPARE(f.messages(), (QStringList{Waiting10, Stopped}));
        QCOMPARE(f.view.lampColour(Lamp::shpLedActivationDelay), Colours::LampOff);
    }

    void disarmingSilencesAtOnceAndEmptiesTheQueue()
    {
        AlarmFixture f;
        prepare(f, 0, 0);
        f.armAndWait();
        f.controller.ActivateAlarm(ReportEvent::MouseDetected);
        // At 300 ms the first sound plays and the rest of the burst is still queued.
        f.clock.advance(300);
        QVERIFY(f.playback.IsPlaying());
        QVERIFY(!f.queue.isEmpty());
        f.controller.ActActivateToggleExecute();
        QVERIFY(!f.playback.IsPlaying());
        QCOMPARE(f.playback.stops, 1);
        QVERIFY(f.queue.isEmpty());
        // A minute later still only one sound has played, so the queue was emptied rather than
        // paused.
        f.clock.advance(60000);
        QCOMPARE(f.playback.calls.size(), 1);
        // A trigger while disarmed is rejected.
        f.controller.ActivateAlarm(ReportEvent::AlarmSimulated);
        // The last line is still Stopped: a rejected trigger writes nothing.
        QCOMPARE(f.messages().last(), Stopped);
    }

    void escapeDisarmsOnlyAnArmedSystem()
    {
        AlarmFixture f;
        prepare(f, 0, 0);
        // Escape while disarmed has no effect: no view calls, no lines and no stop.
        f.controller.FormKeyUp(Qt::Key_Escape);
        QVERIFY(f.view.calls.isEmpty());
        QVERIFY(f.messages().isEmpty());
        QCOMPARE(f.playback.stops, 0);

        f.armAndWait();
        f.view.calls.clear();
        // Return leaves the alarm armed and asks for nothing.
        f.controller.FormKeyUp(Qt::Key_Return);
        QVERIFY(f.switches.isOn(Switch::ActActivateToggle));
        QVERIFY(f.view.calls.isEmpty());

        f.controller.FormKeyUp(Qt::Key_Escape);
        QVERIFY(!f.switches.isOn(Switch::ActActivateToggle));
        QCOMPARE(f.view.calls,
                 (QStringList{"DrawActivateBtnState", "ResetTriggerCount", "KeyState"}));
        QCOMPARE(f.messages().last(), Stopped);
        QCOMPARE(f.stored("Alarm Active"), QString());
        QVERIFY(!f.autostartExists());
        QCOMPARE(f.playback.stops, 1);
    }

    void reArmingRightAfterAnAcceptedTriggerStaysMuted()
    {
        AlarmFixture f;
        prepare(f, 0, 0);
        f.armAndWait();
        f.controller.ActivateAlarm(ReportEvent::MouseDetected);
        f.clock.advance(500);
        f.controller.ActActivateToggleExecute(); // disarm
        f.clock.advance(200);
        f.controller.ActActivateToggleExecute(); // arm again, no delay
        // Arming starts the report afresh, so only the new period's lines remain.
        QCOMPARE(f.messages(), (QStringList{"Mouse Detection - Enabled", Activated}));
        f.clock.advance(300);
        // 1000 ms after the accepted trigger, the mute begun before disarming is still running, so
        // disarming did not cancel it.
        f.controller.ActivateAlarm(ReportEvent::MouseDetected);
        QCOMPARE(f.messages(), (QStringList{"Mouse Detection - Enabled", Activated}));
        f.clock.advance(500); // 1500 ms after the accepted trigger
        // 1500 ms have now passed since the accepted trigger, so the mute is over.
        f.controller.ActivateAlarm(ReportEvent::MouseDetected);
        QCOMPARE(f.messages().last(), QStringLiteral("Mouse detected"));
    }

    void resumeContinuesTheReportAndStoresNothingAgain()
    {
        AlarmFixture f;
        prepare(f, 10, 0);
        // The report as the last run left it.
        makeFile(f.report.filePath(), "old line\r\n");
        f.report.loadFile();
        // With the activate switch off, resuming writes nothing and starts no delay.
        f.controller.ResumeArmedPeriod(); // nothing was armed
        QCOMPARE(f.messages(), QStringList{"old line"});
        f.store.WriteSetting(gRegistry::StateKey, "Alarm Active", "yes");
        f.switches.setTag(Switch::ActActivateToggle, 1);
        f.controller.ResumeArmedPeriod();
        // Resuming asks only for the key state, not for the button redraw that arming asks for.
        QCOMPARE(f.view.calls, QStringList{"KeyState"});
        QCOMPARE(f.messages(), (QStringList{"old line", Waiting10}));
        // The stored value stays exactly as found, and no autostart entry is made.
        QCOMPARE(f.stored("Alarm Active"), QStringLiteral("yes"));
        QVERIFY(!f.autostartExists());
        f.clock.advance(10000);
        QCOMPARE(f.messages(),
                 (QStringList{"old line", Waiting10, "Mouse Detection - Enabled", Activated}));
        QCOMPARE(ReadReportFile(f.report.filePath()), f.report.ReportLines());
    }

    void resumeWithNothingSelectedWritesTriggersButNothingSounds()
    {
        AlarmFixture f;
        // No prepare: no sound is in the list and the mouse switch is off.
        f.tunables.set(Tunable::spnActivationDelay, 0);
        f.switches.setTag(Switch::ActSimToggle, 1);
        f.switches.setTag(Switch::ActActivateToggle, 1);
        f.store.WriteSetting(gRegistry::StateKey, "Alarm Active", "T");
        f.controller.ResumeArmedPeriod();
        f.controller.ActivateAlarm(ReportEvent::AlarmSimulated);
        // The trigger is still accepted and written even though no sound is selected.
        QCOMPARE(f.messages(), (QStringList{"Simulation - Enabled", Activated, "Alarm simulated"}));
        f.clock.advance(5000);
        QVERIFY(f.playback.calls.isEmpty());
        // Back to armed once the mute ran out.
        f.controller.ActivateAlarm(ReportEvent::MouseDetected);
        QCOMPARE(f.messages().last(), QStringLiteral("Mouse detected"));
        f.controller.FormKeyUp(Qt::Key_Escape);
        QCOMPARE(f.messages().last(), Stopped);
        QCOMPARE(f.stored("Alarm Active"), QString());
    }

    void delaysTypedOutOfRangeStillGiveAWorkingTimer()
    {
        AlarmFixture f;
        // 2147483 s is 2147483000 ms, which still fits in an int (maximum 2147483647).
        prepare(f, 2147483, 0); // the largest whole second count a timer can hold
        f.controller.ActActivateToggleExecute();
        QCOMPARE(f.controller.TimActivationDelay().interval(), 2147483000);
        f.controller.ActActivateToggleExecute();

        // Here the milliseconds would overflow an int, so the interval is clamped to the int
        // maximum while the message keeps the typed number.
        f.tunables.set(Tunable::spnActivationDelay, 999999999);
        f.controller.ActActivateToggleExecute();
        QCOMPARE(f.messages().first(),
                 QStringLiteral("Waiting 999999999 second(s) before Activation"));
        QCOMPARE(f.controller.TimActivationDelay().interval(), std::numeric_limits<int>::max());
        f.controller.ActActivateToggleExecute();

        // A negative delay does not block activation: one clock turn later the alarm is activated.
        f.tunables.set(Tunable::spnActivationDelay, -5);
        f.controller.ActActivateToggleExecute();
        f.clock.advance(1);
        QCOMPARE(f.messages().last(), Activated);
    }
};

QTEST_GUILESS_MAIN(AlarmControllerTest)
#include "test_alarm_controller.moc"
