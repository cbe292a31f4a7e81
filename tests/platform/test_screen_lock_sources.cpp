// The desktop's screen lock as the program reads it: dbusmock plays logind with the program's
// session on a system bus of the test's own, and both kinds of screen saver on a session bus of
// its own; each source has a connection of its own.
#include "platform/dbus/LogindSessionLock.h"
#include "platform/dbus/ScreenSaverLock.h"

#include "ScreenLockMocks.h"

#include <QTest>

namespace {
struct Heard : ScreenLockListener
{
    void screenLocked(bool locked) override { told << locked; }
    QList<bool> told;
};

/// The source on a connection of its own to the test's bus, gone before the bus.
template <typename Source> struct SourceRig
{
    explicit SourceRig(SystemBusMock::Kind kind) : bus(kind)
    {
        if (bus.startBus())
            source.emplace(QDBusConnection::connectToBus(
                qEnvironmentVariable(kind == SystemBusMock::Kind::System
                                         ? "DBUS_SYSTEM_BUS_ADDRESS"
                                         : "DBUS_SESSION_BUS_ADDRESS"),
                Connection));
    }
    ~SourceRig()
    {
        source.reset();
        QDBusConnection::disconnectFromBus(Connection);
    }
    /// Whether the listener has heard exactly that within a few seconds.
    bool heard(const QList<bool>& told)
    {
        return QTest::qWaitFor([&] { return listener.told == told; }, 3000);
    }

    static inline const QString Connection = QStringLiteral("screen-lock-source");
    SystemBusMock bus;
    std::optional<Source> source; // once the bus runs
    Heard listener;
};
} // namespace

class ScreenLockSourcesTest : public QObject
{
    Q_OBJECT
private slots:
    void aSessionFoundByTheProcessIsReadAtTheStartAndFollowed()
    {
        SourceRig<LogindSessionLock> r(SystemBusMock::Kind::System);
        QVERIFY(r.source);
        SessionLockMock logind(r.bus);
        QVERIFY(logind.start(true));
        QVERIFY(logind.findOnlyByProcess());
        r.source->start(r.listener);
        QCOMPARE(r.listener.told, QList<bool>{true});
        QVERIFY(logind.setLocked(false));
        QVERIFY2(r.heard({true, false}), qPrintable(QDebug::toString(r.listener.told)));

        r.source->stop();
        QVERIFY(logind.setLocked(true));
        QTest::qWait(300);
        QCOMPARE(r.listener.told, (QList<bool>{true, false}));
    }

    void eitherScreenSaverIsReadAndFollowedAndReadAgainOnItsReturn()
    {
        SourceRig<ScreenSaverLock> r(SystemBusMock::Kind::Session);
        QVERIFY(r.source);
        ScreenSaverMock freedesktop(r.bus, ScreenSaverMock::Kind::Freedesktop);
        ScreenSaverMock gnome(r.bus);
        QVERIFY(freedesktop.start(true));
        r.source->start(r.listener);
        QCOMPARE(r.listener.told, QList<bool>{true});
        QVERIFY(freedesktop.setActive(false));
        QVERIFY2(r.heard({true, false}), qPrintable(QDebug::toString(r.listener.told)));

        freedesktop.kill();
        QVERIFY(freedesktop.start(true));
        QVERIFY2(r.heard({true, false, true}), qPrintable(QDebug::toString(r.listener.told)));
        // Gone while active, it no longer holds the screen locked.
        freedesktop.kill();
        QVERIFY(r.heard({true, false, true, false}));

        // Locked while either is active; only a change is told.
        QVERIFY(gnome.start());
        QVERIFY(freedesktop.start(true));
        QVERIFY(gnome.setActive(true));
        QVERIFY(freedesktop.setActive(false));
        QVERIFY(gnome.setActive(false));
        QVERIFY2(r.heard({true, false, true, false, true, false}),
                 qPrintable(QDebug::toString(r.listener.told)));
        QTest::qWait(300);
        QCOMPARE(r.listener.told.size(), 6);
    }
};

QTEST_GUILESS_MAIN(ScreenLockSourcesTest)
#include "test_screen_lock_sources.moc"
