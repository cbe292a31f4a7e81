// systemd-logind as the program uses it: dbusmock plays the manager on a system bus of the
// test's own, and the manager binding has a connection of its own to it.
#include "platform/dbus/LogindManager.h"

#include "LogindMock.h"

#include <QTest>

namespace {
// Counts each arrival of the manager and records each sleep or shutdown notice as text, with the
// bool formatted as 1 or 0.
struct Recorder : LoginManagerListener
{
    void loginManagerArrived() override { ++arrivals; }
    void preparingForSleep(bool start) override
    {
        notices << QStringLiteral("sleep %1").arg(start);
    }
    void preparingForShutdown(bool start) override
    {
        notices << QStringLiteral("shutdown %1").arg(start);
    }
    int arrivals = 0;
    QStringList notices;
};

struct Rig
{
    Rig()
    {
        // The manager is made only once the private system bus runs, so every test first checks
        // that it exists.
        if (system.startBus())
            manager.emplace(QDBusConnection::connectToBus(
                qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS"), ManagerConnection));
    }
    ~Rig()
    {
        // The binding goes before its named connection is dropped, and before the mock and bus
        // members are destroyed.
        manager.reset();
        QDBusConnection::disconnectFromBus(ManagerConnection);
    }

    // The constructor's connect and the destructor's disconnect both use this name.
    static inline const QString ManagerConnection = QStringLiteral("logind-manager");
    SystemBusMock system;
    LogindMock logind{system};
    std::optional<LogindManager> manager; // once the bus runs
    Recorder heard;
};

constexpr int NoticeMs = 3000;
// The entries the mock should list for the program's own sleep-delay lock and lid-switch-block
// lock.
const LogindMock::Inhibitor SleepDelay{"sleep", "Ostrel", "delay"};
const LogindMock::Inhibitor LidBlock{"handle-lid-switch", "Ostrel", "block"};
} // namespace

class LogindManagerTest : public QObject
{
    Q_OBJECT
private slots:
    void aLockHoldsWhileItLivesAndOnlyOthersLocksCountAsOthers()
    {
        Rig r;
        QVERIFY(r.manager);
        QVERIFY(r.logind.start());
        QVERIFY(r.manager->start(r.heard));

        std::unique_ptr<InhibitLock> sleep =
            r.manager->inhibit(InhibitWhat::Sleep, InhibitMode::Delay);
        std::unique_ptr<InhibitLock> lid =
            r.manager->inhibit(InhibitWhat::HandleLidSwitch, InhibitMode::Block);
        QVERIFY(sleep && lid);
        QVERIFY(r.logind.holds(SleepDelay));
        QVERIFY(r.logind.holds(LidBlock));
        // Only the program's own lid lock exists so far, so it must not count as another's.
        QVERIFY(!r.manager->heldByOthers(InhibitWhat::HandleLidSwitch));

        const QDBusUnixFileDescriptor desktops =
            r.logind.inhibitAs("PowerDevil", "sleep:handle-lid-switch", "block");
        QVERIFY(desktops.isValid());
        // The other holder's lock covers sleep and the lid switch but not shutdown, so only the
        // lid switch counts as held by others.
        QVERIFY(r.manager->heldByOthers(InhibitWhat::HandleLidSwitch));
        QVERIFY(!r.manager->heldByOthers(InhibitWhat::Shutdown));

        sleep.reset();
        // The release reaches the mock asynchronously, hence the polling wait, and the lid lock
        // stays held.
        QTRY_VERIFY_WITH_TIMEOUT(!r.logind.holds(SleepDelay), NoticeMs);
        QVERIFY(r.logind.holds(LidBlock));
    }

    void noticesAndAReturningManagerReachTheListener()
    {
        Rig r;
        QVERIFY(r.manager);
        // With no manager on the bus, start fails and no lock can be taken, yet the listener still
        // hears the manager once it appears.
        QVERIFY(!r.manager->start(r.heard)); // none yet
        QVERIFY(!r.manager->inhibit(InhibitWhat::Sleep, InhibitMode::Delay));
        QVERIFY(r.logind.start());
        QTRY_COMPARE_WITH_TIMEOUT(r.heard.arrivals, 1, NoticeMs);

        QVERIFY(r.logind.prepareFor("PrepareForSleep", true));
        QVERIFY(r.logind.prepareFor("PrepareForShutdown", false));
        QTRY_COMPARE_WITH_TIMEOUT(r.heard.notices, QStringList({"sleep 1", "shutdown 0"}),
                                  NoticeMs);

        // Killing and restarting the mock must count as a second arrival, and notices must flow
        // again after it.
        r.logind.kill();
        QVERIFY(r.logind.start());
        QTRY_COMPARE_WITH_TIMEOUT(r.heard.arrivals, 2, NoticeMs);
        QVERIFY(r.logind.prepareFor("PrepareForSleep", false));
        QTRY_COMPARE_WITH_TIMEOUT(r.heard.notices.size(), 3, NoticeMs);

        // After stop, a notice sent within the 300 ms wait must not reach the listener.
        r.manager->stop();
        QVERIFY(r.logind.prepareFor("PrepareForSleep", true));
        QTest::qWait(300);
        QCOMPARE(r.heard.notices.size(), 3);
    }
};

QTEST_GUILESS_MAIN(LogindManagerTest)
#include "test_logind_manager.moc"
