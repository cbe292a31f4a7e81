#include "LogindSessionLock.h"

#include "Logind.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <unistd.h>

namespace {
const QString SessionInterface = QStringLiteral("org.freedesktop.login1.Session");
const QString SessionPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString LockedHint = QStringLiteral("LockedHint");
} // namespace

LogindSessionLock::LogindSessionLock(QDBusConnection bus)
    : m_bus(std::move(bus)),
      m_serviceWatcher(logind::Service, m_bus, QDBusServiceWatcher::WatchForRegistration)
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
    m_sessionPath.clear();
    m_listener = nullptr;
    m_told.reset();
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
    if (on)
        m_bus.connect(logind::Service, m_sessionPath, SessionPropertiesInterface, signal, this,
                      slot);
    else
        m_bus.disconnect(logind::Service, m_sessionPath, SessionPropertiesInterface, signal, this,
                         slot);
}

QString LogindSessionLock::findSession() const
{
    // The desktop names its session; a program started outside one is found by its process.
    const QString id = qEnvironmentVariable("XDG_SESSION_ID");
    if (!id.isEmpty()) {
        const QDBusReply<QDBusObjectPath> session =
            m_bus.call(logind::call(logind::ManagerPath, logind::ManagerInterface,
                                    QStringLiteral("GetSession"), {id}),
                       QDBus::Block, logind::TimeoutMs);
        if (session.isValid())
            return session.value().path();
    }
    const QDBusReply<QDBusObjectPath> session =
        m_bus.call(logind::call(logind::ManagerPath, logind::ManagerInterface,
                                QStringLiteral("GetSessionByPID"), {uint(::getpid())}),
                   QDBus::Block, logind::TimeoutMs);
    return session.isValid() ? session.value().path() : QString();
}

void LogindSessionLock::readLockedHint()
{
    if (m_sessionPath.isEmpty())
        return;
    const QDBusReply<QDBusVariant> hint =
        m_bus.call(logind::call(m_sessionPath, SessionPropertiesInterface, QStringLiteral("Get"),
                                {SessionInterface, LockedHint}),
                   QDBus::Block, logind::TimeoutMs);
    if (hint.isValid())
        tell(hint.value().variant().toBool());
}

void LogindSessionLock::tell(bool locked)
{
    // A reading that finds what was told already (a notice of logind's arrival that was on its
    // way at the start) is no change.
    if (!m_listener || m_told == locked)
        return;
    m_told = locked;
    m_listener->screenLocked(locked);
}

void LogindSessionLock::onPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                            const QStringList& invalidated)
{
    if (!m_listener || interface != SessionInterface)
        return;
    if (changed.contains(LockedHint))
        tell(changed.value(LockedHint).toBool());
    else if (invalidated.contains(LockedHint))
        readLockedHint();
}

void LogindSessionLock::onServiceRegistered()
{
    // Whatever changed while logind was away is unknown; the session is found and read anew.
    if (m_listener)
        watchSession();
}
