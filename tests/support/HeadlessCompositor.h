#pragma once

// A real Wayland compositor of one test's own, headless, on a session bus of its own in a
// runtime folder of its own. While it lives, this process's environment is that of a Wayland
// session of it: WAYLAND_DISPLAY, XDG_RUNTIME_DIR, DBUS_SESSION_BUS_ADDRESS and
// XDG_SESSION_TYPE name it, and DISPLAY is gone, so the program and any client started now
// meet there.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <optional>

enum class Compositor
{
    KWin,
    Mutter,
};

class HeadlessCompositor
{
public:
    static constexpr const char* Socket = "ostrel-wayland";

    explicit HeadlessCompositor(Compositor which) : m_which(which)
    {
        for (const char* name : {"WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS",
                                 "XDG_SESSION_TYPE", "DISPLAY"})
            m_previous[name] = qEnvironmentVariableIsSet(name)
                                   ? std::optional<QByteArray>(qgetenv(name))
                                   : std::nullopt;
    }

    ~HeadlessCompositor()
    {
        stopProcess(m_compositor);
        stopProcess(m_bus);
        for (const auto& [name, value] : m_previous) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }

    HeadlessCompositor(const HeadlessCompositor&) = delete;
    HeadlessCompositor& operator=(const HeadlessCompositor&) = delete;

    /// Starts the bus and the compositor and waits until both answer; false, with what the
    /// compositor said in `failure()`, when either does not within 15 s.
    bool start()
    {
        const QString runtime = m_dir.filePath("runtime");
        if (!QDir().mkpath(runtime) ||
            !QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner))
            return fail("cannot make the runtime folder");
        const QString busAddress = "unix:path=" + m_dir.filePath("bus");
        m_bus.setProcessChannelMode(QProcess::ForwardedChannels);
        m_bus.start("dbus-daemon",
                    {"--session", "--nofork", "--nopidfile", "--address=" + busAddress});
        if (!waitUntil([&] { return QFile::exists(m_dir.filePath("bus")); }))
            return fail("the session bus did not start");

        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
        qputenv("DBUS_SESSION_BUS_ADDRESS", busAddress.toUtf8());
        qputenv("XDG_SESSION_TYPE", "wayland");
        qunsetenv("WAYLAND_DISPLAY");
        qunsetenv("DISPLAY");

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        m_compositor.setProcessEnvironment(env);
        m_compositor.setProcessChannelMode(QProcess::MergedChannels);
        if (m_which == Compositor::KWin) {
            // Installed with a file capability that a container refuses; a plain copy runs.
            const QString copy = m_dir.filePath("kwin_wayland");
            if (!QFile::copy(QStandardPaths::findExecutable("kwin_wayland"), copy))
                return fail("kwin_wayland is not installed");
            // Lets the tests' clients inject input through the fake-input protocol.
            env.insert("KWIN_WAYLAND_NO_PERMISSION_CHECKS", "1");
            m_compositor.setProcessEnvironment(env);
            m_compositor.start(copy, {"--virtual", "--socket", Socket, "--width", "1280",
                                      "--height", "720", "--no-lockscreen", "--no-global-shortcuts",
                                      "--no-kactivities"});
        } else {
            m_compositor.start("mutter",
                               {"--headless", "--wayland", "--no-x11", "--virtual-monitor",
                                "1280x720", "--wayland-display", Socket});
        }
        if (!m_compositor.waitForStarted(5000))
            return fail("the compositor did not start");
        const QString socket = runtime + "/" + Socket;
        if (!waitForCompositor([&] { return accepts(socket); }))
            return fail("the compositor's socket does not answer");
        if (m_which == Compositor::Mutter && !waitForCompositor([&] { return mutterAnswers(); }))
            return fail("Mutter's idle monitor or remote desktop does not answer");
        qputenv("WAYLAND_DISPLAY", Socket);
        return true;
    }

    /// Ends the compositor at once, as a crash would: it has no chance to leave the bus in order.
    void kill()
    {
        m_compositor.kill();
        m_compositor.waitForFinished(5000);
    }

    /// Ends the session bus at once, as the end of a session would, and leaves the compositor.
    void killBus()
    {
        m_bus.kill();
        m_bus.waitForFinished(5000);
    }

    /// Why start() failed, with what the compositor wrote.
    QString failure() const { return m_failure; }

private:
    template <typename Condition> bool waitUntil(Condition condition)
    {
        QDeadlineTimer deadline(15000);
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            QTest::qWait(20);
        }
        return true;
    }

    /// Gives up at once when the compositor has ended, rather than at the deadline.
    template <typename Condition> bool waitForCompositor(Condition condition)
    {
        return waitUntil(
                   [&] { return condition() || m_compositor.state() == QProcess::NotRunning; }) &&
               m_compositor.state() != QProcess::NotRunning;
    }

    static bool accepts(const QString& socket)
    {
        QLocalSocket probe;
        probe.connectToServer(socket);
        return probe.waitForConnected(200);
    }

    bool mutterAnswers()
    {
        const QString name = QStringLiteral("compositor-probe-%1").arg(++m_probes);
        bool answers = false;
        {
            QDBusConnection bus = QDBusConnection::connectToBus(
                qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), name);
            // The remote desktop, which the tests' input goes through, can come a little later.
            answers = bus.isConnected() &&
                      bus.interface()->isServiceRegistered("org.gnome.Mutter.IdleMonitor") &&
                      bus.interface()->isServiceRegistered("org.gnome.Mutter.RemoteDesktop");
        }
        QDBusConnection::disconnectFromBus(name);
        return answers;
    }

    bool fail(const QString& why)
    {
        m_failure = why + ": " + QString::fromLocal8Bit(m_compositor.readAll());
        return false;
    }

    static void stopProcess(QProcess& process)
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    Compositor m_which;
    QTemporaryDir m_dir;
    QProcess m_bus;
    QProcess m_compositor;
    int m_probes = 0;
    QString m_failure;
    std::map<const char*, std::optional<QByteArray>> m_previous;
};
