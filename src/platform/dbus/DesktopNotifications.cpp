/*
 * Sends each text as a Notify call on the session bus given at construction and returns at once,
 * never waiting for the server's reply.
 */
#include "DesktopNotifications.h"

#include "core/Product.h"

#include <QDBusMessage>
#include <QDBusVariant>

DesktopNotifications::DesktopNotifications(QDBusConnection bus) : m_bus(std::move(bus)) {}

void DesktopNotifications::notify(const QString& text)
{
    // With no bus connection the text is dropped and nothing is sent.
    if (!m_bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // A desktop without a server would otherwise be asked to start one, and that can take long.
    call.setAutoStartService(false);
    const QVariantMap hints{{QStringLiteral("desktop-entry"), Product::ApplicationId},
                            {QStringLiteral("suppress-sound"), true}};
    // Notify's arguments in order: application name, replaces id 0 so a new notification is made,
    // icon, summary, body, no actions, the hints, and a timeout of -1 that leaves the display time
    // to the server.
    call << Product::Name << uint(0) << Product::ApplicationId << Product::Name << text
         << QStringList() << hints << -1;
    m_bus.asyncCall(call);
}
