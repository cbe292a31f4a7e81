#pragma once

#include "detect/ActivitySource.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <optional>

class QDBusMessage;

/// The desktop's input on GNOME's Wayland session, through Mutter's IdleMonitor on the session
/// bus: one user-active watch at a time, made again each time it fires, before the listener
/// hears of it, so input that follows a notice is never missed. Mutter tells of input only, never
/// of idling. Nothing polls. A lost service or bus ends the watch with one cancel notice,
/// delivered from the event loop after the loss.
class MutterIdleMonitor : public QObject, public ActivitySource
{
    Q_OBJECT
public:
    explicit MutterIdleMonitor(QDBusConnection bus);
    ~MutterIdleMonitor() override;

    /// Whether Mutter's idle monitor is on the bus now; where it is, this is the source to use.
    bool answers() const;

    std::optional<ActivityWatch> start(ActivityListener& listener) override;
    void stop() override;

private slots:
    void onWatchFired(uint id);
    void onServiceGone();

private:
    QDBusMessage idleMonitorCall(const QString& method) const;
    /// Asks for the next watch without waiting; the reply finds the watch it was made for.
    void renewWatch();
    void removeWatch(uint id);
    void listenForFiredWatches(bool listen);
    /// Ends the watch and tells the listener, later, from the event loop.
    void cancelWatch();

    QDBusConnection m_bus;
    QDBusServiceWatcher m_serviceWatcher;
    ActivityListener* m_listener = nullptr;
    std::optional<uint> m_watchId; // none while a renewal is on its way
    // Counts starts, stops and losses: a reply or notice meant for an earlier watch is known.
    quint64 m_generation = 0;
};
