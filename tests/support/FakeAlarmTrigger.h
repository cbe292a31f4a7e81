#pragma once

#include "alarm/AlarmTrigger.h"

#include <QStringList>

/// Records every request for the alarm, as the text its event writes to the report.
class FakeAlarmTrigger : public AlarmTrigger
{
public:
    void ActivateAlarm(ReportEvent event) override { requests << ReportEventText(event); }
    QStringList requests;
};
