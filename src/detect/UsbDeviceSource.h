#pragma once

#include <QString>
#include <optional>
#include <vector>

/// A device on a USB port, as the system names it.
struct UsbDevice
{
    QString path;      ///< the system's path of the device, the same at its arrival and removal
    QString vendorId;  ///< four hex digits, or empty when the system did not tell
    QString productId; ///< four hex digits, or empty when the system did not tell
};

/// Hears the USB devices come and go, on the main thread.
class UsbDeviceListener
{
public:
    virtual ~UsbDeviceListener() = default;
    virtual void usbDeviceAdded(const UsbDevice& device) = 0;
    /// Its ids may be empty: a removal need not carry them.
    virtual void usbDeviceRemoved(const UsbDevice& device) = 0;
};

/// The machine's USB devices (whole devices, not their interfaces) as they come and go.
class UsbDeviceSource
{
public:
    virtual ~UsbDeviceSource() = default;
    /// Watches for the listener, in place of any earlier watch; the devices present as the
    /// watch begins, or nothing when the system offers no watch.
    virtual std::optional<std::vector<UsbDevice>> start(UsbDeviceListener& listener) = 0;
    /// Ends the watch; harmless when there is none.
    virtual void stop() = 0;
};
