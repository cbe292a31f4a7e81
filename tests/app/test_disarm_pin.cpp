// Every way out of an armed period (Esc, the arm button, closing the window, a termination
// signal) with and without a disarm PIN, on the virtual clock and without a widget.
#include "StartedLogic.h"
#include "WeakPinHash.h"
#include "alarm/AlarmController.h"
#include "guard/Pin.h"

#include <QTest>
#include <QTimer>

using namespace gRegistry;

namespace {
const QString ThePin = QStringLiteral("2468");

/// The logic, armed at its start with the simulation switch; with the given PIN hash stored, if
/// any.
struct ArmedRig : StartedLogic
{
    // Stores "Alarm Active" and "ActSimToggle", so the logic starts armed. Tests pass an empty
    // QByteArray when they want no PIN.
    explicit ArmedRig(const QByteArray& pinHash, const QString& alertUrl = {})
        : StartedLogic({"Alarm Active", "ActSimToggle"}, pinHash, alertUrl)
    {
    }

    AlarmController& controller() { return *logic.parts().controller; }
    PinGate& gate() { return controller().pinGate(); }
    /// Types the PIN into the prompt and waits for its check, which runs on a thread of its own.
    void submit(const QString& pin)
    {
        gate().submit(pin);
        // Polls while the event loop runs, until the threaded check finishes.
        QTRY_VERIFY(!gate().checking());
    }
    bool armedAndStored()
    {
        // Armed both in memory and in the stored state.
        return controller().armed() && store->ReadSetting(StateKey, "Alarm Active") == "T";
    }
};

// A function-local static, so the hash is made only once per test run.
const QByteArray& pinHash()
{
    static const QByteArray hash = Pin::hash(ThePin);
    return hash;
}
} // namespace

class DisarmPinTest : public QObject
{
    Q_OBJECT
private slots:
    // Both rows disarm 4 s into a 10 s trigger delay and differ only in the line sent.
    void aDisarmInTheTriggerDelayFollowsTheTriggersAlert_data()
    {
        QTest::addColumn<bool>("withPin");
        QTest::addColumn<QString>("told");
        QTest::newRow("no PIN") << false << "Disarmed after 4 s";
        QTest::newRow("PIN") << true << "Disarmed with the PIN after 4 s";
    }

    void aDisarmInTheTriggerDelayFollowsTheTriggersAlert()
    {
        QFETCH(bool, withPin);
        QFETCH(QString, told);
        ArmedRig r(withPin ? pinHash() : QByteArray(), QStringLiteral("https://ntfy.example/x"));
        r.view.setValue(Tunable::spnTriggerDelay, 10);
        // The last fake transport created, which is the one the rig's alert URL uses.
        FakeAlertTransport& server = *r.alertTransports.back();
        // Flushes the arming alerts first, so that "before" counts only what follows.
        server.deliverAll();
        const std::size_t before = server.posted.size();
        r.controller().ActivateAlarm(ReportEvent::MouseDetected);
        // On the virtual clock, 4000 ms becomes "after 4 s" in the line.
        r.clock.advance(4000);
        r.controller().FormKeyUp(Qt::Key_Escape);
        if (withPin)
            r.submit(ThePin);
        QVERIFY(!r.controller().armed());
        server.deliverAll();
        QStringList details;
        for (std::size_t i = before; i < server.posted.size(); ++i)
            details << QString::fromUtf8(server.posted[i].body).section(' ', 1);
        QCOMPARE(details, (QStringList{"Mouse detected (trigger delay 10 s: may be you)", told,
                                       "Alarm - Stoped"}));
        QVERIFY(!r.reportMessages().contains(told)); // the owner's phone alone hears of it
    }

    void withoutAPinEveryWayOutActsAtOnce()
    {
        ArmedRig r{QByteArray()};
        QVERIFY(r.created);
        QVERIFY(r.armedAndStored());
        r.controller().FormKeyUp(Qt::Key_Escape);
        QVERIFY(!r.controller().armed());
        // Without a PIN, no prompt is ever shown.
        QVERIFY(!r.view.prompt.shown);
        QCOMPARE(r.reportMessages().last(), QStringLiteral("Alarm - Stoped"));

        r.controller().ActActivateToggleExecute();
        QVERIFY(r.armedAndStored());
        QVERIFY(!r.logic.actions().closeNeedsPin());
        r.controller().ActActivateToggleExecute();
        QVERIFY(!r.controller().armed());
        QVERIFY(!r.view.prompt.shown);

        r.controller().ActActivateToggleExecute();
        // With no PIN, a termination adds no line and leaves the armed state stored.
        r.logic.terminationRequested();
        QVERIFY(!r.reportMessages().contains("Alarm - Terminated while armed"));
        QVERIFY(r.armedAndStored());
    }

