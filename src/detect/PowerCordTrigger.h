#pragma once

#include "ArmedWatch.h"
#include "PowerSupplySource.h"

#include <optional>

class AlarmTrigger;
class ReportLog;

/// The power cord switch: while armed, a mains supply going offline, or the machine turning to
/// its battery, asks for the alarm. Plugging in is no trigger. Main thread.
class PowerCordTrigger : public ArmedWatch, public PowerSupplyListener
{
public:
    struct Collaborators
    {
        AlarmTrigger& alarm;
        PowerSupplySource& source;
        ReportLog& report;
    };
    explicit PowerCordTrigger(Collaborators with);
    ~PowerCordTrigger() override;
    PowerCordTrigger(const PowerCordTrigger&) = delete;
    PowerCordTrigger& operator=(const PowerCordTrigger&) = delete;

    Switch switchOf() const override { return Switch::ActPowerDetectToggle; }

    void powerSupplyRead(const PowerState& state) override;
    void powerSupplyChanged(const PowerState& state) override;

protected:
    void beginWatch() override;
    void endWatch() override;

private:
    /// A reading with no earlier one to compare: it can only tell that the cord is out already.
    void takeReading(const PowerState& state);

    Collaborators m_with;
    std::optional<PowerState> m_last; // none while the service is unknown
    bool m_onBatteryReported = false;
};
