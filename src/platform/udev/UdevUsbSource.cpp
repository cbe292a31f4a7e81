#include "UdevUsbSource.h"

#include <QSocketNotifier>
#include <cstring>
#include <utility>

#include <libudev.h>

namespace {
constexpr const char* Subsystem = "usb";
constexpr const char* DeviceType = "usb_device";

QString text(const char* value)
{
    return value ? QString::fromUtf8(value) : QString();
}

/// udev's own property first; the kernel's attribute while the device is still there.
QString idOf(udev_device* device, const char* property, const char* attribute)
{
    const QString id = text(udev_device_get_property_value(device, property));
    return id.isEmpty() ? text(udev_device_get_sysattr_value(device, attribute)) : id;
}

UsbDevice describe(udev_device* device)
{
    return UsbDevice{text(udev_device_get_syspath(device)),
                     idOf(device, "ID_VENDOR_ID", "idVendor"),
                     idOf(device, "ID_MODEL_ID", "idProduct")};
}

bool isWholeUsbDevice(udev_device* device)
{
    const char* type = udev_device_get_devtype(device);
    return type && std::strcmp(type, DeviceType) == 0;
}
} // namespace

UdevUsbSource::UdevUsbSource() = default;

UdevUsbSource::~UdevUsbSource()
{
    stop();
}

std::optional<std::vector<UsbDevice>> UdevUsbSource::start(UsbDeviceListener& listener)
{
    stop();
    if (!listen()) {
        stop();
        return std::nullopt;
    }
    m_listener = &listener;
    return present();
}

bool UdevUsbSource::listen()
{
    m_udev = udev_new();
    if (!m_udev)
        return false;
    m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
    if (!m_monitor ||
        udev_monitor_filter_add_match_subsystem_devtype(m_monitor, Subsystem, DeviceType) < 0 ||
        udev_monitor_enable_receiving(m_monitor) < 0)
        return false;
    m_notifier =
        std::make_unique<QSocketNotifier>(udev_monitor_get_fd(m_monitor), QSocketNotifier::Read);
    // A notifier lives on briefly after a stop, and may outlive the source: it reads only while
    // the source is there.
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                     [this, alive = std::weak_ptr<int>(m_alive)] {
                         if (!alive.expired())
                             readEvents();
                     });
    return true;
}

std::vector<UsbDevice> UdevUsbSource::present() const
{
    std::vector<UsbDevice> devices;
    udev_enumerate* enumeration = udev_enumerate_new(m_udev);
    if (!enumeration)
        return devices;
    udev_enumerate_add_match_subsystem(enumeration, Subsystem);
    udev_enumerate_scan_devices(enumeration);
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumeration))
    {
        udev_device* device = udev_device_new_from_syspath(m_udev, udev_list_entry_get_name(entry));
        if (!device)
            continue;
        if (isWholeUsbDevice(device))
            devices.push_back(describe(device));
        udev_device_unref(device);
    }
    udev_enumerate_unref(enumeration);
    return devices;
}

void UdevUsbSource::readEvents()
{
    const unsigned stops = m_stops;
    // The socket does not block: the loop ends when it is empty, or when the listener stopped.
    while (m_stops == stops) {
        udev_device* device = udev_monitor_receive_device(m_monitor);
        if (!device)
            return;
        // The monitor's filter lets only whole devices through.
        const QString action = text(udev_device_get_action(device));
        const UsbDevice described = describe(device);
        udev_device_unref(device);
        if (action == QLatin1String("add"))
            m_listener->usbDeviceAdded(described);
        else if (action == QLatin1String("remove"))
            m_listener->usbDeviceRemoved(described);
    }
}

void UdevUsbSource::stop()
{
    ++m_stops;
    m_listener = nullptr;
    // This may run inside the notifier's own signal: it goes once that has returned.
    if (m_notifier) {
        m_notifier->setEnabled(false);
        m_notifier.release()->deleteLater();
    }
    if (m_monitor)
        udev_monitor_unref(std::exchange(m_monitor, nullptr));
    if (m_udev)
        udev_unref(std::exchange(m_udev, nullptr));
}
