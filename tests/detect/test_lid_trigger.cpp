// The lid switch inside the main window's logic, with a fake power service and login manager,
// on the virtual clock: what sets the alarm off, and when the lid switch lock is held.
#include "StartedLogic.h"

#include <QTest>

namespace {
const QString Closed = QStringLiteral("Lid closed");
const QString MayStillSuspend =
    QStringLiteral("Lid Detection - the desktop may still suspend on lid close");
const QString Unavailable = QStringLiteral("Lid Detection - unavailable");

/// The logic started disarmed with the lid switch on, the lid open.
struct LidLogic : StartedLogic
{
    LidLogic() : StartedLogic({QStringLiteral("ActLidDetectToggle")}) {}
    int lidLocks() const { return lidLogin.held(InhibitWhat::HandleLidSwitch, InhibitMode::Block); }
};
} // namespace

class LidTriggerTest : public QObject
{
    Q_OBJECT
private slots:
    void closingTheLidWhileArmedRaisesTheAlarmAndTheLockLastsTheArmedPeriod()
    {
        LidLogic r;
        QVERIFY(r.created);
        r.lid.closeLid(true); // closed and opened disarmed
        r.lid.closeLid(false);
        QCOMPARE(r.lidLocks(), 0);
        r.arm();
        QCOMPARE(r.lidLocks(), 1);
        QCOMPARE(r.count(MayStillSuspend), 0);
        QCOMPARE(r.count(Closed), 0);

        r.lid.closeLid(true);
        QCOMPARE(r.count(Closed), 1);
        QVERIFY(r.sounded());
        r.quieten();
        r.lid.closeLid(false); // opening is no trigger
        r.quieten();
        QCOMPARE(r.count(Closed), 1);
        r.lid.closeLid(true);
        QCOMPARE(r.count(Closed), 2);

        r.quieten();
        r.disarm();
        QCOMPARE(r.lidLocks(), 0);
        QVERIFY(!r.lid.watching());
        QVERIFY(!r.lidLogin.watching());
    }

    void armedWithTheLidClosedRaisesOnlyAtTheNextClosing()
    {
        LidLogic r;
        r.lid.state.lidClosed = true; // an external monitor, the lid shut
        r.arm();
        QCOMPARE(r.count(Closed), 0);
        r.lid.closeLid(false);
        QCOMPARE(r.count(Closed), 0);
        r.lid.closeLid(true);
        QCOMPARE(r.count(Closed), 1);
    }

    void aLockThatDoesNotHoldIsToldOnceAtArming_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("othersHold");
        QTest::addColumn<bool>("managerPresent");
        QTest::newRow("refused") << true << false << true;
        QTest::newRow("held by a power manager") << false << true << true;
        QTest::newRow("no login manager") << false << false << false;
    }

    void aLockThatDoesNotHoldIsToldOnceAtArming()
    {
        QFETCH(bool, refused);
        QFETCH(bool, othersHold);
        QFETCH(bool, managerPresent);
        LidLogic r;
        r.lidLogin.refuses = refused;
        r.lidLogin.present = managerPresent;
        if (othersHold)
            r.lidLogin.othersHold.insert(InhibitWhat::HandleLidSwitch);
        r.arm();
        QCOMPARE(r.count(MayStillSuspend), 1);
        r.lid.closeLid(true); // the lid is watched all the same
        QCOMPARE(r.count(Closed), 1);
        QCOMPARE(r.count(MayStillSuspend), 1);
    }

    void aReturningLoginManagerIsGivenTheLockAgain()
    {
        LidLogic r;
        r.lidLogin.present = false;
        r.arm();
        QCOMPARE(r.lidLocks(), 0);
        r.lidLogin.arrive();
        QCOMPARE(r.lidLocks(), 1);
        r.lidLogin.leave();
        QCOMPARE(r.lidLocks(), 0);
        r.lidLogin.arrive();
        QCOMPARE(r.lidLocks(), 1);
        QCOMPARE(r.count(MayStillSuspend), 1); // told at arming only
    }

    void aMachineWithoutALidHoldsNothing()
    {
        LidLogic r;
        r.lid.state.lidPresent = false;
        r.arm();
        QCOMPARE(r.count(Unavailable), 1);
        QCOMPARE(r.count(MayStillSuspend), 0);
        QCOMPARE(r.lidLocks(), 0);
    }

    void aPowerServiceWithoutALidIsToldAndItsArrivalStartsTheWatch()
    {
        LidLogic r;
        r.lid.present = false;
        r.arm();
        QCOMPARE(r.count(Unavailable), 1);
        QVERIFY(r.logic.parts().switches.isOn(Switch::ActLidDetectToggle));
        r.lid.arrive({false, 1, true, false});
        r.lid.closeLid(true);
        QCOMPARE(r.count(Closed), 1);
        QCOMPARE(r.count(Unavailable), 1);
    }
};

QTEST_GUILESS_MAIN(LidTriggerTest)
#include "test_lid_trigger.moc"
