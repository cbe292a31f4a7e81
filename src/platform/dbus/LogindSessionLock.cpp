#include "LogindSessionLock.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <unistd.h>

namespace {
const QString LoginService = QStringLiteral("org.freedesktop.login1");
const QString LoginManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString LoginManagerInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString SessionInterface = QStringLiteral("org.freedesktop.login1.Session");
const QString SessionPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString LockedHint = QStringLiteral("LockedHint");
// logind runs on this machine: a call it leaves unanswered this long finds it hung, and the
// window must not wait longer on it.
constexpr int LoginTimeoutMs = 3000;

QDBusMessage loginCall(const QString& path, const QString& interface, const QString& method,
                       const QVariantList& arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(LoginService, path, interface, method);
    call.setArguments(arguments);
    // logind runs with the system or not at all; the bus must not try to start one.
    call.setAutoStartService(false);
    return call;
}
} // namespace

LogindSessionLock::LogindSessionLock(QDBusConnection bus)
    : m_bus(std::move(bus)),
      m_serviceWatcher(LoginService, m_bus, QDBusServiceWatcher::WatchForRegistration)
{
    connect(&m_serviceWatcher, &QDBusServiceWatcher::serviceRegistered, this,
            &LogindSessionLock::onServiceRegistered);
}

LogindSessionLock::~LogindSessionLock()
{
    stop();
}

void LogindSessionLock::start(ScreenLockListener& listener)
{
    stop();
    // Qt waits forever to listen on a connection that has no bus, where no logind can appear.
    if (!m_bus.isConnected())
        return;
    m_listener = &listener;
    watchSession();
}

void LogindSessionLock::stop()
{
    listen(false);
    m_listener = nullptr;
}

void LogindSessionLock::watchSession()
{
    listen(false);
    m_sessionPath = findSession();
    // Listening first: a change between the reading and the listening would be lost.
    listen(true);
    readLockedHint();
}

void LogindSessionLock::listen(bool on)
{
    if (m_sessionPath.isEmpty())
        return;
    const QString signal = QStringLiteral("PropertiesChanged");
    const char* slot = SLOT(onPropertiesChanged(QString, QVariantMap, QStringList));
    if (on) {
        m_bus.connect(LoginService, m_sessionPath, SessionPropertiesInterface, signal, this, slot);
        return;
    }
    m_bus.disconnect(LoginService, m_sessionPath, SessionPropertiesInterface, signal, this, slot);
    m_sessionPath.clear();
}

QString LogindSessionLock::findSession() const
{
    // The desktop names its session; a program started outside one is found by its process.
    const QString id = qEnvironmentVariable("XDG_SESSION_ID");
    if (!id.isEmpty()) {
        const QDBusReply<QDBusObjectPath> session = m_bus.call(
            loginCall(LoginManagerPath, LoginManagerInterface, QStringLiteral("GetSession"), {id}),
            QDBus::Block, LoginTimeoutMs);
        if (session.isValid())
            return session.value().path();
    }
    const QDBusReply<QDBusObjectPath> session =
        m_bus.call(loginCall(LoginManagerPath, LoginManagerInterface,
                             QStringLiteral("GetSessionByPID"), {uint(::getpid())}),
                   QDBus::Block, LoginTimeoutMs);
    return session.isValid() ? session.value().path() : QString();
}

void LogindSessionLock::readLockedHint()
{
    if (m_sessionPath.isEmpty() || !m_listener)
        return;
    const QDBusReply<QDBusVariant> hint =
        m_bus.call(loginCall(m_sessionPath, SessionPropertiesInterface, QStringLiteral("Get"),
                             {SessionInterface, LockedHint}),
                   QDBus::Block, LoginTimeoutMs);
    if (hint.isValid())
        m_listener->screenLocked(hint.value().variant().toBool());
}

void LogindSessionLock::onPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                            const QStringList& invalidated)
{
    if (!m_listener || interface != SessionInterface)
        return;
    if (changed.contains(LockedHint))
        m_listener->screenLocked(changed.value(LockedHint).toBool());
    else if (invalidated.contains(LockedHint))
        readLockedHint();
}

void LogindSessionLock::onServiceRegistered()
{
    // Whatever changed while logind was away is unknown; the session is found and read anew.
    if (m_listener)
        watchSession();
}
