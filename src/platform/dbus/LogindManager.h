#pragma once

#include "detect/LoginManager.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>

/// systemd-logind on the system bus: its locks, taken with Inhibit and held by the descriptor
/// it returns, and its notices before a suspend or a shutdown. Nothing polls.
class LogindManager : public QObject, public LoginManager
{
    Q_OBJECT
public:
    explicit LogindManager(QDBusConnection bus);
    ~LogindManager() override;

    bool start(LoginManagerListener& listener) override;
    void stop() override;
    std::unique_ptr<InhibitLock> inhibit(InhibitWhat what, InhibitMode mode) override;
    bool heldByOthers(InhibitWhat what) override;

private slots:
    void onPrepareForSleep(bool start);
    void onPrepareForShutdown(bool start);
    void onServiceRegistered();

private:
    void listen(bool on);

    QDBusConnection m_bus;
    QDBusServiceWatcher m_serviceWatcher;
    LoginManagerListener* m_listener = nullptr;
};
