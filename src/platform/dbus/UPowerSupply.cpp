#include "UPowerSupply.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <algorithm>

namespace {
const QString Service = QStringLiteral("org.freedesktop.UPower");
const QString DaemonPath = QStringLiteral("/org/freedesktop/UPower");
const QString DaemonInterface = QStringLiteral("org.freedesktop.UPower");
const QString DeviceInterface = QStringLiteral("org.freedesktop.UPower.Device");
const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString OnBattery = QStringLiteral("OnBattery");
const QString LidIsPresent = QStringLiteral("LidIsPresent");
const QString LidIsClosed = QStringLiteral("LidIsClosed");
const QString Online = QStringLiteral("Online");
const QString Type = QStringLiteral("Type");
constexpr uint LinePowerType = 1;
// The daemon runs on this machine: a call it leaves unanswered this long finds it hung, and
// the window must not wait longer on it.
constexpr int DaemonTimeoutMs = 3000;
} // namespace

UPowerSupply::UPowerSupply(QDBusConnection bus)
    : m_bus(std::move(bus)), m_serviceWatcher(Service, m_bus,
                                              QDBusServiceWatcher::WatchForRegistration |
                                                  QDBusServiceWatcher::WatchForUnregistration)
{
    connect(&m_serviceWatcher, &QDBusServiceWatcher::serviceRegistered, this,
            &UPowerSupply::onServiceRegistered);
    connect(&m_serviceWatcher, &QDBusServiceWatcher::serviceUnregistered, this,
            &UPowerSupply::onServiceUnregistered);
}

UPowerSupply::~UPowerSupply()
{
    stop();
}

std::optional<PowerState> UPowerSupply::start(PowerSupplyListener& listener)
{
    stop();
    // Qt waits forever to listen on a connection that has no bus, where no daemon can appear.
    if (!m_bus.isConnected())
        return std::nullopt;
    m_listener = &listener;
    // Listening first: a change between the reading and the listening would be lost.
    listen(true);
    return readAll();
}

void UPowerSupply::stop()
{
    if (!m_listener)
        return;
    m_listener = nullptr;
    m_read = false;
    listen(false);
}

void UPowerSupply::listen(bool on)
{
    const auto hook = [this, on](const QString& path, const QString& interface,
                                 const QString& signal, const char* slot) {
        if (on)
            m_bus.connect(Service, path, interface, signal, this, slot);
        else
            m_bus.disconnect(Service, path, interface, signal, this, slot);
    };
    // Every object of the daemon's: its own and each device's, also those added later.
    hook(QString(), PropertiesInterface, QStringLiteral("PropertiesChanged"),
         SLOT(onPropertiesChanged(QString, QVariantMap, QStringList, QDBusMessage)));
    for (const QString& signal : {QStringLiteral("DeviceAdded"), QStringLiteral("DeviceRemoved")})
        hook(DaemonPath, DaemonInterface, signal, SLOT(onDevicesChanged()));
}

std::optional<QVariantMap> UPowerSupply::properties(const QString& path,
                                                    const QString& interface) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(Service, path, PropertiesInterface,
                                                       QStringLiteral("GetAll"));
    call << interface;
    // UPower runs with the system or not at all; the bus must not try to start one.
    call.setAutoStartService(false);
    const QDBusReply<QVariantMap> reply = m_bus.call(call, QDBus::Block, DaemonTimeoutMs);
    if (!reply.isValid())
        return std::nullopt;
    return reply.value();
}

std::optional<PowerState> UPowerSupply::readAll()
{
    m_read = false;
    m_linesOnline.clear();
    const std::optional<QVariantMap> daemon = properties(DaemonPath, DaemonInterface);
    if (!daemon || !daemon->contains(OnBattery))
        return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(Service, DaemonPath, DaemonInterface,
                                                       QStringLiteral("EnumerateDevices"));
    call.setAutoStartService(false);
    const QDBusReply<QList<QDBusObjectPath>> devices =
        m_bus.call(call, QDBus::Block, DaemonTimeoutMs);
    if (!devices.isValid())
        return std::nullopt;
    m_onBattery = daemon->value(OnBattery).toBool();
    m_lidPresent = daemon->value(LidIsPresent).toBool();
    m_lidClosed = daemon->value(LidIsClosed).toBool();
    for (const QDBusObjectPath& device : devices.value()) {
        const std::optional<QVariantMap> values = properties(device.path(), DeviceInterface);
        if (values && values->value(Type).toUInt() == LinePowerType)
            m_linesOnline[device.path()] = values->value(Online).toBool();
    }
    m_read = true;
    return state();
}

PowerState UPowerSupply::state() const
{
    return PowerState{m_onBattery,
                      int(std::count_if(m_linesOnline.begin(), m_linesOnline.end(),
                                        [](const auto& line) { return line.second; })),
                      m_lidPresent, m_lidClosed};
}

void UPowerSupply::refresh()
{
    const PowerState before = state();
    if (const std::optional<PowerState> now = readAll(); now && *now != before)
        m_listener->powerSupplyChanged(*now);
}

void UPowerSupply::onPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                       const QStringList& invalidated, const QDBusMessage& message)
{
    if (!m_listener || !m_read)
        return;
    const bool daemon = interface == DaemonInterface && message.path() == DaemonPath;
    if (!daemon && interface != DeviceInterface)
        return;
    // Where each value the state holds is kept, by the name the service gives it.
    std::map<QString, bool*> values;
    if (daemon)
        values = {
            {OnBattery, &m_onBattery}, {LidIsPresent, &m_lidPresent}, {LidIsClosed, &m_lidClosed}};
    else if (const auto line = m_linesOnline.find(message.path()); line != m_linesOnline.end())
        values = {{Online, &line->second}};
    // A value told only as invalid is read whole again, also one of a device not known yet.
    const QStringList counted =
        daemon ? QStringList{OnBattery, LidIsPresent, LidIsClosed} : QStringList{Online};
    if (std::any_of(counted.begin(), counted.end(),
                    [&](const QString& name) { return invalidated.contains(name); })) {
        refresh();
        return;
    }
    const PowerState before = state();
    for (const auto& [name, value] : values) {
        if (changed.contains(name))
            *value = changed.value(name).toBool();
    }
    if (state() != before)
        m_listener->powerSupplyChanged(state());
}

void UPowerSupply::onDevicesChanged()
{
    if (m_listener && m_read)
        refresh();
}

void UPowerSupply::onServiceRegistered()
{
    // A notice queued before the start finds the daemon read already.
    if (!m_listener || m_read)
        return;
    // Whatever happened while it was away is unknown; the state is read anew.
    if (const std::optional<PowerState> now = readAll())
        m_listener->powerSupplyRead(*now);
}

void UPowerSupply::onServiceUnregistered()
{
    m_read = false;
    m_linesOnline.clear();
}
