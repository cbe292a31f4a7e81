// The real program with "Arm When the Screen Locks" on the rig's X server, with logind on a
// system bus of the test's own and GNOME's screen saver on a session bus of its own: the
// session's lock arms and its unlock disarms past the PIN, a period armed by hand outlasts an
// unlock, a click at the locked screen sounds nothing when the owner unlocks in time, the
// screen saver arms but its end disarms nothing, two sources arm and disarm once, and a logind
// that returns is read again.
#include "ArmedProgram.h"
#include "LocalHttpServer.h"
#include "MonitorCapture.h"
#include "ScreenLockMocks.h"
#include "TempEnvironment.h"
#include "audio/AlarmSoundPlayer.h"
#include "guard/Pin.h"

using namespace gRegistry;

namespace {
const QString ArmedByLock = QStringLiteral("Alarm - Armed by the screen lock");
const QString DisarmedByUnlock = QStringLiteral("Alarm - Disarmed by the screen unlock");
const QString Activated = QStringLiteral("Alarm - Activated");
const QString Stopped = QStringLiteral("Alarm - Stoped");

/// A desktop of the test's own: folders, both buses and the two sources of the lock.
struct LockRig
{
    /// What failed to start, or nothing.
    QString start()
    {
        if (!system.startBus() || !session.startBus())
            return "the buses";
        if (!logind.start())
            return "logind";
        return screenSaver.start() ? QString() : "the screen saver";
    }

    TempEnvironment env;
    SystemBusMock system;
    SystemBusMock session{SystemBusMock::Kind::Session};
    SessionLockMock logind{system};
    ScreenSaverMock screenSaver{session};
};

/// The program started disarmed with the switch and the detectors on.
void startWithTheSwitch(Program& program, const QStringList& detectors, int activationDelay = 0)
{
    QVERIFY(
        storeSettings(false, QStringList{"ActLockArmToggle"} + detectors, 0.5, activationDelay));
    program.start();
}

bool pinPromptShown()
{
    return !xdotool({"search", "--onlyvisible", "--name", "^Ostrel - PIN$"}).isEmpty();
}
} // namespace

class ScreenLockRealTest : public QObject
{
    Q_OBJECT
private slots:
    void theLockArmsAfterTheDelayTheUnlockDisarmsPastThePinAndAHandArmedPeriodStays()
    {
        LockRig rig;
        const QString failed = rig.start();
        QVERIFY2(failed.isEmpty(), qPrintable("cannot start " + failed));
        SettingsStore(SettingsFilePath())
            .WriteSetting(GuardKey, "PinHash", QString::fromUtf8(Pin::hash("2468")));
        Program program;
        startWithTheSwitch(program, {"ActSimToggle"}, 2);
        QVERIFY(!QTest::currentTestFailed());

        QVERIFY(rig.logind.setLocked(true));
        QVERIFY2(reported(Activated, 8000), qPrintable(reportMessages().join(" | ")));
        QVERIFY(rig.logind.setLocked(false));
        QVERIFY2(reported(Stopped, 5000), qPrintable(reportMessages().join(" | ")));
        QCOMPARE(reportMessages().join(" | "),
                 QStringList({ArmedByLock, "Waiting 2 second(s) before Activation",
                              "Simulation - Enabled", Activated, DisarmedByUnlock, Stopped})
                     .join(" | "));
        QVERIFY(!pinPromptShown());
        QCOMPARE(stored("LockArmed"), QString());

        program.click(ActivateButton);
        QVERIFY(reported(Activated, 8000));
        QVERIFY(rig.logind.setLocked(true));
        QVERIFY(rig.logind.setLocked(false));
        QVERIFY(!reported(Stopped, 1500));
        QVERIFY(!reportMessages().contains(ArmedByLock));
    }

    void aClickAtTheLockedScreenSoundsNothingWhenTheOwnerUnlocksInTime()
    {
        LockRig rig;
        const QString failed = rig.start();
        QVERIFY2(failed.isEmpty(), qPrintable("cannot start " + failed));
        LocalHttpServer alerts;
        QVERIFY(alerts.listen());
        SettingsStore(SettingsFilePath()).WriteSetting(GuardKey, "AlertUrl", alerts.url());
        Program program;
        startWithTheSwitch(program, {"ActMouDetectToggle"});
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(rig.logind.setLocked(true));
        QVERIFY(reported(Activated, 5000));

        MonitorCapture capture(rig.env.root() + "/heard.wav");
        // The owner's own click at the lock screen, away from the window.
        xdotool({"mousemove", "5", "5", "click", "1"});
        QVERIFY2(reported("Mouse detected", 3000), qPrintable(reportMessages().join(" | ")));
        QTest::qWait(1000);
        QVERIFY(rig.logind.setLocked(false));
        QVERIFY(reported(Stopped, 5000));
        QTest::qWait(500);
        const double alarm = loudestAt(capture.stop(), PlaybackFrequency(int(AlarmFileHz), 0, 0));
        QVERIFY2(alarm < 0.01, qPrintable(QString::number(alarm)));
        QCOMPARE(reportMessages().mid(3),
                 (QStringList{"Mouse detected", DisarmedByUnlock, Stopped}));
        QVERIFY(waitFor(
            [&] {
                return std::any_of(alerts.requests.begin(), alerts.requests.end(),
                                   [](const auto& r) { return r.body.contains("may be you"); });
            },
            5000));
    }

    void theScreenSaverArmsAloneAndTwoSourcesArmAndDisarmOnceAndLogindIsReadOnItsReturn()
    {
        LockRig rig;
        const QString failed = rig.start();
        QVERIFY2(failed.isEmpty(), qPrintable("cannot start " + failed));
        Program program;
        startWithTheSwitch(program, {"ActSimToggle"});
        QVERIFY(!QTest::currentTestFailed());

        QVERIFY(rig.screenSaver.setActive(true));
        QVERIFY2(reported(Activated, 5000), qPrintable(reportMessages().join(" | ")));
        QVERIFY(rig.logind.setLocked(true));
        QVERIFY(rig.screenSaver.setActive(false));
        QVERIFY(!reported(Stopped, 1500));
        QVERIFY(rig.logind.setLocked(false));
        QVERIFY(reported(Stopped, 5000));
        QTest::qWait(500);
        QCOMPARE(reportMessages(), (QStringList{ArmedByLock, "Simulation - Enabled", Activated,
                                                DisarmedByUnlock, Stopped}));

        // Away while the screen locked: read again on its return, and the lock arms.
        rig.logind.kill();
        QVERIFY(rig.logind.start(true));
        QVERIFY(waitFor([] { return !stored("Alarm Active").isEmpty(); }, 5000));
        QVERIFY2(reported(Activated, 3000), qPrintable(reportMessages().join(" | ")));
        QCOMPARE(reportMessages(), (QStringList{ArmedByLock, "Simulation - Enabled", Activated}));
    }
};

QTEST_MAIN(ScreenLockRealTest)
#include "test_screen_lock_real.moc"
