#pragma once

// The panel's side of StatusNotifierItem, as small as a test needs: a watcher on the test's
// session bus with a host registered, which takes the items that register and tells where they
// are. The program registers with a call that waits for the answer: the test's event loop must
// run meanwhile.
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>

class StatusNotifierWatcher : public QObject
{
    Q_OBJECT
public:
    /// Serves on the connection; false when the name or the object cannot be had.
    bool serve(QDBusConnection bus);
    /// The items registered, as "service/path" or a service alone.
    QStringList items;
};

class StatusNotifierWatcherAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)
public:
    explicit StatusNotifierWatcherAdaptor(StatusNotifierWatcher* watcher)
        : QDBusAbstractAdaptor(watcher), m_watcher(watcher)
    {
    }
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList registeredItems() const { return m_watcher->items; }

public slots:
    void RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message)
    {
        // An item may give its path alone; its sender is then the service.
        const QString item =
            service.startsWith(QLatin1Char('/')) ? message.service() + service : service;
        m_watcher->items << item;
        emit StatusNotifierItemRegistered(item);
    }
    void RegisterStatusNotifierHost(const QString&) {}

signals:
    void StatusNotifierItemRegistered(const QString& item);

private:
    StatusNotifierWatcher* m_watcher;
};

inline bool StatusNotifierWatcher::serve(QDBusConnection bus)
{
    new StatusNotifierWatcherAdaptor(this);
    return bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")) &&
           bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), this);
}
