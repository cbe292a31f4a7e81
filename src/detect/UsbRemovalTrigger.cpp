/*
 * Turns USB removals into alarm requests while armed. beginWatch makes this object the source's
 * listener and seeds a path-keyed map of present devices. Arrivals add to the map, and removals
 * take from it any ids they lack before asking for the alarm. endWatch stops the source and
 * forgets the map.
 */
#include "UsbRemovalTrigger.h"

#include "alarm/AlarmTrigger.h"
#include "report/ReportLog.h"

UsbRemovalTrigger::UsbRemovalTrigger(AlarmTrigger& alarm, UsbDeviceSource& source,
                                     ReportLog& report)
    : m_alarm(alarm), m_source(source), m_report(report)
{
}

UsbRemovalTrigger::~UsbRemovalTrigger()
{
    // No event may reach a destroyed trigger.
    m_source.stop();
}

QString UsbRemovalTrigger::detailOf(const UsbDevice& device)
{
    const auto shown = [](const QString& id) {
        return id.isEmpty() ? QStringLiteral("unknown") : id;
    };
    // A device with vendor "abcd" and no product id reads "vendor abcd, product unknown".
    return QStringLiteral("vendor %1, product %2")
        .arg(shown(device.vendorId), shown(device.productId));
}

void UsbRemovalTrigger::beginWatch()
{
    const std::optional<std::vector<UsbDevice>> present = m_source.start(*this);
    // Without a watch the switch has no effect, and only the report tells why.
    if (!present) {
        m_report.AddToReport(ReportEvent::DetectionUnavailable, caption());
        return;
    }
    for (const UsbDevice& device : *present)
        m_present[device.path] = device;
}

void UsbRemovalTrigger::endWatch()
{
    m_source.stop();
    // Cleared so that paths from one armed period cannot lend ids to removals in the next.
    m_present.clear();
}

void UsbRemovalTrigger::usbDeviceAdded(const UsbDevice& device)
{
    m_present[device.path] = device;
}

void UsbRemovalTrigger::usbDeviceRemoved(const UsbDevice& device)
{
    UsbDevice removed = device;
    // A path never seen still asks for the alarm, with its missing ids shown as unknown.
    if (const auto known = m_present.find(device.path); known != m_present.end()) {
        if (removed.vendorId.isEmpty())
            removed.vendorId = known->second.vendorId;
        if (removed.productId.isEmpty())
            removed.productId = known->second.productId;
        m_present.erase(known);
    }
    m_alarm.ActivateAlarm(ReportEvent::UsbDeviceRemoved, detailOf(removed));
}
