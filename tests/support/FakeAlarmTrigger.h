#pragma once

#include "alarm/AlarmTrigger.h"

#include <QStringList>

/// Records every request for the alarm, as the text its event writes to the report, and the
/// detail it came with.
class FakeAlarmTrigger : public AlarmTrigger
{
public:
    void ActivateAlarm(ReportEvent event, const QString& detail = {}) override
    {
        requests << ReportEventText(event);
        details << detail;
    }
    void ActivateAlarmNow(ReportEvent event) override
    {
        requests << ReportEventText(event);
        details << QString();
        ++urgent;
    }
    QStringList requests;
    int urgent = 0;
    QStringList details;
};
