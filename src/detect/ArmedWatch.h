#pragma once

#include "Trigger.h"

/// A trigger that watches only while the armed period is active and its switch is on: a
/// disarmed laptop is unplugged and carried about all day, and its watch would hold system locks
/// for nothing. Main thread.
class ArmedWatch : public Trigger
{
public:
    void start() final
    {
        m_switchOn = true;
        follow();
    }
    void stop() final
    {
        m_switchOn = false;
        follow();
    }
    void armedPeriodActive(bool active) final
    {
        m_armedPeriodActive = active;
        follow();
    }
    bool watching() const { return m_watching; }

protected:
    /// The switch's name, as its menu item and the report show it.
    QString caption() const { return QString::fromUtf8(RowOf(switchOf()).caption); }
    /// Both hold now: the armed period is active and the switch is on.
    virtual void beginWatch() = 0;
    /// One of them ended.
    virtual void endWatch() = 0;

private:
    void follow()
    {
        const bool wanted = m_switchOn && m_armedPeriodActive;
        if (wanted == m_watching)
            return;
        m_watching = wanted;
        if (wanted)
            beginWatch();
        else
            endWatch();
    }

    bool m_switchOn = false;
    bool m_armedPeriodActive = false;
    bool m_watching = false;
};
