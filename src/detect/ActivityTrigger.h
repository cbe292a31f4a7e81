#pragma once

#include "DesktopActivity.h"
#include "Trigger.h"

/// The mouse or the keyboard switch where the desktop offers only a sign of activity: both
/// drive the one desktop activity watch.
class ActivityTrigger : public Trigger
{
public:
    ActivityTrigger(Switch s, DesktopActivity& activity) : m_switch(s), m_activity(activity) {}

    Switch switchOf() const override { return m_switch; }
    void start() override { m_activity.want(m_switch, true); }
    void stop() override { m_activity.want(m_switch, false); }
    void armedPeriodActive(bool active) override { m_activity.setArmedPeriodActive(active); }
    void stopTimers() override { m_activity.stopTimers(); }

private:
    Switch m_switch;
    DesktopActivity& m_activity;
};
