#pragma once

#include <QDBusMessage>
#include <QString>

/// systemd-logind's names on the system bus, and calls to it.
namespace logind {
inline const QString Service = QStringLiteral("org.freedesktop.login1");
inline const QString ManagerPath = QStringLiteral("/org/freedesktop/login1");
inline const QString ManagerInterface = QStringLiteral("org.freedesktop.login1.Manager");
// logind runs on this machine: a call it leaves unanswered this long finds it hung, and the
// window must not wait longer on it.
constexpr int TimeoutMs = 3000;

/// A call to one of logind's objects.
inline QDBusMessage call(const QString& path, const QString& interface, const QString& method,
                         const QVariantList& arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(Service, path, interface, method);
    message.setArguments(arguments);
    // logind runs with the system or not at all; the bus must not try to start one.
    message.setAutoStartService(false);
    return message;
}
} // namespace logind
