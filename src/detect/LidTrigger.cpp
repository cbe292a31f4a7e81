#include "LidTrigger.h"

#include "alarm/AlarmTrigger.h"
#include "report/ReportLog.h"

LidTrigger::LidTrigger(Collaborators with) : m_with(with) {}

LidTrigger::~LidTrigger()
{
    // No notice may reach a destroyed trigger.
    if (watching())
        endWatch();
}

void LidTrigger::beginWatch()
{
    const std::optional<PowerState> state = m_with.power.start(*this);
    if (!takeReading(state))
        m_with.report.AddToReport(ReportEvent::DetectionUnavailable, caption());
    // A machine without a lid has no lid switch to hold.
    if (state && !state->lidPresent)
        return;
    if (m_with.login.start(*this))
        holdLidSwitch();
    // Another program that holds the switch, a desktop's power manager, suspends on its own.
    if (!m_lidSwitchLock || m_with.login.heldByOthers(InhibitWhat::HandleLidSwitch))
        m_with.report.AddToReport(ReportEvent::LidMayStillSuspend);
}

void LidTrigger::endWatch()
{
    m_with.power.stop();
    m_with.login.stop();
    m_lidSwitchLock.reset();
    m_lidClosed.reset();
}

bool LidTrigger::takeReading(const std::optional<PowerState>& state)
{
    if (!state || !state->lidPresent) {
        m_lidClosed.reset();
        return false;
    }
    m_lidClosed = state->lidClosed;
    return true;
}

void LidTrigger::powerSupplyRead(const PowerState& state)
{
    // Whatever the lid did while the service was away is unknown: no trigger.
    if (watching())
        takeReading(state);
}

void LidTrigger::powerSupplyChanged(const PowerState& state)
{
    if (!watching())
        return;
    const bool closing = m_lidClosed && !*m_lidClosed && state.lidClosed;
    takeReading(state);
    if (closing)
        m_with.alarm.ActivateAlarm(ReportEvent::LidClosed);
}

void LidTrigger::loginManagerArrived()
{
    if (watching())
        holdLidSwitch();
}

void LidTrigger::holdLidSwitch()
{
    // A returning manager has forgotten the earlier lock.
    m_lidSwitchLock.reset();
    m_lidSwitchLock = m_with.login.inhibit(InhibitWhat::HandleLidSwitch, InhibitMode::Block);
}
