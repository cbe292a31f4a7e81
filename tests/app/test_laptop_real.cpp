// The real program with the lid switch and with the sleep and shutdown switch, on a system bus
// of its own where dbusmock plays UPower and logind, a sound server of its own and an alert
// server on 127.0.0.1: the lid closing, a suspend and a resume, and a restarted logind.
#include "ArmedProgram.h"
#include "LocalHttpServer.h"
#include "LogindMock.h"
#include "MonitorCapture.h"
#include "PrivateSoundServer.h"
#include "TempEnvironment.h"
#include "UPowerMock.h"
#include "audio/AlarmSoundPlayer.h"

#include <QDateTime>

namespace {
const LogindMock::Inhibitor LidBlock{"handle-lid-switch", "Ostrel", "block"};
const LogindMock::Inhibitor SleepDelay{"sleep", "Ostrel", "delay"};
const LogindMock::Inhibitor ShutdownDelay{"shutdown", "Ostrel", "delay"};
const QString Suspend = QStringLiteral("Suspend while armed");

/// A laptop of the test's own: folders, sound server, system bus with UPower and logind, and
/// an alert server.
struct LaptopRig
{
    /// What failed to start, or nothing.
    QString start()
    {
        if (!sound.start())
            return "the sound server";
        if (!system.startBus())
            return "the system bus";
        if (!upower.start(false) || !logind.start())
            return "the mocked services";
        return alerts.listen() ? QString() : "the alert server";
    }
    /// Whether the program holds the lock within a few seconds.
    bool holdsSoon(const LogindMock::Inhibitor& lock) const
    {
        return waitFor([&] { return logind.holds(lock); }, 5000);
    }

    TempEnvironment env;
    PrivateSoundServer sound;
    SystemBusMock system;
    UPowerMock upower{system};
    LogindMock logind{system};
    LocalHttpServer alerts;
};

/// The capture holds the alarm's tone.
void verifyHeard(MonitorCapture& capture)
{
    const double alarm = loudestAt(capture.stop(), PlaybackFrequency(int(AlarmFileHz), 0, 0));
    QVERIFY2(alarm > 0.05, qPrintable(QString::number(alarm)));
}
} // namespace

class LaptopRealTest : public QObject
{
    Q_OBJECT
private slots:
    void closingTheLidSoundsTheAlarmAndTheLidLockLastsTheArmedPeriod()
    {
        LaptopRig rig;
        const QString failed = rig.start();
        QVERIFY2(failed.isEmpty(), qPrintable("cannot start " + failed));
        QVERIFY(storeSettings(true, {"ActLidDetectToggle"}));
        Program program;
        startArmed(program, "Lid Detection - Enabled");
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(rig.holdsSoon(LidBlock));

        MonitorCapture capture(rig.env.root() + "/heard.wav");
        QVERIFY(rig.upower.setLidClosed(true));
        QVERIFY2(reported("Lid closed", 3000), qPrintable(reportMessages().join(" | ")));
        QTest::qWait(1000); // the alarm sound plays to its end
        verifyHeard(capture);

        program.click(ActivateButton);
        QVERIFY2(reported("Alarm - Stoped", 5000), qPrintable(reportMessages().join(" | ")));
        QVERIFY(waitFor([&] { return !rig.logind.holds(LidBlock); }, 3000));
    }

    void aSuspendSoundsAndAlertsBeforeTheLockLetsGoAndAResumeTakesItAgain()
    {
        LaptopRig rig;
        const QString failed = rig.start();
        QVERIFY2(failed.isEmpty(), qPrintable("cannot start " + failed));
        QVERIFY(storeSettings(true, {"ActSleepDetectToggle"}));
        SettingsStore(SettingsFilePath())
            .WriteSetting(gRegistry::GuardKey, "AlertUrl", rig.alerts.url());
        Program program;
        startArmed(program, "Sleep and Shutdown Detection - Enabled");
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(rig.holdsSoon(SleepDelay));
        QVERIFY(rig.holdsSoon(ShutdownDelay));

        MonitorCapture capture(rig.env.root() + "/heard.wav");
        rig.alerts.answerDelayMs = 300; // the lock waits for the answer
        QVERIFY(rig.logind.prepareFor("PrepareForSleep", true));
        QVERIFY(waitFor([&] { return !rig.logind.holds(SleepDelay); }, 6000));
        const qint64 released = QDateTime::currentMSecsSinceEpoch();
        const auto& requests = rig.alerts.requests;
        const auto alert = std::find_if(requests.begin(), requests.end(), [](const auto& r) {
            return r.body.endsWith(" " + Suspend.toUtf8());
        });
        QVERIFY(alert != requests.end());
        QVERIFY2(alert->answeredAt > 0 && alert->answeredAt <= released,
                 qPrintable(QString::number(alert->answeredAt - released)));
        QVERIFY(rig.logind.holds(ShutdownDelay));
        QVERIFY(reportMessages().contains(Suspend));
        QTest::qWait(500);
        verifyHeard(capture);

        QVERIFY(rig.logind.prepareFor("PrepareForSleep", false));
        QVERIFY2(reported("Resumed from suspend while armed", 3000),
                 qPrintable(reportMessages().join(" | ")));
        QVERIFY(rig.holdsSoon(SleepDelay));

        rig.logind.kill();
        QVERIFY(rig.logind.start());
        QVERIFY(rig.holdsSoon(SleepDelay));
        QVERIFY(rig.holdsSoon(ShutdownDelay));
        QVERIFY(program.running());
    }
};

QTEST_MAIN(LaptopRealTest)
#include "test_laptop_real.moc"
