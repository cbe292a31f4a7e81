#pragma once

// Input into a Mutter of the test's own through its remote desktop service, as a remote user's
// would arrive: on a bus connection of this helper's own to the session bus in
// DBUS_SESSION_BUS_ADDRESS (the compositor's), so that no connection under test carries it.
// Mutter ends the session when this connection goes.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QVariant>

class MutterRemoteDesktop
{
public:
    MutterRemoteDesktop()
        : m_name(QStringLiteral("remote-desktop-%1").arg(++s_connections)),
          m_bus(QDBusConnection::connectToBus(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"),
                                              m_name))
    {
    }

    ~MutterRemoteDesktop()
    {
        if (!m_session.isEmpty())
            sessionCall(QStringLiteral("Stop"), {});
        QDBusConnection::disconnectFromBus(m_name);
    }

    MutterRemoteDesktop(const MutterRemoteDesktop&) = delete;
    MutterRemoteDesktop& operator=(const MutterRemoteDesktop&) = delete;

    /// Opens a session and starts it; false, with Mutter's answer in `failure()`, when it cannot.
    bool start()
    {
        const QDBusMessage created = m_bus.call(QDBusMessage::createMethodCall(
            QStringLiteral("org.gnome.Mutter.RemoteDesktop"),
            QStringLiteral("/org/gnome/Mutter/RemoteDesktop"),
            QStringLiteral("org.gnome.Mutter.RemoteDesktop"), QStringLiteral("CreateSession")));
        if (!answered(created))
            return false;
        m_session = created.arguments().value(0).value<QDBusObjectPath>().path();
        return sessionCall(QStringLiteral("Start"), {});
    }

    /// A press and a release of the key with this evdev code (KEY_A and so on).
    bool pressKey(uint evdevKeycode) { return key(evdevKeycode, true) && key(evdevKeycode, false); }

    bool movePointer(double dx, double dy)
    {
        return sessionCall(QStringLiteral("NotifyPointerMotionRelative"), {dx, dy});
    }

    QString failure() const { return m_failure; }

private:
    bool key(uint evdevKeycode, bool pressed)
    {
        return sessionCall(QStringLiteral("NotifyKeyboardKeycode"), {evdevKeycode, pressed});
    }

    bool sessionCall(const QString& method, const QVariantList& arguments)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.gnome.Mutter.RemoteDesktop"), m_session,
            QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session"), method);
        call.setArguments(arguments);
        return answered(m_bus.call(call));
    }

    bool answered(const QDBusMessage& reply)
    {
        if (reply.type() == QDBusMessage::ReplyMessage)
            return true;
        m_failure = reply.errorName() + ": " + reply.errorMessage();
        return false;
    }

    static inline int s_connections = 0;
    QString m_name;
    QDBusConnection m_bus;
    QString m_session;
    QString m_failure;
};
