// The real program with the power cord switch, on a system bus of its own where dbusmock plays
// UPower, and a sound server of its own: the mock's mains adapter going offline is the cord
// pulled out.
#include "ArmedProgram.h"
#include "MonitorCapture.h"
#include "PrivateSoundServer.h"
#include "SystemBusMock.h"
#include "TempEnvironment.h"
#include "audio/AlarmSoundPlayer.h"

#include <QDBusMetaType>

namespace {
const QString Enabled = QStringLiteral("Power Cord Detection - Enabled");
const QString Unplugged = QStringLiteral("Power cord unplugged");
const QString OnBattery = QStringLiteral("Power Cord Detection - on battery");
const QString UPowerPath = QStringLiteral("/org/freedesktop/UPower");
const QString UPowerInterface = QStringLiteral("org.freedesktop.UPower");
const QString DeviceInterface = QStringLiteral("org.freedesktop.UPower.Device");
const QString MockInterface = QStringLiteral("org.freedesktop.DBus.Mock");
const MockTemplate UPower{"upower", "org.freedesktop.UPower", UPowerPath, UPowerInterface,
                          "OnBattery"};

/// A method that dbusmock adds to an object: name, in and out signatures, python code.
struct MockMethod
{
    QString name, in, out, code;
};

QDBusArgument& operator<<(QDBusArgument& argument, const MockMethod& method)
{
    argument.beginStructure();
    argument << method.name << method.in << method.out << method.code;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, MockMethod& method)
{
    argument.beginStructure();
    argument >> method.name >> method.in >> method.out >> method.code;
    argument.endStructure();
    return argument;
}

QVariant variant(const QVariant& value)
{
    return QVariant::fromValue(QDBusVariant(value));
}

bool replied(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage)
        qWarning() << reply.errorMessage();
    return reply.type() == QDBusMessage::ReplyMessage;
}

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

    /// UPower starts, on the mains or on battery, with its adapter online or not.
    bool startUPower(bool onBattery)
    {
        if (!system.startMock(UPower, onBattery ? R"({"OnBattery": true})" : QString()))
            return false;
        // As UPower does: the adapter complete, with its type and state, before it is told of.
        adapter = UPowerPath + "/devices/line_power_AC";
        const QVariantMap properties{
            {"Type", uint(1)}, {"PowerSupply", true}, {"Online", !onBattery}};
        return replied(system.call(UPowerPath, MockInterface, "AddObject",
                                   {adapter, DeviceInterface, properties,
                                    QVariant::fromValue(QList<MockMethod>())})) &&
               replied(system.call(
                   UPowerPath, MockInterface, "EmitSignal",
                   {UPowerInterface, "DeviceAdded", "o",
                    QVariantList{variant(QVariant::fromValue(QDBusObjectPath(adapter)))}}));
    }

    /// The adapter's state alone.
    bool setOnline(bool online) { return system.set(adapter, DeviceInterface, "Online", online); }
    /// The daemon's state alone.
    bool setOnBattery(bool onBattery)
    {
        return system.set(UPowerPath, UPowerInterface, "OnBattery", onBattery);
    }
    /// The cord goes in or out: the adapter's state first, then the daemon's, as UPower tells.
    bool plug(bool in) { return setOnline(in) && setOnBattery(!in); }

    TempEnvironment env;
    PrivateSoundServer sound;
    SystemBusMock system;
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
    void initTestCase()
    {
        qDBusRegisterMetaType<MockMethod>();
        qDBusRegisterMetaType<QList<MockMethod>>();
    }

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
        QVERIFY(rig.setOnline(false)); // the adapter tells first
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

        rig.system.killMock();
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
        QVERIFY(rig.setOnBattery(true)); // a machine whose adapter UPower does not list
        QVERIFY2(reported(Unplugged, 3000), qPrintable(reportMessages().join(" | ")));
    }
};

QTEST_MAIN(PowerCordRealTest)
#include "test_power_cord_real.moc"
