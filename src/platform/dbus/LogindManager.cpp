/*
 * Talks to systemd-logind's Manager on the system bus: Inhibit locks held through the returned
 * descriptor, a scan of other programs' locks, and the sleep and shutdown notices passed to one
 * listener. start() sets the listener and hooks the two signals, and stop() unhooks them; the
 * signal slots and the service watcher's arrival notice reach the listener only while one is set.
 * Inhibit and ListInhibitors are blocking calls bounded by logind::TimeoutMs.
 */
#include "LogindManager.h"

#include "Logind.h"
#include "core/Product.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>

namespace {
// Maps each kind to logind's name for it; a value outside the enum gives an empty string.
QString nameOf(InhibitWhat what)
{
    switch (what) {
    case InhibitWhat::Sleep:
        return QStringLiteral("sleep");
    case InhibitWhat::Shutdown:
        return QStringLiteral("shutdown");
    case InhibitWhat::HandleLidSwitch:
        return QStringLiteral("handle-lid-switch");
    }
    return {};
}

// Sleep and shutdown share one reason, sent with the lock as Inhibit's "why".
QString reasonFor(InhibitWhat what)
{
    switch (what) {
    case InhibitWhat::Sleep:
    case InhibitWhat::Shutdown:
        return QStringLiteral("The alarm sounds and alerts the owner first");
    case InhibitWhat::HandleLidSwitch:
        return QStringLiteral("The alarm keeps sounding when the lid closes");
    }
    return {};
}

QDBusMessage managerCall(const QString& method)
{
    return logind::call(logind::ManagerPath, logind::ManagerInterface, method);
}

/// The manager keeps the lock while its descriptor is open; the last copy closes it.
class DescriptorLock : public InhibitLock
{
public:
    explicit DescriptorLock(QDBusUnixFileDescriptor descriptor) : m_descriptor(descriptor) {}

private:
    QDBusUnixFileDescriptor m_descriptor;
};
} // namespace

LogindManager::LogindManager(QDBusConnection bus)
    : m_bus(std::move(bus)),
      m_serviceWatcher(logind::Service, m_bus, QDBusServiceWatcher::WatchForRegistration)
{
    connect(&m_serviceWatcher, &QDBusServiceWatcher::serviceRegistered, this,
            &LogindManager::onServiceRegistered);
}

LogindManager::~LogindManager()
{
    stop();
}

bool LogindManager::start(LoginManagerListener& listener)
{
    // Calling stop() first unhooks a previous start's signals, so a second start never hooks them
    // twice.
    stop();
    // Qt waits forever to listen on a connection that has no bus, where no manager can appear.
    if (!m_bus.isConnected())
        return false;
    m_listener = &listener;
    listen(true);
    // The result only says whether logind is there now; when it is not, the signals stay hooked
    // and the watcher's later arrival notice calls loginManagerArrived().
    return m_bus.interface()->isServiceRegistered(logind::Service);
}

void LogindManager::stop()
{
    // Without a listener the signals are already unhooked, so nothing is disconnected twice.
    if (!m_listener)
        return;
    m_listener = nullptr;
    listen(false);
}

void LogindManager::listen(bool on)
{
    // Connect and disconnect take the same arguments, so stop() removes exactly what start()
    // added.
    const auto hook = [this, on](const QString& signal, const char* slot) {
        if (on)
            m_bus.connect(logind::Service, logind::ManagerPath, logind::ManagerInterface, signal,
                          this, slot);
        else
            m_bus.disconnect(logind::Service, logind::ManagerPath, logind::ManagerInterface, signal,
                             this, slot);
    };
    hook(QStringLiteral("PrepareForSleep"), SLOT(onPrepareForSleep(bool)));
    hook(QStringLiteral("PrepareForShutdown"), SLOT(onPrepareForShutdown(bool)));
}

std::unique_ptr<InhibitLock> LogindManager::inhibit(InhibitWhat what, InhibitMode mode)
{
    QDBusMessage call = managerCall(QStringLiteral("Inhibit"));
    // Inhibit takes what, who, why and mode; the who sent here is Product::Name, which
    // heldByOthers() uses to skip the program's own locks.
    call << nameOf(what) << Product::Name << reasonFor(what)
         << (mode == InhibitMode::Block ? QStringLiteral("block") : QStringLiteral("delay"));
    const QDBusReply<QDBusUnixFileDescriptor> reply =
        m_bus.call(call, QDBus::Block, logind::TimeoutMs);
    // A failed or timed-out call, or a reply without a usable descriptor, gives no lock, and the
    // caller gets nullptr.
    if (!reply.isValid() || !reply.value().isValid())
        return nullptr;
    return std::make_unique<DescriptorLock>(reply.value());
}

bool LogindManager::heldByOthers(InhibitWhat what)
{
    const QDBusMessage reply =
        m_bus.call(managerCall(QStringLiteral("ListInhibitors")), QDBus::Block, logind::TimeoutMs);
    // An error, a timeout or an empty reply count as no other holder.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    const QDBusArgument list = reply.arguments().constFirst().value<QDBusArgument>();
    bool held = false;
    list.beginArray();
    while (!list.atEnd()) {
        QString whats, who, why, mode;
        uint uid = 0, pid = 0;
        list.beginStructure();
        // Every field of each entry is read so the array advances; a lock listed as
        // "sleep:handle-lid-switch" splits into two names, so a HandleLidSwitch query finds it
        // held.
        list >> whats >> who >> why >> mode >> uid >> pid;
        list.endStructure();
        // One lock may hold off several things: "sleep:handle-lid-switch".
        if (who != Product::Name && whats.split(QLatin1Char(':')).contains(nameOf(what)))
            held = true;
    }
    list.endArray();
    return held;
}

void LogindManager::onPrepareForSleep(bool start)
{
    // Notices that arrive after stop() find no listener and are dropped.
    if (m_listener)
        m_listener->preparingForSleep(start);
}

void LogindManager::onPrepareForShutdown(bool start)
{
    if (m_listener)
        m_listener->preparingForShutdown(start);
}

void LogindManager::onServiceRegistered()
{
    if (m_listener)
        m_listener->loginManagerArrived();
}
