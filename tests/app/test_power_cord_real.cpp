// The real program with the power cord switch, on a system bus of its own where dbusmock plays
// UPower, and a sound server of its own: the mock's mains adapter going offline is the cord
// pulled out.
#include "ArmedProgram.h"
#include "MonitorCapture.h"
#include "PrivateSoundServer.h"
#include "TempEnvironment.h"
#include "UPowerMock.h"
#include "audio/AlarmSoundPlayer.h"

namespace {
const QString Enabled = QStringLiteral("Power Cord Detection - Enabled");
const QString Unplugged = QStringLiteral("Power cord unplugged");
const QString OnBattery = QStringLiteral("Power Cord Detection - on battery");

/// A test's own machine: its folders, sound server and system bus, UPower with one mains
/// adapter on it.
struct PowerRig
{
    /// What failed to start, or nothing; UPower only when asked.
    QString start(bool withUPower = true)
    {
        if (!sound.start())
            return "the sound server";
        if (!system.startBus())
            return "the system bus";
        return !withUPower || startUPower(false) ? QString() : "UPower's mock";
    }

    /// UPower starts, on the mains or on battery, with its one adapter online or not.
    bool startUPower(bool onBattery)
    {
        adapter =
            upower.start(onBattery) ? upower.addAdapter("line_power_AC", !onBattery) : QString();
        return !adapter.isEmpty();
    }
    /// The cord goes in or out: the adapter's state first, then the daemon's, as UPower tells.
    bool plug(bool in) { return upower.setOnline(adapter, in) && upower.setOnBattery(!in); }

    TempEnvironment env;
    PrivateSoundServer sound;
    SystemBusMock system;
    UPowerMock upower{system};
    QString adapter;
};

/// Started armed with the power cord switch, in no display's window.
void startArmed(Program& program)
{
    QVERIFY(storeSettings(true, {"ActPowerDetectToggle"}));
    QFile::remove(ReportsFolder + "Report.txt");
    QProcessEnvironment offscreen;
    offscreen.insert("QT_QPA_PLATFORM", "offscreen");
    program.launch({}, offscreen);
    QVERIFY(!QTest::currentTestFailed());
    const QStringList armed{Enabled, "Alarm - Activated"};
    QVERIFY2(waitFor([&] { return reportMessages().mid(0, 2) == armed; }),
             qPrintable(reportMessages().join(" | ")));
}
} // namespace

class PowerCordRealTest : public QObject
{
    Q_OBJECT
private slots:
    void pullingTheCordRaisesTheAlarmHeardAtTheSpeakers()
    {
        PowerRig rig;
        const QString failed = rig.start();
        QVERIFY2(failed.isEmpty(), qPrintable("cannot start " + failed));
        Program program;
        startArmed(program);
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY2(!reported(Unplugged, 1000), qPrintable(reportMessages().join(" | ")));

        MonitorCapture capture(rig.env.root() + "/heard.wav");
        QVERIFY(rig.upower.setOnline(rig.adapter, false)); // the adapter tells first
        QVERIFY2(reported(Unplugged, 3000), qPrintable(reportMessages().join(" | ")));
        QTest::qWait(1000); // the alarm sound plays to its end
        const double alarm = loudestAt(capture.stop(), PlaybackFrequency(int(AlarmFileHz), 0, 0));
        QVERIFY2(alarm > 0.05, qPrintable(QString::number(alarm)));
    }

    void aRestartedUPowerIsReadAnewAndWatchedOn()
    {
        PowerRig rig;
        const QString failed = rig.start();
        QVERIFY2(failed.isEmpty(), qPrintable("cannot start " + failed));
        Program program;
        startArmed(program);
        QVERIFY(!QTest::currentTestFailed());
        QTest::qWait(500); // the program reads the first daemon's state

        rig.upower.kill();
        QVERIFY(rig.startUPower(true));
        QVERIFY2(reported(OnBattery, 3000), qPrintable(reportMessages().join(" | ")));
        QVERIFY(rig.plug(true));
        QVERIFY2(!reported(Unplugged, 500), qPrintable(reportMessages().join(" | ")));
        QVERIFY(rig.plug(false));
        QVERIFY2(reported(Unplugged, 3000), qPrintable(reportMessages().join(" | ")));
        QVERIFY(program.running());
    }

    void upowerArrivingAfterTheArmingStartsTheWatch()
    {
        PowerRig rig;
        const QString failed = rig.start(false);
        QVERIFY2(failed.isEmpty(), qPrintable("cannot start " + failed));
        Program program;
        startArmed(program);
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY2(reported("Power Cord Detection - unavailable", 3000),
                 qPrintable(reportMessages().join(" | ")));

        QVERIFY(rig.startUPower(false));
        QVERIFY2(!reported(Unplugged, 500), qPrintable(reportMessages().join(" | ")));
        QVERIFY(rig.upower.setOnBattery(true)); // a machine whose adapter UPower does not list
        QVERIFY2(reported(Unplugged, 3000), qPrintable(reportMessages().join(" | ")));
    }
};

QTEST_MAIN(PowerCordRealTest)
#include "test_power_cord_real.moc"
