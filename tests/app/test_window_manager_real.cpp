// The real program under a window manager that does not give new windows the focus, as one
// with focus-stealing prevention does: an armed start must still guard the desktop.
#include "ArmedProgram.h"
#include "TempEnvironment.h"

#include <QFile>
#include <QScopeGuard>

namespace {
/// The numbers of an xprop line's text that follow the words, "" when it has none.
QString after(const QString& text, const QString& words)
{
    const int at = text.indexOf(words);
    return at < 0 ? QString() : text.mid(at + words.size()).section('\n', 0, 0).trimmed();
}

/// Whether a window manager's own window is on the screen. The root window keeps naming the
/// window of a manager that has gone, so the window itself must be there.
bool managerWindowThere()
{
    const QString id = after(run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}), "window id #");
    return !id.isEmpty() && run("xprop", {"-id", id, "_NET_WM_NAME"}).contains("Openbox");
}

/// Openbox on the rig's X server, told to leave new windows unfocused; gone with the object.
class UnfocusingWindowManager
{
public:
    explicit UnfocusingWindowManager(const QString& folder)
    {
        const QString config = folder + "/rc.xml";
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write("<?xml version=\"1.0\"?>\n"
                   "<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
                   "  <focus><focusNew>no</focusNew><followMouse>no</followMouse></focus>\n"
                   "</openbox_config>\n");
        file.close();
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start("openbox", {"--config-file", config, "--sm-disable"});
    }
    ~UnfocusingWindowManager()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished();
        // The next manager reuses the window's id: its start must not be taken for this one.
        waitFor([] { return !managerWindowThere(); }, 5000);
    }

    /// Whether it manages the screen now: its own window is up, which it makes after it has
    /// taken the screen's window requests.
    bool running() { return waitFor(managerWindowThere); }

private:
    QProcess m_process;
};

} // namespace

class WindowManagerRealTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariable("DISPLAY").isEmpty(), "needs the headless rig's X server");
    }

    void anArmedStartWithoutTheFocusStillGuardsTheDesktop()
    {
        TempEnvironment env;
        UnfocusingWindowManager manager(env.root());
        QVERIFY2(manager.running(), "openbox did not start");
        QVERIFY(storeSettings(true, {"ActMouDetectToggle"}));
        xdotool({"mousemove", "5", "5"});
        Program program;
        startArmed(program, "Mouse Detection - Enabled");
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY2(xdotool({"getwindowfocus"}) != program.window,
                 "the window manager gave the new window the focus after all");

        xdotool({"click", "1"});
        QVERIFY2(reported("Mouse detected", 5000), qPrintable(reportMessages().join(" | ")));
    }

    void aSecondStartDuringTheGreetingActivatesTheWindowOnceItShows()
    {
        TempEnvironment env;
        UnfocusingWindowManager manager(env.root());
        QVERIFY2(manager.running(), "openbox did not start");
        QProcess first;
        first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        first.start(qEnvironmentVariable("OSTREL_EXECUTABLE"), {});
        const auto shown = [&first] {
            return xdotool({"search", "--onlyvisible", "--pid", QString::number(first.processId()),
                            "--name", "^Ostrel$"});
        };
        QVERIFY2(waitFor([&] { return !shown().isEmpty(); }),
                 qPrintable("no greeting shown; the program's windows: " +
                            xdotool({"search", "--pid", QString::number(first.processId())})));
        const QString greeting = shown();

        QProcess second;
        second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        second.start(qEnvironmentVariable("OSTREL_EXECUTABLE"), {});
        QVERIFY(second.waitForFinished(5000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(shown(), greeting); // the greeting still waits for its answer

        // Another program has the focus when the greeting is answered, so that this window
        // manager shows the main window unfocused beneath it: only the kept wake-up brings it up.
        QProcess other;
        other.start("xmessage", {"-geometry", "1280x1024+0+0", "other"});
        QVERIFY(other.waitForStarted(5000));
        const auto closeOther = qScopeGuard([&] {
            other.kill();
            other.waitForFinished();
        });
        const QString otherWindow =
            xdotool({"search", "--sync", "--onlyvisible", "--classname", "^xmessage$"});
        QVERIFY(!otherWindow.isEmpty() && !otherWindow.contains('\n'));
        xdotool({"windowactivate", "--sync", otherWindow});
        // The key goes to the greeting without taking the focus from the other program.
        xdotool({"key", "--window", greeting, "Escape"});
        QVERIFY(waitFor([&] { return !shown().isEmpty() && shown() != greeting; }));
        const QString window = shown();
        QVERIFY2(waitFor([&] { return xdotool({"getwindowfocus"}) == window; }, 5000),
                 "the second start's wake-up was lost");
        first.kill();
        first.waitForFinished();
    }

    void theWindowManagerIsToldTheWindowCannotBeResized()
    {
        TempEnvironment env;
        UnfocusingWindowManager manager(env.root());
        QVERIFY2(manager.running(), "openbox did not start");
        QVERIFY(storeSettings(false, {}));
        Program program;
        program.start();
        QVERIFY(!QTest::currentTestFailed());
        const QString hints = run("xprop", {"-id", program.window, "WM_NORMAL_HINTS"});
        const QString minimum = after(hints, "program specified minimum size:");
        QVERIFY2(!minimum.isEmpty(), qPrintable(hints));
        QCOMPARE(after(hints, "program specified maximum size:"), minimum);
        QVERIFY2(minimum.startsWith("537 by "), qPrintable(hints));

        // A request for the whole screen changes nothing.
        const QString before = xdotool({"getwindowgeometry", program.window});
        xdotool({"windowsize", program.window, "1280", "1024"});
        QTest::qWait(500);
        QCOMPARE(xdotool({"getwindowgeometry", program.window}).section('\n', 2),
                 before.section('\n', 2));
    }
};

QTEST_GUILESS_MAIN(WindowManagerRealTest)
#include "test_window_manager_real.moc"
