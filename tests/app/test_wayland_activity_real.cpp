// The real program natively on real headless Wayland compositors, each in a session of its own
// with a sound server of its own: KWin through each of its idle protocols, Mutter through its
// idle monitor. The intruder's hand is the compositor's own way in for remote input.
#include "ArmedProgram.h"
#include "DesktopHand.h"
#include "HeadlessCompositor.h"
#include "IdleInhibitingWindow.h"
#include "PrivateSoundServer.h"
#include "TempEnvironment.h"

Q_DECLARE_METATYPE(Compositor)

namespace {
const QString Detected = QStringLiteral("Desktop activity detected");
/// A test's own session: its folders, sound server and compositor, and OSTREL_WAYLAND_IDLE as
/// the row forces it.
struct WaylandSession
{
    explicit WaylandSession(Compositor which, const QString& forcedWatch) : compositor(which)
    {
        if (!forcedWatch.isEmpty())
            qputenv("OSTREL_WAYLAND_IDLE", forcedWatch.toUtf8());
    }
    ~WaylandSession() { qunsetenv("OSTREL_WAYLAND_IDLE"); }

    bool start() { return sound.start() && compositor.start(); }

    TempEnvironment env;
    PrivateSoundServer sound;
    HeadlessCompositor compositor;
};

/// Started armed with the one switch, and watching by the mechanism.
void startWatching(Program& program, const QString& switchName, const QString& enabledLine,
                   const QString& mechanism)
{
    QVERIFY(storeSettings(true, {switchName}));
    QFile::remove(ReportsFolder + "Report.txt");
    program.launch();
    QVERIFY(!QTest::currentTestFailed());
    const QStringList watching{enabledLine, "Alarm - Activated",
                               "Desktop activity detection - " + mechanism};
    QVERIFY2(waitFor([&] { return reportMessages() == watching; }),
             qPrintable(reportMessages().join(" | ")));
}
} // namespace

class WaylandActivityRealTest : public QObject
{
    Q_OBJECT
private slots:
    void keysAndPointerSetTheAlarmOffAndAQuietDesktopNothing_data()
    {
        QTest::addColumn<Compositor>("compositor");
        QTest::addColumn<QString>("forced");
        QTest::addColumn<QString>("mechanism");
        QTest::addColumn<QString>("switchName");
        QTest::addColumn<QString>("enabledLine");
        QTest::addColumn<bool>("key");
        QTest::addColumn<int>("quietMs");
        const struct
        {
            Compositor compositor;
            const char* forced;
            const char* mechanism;
        } watches[] = {{Compositor::KWin, "", "ext-idle-notify"},
                       {Compositor::KWin, "kde", "KDE idle"},
                       {Compositor::Mutter, "", "GNOME"}};
        const struct
        {
            const char* name;
            const char* enabledLine;
        } switches[] = {{"ActMouDetectToggle", "Mouse Detection - Enabled"},
                        {"ActKeyDetectToggle", "Keyboard Detection - Enabled"}};
        // Each input under each switch by every mechanism; a quiet desktop for 10 s once on each
        // compositor, a second and a half (the protocols' watch goes idle after one) elsewhere.
        for (const auto& w : watches)
            for (const auto& s : switches)
                for (const bool key : {true, false}) {
                    const bool longQuiet = *w.forced == '\0' && key && &s == &switches[0];
                    QTest::addRow("%s, %s, %s, %s",
                                  w.compositor == Compositor::KWin ? "KWin" : "Mutter", w.mechanism,
                                  s.name, key ? "key" : "pointer")
                        << w.compositor << w.forced << w.mechanism << s.name << s.enabledLine << key
                        << (longQuiet ? 10000 : 1500);
                }
    }

    void keysAndPointerSetTheAlarmOffAndAQuietDesktopNothing()
    {
        QFETCH(Compositor, compositor);
        QFETCH(QString, forced);
        QFETCH(QString, mechanism);
        QFETCH(QString, switchName);
        QFETCH(QString, enabledLine);
        QFETCH(bool, key);
        QFETCH(int, quietMs);
        WaylandSession session(compositor, forced);
        QVERIFY2(session.start(), qPrintable(session.compositor.failure()));
        Program program;
        startWatching(program, switchName, enabledLine, mechanism);
        QVERIFY(!QTest::currentTestFailed());
        const std::unique_ptr<Hand> hand = handOn(compositor);
        QVERIFY(hand);

        QVERIFY2(!reported(Detected, quietMs), qPrintable(reportMessages().join(" | ")));
        QVERIFY(key ? hand->pressKey() : hand->movePointer());
        QVERIFY2(reported(Detected, 3000), qPrintable(reportMessages().join(" | ")));
    }

    void aWindowKeepingTheScreenAwakeIsReported()
    {
        WaylandSession session(Compositor::KWin, {});
        QVERIFY2(session.start(), qPrintable(session.compositor.failure()));
        IdleInhibitingWindow video;
        QVERIFY(video.show());
        Program program;
        startWatching(program, "ActKeyDetectToggle", "Keyboard Detection - Enabled",
                      "ext-idle-notify");
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY2(reported("Desktop activity detection blocked by an application keeping the "
                          "screen awake",
                          5000),
                 qPrintable(reportMessages().join(" | ")));
    }

    void theWindowShowsNativelyUnderMutter()
    {
        WaylandSession session(Compositor::Mutter, {});
        QVERIFY2(session.start(), qPrintable(session.compositor.failure()));
        QVERIFY(storeSettings(false, {}));
        // The client side of the Wayland conversation, as libwayland logs it.
        const QString log = session.env.root() + "/wayland.log";
        qputenv("WAYLAND_DEBUG", "client");
        Program program;
        program.launch(log);
        qunsetenv("WAYLAND_DEBUG");
        QVERIFY(!QTest::currentTestFailed());
        const QRegularExpression titled(R"(xdg_toplevel@\d+\.set_title\("Ostrel"\))");
        const QRegularExpression drawn(R"(wl_surface@\d+\.attach\(wl_buffer@\d+)");
        const QRegularExpression configured(R"(xdg_surface@\d+\.configure\()");
        const auto said = [&](const QRegularExpression& line) {
            QFile file(log);
            return file.open(QIODevice::ReadOnly) &&
                   line.match(QString::fromUtf8(file.readAll())).hasMatch();
        };
        QVERIFY2(waitFor([&] { return said(titled) && said(configured) && said(drawn); }),
                 "no native window of the program's was configured and drawn");
        QVERIFY(program.running());
    }
};

QTEST_MAIN(WaylandActivityRealTest)
#include "test_wayland_activity_real.moc"
