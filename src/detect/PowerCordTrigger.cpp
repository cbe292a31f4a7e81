/*
 * Watches the power service while armed. beginWatch subscribes and takes the first state as the
 * baseline, and each change is compared with the last state to find an unplugging. endWatch drops
 * the baseline. takeReading sets the baseline and reports, at most once per watch, that the
 * machine already runs on battery.
 */
#include "PowerCordTrigger.h"

#include "alarm/AlarmTrigger.h"
#include "report/ReportLog.h"

PowerCordTrigger::PowerCordTrigger(Collaborators with) : m_with(with) {}

PowerCordTrigger::~PowerCordTrigger()
{
    // No notice may reach a destroyed trigger.
    if (watching())
        m_with.source.stop();
}

void PowerCordTrigger::beginWatch()
{
    // Each watch tells anew how it starts.
    m_onBatteryReported = false;
    // A state from an earlier watch must never be compared with this one.
    m_last.reset();
    const std::optional<PowerState> state = m_with.source.start(*this);
    if (state) {
        takeReading(*state);
        return;
    }
    // The switch stays on: the watch begins when the service appears.
    m_with.report.AddToReport(ReportEvent::DetectionUnavailable, caption());
}

void PowerCordTrigger::endWatch()
{
    m_with.source.stop();
    m_last.reset();
}

void PowerCordTrigger::powerSupplyRead(const PowerState& state)
{
    // A fresh read after the service returns becomes the baseline only, since nothing is known of
    // what happened while it was away.
    if (watching())
        takeReading(state);
}

void PowerCordTrigger::powerSupplyChanged(const PowerState& state)
{
    if (!watching())
        return;
    // With no baseline yet (no service at the start), the first change becomes the baseline and
    // asks for nothing.
    if (!m_last) {
        takeReading(state);
        return;
    }
    // linesOnline falling from 2 to 1 triggers even while not on battery; 0 to 1, or battery back
    // to mains, does not.
    const bool unplugged =
        (state.onBattery && !m_last->onBattery) || state.linesOnline < m_last->linesOnline;
    m_last = state;
    if (unplugged)
        m_with.alarm.ActivateAlarm(ReportEvent::PowerCordUnplugged);
}

void PowerCordTrigger::takeReading(const PowerState& state)
{
    m_last = state;
    if (!state.onBattery || m_onBatteryReported)
        return;
    m_onBatteryReported = true;
    m_with.report.AddToReport(ReportEvent::PowerCordOnBattery);
}
