// The Wayland idle watch on a real headless KWin of the test's own, through ext-idle-notify and
// KDE's idle protocol, with input injected through KWin's fake-input; no X server.
#include "ActivityRecorder.h"
#include "platform/wayland/WaylandIdleSource.h"

#include "FakeWaylandInput.h"
#include "HeadlessCompositor.h"
#include "IdleInhibitingWindow.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <functional>

Q_DECLARE_METATYPE(ActivityWatch)
Q_DECLARE_METATYPE(std::optional<ActivityWatch>)

// What a failed comparison prints.
char* toString(std::optional<ActivityWatch> watch)
{
    if (!watch)
        return qstrdup("no watch");
    switch (*watch) {
    case ActivityWatch::Gnome:
        return qstrdup("Gnome");
    case ActivityWatch::ExtIdleNotify:
        return qstrdup("ExtIdleNotify");
    case ActivityWatch::KdeIdle:
        return qstrdup("KdeIdle");
    }
    return qstrdup("?");
}

namespace {
// Short, so each case takes a few of them; the program watches for 1000 ms.
constexpr int IdleTimeoutMs = 300;
// Bounds for what the compositor does within a timeout or two, generous for a loaded machine.
constexpr int ArrivalMs = 5000;
constexpr std::uint32_t KeyA = 30;
const std::optional<ActivityWatch> NoWatch;

/// The process's open files: a watch's connection is one of them.
qsizetype openFiles()
{
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size();
}

} // namespace

class TestWaylandIdleSource : public QObject
{
    Q_OBJECT

private:
    void protocols()
    {
        QTest::addColumn<std::optional<ActivityWatch>>("only");
        QTest::addColumn<ActivityWatch>("expected");
        QTest::newRow("ext-idle-notify, preferred")
            << std::optional<ActivityWatch>() << ActivityWatch::ExtIdleNotify;
        QTest::newRow("KDE idle, forced")
            << std::optional<ActivityWatch>(ActivityWatch::KdeIdle) << ActivityWatch::KdeIdle;
    }

    static void startKWin(HeadlessCompositor& kwin)
    {
        QVERIFY2(kwin.start(), qPrintable(kwin.failure()));
    }

private slots:
    void tellsIdleAndEachKindOfInput_data() { protocols(); }
    void tellsIdleAndEachKindOfInput()
    {
        QFETCH(std::optional<ActivityWatch>, only);
        QFETCH(ActivityWatch, expected);
        HeadlessCompositor kwin(Compositor::KWin);
        startKWin(kwin);
        FakeWaylandInput input;
        QVERIFY(input.isReady());
        WaylandIdleSource source(only, IdleTimeoutMs);
        ActivityRecorder recorder;

        const qsizetype filesBeforeStart = openFiles();
        QElapsedTimer sinceStart;
        sinceStart.start();
        QCOMPARE(source.start(recorder), expected);
        QTRY_COMPARE_WITH_TIMEOUT(recorder.idles, 1, ArrivalMs);
        // Timers may fire a little early; a timeout lost on the way would idle at once.
        QVERIFY2(sinceStart.elapsed() >= IdleTimeoutMs * 9 / 10,
                 qPrintable(QString::number(sinceStart.elapsed())));
        QCOMPARE(recorder.activities, 0);

        QVERIFY(input.pressKey(KeyA));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.activities, 1, ArrivalMs);
        QTRY_COMPARE_WITH_TIMEOUT(recorder.idles, 2, ArrivalMs);
        QVERIFY(input.movePointer(5, 3));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.activities, 2, ArrivalMs);

        // Stopped, neither the quiet spell nor input that ends it reaches the listener, and the
        // connection is closed.
        source.stop();
        QTest::qWait(IdleTimeoutMs * 2);
        QVERIFY(input.pressKey(KeyA));
        QVERIFY(input.movePointer(-5, -3));
        QTest::qWait(200);
        QCOMPARE(recorder.idles, 2);
        QCOMPARE(recorder.activities, 2);
        QCOMPARE(openFiles(), filesBeforeStart);

        // Started again, it watches again.
        QCOMPARE(source.start(recorder), expected);
        QTRY_COMPARE_WITH_TIMEOUT(recorder.idles, 3, ArrivalMs);
    }

    void inhibitedSessionDoesNotIdle_data() { protocols(); }
    void inhibitedSessionDoesNotIdle()
    {
        QFETCH(std::optional<ActivityWatch>, only);
        QFETCH(ActivityWatch, expected);
        HeadlessCompositor kwin(Compositor::KWin);
        startKWin(kwin);
        auto window = std::make_unique<IdleInhibitingWindow>();
        QVERIFY(window->show());
        WaylandIdleSource source(only, IdleTimeoutMs);
        ActivityRecorder recorder;

        QCOMPARE(source.start(recorder), expected);
        QTest::qWait(IdleTimeoutMs * 5);
        QCOMPARE(recorder.idles, 0);

        // The window, not the watch, kept the session awake.
        window.reset();
        QTRY_COMPARE_WITH_TIMEOUT(recorder.idles, 1, ArrivalMs);
    }

    void lostCompositorCancelsTheWatchOnce_data() { protocols(); }
    void lostCompositorCancelsTheWatchOnce()
    {
        QFETCH(std::optional<ActivityWatch>, only);
        QFETCH(ActivityWatch, expected);
        HeadlessCompositor kwin(Compositor::KWin);
        startKWin(kwin);
        WaylandIdleSource source(only, IdleTimeoutMs);
        ActivityRecorder recorder;
        std::optional<std::optional<ActivityWatch>> restartedOnCancel;
        // Told after the read, the listener may start again at once.
        recorder.onCancel = [&] { restartedOnCancel = source.start(recorder); };

        QCOMPARE(source.start(recorder), expected);
        kwin.kill();
        QTRY_COMPARE_WITH_TIMEOUT(recorder.cancels, 1, ArrivalMs);
        QTest::qWait(IdleTimeoutMs);
        QCOMPARE(recorder.cancels, 1);
        QVERIFY(restartedOnCancel.has_value());
        QCOMPARE(*restartedOnCancel, NoWatch);
        QCOMPARE(source.start(recorder), NoWatch);
    }

    void noWaylandDisplayNoWatch()
    {
        HeadlessCompositor kwin(Compositor::KWin);
        startKWin(kwin);
        // libwayland's own default name leads to a live compositor; without WAYLAND_DISPLAY the
        // session is not a Wayland one, and the source does not go looking.
        const QString fallback = qEnvironmentVariable("XDG_RUNTIME_DIR") + "/wayland-0";
        QVERIFY(QFile::link(
            qEnvironmentVariable("XDG_RUNTIME_DIR") + "/" + HeadlessCompositor::Socket, fallback));
        WaylandIdleSource source(std::nullopt, IdleTimeoutMs);
        ActivityRecorder recorder;

        qunsetenv("WAYLAND_DISPLAY");
        QCOMPARE(source.start(recorder), NoWatch);
        qputenv("WAYLAND_DISPLAY", "wayland-0");
        QCOMPARE(source.start(recorder), ActivityWatch::ExtIdleNotify);
    }
};

QTEST_GUILESS_MAIN(TestWaylandIdleSource)
#include "test_wayland_idle_source.moc"
