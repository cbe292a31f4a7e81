#pragma once

// UPower as python-dbusmock plays it on a test's own system bus, with mains adapters made the
// way the daemon makes them: complete, with their type and state, before it tells of them.
#include "SystemBusMock.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>

namespace upower_mock {
inline const QString Path = QStringLiteral("/org/freedesktop/UPower");
inline const QString Interface = QStringLiteral("org.freedesktop.UPower");
inline const QString DeviceInterface = QStringLiteral("org.freedesktop.UPower.Device");
constexpr uint LinePowerType = 1;

/// A method that dbusmock adds to an object: name, in and out signatures, python code.
struct MockMethod
{
    QString name, in, out, code;
};

inline QDBusArgument& operator<<(QDBusArgument& argument, const MockMethod& method)
{
    argument.beginStructure();
    argument << method.name << method.in << method.out << method.code;
    argument.endStructure();
    return argument;
}

inline const QDBusArgument& operator>>(const QDBusArgument& argument, MockMethod& method)
{
    argument.beginStructure();
    argument >> method.name >> method.in >> method.out >> method.code;
    argument.endStructure();
    return argument;
}

} // namespace upower_mock

class UPowerMock
{
public:
    explicit UPowerMock(const SystemBusMock& system)
        : m_service(system, {"upower", "org.freedesktop.UPower", upower_mock::Path,
                             upower_mock::Interface, "OnBattery"})
    {
        qDBusRegisterMetaType<upower_mock::MockMethod>();
        qDBusRegisterMetaType<QList<upower_mock::MockMethod>>();
    }

    /// The daemon starts, on the mains or on battery, with no device.
    bool start(bool onBattery)
    {
        return m_service.start(onBattery ? R"({"OnBattery": true})" : QString());
    }
    /// The daemon ends at once, as a crash ends it.
    void kill() { m_service.kill(); }

    /// Adds a device of the type and tells of it; its path, or nothing when the mock refused.
    QString addDevice(const QString& name, uint type, bool online)
    {
        using namespace upower_mock;
        using namespace dbus_mock;
        const QString path = Path + "/devices/" + name;
        const QVariantMap properties{{"Type", type}, {"PowerSupply", true}, {"Online", online}};
        const bool added =
            replied(m_service.call(
                Path, MockInterface, "AddObject",
                {path, DeviceInterface, properties, QVariant::fromValue(QList<MockMethod>())})) &&
            replied(m_service.call(
                Path, MockInterface, "EmitSignal",
                {Interface, "DeviceAdded", "o",
                 QVariantList{variant(QVariant::fromValue(QDBusObjectPath(path)))}}));
        return added ? path : QString();
    }
    /// A mains adapter; its path, or nothing.
    QString addAdapter(const QString& name, bool online)
    {
        return addDevice(name, upower_mock::LinePowerType, online);
    }
    /// Takes the device away and tells of it.
    bool removeDevice(const QString& path)
    {
        using namespace upower_mock;
        using namespace dbus_mock;
        return replied(
            m_service.call(Path, MockInterface, "RemoveDevice", {QDBusObjectPath(path)}));
    }

    /// A device's Online alone, told with PropertiesChanged.
    bool setOnline(const QString& device, bool online)
    {
        return m_service.set(device, upower_mock::DeviceInterface, "Online", online);
    }
    /// The daemon's OnBattery alone, told with PropertiesChanged.
    bool setOnBattery(bool onBattery)
    {
        return m_service.set(upower_mock::Path, upower_mock::Interface, "OnBattery", onBattery);
    }

    /// The daemon's LidIsClosed alone, told with PropertiesChanged.
    bool setLidClosed(bool closed)
    {
        return m_service.set(upower_mock::Path, upower_mock::Interface, "LidIsClosed", closed);
    }

private:
    ServiceMock m_service;
};