    void withAPinEscAndTheArmButtonWaitForTheRightPin()
    {
        ArmedRig r{pinHash()};
        QVERIFY(r.armedAndStored());
        r.controller().FormKeyUp(Qt::Key_Escape);
        QVERIFY(r.view.prompt.shown);
        QVERIFY(r.armedAndStored());
        // Cancel: nothing waits any more, and a PIN typed later disarms nothing.
        r.gate().cancel();
        r.submit(ThePin);
        QVERIFY(r.armedAndStored());

        // The arm button also raises the prompt. Only the PIN submitted afterwards disarms.
        r.controller().ActActivateToggleExecute();
        QVERIFY(r.armedAndStored());
        r.submit(ThePin);
        QVERIFY(!r.controller().armed());
        QVERIFY(!r.view.prompt.shown);
        QCOMPARE(r.reportMessages().last(), QStringLiteral("Alarm - Stoped"));
        // The disarm empties the stored flag.
        QCOMPARE(r.store->ReadSetting(StateKey, "Alarm Active"), QString());

        // Disarmed, arming needs no PIN.
        r.controller().ActActivateToggleExecute();
        QVERIFY(r.armedAndStored());
        QVERIFY(!r.view.prompt.shown);
    }

    void closingWhileArmedWaitsForThePinAndATerminationEndsAnyway()
    {
        ArmedRig r{pinHash()};
        int closes = 0;
        QVERIFY(r.logic.actions().closeNeedsPin());
        // The callback counts the closes that are let through. The wrong PIN 1357 must not trigger
        // it.
        r.logic.actions().askPinToClose([&] { ++closes; });
        QVERIFY(r.view.prompt.shown);
        r.submit(QStringLiteral("1357"));
        QCOMPARE(closes, 0);
        r.submit(ThePin);
        QCOMPARE(closes, 1);
        QVERIFY(!r.logic.actions().closeNeedsPin());
        // Closed with the PIN, the armed period goes on at the next start, as any close leaves it.
        QVERIFY(r.armedAndStored());

        ArmedRig signalled{pinHash()};
        // A termination ends the program even with a PIN stored, and reports it as tampering.
        signalled.logic.terminationRequested();
        QCOMPARE(signalled.reportMessages().last(),
                 QStringLiteral("Alarm - Terminated while armed"));
        QVERIFY(!signalled.logic.actions().closeNeedsPin());
        QVERIFY(signalled.armedAndStored());

        ArmedRig disarmed{pinHash()};
        disarmed.controller().FormKeyUp(Qt::Key_Escape);
        disarmed.submit(ThePin);
        QVERIFY(!disarmed.logic.actions().closeNeedsPin());
        // Once disarmed with the PIN, a termination adds no tampering line.
        disarmed.logic.terminationRequested();
        QVERIFY(!disarmed.reportMessages().contains("Alarm - Terminated while armed"));
    }

    void wrongPinsAreReportedTheThirdTriggersAndEachFurtherDoublesTheWait()
    {
        ArmedRig r{pinHash()};
        const qsizetype armedLines = r.reportMessages().size();
        r.controller().FormKeyUp(Qt::Key_Escape);
        r.submit("0000");
        r.submit("1111");
        // The report takes a line once per minute of its time stamp.
        QCOMPARE(r.reportMessages().mid(armedLines), QStringList{"Wrong PIN entered"});
        QCOMPARE(r.gate().wrongInARow(), 2);
        QCOMPARE(r.view.prompt.wrongPinsShown, 2);
        QVERIFY(!r.gate().waiting());
        // The third wrong PIN in a row adds the attempt line, but sets no wait yet.
        r.submit("2222");
        QCOMPARE(r.reportMessages().mid(armedLines),
                 (QStringList{"Wrong PIN entered", "Disarm attempt with a wrong PIN"}));
        QVERIFY(!r.gate().waiting());

        // Starting with the fourth wrong PIN, each wait doubles from 1 s and is capped at 60:
        // after 32, doubling gives 64, which is capped to 60.
        const int waits[] = {1, 2, 4, 8, 16, 32, 60, 60};
        for (const int seconds : waits) {
            r.submit("3333");
            QCOMPARE(r.view.prompt.waitSeconds, seconds);
            QVERIFY(r.gate().waiting());
            // While it waits, even the right PIN is not looked at.
            const qsizetype lines = r.reportMessages().size();
            r.submit(ThePin);
            QVERIFY(r.controller().armed());
            QCOMPARE(r.reportMessages().size(), lines);
            // One millisecond short of the wait it still holds, and the next millisecond ends it,
            // which tests the exact boundary.
            r.clock.advance(seconds * 1000 - 1);
            QVERIFY(r.gate().waiting());
            r.clock.advance(1);
            QVERIFY(!r.gate().waiting());
            QCOMPARE(r.view.prompt.waitSeconds, 0);
        }
        // The attempt line is written once for the whole streak.
        QCOMPARE(r.reportMessages().count("Disarm attempt with a wrong PIN"), 1);
        // The right PIN disarms and starts the count afresh.
        r.submit(ThePin);
        QVERIFY(!r.controller().armed());
        QCOMPARE(r.gate().wrongInARow(), 0);
    }

