// "Arm When the Screen Locks" on the started logic: the session's lock arms a disarmed alarm
// after the activation delay and its unlock disarms that period past the PIN; a period armed
// by hand, a screen saver's end and a second source's echo change nothing; a trigger in a
// period the lock armed waits for the owner to unlock; the lock's period survives a restart.
#include "StartedLogic.h"
#include "WeakPinHash.h"
#include "detect/ScreenLockArming.h"
#include "settings/gRegistry.h"

#include <QTest>

namespace {
const QString ArmedByLock = QStringLiteral("Alarm - Armed by the screen lock");
const QString DisarmedByUnlock = QStringLiteral("Alarm - Disarmed by the screen unlock");
const QString Stopped = QStringLiteral("Alarm - Stoped");
const QString Activated = QStringLiteral("Alarm - Activated");

/// The logic started with the switch on, the simulation for a trigger and the given PIN.
struct LockLogic : StartedLogic
{
    explicit LockLogic(const QByteArray& pinHash = {}, const QStringList& more = {},
                       bool lockedAtStart = false)
        : StartedLogic(QStringList{"ActLockArmToggle", "ActSimToggle"} + more, pinHash, {},
                       Session::X11, [lockedAtStart](FakeServices& services) {
                           if (lockedAtStart)
                               services.sessionLock.locked = true;
                       })
    {
    }
    bool armed() { return alarm().armed(); }
    QString storedLockArmed() { return store->ReadSetting(gRegistry::StateKey, "LockArmed"); }
};
} // namespace

class ScreenLockArmingTest : public QObject
{
    Q_OBJECT
private slots:
    void theLockArmsAfterTheDelayAndTheUnlockDisarmsPastThePin()
    {
        LockLogic r(WeakPinHash("2468"));
        QVERIFY(r.created);
        QVERIFY(r.sessionLock.watching() && r.screenSaver.watching());
        r.view.setValue(Tunable::spnActivationDelay, 5);
        r.sessionLock.set(false);
        QVERIFY(!r.armed());

        r.sessionLock.set(true);
        QVERIFY(r.armed());
        QCOMPARE(r.reportMessages(),
                 (QStringList{ArmedByLock, "Waiting 5 second(s) before Activation"}));
        QCOMPARE(r.storedLockArmed(), QStringLiteral("T"));
        QCOMPARE(r.store->ReadSetting(gRegistry::StateKey, "Alarm Active"), QStringLiteral("T"));
        r.clock.advance(5000);
        QCOMPARE(r.reportMessages().last(), Activated);

        r.sessionLock.set(false);
        QVERIFY(!r.armed());
        QVERIFY(!r.view.prompt.shown);
        QCOMPARE(r.reportMessages().mid(r.reportMessages().size() - 2),
                 (QStringList{DisarmedByUnlock, Stopped}));
        QCOMPARE(r.storedLockArmed(), QString());
        // The switch is one of the controls an armed alarm holds fast, and no trigger of its own.
        r.sessionLock.set(true);
        QVERIFY(!r.view.states->detectorSwitches);
        r.sessionLock.set(false);
        r.logic.actions().toggle(Switch::ActSimToggle);
        QVERIFY(!r.view.states->activateToggle);
    }

    void onlyAPeriodTheLockArmedEndsWithTheUnlock()
    {
        LockLogic r;
        // Armed by hand: neither a lock nor an unlock is the lock's.
        r.arm();
        r.sessionLock.set(true);
        r.sessionLock.set(false);
        QVERIFY(r.armed());
        QCOMPARE(r.count(ArmedByLock), 0);
        QCOMPARE(r.count(DisarmedByUnlock), 0);
        r.disarm();

        // Locked by the lock and disarmed by hand: the next unlock finds nothing of the lock's.
        r.sessionLock.set(true);
        r.disarm();
        QCOMPARE(r.storedLockArmed(), QString());
        r.arm();
        r.sessionLock.set(false);
        QVERIFY(r.armed());

        // With nothing to sound, a lock cannot arm.
        r.disarm();
        r.logic.parts().selectedSounds.clear();
        r.sessionLock.set(true);
        QVERIFY(!r.armed());
    }

