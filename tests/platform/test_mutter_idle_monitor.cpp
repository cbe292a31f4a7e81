// The desktop's input through Mutter's IdleMonitor: a real headless Mutter of the test's own on
// a session bus of its own, its input injected through Mutter's remote desktop service, and the
// source on a bus connection like the program's session bus.
#include "ActivityRecorder.h"
#include "platform/dbus/MutterIdleMonitor.h"

#include "HeadlessCompositor.h"
#include "MutterRemoteDesktop.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <functional>
#include <linux/input-event-codes.h>
#include <memory>

namespace {

const QString IdleMonitor = QStringLiteral("org.gnome.Mutter.IdleMonitor");
const QString CoreMonitor = QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core");

/// A connection to the compositor's bus, as the program's session bus connection would be.
class BusConnection
{
public:
    BusConnection() : m_name(QStringLiteral("source-%1").arg(++s_connections))
    {
        QDBusConnection::connectToBus(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), m_name);
    }
    ~BusConnection() { QDBusConnection::disconnectFromBus(m_name); }

    QDBusConnection bus() const { return QDBusConnection(m_name); }

    /// Returns once Mutter has handled everything sent on this connection before.
    bool roundTrip() const
    {
        const QDBusMessage reply = bus().call(QDBusMessage::createMethodCall(
            IdleMonitor, CoreMonitor, IdleMonitor, QStringLiteral("GetIdletime")));
        return reply.type() == QDBusMessage::ReplyMessage;
    }

private:
    static inline int s_connections = 0;
    QString m_name;
};
} // namespace

/// Every watch of one connection that Mutter reports fired: Mutter sends those to the
/// connection that made the watch alone, so this sees whether the source left one behind.
class FiredWatches : public QObject
{
    Q_OBJECT
public:
    explicit FiredWatches(QDBusConnection bus)
    {
        bus.connect(IdleMonitor, CoreMonitor, IdleMonitor, QStringLiteral("WatchFired"), this,
                    SLOT(fired(uint)));
    }
    QList<uint> ids;

public slots:
    void fired(uint id) { ids << id; }
};

class MutterIdleMonitorTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_compositor = std::make_unique<HeadlessCompositor>(Compositor::Mutter);
        QVERIFY2(m_compositor->start(), qPrintable(m_compositor->failure()));
        m_connection = std::make_unique<BusConnection>();
        QVERIFY(m_connection->bus().isConnected());
        m_input = std::make_unique<MutterRemoteDesktop>();
        QVERIFY2(m_input->start(), qPrintable(m_input->failure()));
    }

    void cleanup()
    {
        m_input.reset();
        m_connection.reset();
        m_compositor.reset();
    }

    void eachInputIsActivityAndQuietIsNothing()
    {
        MutterIdleMonitor source(m_connection->bus());
        ActivityRecorder recorder;
        QVERIFY(source.answers());
        QCOMPARE(source.start(recorder), std::optional(ActivityWatch::Gnome));

        QVERIFY(m_input->pressKey(KEY_A));
        QTRY_VERIFY(recorder.activities >= 1);
        // The watch fires once: another input is heard only through the one made after it.
        QTest::qWait(100);
        const int afterKey = recorder.activities;
        QVERIFY(m_input->movePointer(10, 5));
        QTRY_VERIFY(recorder.activities > afterKey);

        QTest::qWait(100);
        const int settled = recorder.activities;
        QTest::qWait(1200);
        QCOMPARE(recorder.activities, settled);
        QCOMPARE(recorder.idles, 0);
        QCOMPARE(recorder.cancels, 0);
    }

    void activityArrivesSoonAfterInput()
    {
        MutterIdleMonitor source(m_connection->bus());
        ActivityRecorder recorder;
        QElapsedTimer sinceInput;
        QList<qint64> latenciesUs;
        recorder.onActivity = [&] {
            if (sinceInput.isValid())
                latenciesUs << sinceInput.nsecsElapsed() / 1000;
            sinceInput.invalidate();
        };
        QVERIFY(source.start(recorder));
        for (int round = 0; round < 10; ++round) {
            sinceInput.start();
            QVERIFY(m_input->pressKey(KEY_B));
            QTRY_COMPARE(latenciesUs.size(), round + 1);
            // Lets the key's release and the next watch settle before the next press.
            QTest::qWait(60);
        }
        std::sort(latenciesUs.begin(), latenciesUs.end());
        const qint64 medianUs = latenciesUs[latenciesUs.size() / 2];
        qInfo("from injected key to activity: median %lld us, slowest %lld us", medianUs,
              latenciesUs.last());
        QVERIFY2(medianUs < 100'000, qPrintable(QString::number(medianUs)));
    }

    void stoppedItHoldsNoWatch()
    {
        FiredWatches fired(m_connection->bus());
        MutterIdleMonitor source(m_connection->bus());
        ActivityRecorder recorder;
        // A second start takes the first one's place; a second stop is harmless.
        QVERIFY(source.start(recorder));
        QVERIFY(source.start(recorder));
        source.stop();
        source.stop();
        QVERIFY(m_connection->roundTrip());
        QVERIFY(m_input->pressKey(KEY_C));
        QVERIFY(m_input->movePointer(-4, 4));
        QTest::qWait(300);
        QCOMPARE(fired.ids, QList<uint>{});
        QCOMPARE(recorder.activities, 0);

        // Started again, it watches again.
        QVERIFY(source.start(recorder));
        QVERIFY(m_input->pressKey(KEY_C));
        QTRY_VERIFY(recorder.activities >= 1);
    }

    void aStopFromTheNoticeLeavesNoWatch()
    {
        FiredWatches fired(m_connection->bus());
        MutterIdleMonitor source(m_connection->bus());
        ActivityRecorder recorder;
        // The next watch is on its way when the listener stops: it must not outlive the stop.
        recorder.onActivity = [&] { source.stop(); };
        QVERIFY(source.start(recorder));
        QVERIFY(m_input->pressKey(KEY_D));
        QTRY_COMPARE(recorder.activities, 1);
        QTest::qWait(100);
        QVERIFY(m_connection->roundTrip());
        fired.ids.clear();

        QVERIFY(m_input->movePointer(6, -6));
        QTest::qWait(300);
        QCOMPARE(fired.ids, QList<uint>{});
        QCOMPARE(recorder.activities, 1);
    }

    void aLostCompositorCancelsOnceAndNothingAnswersAfter()
    {
        MutterIdleMonitor source(m_connection->bus());
        ActivityRecorder recorder;
        QVERIFY(source.start(recorder));
        m_compositor->kill();
        QTRY_COMPARE(recorder.cancels, 1);
        QTest::qWait(300);
        QCOMPARE(recorder.cancels, 1);
        QVERIFY(!source.answers());
        QCOMPARE(source.start(recorder), std::nullopt);

        // A new source on a bus without Mutter neither answers nor watches.
        MutterIdleMonitor newcomer(m_connection->bus());
        QVERIFY(!newcomer.answers());
        QCOMPARE(newcomer.start(recorder), std::nullopt);
        QTest::qWait(100);
        QCOMPARE(recorder.cancels, 1);
        QCOMPARE(recorder.activities, 0);
        QCOMPARE(recorder.idles, 0);
    }

    void aLostBusCancelsOnce()
    {
        MutterIdleMonitor source(m_connection->bus());
        ActivityRecorder recorder;
        QVERIFY(source.start(recorder));
        m_compositor->killBus();
        QTRY_COMPARE(recorder.cancels, 1);
        QTest::qWait(300);
        QCOMPARE(recorder.cancels, 1);
        QCOMPARE(source.start(recorder), std::nullopt);
    }

private:
    std::unique_ptr<HeadlessCompositor> m_compositor;
    std::unique_ptr<BusConnection> m_connection;
    std::unique_ptr<MutterRemoteDesktop> m_input;
};

QTEST_MAIN(MutterIdleMonitorTest)
#include "test_mutter_idle_monitor.moc"
