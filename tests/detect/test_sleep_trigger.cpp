// The sleep and shutdown switch inside the main window's logic, with a fake login manager and
// alert server, on the virtual clock: when its delay locks are held, and that a suspend or a
// shutdown sounds the alarm and sends the alerts before the lock lets the machine go.
#include "StartedLogic.h"
#include "detect/SleepTrigger.h"

#include <QTest>

namespace {
const QString Suspend = QStringLiteral("Suspend while armed");
const QString Shutdown = QStringLiteral("Shutdown while armed");
const QString Resumed = QStringLiteral("Resumed from suspend while armed");

/// The logic started disarmed with the sleep and shutdown switch on, and an alert address.
struct SleepLogic : StartedLogic
{
    // The alert address makes the logic create a fake alert transport, so the tests can check what
    // was posted and when.
    SleepLogic()
        : StartedLogic({QStringLiteral("ActSleepDetectToggle")}, {},
                       QStringLiteral("https://ntfy.example/room"))
    {
    }
    // This counts the Delay-mode inhibitor locks that the fake login manager holds for one kind,
    // Sleep or Shutdown.
    int locks(InhibitWhat what) const { return sleepLogin.held(what, InhibitMode::Delay); }
    // The tests use the last transport created, which is the one in use for the logic started
    // here.
    FakeAlertTransport& server() { return *alertTransports.back(); }
    /// Armed, the arming's alert delivered.
    void armDelivered()
    {
        arm();
        // The arming alert is delivered first, so a later lock that is still held can only be
        // waiting for the suspend's own alert.
        server().deliverAll();
    }
    bool posted(const QString& words)
    {
        const auto& posts = server().posted;
        return std::any_of(posts.begin(), posts.end(), [&](const AlertRequest& post) {
            // Each post body ends with a space and then the message, after text of its own. So the
            // match checks the ending rather than the whole body.
            return QString::fromUtf8(post.body).endsWith(' ' + words);
        });
    }
};
} // namespace

class SleepTriggerTest : public QObject
{
    Q_OBJECT
private slots:
    void theLocksAreHeldExactlyWhileTheArmedPeriodIsActive()
    {
        SleepLogic r;
        QVERIFY(r.created);
        QCOMPARE(r.locks(InhibitWhat::Sleep), 0);
        r.view.setValue(Tunable::spnActivationDelay, 5);
        r.arm();
        // During the 5 s activation delay no lock is held, and a suspend is not reported.
        r.sleepLogin.prepareForSleep(true); // nothing sounds in the activation delay
        QCOMPARE(r.locks(InhibitWhat::Sleep), 0);
        QCOMPARE(r.count(Suspend), 0);
        r.clock.advance(5000);
        // Once the activation delay has run, both the Sleep lock and the Shutdown lock are held.
        QCOMPARE(r.locks(InhibitWhat::Sleep), 1);
        QCOMPARE(r.locks(InhibitWhat::Shutdown), 1);

        r.disarm();
        QCOMPARE(r.locks(InhibitWhat::Sleep), 0);
        QCOMPARE(r.locks(InhibitWhat::Shutdown), 0);
        // After disarming, the locks are gone and a suspend is no longer reported.
        r.sleepLogin.prepareForSleep(true);
        QCOMPARE(r.count(Suspend), 0);
    }

    void aSuspendSoundsAtOnceWhateverWaitsAndTheLockGoesOnceTheAlertIsOut_data()
    {
        QTest::addColumn<int>("triggerDelay");
        // With 30 s the alarm is still waiting in its trigger delay. With 0 it is already sounding
        // when the suspend comes.
        QTest::newRow("in a trigger delay") << 30;
        QTest::newRow("while the alarm sounds") << 0;
    }

    void aSuspendSoundsAtOnceWhateverWaitsAndTheLockGoesOnceTheAlertIsOut()
    {
        QFETCH(int, triggerDelay);
        SleepLogic r;
        r.view.setValue(Tunable::spnTriggerDelay, triggerDelay);
        r.armDelivered();
        r.alarm().ActivateAlarm(ReportEvent::AlarmSimulated);
        r.server().deliverAll();
        r.clock.advance(100);

        r.sleepLogin.prepareForSleep(true);
        QCOMPARE(r.count(Suspend), 1);
        // The suspend cuts the trigger delay short, so the sound starts at once in both rows.
        QVERIFY(!r.alarm().TimTriggerDelay().isEnabled());
        QVERIFY(r.posted(Suspend));
        r.clock.advance(500);
        QVERIFY(r.playback->IsPlaying());
        // The Sleep lock is kept while the alert is undelivered. Once it is delivered and one
        // LookMs has passed, only that lock is released, and the Shutdown lock stays.
        QCOMPARE(r.locks(InhibitWhat::Sleep), 1); // the alert is still on its way
        r.server().deliverAll();
        r.clock.advance(SleepTrigger::LookMs);
        QCOMPARE(r.locks(InhibitWhat::Sleep), 0);
        QCOMPARE(r.locks(InhibitWhat::Shutdown), 1);
    }

