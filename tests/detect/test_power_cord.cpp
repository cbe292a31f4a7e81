// The power cord switch inside the main window's logic, with a fake power service, on the
// virtual clock.
#include "StartedLogic.h"
#include "alarm/AlarmController.h"

#include <QTest>

namespace {
const QString Unplugged = QStringLiteral("Power cord unplugged");
const QString OnBattery = QStringLiteral("Power Cord Detection - on battery");
const QString Unavailable = QStringLiteral("Power Cord Detection - unavailable");

/// The logic started disarmed with the power cord switch on.
struct PowerLogic : StartedLogic
{
    // Passing the switch's action name starts the logic with the power cord switch already on.
    PowerLogic() : StartedLogic({QStringLiteral("ActPowerDetectToggle")}) {}
};
} // namespace

class PowerCordTest : public QObject
{
    Q_OBJECT
private slots:
    void theWatchLastsExactlyWhileArmedWithTheSwitchOn()
    {
        PowerLogic r;
        QVERIFY(r.created);
        // Unplugging and plugging back in before any watch must leave no trace: the checks at the
        // end expect no unplug message and no sound.
        QVERIFY(!r.power.watching());
        r.power.plug(false);
        r.power.plug(true);
        r.arm();
        QVERIFY(r.power.watching());
        // The fake service counts how often its watch was started, and one arming gives one start.
        QCOMPARE(r.power.starts, 1);

        r.disarm();
        QVERIFY(!r.power.watching());
        r.power.plug(false); // carried away disarmed
        r.power.plug(true);
        // The switch is turned off while disarmed, so the next arming must not watch: the unplug
        // that follows goes unseen and the start count stays at 1.
        r.logic.actions().toggle(Switch::ActPowerDetectToggle);
        r.arm();
        QVERIFY(!r.power.watching()); // armed with the switch off
        r.power.plug(false);
        QCOMPARE(r.power.starts, 1);
        QCOMPARE(r.count(Unplugged), 0);
        QVERIFY(!r.sounded());
    }

    void anUnplugWhileArmedRaisesTheAlarm_data()
    {
        // Each row is the state the service reports at arming (not on battery, with linesBefore
        // supplies online) and the state it changes to while armed.
        QTest::addColumn<int>("linesBefore");
        QTest::addColumn<bool>("onBatteryAfter");
        QTest::addColumn<int>("linesAfter");
        QTest::newRow("the cord out, on battery") << 1 << true << 0;
        QTest::newRow("the mains supply offline first") << 1 << false << 0;
        QTest::newRow("on battery told first") << 1 << true << 1;
        // Every row loses power in its own order. For example, 2 supplies online dropping to 1,
        // still not on battery, must raise the alarm as surely as the cord coming out.
        QTest::newRow("one of two supplies offline") << 2 << false << 1;
    }

    void anUnplugWhileArmedRaisesTheAlarm()
    {
        QFETCH(int, linesBefore);
        QFETCH(bool, onBatteryAfter);
        QFETCH(int, linesAfter);
        PowerLogic r;
        // The state is {on battery, supplies online}, in the same order that change() takes below.
        r.power.state = {false, linesBefore};
        r.arm();
        QVERIFY(r.power.watching());
        QCOMPARE(r.count(Unplugged), 0);
        // A single change is enough: exactly one unplug message and the sound must follow.
        r.power.change({onBatteryAfter, linesAfter});
        QCOMPARE(r.count(Unplugged), 1);
        QVERIFY(r.sounded());
    }

    void pluggingInIsNoTrigger()
    {
        PowerLogic r;
        // The machine is armed on battery with no supply online, and each later change only gains
        // power.
        r.power.state = {true, 0};
        r.arm();
        // The supply comes online while the battery is still reported. Then the battery is let go,
        // then a second supply appears. None of these steps counts as an unplug.
        r.power.change({true, 1}); // the supply comes online before the battery is let go
        r.power.change({false, 1});
        r.power.change({false, 2});
        QCOMPARE(r.count(Unplugged), 0);
        QVERIFY(!r.sounded());
    }

    void armedOnBatteryIsToldOnceAndALaterUnplugRaises()
    {
        PowerLogic r;
        r.power.state = {true, 0};
        r.arm();
        // Arming on battery is reported once, but it is not treated as an unplug.
        QCOMPARE(r.count(OnBattery), 1);
        QCOMPARE(r.count(Unplugged), 0);
        // The service arrives again with the same state, so no second on-battery message appears.
        r.power.arrive({true, 0}); // the service restarted: read anew, still on battery
        QCOMPARE(r.count(OnBattery), 1);

        r.power.plug(true);
        QCOMPARE(r.count(Unplugged), 0);
        // Only the move from mains back to battery after arming raises the alarm.
        r.power.plug(false);
        QCOMPARE(r.count(Unplugged), 1);

        // The next armed period, whose report begins afresh, tells anew.
        r.quieten();
        r.disarm();
        r.arm();
        // The whole report of the new period is compared, so the on-battery message must come
        // after the arming messages and appear exactly once.
        QCOMPARE(r.reportMessages(),
                 QStringList({"Power Cord Detection - Enabled", "Alarm - Activated", OnBattery}));
    }

    void aServiceBackOnBatteryIsToldAndWatchedOn()
    {
        PowerLogic r;
        r.arm();
        // The service leaves and comes back on battery. It is told as being on battery and is not
        // treated as an unplug.
        r.power.leave();
        r.power.arrive({true, 0});
        QCOMPARE(r.count(OnBattery), 1);
        QCOMPARE(r.count(Unplugged), 0); // what happened while it was away is unknown
        r.power.plug(true);
        r.power.plug(false);
        QCOMPARE(r.count(Unplugged), 1);
    }

    void anUnavailableServiceIsToldOnceAndItsArrivalStartsTheWatch()
    {
        PowerLogic r;
        // The service is absent at arming. The unavailable message is expected once, the switch
        // stays on, and the watch is still started once.
        r.power.present = false;
        r.arm();
        QCOMPARE(r.count(Unavailable), 1);
        QVERIFY(r.logic.parts().switches.isOn(Switch::ActPowerDetectToggle));
        QCOMPARE(r.power.starts, 1);

        // Arriving on mains repeats neither message, and the watch is live, so the next unplug
        // raises.
        r.power.arrive({false, 1});
        QCOMPARE(r.count(Unavailable), 1);
        QCOMPARE(r.count(OnBattery), 0);
        r.power.plug(false);
        QCOMPARE(r.count(Unplugged), 1);
    }
};

// QTEST_GUILESS_MAIN runs the test slots under a QCoreApplication, with no GUI application object.
QTEST_GUILESS_MAIN(PowerCordTest)
#include "test_power_cord.moc"
