#pragma once

#include "ArmedWatch.h"
#include "UsbDeviceSource.h"

#include <map>

class AlarmTrigger;
class ReportLog;

/// The USB switch: while the armed period is active, any USB device pulled out asks for the
/// alarm, a stick plugged in after arming included; plugging one in asks for nothing. The
/// alert tells the device's vendor and product ids. Main thread.
class UsbRemovalTrigger : public ArmedWatch, private UsbDeviceListener
{
public:
    UsbRemovalTrigger(AlarmTrigger& alarm, UsbDeviceSource& source, ReportLog& report);
    ~UsbRemovalTrigger() override;
    UsbRemovalTrigger(const UsbRemovalTrigger&) = delete;
    UsbRemovalTrigger& operator=(const UsbRemovalTrigger&) = delete;

    Switch switchOf() const override { return Switch::ActUsbDetectToggle; }

    /// How the alert names a device.
    static QString detailOf(const UsbDevice& device);

private:
    void beginWatch() override;
    void endWatch() override;
    void usbDeviceAdded(const UsbDevice& device) override;
    void usbDeviceRemoved(const UsbDevice& device) override;

    AlarmTrigger& m_alarm;
    UsbDeviceSource& m_source;
    ReportLog& m_report;
    /// The devices present, by path: a removal that carries no ids takes them from here.
    std::map<QString, UsbDevice> m_present;
};
