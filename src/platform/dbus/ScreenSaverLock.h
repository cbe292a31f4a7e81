#pragma once

#include "detect/ScreenLockSource.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <map>
#include <optional>

class QDBusMessage;

/// The session's screen saver on the session bus: GNOME's org.gnome.ScreenSaver and the
/// org.freedesktop.ScreenSaver of KDE, Xfce and others, read with GetActive at the start and
/// whenever one appears or returns, then followed through ActiveChanged. The screen counts as
/// locked while either is active; only a change is told. Nothing polls.
class ScreenSaverLock : public QObject, public ScreenLockSource
{
    Q_OBJECT
public:
    explicit ScreenSaverLock(QDBusConnection bus);
    ~ScreenSaverLock() override;

    void start(ScreenLockListener& listener) override;
    void stop() override;

private slots:
    void onActiveChanged(bool active, const QDBusMessage& message);
    void onServiceRegistered(const QString& service);
    void onServiceUnregistered(const QString& service);

private:
    void listen(bool on);
    /// Reads the saver of that name; tells the listener when it answers.
    void read(const QString& service);
    void setActive(const QString& service, bool active);
    /// Tells the listener whether either saver is active, when it differs from what it was told
    /// last.
    void tell();

    QDBusConnection m_bus;
    QDBusServiceWatcher m_serviceWatcher;
    ScreenLockListener* m_listener = nullptr;
    std::map<QString, bool> m_active; // by service, of those that answered
    std::optional<bool> m_told;
};