    void anAlarmThatCannotSoundHoldsTheMachineUntilTheLimit()
    {
        SleepLogic r;
        r.armDelivered();
        // Removing the sound file means nothing can play, so the lock is never released early. It
        // is still held at MostHoldMs − 2·LookMs and gone after another 2·LookMs.
        QVERIFY(QFile::remove(SoundsFolder + "siren.wav")); // nothing can play
        r.sleepLogin.prepareForSleep(true);
        r.server().deliverAll();
        r.clock.advance(SleepTrigger::MostHoldMs - 2 * SleepTrigger::LookMs);
        QVERIFY(!r.playback->IsPlaying());
        QCOMPARE(r.locks(InhibitWhat::Sleep), 1);
        r.clock.advance(2 * SleepTrigger::LookMs);
        QCOMPARE(r.locks(InhibitWhat::Sleep), 0);
    }

    void aSilentAlertServerHoldsTheMachineNoLongerThanTheLimit()
    {
        SleepLogic r;
        r.armDelivered();
        // The shutdown alert is never delivered here, so the Shutdown lock is held only up to the
        // limit. The Sleep lock is not touched.
        r.sleepLogin.prepareForShutdown(true);
        QCOMPARE(r.count(Shutdown), 1);
        r.clock.advance(SleepTrigger::MostHoldMs - 2 * SleepTrigger::LookMs);
        QCOMPARE(r.locks(InhibitWhat::Shutdown), 1);
        r.clock.advance(2 * SleepTrigger::LookMs);
        QCOMPARE(r.locks(InhibitWhat::Shutdown), 0);
        QCOMPARE(r.locks(InhibitWhat::Sleep), 1);

        // A cancelled shutdown takes the Shutdown lock again, ready for the next one.
        r.sleepLogin.prepareForShutdown(false); // called off
        QCOMPARE(r.locks(InhibitWhat::Shutdown), 1);
    }

    void aResumeIsToldAsTamperingAndTheLockIsTakenAgain()
    {
        SleepLogic r;
        r.armDelivered();
        r.sleepLogin.prepareForSleep(true);
        r.server().deliverAll();
        // The alert is delivered and 1000 ms pass, which is enough for the Sleep lock to be
        // released before the machine sleeps.
        r.clock.advance(1000);
        QCOMPARE(r.locks(InhibitWhat::Sleep), 0);

        // The resume is reported, the Sleep lock is taken again, and the resume's alert carries
        // the message.
        r.sleepLogin.prepareForSleep(false);
        QCOMPARE(r.count(Resumed), 1);
        QCOMPARE(r.locks(InhibitWhat::Sleep), 1);
        r.server().deliverAll();
        QVERIFY(r.posted(Resumed));
        QVERIFY(QString::fromUtf8(r.server().posted.back().body).contains(Resumed));
    }

    void anAbsentOrReturningLoginManagerGivesTheLocksWhenItComes()
    {
        SleepLogic r;
        // With the login manager absent at arming, the unavailable message is reported and no lock
        // can be taken until it arrives.
        r.sleepLogin.present = false;
        r.armDelivered();
        QCOMPARE(r.count("Sleep and Shutdown Detection - unavailable"), 1);
        QCOMPARE(r.locks(InhibitWhat::Sleep), 0);
        r.sleepLogin.arrive();
        QCOMPARE(r.locks(InhibitWhat::Sleep), 1);
        QCOMPARE(r.locks(InhibitWhat::Shutdown), 1);

        // Gone in the middle of a suspend: the new one holds afresh.
        r.sleepLogin.prepareForSleep(true);
        // The manager leaves in the middle of a suspend and comes back. Even after MostHoldMs,
        // both locks of the new manager are still held.
        r.sleepLogin.leave();
        r.sleepLogin.arrive();
        r.clock.advance(SleepTrigger::MostHoldMs);
        QCOMPARE(r.locks(InhibitWhat::Sleep), 1);
        QCOMPARE(r.locks(InhibitWhat::Shutdown), 1);
    }
};

// The test slots run under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(SleepTriggerTest)
#include "test_sleep_trigger.moc"
