#pragma once

// A system bus (or a session bus) of one test's own with python-dbusmock templates serving on
// it, so the test can kill a service and start it again without touching the machine's. While it
// lives, DBUS_SYSTEM_BUS_ADDRESS (DBUS_SESSION_BUS_ADDRESS) names it: the program and the mocks
// meet there.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace dbus_mock {
/// Where dbusmock takes its orders, on every object it serves.
inline const QString MockInterface = QStringLiteral("org.freedesktop.DBus.Mock");

inline QVariant variant(const QVariant& value)
{
    return QVariant::fromValue(QDBusVariant(value));
}

/// Whether the call was answered; the error is logged where it was not.
inline bool replied(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage)
        qWarning() << reply.errorMessage();
    return reply.type() == QDBusMessage::ReplyMessage;
}
} // namespace dbus_mock

/// A dbusmock template: its name, the well-known name it takes, and a property of its main
/// object that answers once it serves.
struct MockTemplate
{
    QString name;
    QString service;
    QString path;
    QString interface;
    QString readyProperty;
    /// In place of a property, for a template that has none: a method that answers once it serves.
    QString readyMethod{};
};

class SystemBusMock
{
public:
    enum class Kind
    {
        System,
        Session,
    };
    explicit SystemBusMock(Kind kind = Kind::System)
        : m_kind(kind),
          m_variable(kind == Kind::System ? "DBUS_SYSTEM_BUS_ADDRESS" : "DBUS_SESSION_BUS_ADDRESS"),
          m_previousAddress(qgetenv(m_variable))
    {
        m_address = "unix:path=" + m_dir.filePath("system_bus_socket");
        QFile config(m_dir.filePath("system.conf"));
        if (config.open(QIODevice::WriteOnly))
            config.write(
                QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
                               "Configuration 1.0//EN\" "
                               "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                               "<busconfig><type>%2</type>"
                               "<auth>EXTERNAL</auth><listen>%1</listen>"
                               "<policy context=\"default\">"
                               "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                               "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
                               "</busconfig>\n")
                    .arg(m_address, kind == Kind::System ? QStringLiteral("system")
                                                         : QStringLiteral("session"))
                    .toUtf8());
        qputenv(m_variable, m_address.toUtf8());
    }

    ~SystemBusMock()
    {
        m_bus.kill();
        m_bus.waitForFinished(5000);
        QDBusConnection::disconnectFromBus(connectionName());
        if (m_previousAddress.isNull())
            qunsetenv(m_variable);
        else
            qputenv(m_variable, m_previousAddress);
    }

    /// Starts the bus daemon and connects to it; false when it does not answer within 10 s.
    bool startBus()
    {
        m_bus.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_bus.start("dbus-daemon",
                    {"--config-file", m_dir.filePath("system.conf"), "--nofork", "--nopidfile"});
        if (!m_bus.waitForStarted(5000))
            return false;
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            if (bus().isConnected())
                return true;
            QDBusConnection::disconnectFromBus(connectionName());
            QTest::qWait(20);
        }
        return false;
    }

    Kind kind() const { return m_kind; }

    /// The test's own connection to the bus.
    QDBusConnection bus() const
    {
        return QDBusConnection::connectToBus(m_address, connectionName());
    }

private:
    QString connectionName() const { return "ostrel-test-system-bus-" + m_dir.path(); }

    QTemporaryDir m_dir;
    Kind m_kind;
    const char* m_variable;
    QByteArray m_previousAddress;
    QString m_address;
    QProcess m_bus;
};

/// One dbusmock template serving on the test's system bus, ended with its owner.
class ServiceMock
{
public:
    ServiceMock(const SystemBusMock& system, MockTemplate mocked)
        : m_system(system), m_mocked(std::move(mocked))
    {
    }
    ~ServiceMock() { kill(); }

    /// Starts dbusmock's template, with its parameters as JSON, and waits until its readiness
    /// property answers: the mock takes its name before it serves.
    bool start(const QString& parameters = {})
    {
        QStringList arguments{"-m", "dbusmock", "--template", m_mocked.name};
        if (m_system.kind() == SystemBusMock::Kind::System)
            arguments << "--system";
        if (!parameters.isEmpty())
            arguments << "--parameters" << parameters;
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The system's interpreter, which has the dbus module.
        m_process.start("/usr/bin/python3", arguments);
        if (!m_process.waitForStarted(5000))
            return false;
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            if (m_mocked.readyMethod.isEmpty()
                    ? !get(m_mocked.path, m_mocked.interface, m_mocked.readyProperty).isNull()
                    : call(m_mocked.path, m_mocked.interface, m_mocked.readyMethod).type() ==
                          QDBusMessage::ReplyMessage)
                return true;
            QTest::qWait(20);
        }
        return false;
    }

    /// The service ends at once, as a crash would end it.
    void kill()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    /// Calls a method of the running mock's service; the reply, an error reply included.
    QDBusMessage call(const QString& path, const QString& interface, const QString& method,
                      const QVariantList& arguments = {}) const
    {
        QDBusMessage message =
            QDBusMessage::createMethodCall(m_mocked.service, path, interface, method);
        message.setArguments(arguments);
        return m_system.bus().call(message, QDBus::Block, 5000);
    }

    /// A property of the mock's service; null when it does not answer.
    QVariant get(const QString& path, const QString& interface, const QString& property) const
    {
        const QDBusMessage reply =
            call(path, PropertiesInterface, QStringLiteral("Get"), {interface, property});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().constFirst().value<QDBusVariant>().variant();
    }

    /// Sets a property of the mock's service, which tells the change with PropertiesChanged.
    bool set(const QString& path, const QString& interface, const QString& property,
             const QVariant& value) const
    {
        return call(path, PropertiesInterface, QStringLiteral("Set"),
                    {interface, property, QVariant::fromValue(QDBusVariant(value))})
                   .type() == QDBusMessage::ReplyMessage;
    }

private:
    static inline const QString PropertiesInterface =
        QStringLiteral("org.freedesktop.DBus.Properties");

    const SystemBusMock& m_system;
    MockTemplate m_mocked;
    QProcess m_process;
};
