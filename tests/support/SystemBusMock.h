#pragma once

// A system bus of one test's own with a python-dbusmock template serving on it, so the test can
// kill the service and start it again without touching the machine's. While it lives,
// DBUS_SYSTEM_BUS_ADDRESS names it: the program and the mock meet there.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

/// A dbusmock template: its name, the well-known name it takes, and a property of its main
/// object that answers once it serves.
struct MockTemplate
{
    QString name;
    QString service;
    QString path;
    QString interface;
    QString readyProperty;
};

class SystemBusMock
{
public:
    SystemBusMock() : m_previousAddress(qgetenv("DBUS_SYSTEM_BUS_ADDRESS"))
    {
        m_address = "unix:path=" + m_dir.filePath("system_bus_socket");
        QFile config(m_dir.filePath("system.conf"));
        if (config.open(QIODevice::WriteOnly))
            config.write(
                QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
                               "Configuration 1.0//EN\" "
                               "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                               "<busconfig><type>system</type>"
                               "<auth>EXTERNAL</auth><listen>%1</listen>"
                               "<policy context=\"default\">"
                               "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                               "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
                               "</busconfig>\n")
                    .arg(m_address)
                    .toUtf8());
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_address.toUtf8());
    }

    ~SystemBusMock()
    {
        killMock();
        m_bus.kill();
        m_bus.waitForFinished(5000);
        QDBusConnection::disconnectFromBus(connectionName());
        if (m_previousAddress.isNull())
            qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
        else
            qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_previousAddress);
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

    /// The test's own connection to the bus.
    QDBusConnection bus() const
    {
        return QDBusConnection::connectToBus(m_address, connectionName());
    }

    /// Starts dbusmock's template, with its parameters as JSON, and waits until its readiness
    /// property answers: the mock takes its name before it serves.
    bool startMock(const MockTemplate& mocked, const QString& parameters = {})
    {
        m_service = mocked.service;
        QStringList arguments{"-m", "dbusmock", "--system", "--template", mocked.name};
        if (!parameters.isEmpty())
            arguments << "--parameters" << parameters;
        m_mock.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The system's interpreter, which has the dbus module.
        m_mock.start("/usr/bin/python3", arguments);
        if (!m_mock.waitForStarted(5000))
            return false;
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            if (!get(mocked.path, mocked.interface, mocked.readyProperty).isNull())
                return true;
            QTest::qWait(20);
        }
        return false;
    }

    /// The service ends at once, as a crash would end it.
    void killMock()
    {
        if (m_mock.state() == QProcess::NotRunning)
            return;
        m_mock.kill();
        m_mock.waitForFinished(5000);
    }

    /// Calls a method of the running mock's service; the reply, an error reply included.
    QDBusMessage call(const QString& path, const QString& interface, const QString& method,
                      const QVariantList& arguments = {}) const
    {
        QDBusMessage message = QDBusMessage::createMethodCall(m_service, path, interface, method);
        message.setArguments(arguments);
        return bus().call(message, QDBus::Block, 5000);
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
    QString connectionName() const { return "ostrel-test-system-bus-" + m_dir.path(); }

    QTemporaryDir m_dir;
    QByteArray m_previousAddress;
    QString m_address;
    QString m_service;
    QProcess m_bus;
    QProcess m_mock;
};
