#include "ScreenSaverLock.h"

#include <QDBusMessage>
#include <QDBusReply>
#include <algorithm>
#include <array>

namespace {
/// A screen saver's service, its object and its interface.
struct Saver
{
    QString service;
    QString path;
};
// Each names its interface as its service.
const std::array<Saver, 2> Savers{{
    {QStringLiteral("org.gnome.ScreenSaver"), QStringLiteral("/org/gnome/ScreenSaver")},
    {QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver")},
}};
// The saver is the desktop's own: a call it leaves unanswered this long finds it hung, and the
// window must not wait longer on it.
constexpr int SaverTimeoutMs = 3000;

const Saver* saverOf(const QString& service)
{
    const auto found = std::find_if(Savers.begin(), Savers.end(),
                                    [&](const Saver& saver) { return saver.service == service; });
    return found == Savers.end() ? nullptr : &*found;
}
} // namespace

ScreenSaverLock::ScreenSaverLock(QDBusConnection bus) : m_bus(std::move(bus))
{
    m_serviceWatcher.setConnection(m_bus);
    m_serviceWatcher.setWatchMode(QDBusServiceWatcher::WatchForRegistration |
                                  QDBusServiceWatcher::WatchForUnregistration);
    m_serviceWatcher.setWatchedServices({Savers[0].service, Savers[1].service});
    connect(&m_serviceWatcher, &QDBusServiceWatcher::serviceRegistered, this,
            &ScreenSaverLock::onServiceRegistered);
    connect(&m_serviceWatcher, &QDBusServiceWatcher::serviceUnregistered, this,
            &ScreenSaverLock::onServiceUnregistered);
}

ScreenSaverLock::~ScreenSaverLock()
{
    stop();
}

void ScreenSaverLock::start(ScreenLockListener& listener)
{
    stop();
    // Qt waits forever to listen on a connection that has no bus, where no saver can appear.
    if (!m_bus.isConnected())
        return;
    m_listener = &listener;
    // Listening first: a change between the reading and the listening would be lost.
    listen(true);
    for (const Saver& saver : Savers)
        read(saver.service);
}

void ScreenSaverLock::stop()
{
    if (!m_listener)
        return;
    m_listener = nullptr;
    m_active.clear();
    m_told.reset();
    listen(false);
}

void ScreenSaverLock::listen(bool on)
{
    const char* slot = SLOT(onActiveChanged(bool, QDBusMessage));
    for (const Saver& saver : Savers) {
        const QString signal = QStringLiteral("ActiveChanged");
        if (on)
            m_bus.connect(saver.service, saver.path, saver.service, signal, this, slot);
        else
            m_bus.disconnect(saver.service, saver.path, saver.service, signal, this, slot);
    }
}

void ScreenSaverLock::read(const QString& service)
{
    const Saver* saver = saverOf(service);
    if (!saver)
        return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, saver->path, service, QStringLiteral("GetActive"));
    // A saver the desktop does not run is not to be started for this.
    call.setAutoStartService(false);
    const QDBusReply<bool> active = m_bus.call(call, QDBus::Block, SaverTimeoutMs);
    if (active.isValid())
        setActive(service, active.value());
}

void ScreenSaverLock::setActive(const QString& service, bool active)
{
    m_active[service] = active;
    tell();
}

void ScreenSaverLock::tell()
{
    const bool locked = std::any_of(m_active.begin(), m_active.end(),
                                    [](const auto& saver) { return saver.second; });
    // A reading that finds what was told already (a notice of a saver's arrival that was on its
    // way at the start, or the other saver's echo) is no change.
    if (!m_listener || m_told == locked)
        return;
    m_told = locked;
    m_listener->screenLocked(locked);
}

void ScreenSaverLock::onActiveChanged(bool active, const QDBusMessage& message)
{
    // The interface tells which saver spoke: the sender is known only by its unique name.
    if (m_listener && saverOf(message.interface()))
        setActive(message.interface(), active);
}

void ScreenSaverLock::onServiceRegistered(const QString& service)
{
    // Whatever it did while away is unknown; it is read anew.
    if (m_listener)
        read(service);
}

void ScreenSaverLock::onServiceUnregistered(const QString& service)
{
    // A saver gone while active no longer holds the screen locked.
    if (m_active.erase(service) > 0)
        tell();
}
