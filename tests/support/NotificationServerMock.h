#pragma once

// The desktop's notification server as python-dbusmock plays it on a test's own bus, and what
// it was asked to show.
#include "SystemBusMock.h"

#include <QDBusArgument>

namespace notification_server {
inline const MockTemplate Template{"notification_daemon",
                                   "org.freedesktop.Notifications",
                                   "/org/freedesktop/Notifications",
                                   "org.freedesktop.Notifications",
                                   {},
                                   "GetServerInformation"};

/// The arguments of every Notify the server took, oldest first.
inline QList<QVariantList> notifyCalls(const ServiceMock& server)
{
    const QDBusMessage reply = server.call(Template.path, dbus_mock::MockInterface,
                                           "GetMethodCalls", {QStringLiteral("Notify")});
    QList<QVariantList> calls;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return calls;
    const QDBusArgument list = reply.arguments().constFirst().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        qulonglong time = 0;
        QVariantList arguments;
        list.beginStructure();
        list >> time;
        list.beginArray();
        while (!list.atEnd()) {
            QDBusVariant argument;
            list >> argument;
            arguments << argument.variant();
        }
        list.endArray();
        list.endStructure();
        calls << arguments;
    }
    list.endArray();
    return calls;
}

/// The texts (the bodies) of every notification, oldest first.
inline QStringList notified(const ServiceMock& server)
{
    QStringList texts;
    for (const QVariantList& call : notifyCalls(server))
        texts << call.value(4).toString();
    return texts;
}
} // namespace notification_server
