#pragma once

#include "detect/PowerSupplySource.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <map>

class QDBusMessage;

/// The machine's power through UPower on the system bus: OnBattery and the lid of the daemon
/// and Online of each line-power device, read whole at the start and whenever the daemon appears or
/// returns, then followed through PropertiesChanged. Nothing polls.
class UPowerSupply : public QObject, public PowerSupplySource
{
    Q_OBJECT
public:
    explicit UPowerSupply(QDBusConnection bus);
    ~UPowerSupply() override;

    std::optional<PowerState> start(PowerSupplyListener& listener) override;
    void stop() override;

private slots:
    void onPropertiesChanged(const QString& interface, const QVariantMap& changed,
                             const QStringList& invalidated, const QDBusMessage& message);
    void onDevicesChanged();
    void onServiceRegistered();
    void onServiceUnregistered();

private:
    void listen(bool on);
    /// Reads every property that counts; nothing when the daemon does not answer.
    std::optional<PowerState> readAll();
    std::optional<QVariantMap> properties(const QString& path, const QString& interface) const;
    /// Reads all again and tells the listener when anything changed.
    void refresh();
    PowerState state() const;

    QDBusConnection m_bus;
    QDBusServiceWatcher m_serviceWatcher;
    PowerSupplyListener* m_listener = nullptr;
    bool m_read = false; // the state below holds the daemon's
    bool m_onBattery = false;
    bool m_lidPresent = false;
    bool m_lidClosed = false;
    std::map<QString, bool> m_linesOnline; // by device path
};
