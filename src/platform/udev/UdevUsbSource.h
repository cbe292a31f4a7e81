#pragma once

#include "detect/UsbDeviceSource.h"

#include <memory>

struct udev;
struct udev_device;
struct udev_monitor;
class QSocketNotifier;

/// The USB devices as udev tells them: a monitor on udev's own netlink group (after udev has
/// named the device, which needs no privilege), kept to whole devices, read on the main thread
/// when its socket has data, so no thread is added and nothing polls. The devices present come
/// from an enumeration made once the monitor listens, so that none slips between the two.
class UdevUsbSource : public UsbDeviceSource
{
public:
    UdevUsbSource();
    ~UdevUsbSource() override;
    UdevUsbSource(const UdevUsbSource&) = delete;
    UdevUsbSource& operator=(const UdevUsbSource&) = delete;

    std::optional<std::vector<UsbDevice>> start(UsbDeviceListener& listener) override;
    void stop() override;

private:
    bool listen();
    std::vector<UsbDevice> present() const;
    /// Main thread: hands every waiting event to the listener.
    void readEvents();

    UsbDeviceListener* m_listener = nullptr;
    udev* m_udev = nullptr;
    udev_monitor* m_monitor = nullptr;
    std::unique_ptr<QSocketNotifier> m_notifier;
    /// Counts stops, so that a listener that stops the watch ends the read.
    unsigned m_stops = 0;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0); // gone with the source
};
