#pragma once

#include "report/ReportEvent.h"

/// Where the detectors and the simulation ask for the alarm; the controller decides.
class AlarmTrigger
{
public:
    virtual ~AlarmTrigger() = default;
    /// The one entry point for triggers; a rejected trigger changes nothing at all. The detail,
    /// when there is one, names what set it off for the alert; the report keeps its own words.
    virtual void ActivateAlarm(ReportEvent event, const QString& detail = {}) = 0;
    /// For a trigger that cannot wait, the machine about to suspend or shut down: it is taken
    /// while the alarm sounds or the trigger delay runs, which it cuts short, and the sound
    /// starts now. Only the activation delay holds it off.
    virtual void ActivateAlarmNow(ReportEvent event) = 0;
};
