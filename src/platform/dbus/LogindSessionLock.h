#pragma once

#include "detect/ScreenLockSource.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <optional>

/// The program's own session as systemd-logind keeps it on the system bus: its LockedHint,
/// which the desktop's lock screen sets, read at the start and whenever logind appears or
/// returns, then followed through PropertiesChanged; only a change is told. The session is found
/// from XDG_SESSION_ID, or else from the program's process. Nothing polls.
class LogindSessionLock : public QObject, public ScreenLockSource
{
    Q_OBJECT
public:
    explicit LogindSessionLock(QDBusConnection bus);
    ~LogindSessionLock() override;

    void start(ScreenLockListener& listener) override;
    void stop() override;

private slots:
    void onPropertiesChanged(const QString& interface, const QVariantMap& changed,
                             const QStringList& invalidated);
    void onServiceRegistered();

private:
    /// Finds the session, listens to it and tells what it holds now.
    void watchSession();
    void listen(bool on);
    QString findSession() const;
    void readLockedHint();
    /// Tells the listener the state when it differs from what it was told last.
    void tell(bool locked);

    QDBusConnection m_bus;
    QDBusServiceWatcher m_serviceWatcher;
    ScreenLockListener* m_listener = nullptr;
    QString m_sessionPath; // the one listened to, empty while none
    std::optional<bool> m_told;
};
