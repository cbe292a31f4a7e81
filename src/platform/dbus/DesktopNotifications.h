#pragma once

#include "alarm/AlarmStatus.h"

#include <QDBusConnection>

/// Notifications through the desktop's notification server (org.freedesktop.Notifications on
/// the session bus), under the program's name and icon and with no sound of their own. Sent
/// without waiting for an answer: with no server nothing happens, and nothing is logged.
class DesktopNotifications : public Notifier
{
public:
    explicit DesktopNotifications(QDBusConnection bus);
    void notify(const QString& text) override;

private:
    QDBusConnection m_bus;
};