    void aDamagedHashRefusesEveryPinAndSaysSoOnce()
    {
        // Only the first 30 characters are kept, so the hash cannot verify any PIN, and each try
        // counts as wrong.
        ArmedRig r{pinHash().left(30)};
        r.controller().FormKeyUp(Qt::Key_Escape);
        r.submit(ThePin);
        r.submit(ThePin);
        QVERIFY(r.armedAndStored());
        QCOMPARE(r.gate().wrongInARow(), 2);
        QCOMPARE(r.reportMessages().count("Stored PIN damaged - no PIN can disarm"), 1);
        QVERIFY(r.reportMessages().endsWith("Wrong PIN entered"));
    }

    void aSlowCheckLeavesTheProgramRunningAndAWrongPinCountsThoughCancelled()
    {
        // A quarter of a gigabyte to fill: a check that takes a noticeable while.
        const QByteArray slow = PinHashMadeWith(ThePin, 3, 256u << 20);
        QVERIFY(!slow.isEmpty());
        ArmedRig r{slow};
        // Ticks every 5 ms. At least 3 ticks show that the event loop kept running during the
        // check.
        QTimer tick;
        int ticks = 0;
        QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
        tick.start(5);

        r.controller().FormKeyUp(Qt::Key_Escape);
        r.gate().submit(QStringLiteral("1357"));
        QVERIFY(r.gate().checking());
        QVERIFY(r.view.prompt.checking);
        r.gate().submit(ThePin); // ignored while the first is checked
        // Cancelled before its check ends, the wrong PIN still counts.
        r.gate().cancel();
        QTRY_VERIFY_WITH_TIMEOUT(!r.gate().checking(), 20000);
        QVERIFY2(ticks >= 3, qPrintable(QString::number(ticks)));
        QVERIFY(!r.view.prompt.checking);
        // The cancelled wrong PIN still raised the count to 1.
        QCOMPARE(r.gate().wrongInARow(), 1);
        QCOMPARE(r.reportMessages().last(), QStringLiteral("Wrong PIN entered"));
        QVERIFY(r.armedAndStored());

        r.controller().FormKeyUp(Qt::Key_Escape);
        r.submit(ThePin);
        QVERIFY(!r.controller().armed());
    }

    void aPinFromTheDialogGuardsAtOnceAndAnOldHashIsUpgraded()
    {
        ArmedRig r{QByteArray()};
        r.controller().FormKeyUp(Qt::Key_Escape);
        // Saving the PIN through protection().change stores its hash at once.
        QCOMPARE(r.logic.protection().change({.newPin = ThePin, .repeatedPin = ThePin}),
                 ProtectionVerdict::Saved);
        const QString stored = r.store->ReadSetting(GuardKey, "PinHash");
        // The new hash is in Argon2id's encoded form.
        QVERIFY(stored.startsWith("$argon2id$"));
        r.controller().ActActivateToggleExecute();
        r.controller().FormKeyUp(Qt::Key_Escape);
        QVERIFY(r.controller().armed());
        QVERIFY(r.view.prompt.shown);
        r.submit(ThePin);
        QVERIFY(!r.controller().armed());
        QCOMPARE(r.store->ReadSetting(GuardKey, "PinHash"), stored); // nothing to upgrade

        // WeakPinHash gives the older form. The right PIN must disarm and replace the stored hash
        // with one that needsRehash rejects no longer and that still verifies.
        ArmedRig old{WeakPinHash(ThePin)};
        old.controller().FormKeyUp(Qt::Key_Escape);
        old.submit(ThePin);
        QVERIFY(!old.controller().armed());
        const QByteArray upgraded = old.store->ReadSetting(GuardKey, "PinHash").toUtf8();
        QVERIFY(!Pin::needsRehash(upgraded));
        QCOMPARE(Pin::verify(upgraded, ThePin), Pin::Check::Right);
    }
};

QTEST_GUILESS_MAIN(DisarmPinTest)
#include "test_disarm_pin.moc"