    void theScreenSaverArmsButItsEndDisarmsNothingAndAnEchoIsNoSecondLock()
    {
        LockLogic r;
        r.screenSaver.set(true);
        QVERIFY(r.armed());
        r.screenSaver.set(false);
        QVERIFY(r.armed());
        r.disarm();

        // Both sources: whichever tells first arms, the other's telling is its echo.
        r.screenSaver.set(true);
        r.sessionLock.set(true);
        QCOMPARE(r.count(ArmedByLock), 1);
        r.screenSaver.set(false);
        QVERIFY(r.armed());
        r.sessionLock.set(false);
        r.sessionLock.set(false);
        QVERIFY(!r.armed());
        QCOMPARE(r.count(DisarmedByUnlock), 1);
        QCOMPARE(r.count(Stopped), 1);
    }

    void aTriggerInTheLocksPeriodWaitsAtLeastItsDelayAndTheUnlockStopsIt()
    {
        LockLogic r;
        QStringList accepted;
        QObject::connect(&r.alarm(), &AlarmController::alarmAccepted,
                         [&](ReportEvent, const QString& text) { accepted << text; });
        QStringList disarmedInDelay;
        QObject::connect(&r.alarm(), &AlarmController::disarmedInTriggerDelay,
                         [&](const QString& text) { disarmedInDelay << text; });
        r.sessionLock.set(true);
        r.alarm().ActivateAlarm(ReportEvent::MouseDetected);
        QCOMPARE(accepted, QStringList{"Mouse detected (trigger delay 15 s: may be you)"});
        r.clock.advance(14000);
        QVERIFY(r.playback->played.isEmpty());
        r.sessionLock.set(false);
        QCOMPARE(disarmedInDelay, QStringList{"Disarmed after 14 s"});
        QVERIFY(!r.sounded());
        QCOMPARE(r.reportMessages().mid(3),
                 (QStringList{"Mouse detected", DisarmedByUnlock, Stopped}));

        // Armed by hand again, the set delay (none) holds: the least delay went with the period.
        r.arm();
        r.alarm().ActivateAlarm(ReportEvent::MouseDetected);
        QCOMPARE(accepted.last(), QStringLiteral("Mouse detected"));
        QVERIFY(r.sounded());
    }

    void aPeriodTheLockArmedGoesOnAfterARestart()
    {
        {
            // Armed by the lock when the program ended: the unlock after the restart disarms.
            LockLogic r({}, {"Alarm Active", "LockArmed"});
            QVERIFY(r.armed());
            r.sessionLock.set(true);
            r.alarm().ActivateAlarm(ReportEvent::MouseDetected);
            r.clock.advance(14900);
            QVERIFY(r.playback->played.isEmpty());
            r.sessionLock.set(false);
            QVERIFY(!r.armed());
            QCOMPARE(r.count(DisarmedByUnlock), 1);
        }
        {
            // Started while the screen is locked: armed once, at the first activation, by the
            // lock.
            LockLogic r({}, {}, true);
            QVERIFY(r.armed());
            QCOMPARE(r.reportMessages(),
                     (QStringList{ArmedByLock, "Simulation - Enabled", "Alarm - Activated"}));
            r.sessionLock.set(false);
            QVERIFY(!r.armed());
        }
        {
            // Armed by hand at the last close and started while the screen is locked: resumed
            // once, and the owner's period outlasts the unlock.
            LockLogic r({}, {"Alarm Active"}, true);
            QCOMPARE(r.reportMessages(),
                     (QStringList{"Simulation - Enabled", "Alarm - Activated"}));
            r.sessionLock.set(false);
            QVERIFY(r.armed());
        }
    }
};

QTEST_GUILESS_MAIN(ScreenLockArmingTest)
#include "test_screen_lock_arming.moc"
