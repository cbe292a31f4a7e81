// The machine's power through UPower, as the program reads it: dbusmock plays the daemon on a
// system bus of the test's own, and the source has a connection of its own to it.
#include "platform/dbus/UPowerSupply.h"

#include "UPowerMock.h"

#include <QTest>

namespace {
struct Recorder : PowerSupplyListener
{
    void powerSupplyRead(const PowerState& state) override { reads << state; }
    void powerSupplyChanged(const PowerState& state) override { changes << state; }
    QList<PowerState> reads;
    QList<PowerState> changes;
};

/// The test's bus with UPower's mock, and the source on its own connection, as the program's
/// system bus connection would be.
struct Rig
{
    Rig()
    {
        if (system.startBus())
            source.emplace(QDBusConnection::connectToBus(
                qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS"), SourceConnection));
    }
    ~Rig()
    {
        source.reset();
        QDBusConnection::disconnectFromBus(SourceConnection);
    }

    static inline const QString SourceConnection = QStringLiteral("upower-source");
    SystemBusMock system;
    UPowerMock upower{system};
    std::optional<UPowerSupply> source; // once the bus runs
    Recorder heard;
};

constexpr int NoticeMs = 3000;
/// Long enough for a notice that was sent to have arrived.
constexpr int QuietMs = 300;
} // namespace

class UPowerSupplyTest : public QObject
{
    Q_OBJECT
private slots:
    void eachAdapterAndTheBatteryAreFollowed()
    {
        Rig r;
        QVERIFY(r.source);
        QVERIFY(r.upower.start(false));
        const QString first = r.upower.addAdapter("line_power_AC", true);
        const QString second = r.upower.addAdapter("line_power_USB_C", true);
        const QString battery = r.upower.addDevice("battery_BAT0", 2, true);
        QVERIFY(!first.isEmpty() && !second.isEmpty() && !battery.isEmpty());

        QCOMPARE(r.source->start(r.heard), std::optional(PowerState{false, 2, true, false}));
        QVERIFY(r.upower.setOnline(first, false));
        QTRY_COMPARE_WITH_TIMEOUT(r.heard.changes, QList({PowerState{false, 1, true, false}}),
                                  NoticeMs);
        // A battery's values are none of a mains supply's.
        QVERIFY(r.upower.setOnline(battery, false));
        QTest::qWait(QuietMs);
        QCOMPARE(r.heard.changes.size(), 1);
        QVERIFY(r.upower.setOnBattery(true));
        QTRY_COMPARE_WITH_TIMEOUT(r.heard.changes.size(), 2, NoticeMs);
        QCOMPARE(r.heard.changes.last(), (PowerState{true, 1, true, false}));
        QVERIFY(r.upower.setLidClosed(true));
        QTRY_COMPARE_WITH_TIMEOUT(r.heard.changes.size(), 3, NoticeMs);
        QCOMPARE(r.heard.changes.last(), (PowerState{true, 1, true, true}));
        QVERIFY(r.heard.reads.isEmpty());
    }

    void adaptersAddedAndRemovedLaterAreFollowed()
    {
        Rig r;
        QVERIFY(r.source);
        QVERIFY(r.upower.start(true));
        QCOMPARE(r.source->start(r.heard), std::optional(PowerState{true, 0, true, false}));
        const QString adapter = r.upower.addAdapter("line_power_AC", true);
        QVERIFY(!adapter.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(r.heard.changes, QList({PowerState{true, 1, true, false}}),
                                  NoticeMs);
        QVERIFY(r.upower.removeDevice(adapter));
        QTRY_COMPARE_WITH_TIMEOUT(r.heard.changes.size(), 2, NoticeMs);
        QCOMPARE(r.heard.changes.last(), (PowerState{true, 0, true, false}));
    }

    void aDaemonThatAppearsOrReturnsIsReadWhole()
    {
        Rig r;
        QVERIFY(r.source);
        QCOMPARE(r.source->start(r.heard), std::nullopt);
        QVERIFY(r.upower.start(false));
        QTRY_COMPARE_WITH_TIMEOUT(r.heard.reads, QList({PowerState{false, 0, true, false}}),
                                  NoticeMs);
        QVERIFY(r.upower.setOnBattery(true));
        QTRY_COMPARE_WITH_TIMEOUT(r.heard.changes, QList({PowerState{true, 0, true, false}}),
                                  NoticeMs);

        r.upower.kill();
        QVERIFY(r.upower.start(false));
        QTRY_COMPARE_WITH_TIMEOUT(r.heard.reads.size(), 2, NoticeMs);
        QCOMPARE(r.heard.reads.last(), (PowerState{false, 0, true, false}));
        // The returned daemon's changes reach the source through the hooks made for the first.
        QVERIFY(r.upower.setOnBattery(true));
        QTRY_COMPARE_WITH_TIMEOUT(r.heard.changes.size(), 2, NoticeMs);
    }

    void aStoppedSourceHearsNothing()
    {
        Rig r;
        QVERIFY(r.source);
        QVERIFY(r.upower.start(false));
        QVERIFY(r.source->start(r.heard));
        r.source->stop();
        QVERIFY(r.upower.setOnBattery(true));
        r.upower.kill();
        QVERIFY(r.upower.start(false));
        QTest::qWait(QuietMs);
        QVERIFY(r.heard.changes.isEmpty() && r.heard.reads.isEmpty());
    }
};

QTEST_GUILESS_MAIN(UPowerSupplyTest)
#include "test_upower_supply.moc"
