#include "MutterIdleMonitor.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <utility>

namespace {
const QString IdleMonitorService = QStringLiteral("org.gnome.Mutter.IdleMonitor");
const QString IdleMonitorCorePath = QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core");
const QString IdleMonitorInterface = QStringLiteral("org.gnome.Mutter.IdleMonitor");
const QString WatchFiredSignal = QStringLiteral("WatchFired");
// The compositor runs on this machine: a call it leaves unanswered this long finds it hung,
// and the program's window must not wait longer on it.
constexpr int IdleMonitorTimeoutMs = 3000;
} // namespace

MutterIdleMonitor::MutterIdleMonitor(QDBusConnection bus)
    : m_bus(std::move(bus)),
      m_serviceWatcher(IdleMonitorService, m_bus, QDBusServiceWatcher::WatchForUnregistration)
{
    connect(&m_serviceWatcher, &QDBusServiceWatcher::serviceUnregistered, this,
            &MutterIdleMonitor::onServiceGone);
    // The bus going takes the service with it, and no one is left to say so but the connection.
    m_bus.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"),
                  QStringLiteral("org.freedesktop.DBus.Local"), QStringLiteral("Disconnected"),
                  this, SLOT(onServiceGone()));
}

MutterIdleMonitor::~MutterIdleMonitor()
{
    stop();
}

bool MutterIdleMonitor::answers() const
{
    const QDBusConnectionInterface* bus = m_bus.interface();
    return bus && bus->isServiceRegistered(IdleMonitorService);
}

QDBusMessage MutterIdleMonitor::idleMonitorCall(const QString& method) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(IdleMonitorService, IdleMonitorCorePath,
                                                       IdleMonitorInterface, method);
    // Mutter is there with the session or not at all; the bus must not try to start one.
    call.setAutoStartService(false);
    return call;
}

std::optional<ActivityWatch> MutterIdleMonitor::start(ActivityListener& listener)
{
    stop();
    // Qt waits forever to listen on a connection that has lost its bus.
    if (!m_bus.isConnected())
        return std::nullopt;
    // Listening first: the watch may fire as soon as it exists.
    listenForFiredWatches(true);
    const QDBusMessage reply = m_bus.call(idleMonitorCall(QStringLiteral("AddUserActiveWatch")),
                                          QDBus::Block, IdleMonitorTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) {
        listenForFiredWatches(false);
        return std::nullopt;
    }
    m_watchId = reply.arguments().constFirst().toUInt();
    m_listener = &listener;
    return ActivityWatch::Gnome;
}

void MutterIdleMonitor::stop()
{
    ++m_generation;
    if (!m_listener)
        return;
    m_listener = nullptr;
    listenForFiredWatches(false);
    if (m_watchId)
        removeWatch(*std::exchange(m_watchId, std::nullopt));
}

void MutterIdleMonitor::listenForFiredWatches(bool listen)
{
    if (listen)
        m_bus.connect(IdleMonitorService, IdleMonitorCorePath, IdleMonitorInterface,
                      WatchFiredSignal, this, SLOT(onWatchFired(uint)));
    else
        m_bus.disconnect(IdleMonitorService, IdleMonitorCorePath, IdleMonitorInterface,
                         WatchFiredSignal, this, SLOT(onWatchFired(uint)));
}

void MutterIdleMonitor::removeWatch(uint id)
{
    QDBusMessage call = idleMonitorCall(QStringLiteral("RemoveWatch"));
    call << id;
    m_bus.send(call);
}

void MutterIdleMonitor::onWatchFired(uint id)
{
    // A renewal's reply always comes before its watch can fire: Mutter answers first, and the
    // bus keeps one sender's messages in order. Any other id is a watch already let go.
    if (!m_listener || m_watchId != id)
        return;
    // A user-active watch fires once; the next one is asked for before the listener hears.
    m_watchId.reset();
    renewWatch();
    m_listener->activityDetected();
}

void MutterIdleMonitor::renewWatch()
{
    auto* pending = new QDBusPendingCallWatcher(
        m_bus.asyncCall(idleMonitorCall(QStringLiteral("AddUserActiveWatch")),
                        IdleMonitorTimeoutMs),
        this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this, generation = m_generation](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                const QDBusPendingReply<uint> reply = *call;
                if (generation != m_generation) {
                    // Stopped or restarted meanwhile: the watch has no listener.
                    if (reply.isValid())
                        removeWatch(reply.value());
                } else if (reply.isValid()) {
                    m_watchId = reply.value();
                } else {
                    cancelWatch();
                }
            });
}

void MutterIdleMonitor::onServiceGone()
{
    if (m_listener)
        cancelWatch();
}

void MutterIdleMonitor::cancelWatch()
{
    ActivityListener* listener = std::exchange(m_listener, nullptr);
    m_watchId.reset();
    listenForFiredWatches(false);
    const quint64 generation = ++m_generation;
    QMetaObject::invokeMethod(
        this,
        [this, listener, generation] {
            // A start or stop since the loss has taken the listener's watch in hand.
            if (generation == m_generation)
                listener->activityWatchCancelled();
        },
        Qt::QueuedConnection);
}
