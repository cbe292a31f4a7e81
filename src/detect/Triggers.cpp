/*
 * Keeps the triggers it owns and routes switch actions to them by their switch. find picks the
 * first trigger whose switchOf matches. toggle turns the switch over, redraws it, starts or stops
 * the trigger and stores the switch. The two resume methods start triggers whose switch is on, and
 * stop orders the window's close by each trigger's stopsLast.
 */
#include "Triggers.h"

#include "Trigger.h"
#include "alarm/SwitchView.h"

#include <algorithm>

Triggers::Triggers(Switches& switches, SwitchView& view, SettingsStore& store)
    : m_switches(switches), m_view(view), m_store(store)
{
}

Triggers::~Triggers() = default;

Trigger* Triggers::find(Switch s) const
{
    const auto found = std::find_if(m_triggers.begin(), m_triggers.end(),
                                    [s](const auto& trigger) { return trigger->switchOf() == s; });
    // A switch with no trigger yields nullptr, and then toggle turns nothing over, not even the
    // switch.
    return found == m_triggers.end() ? nullptr : found->get();
}

void Triggers::toggle(Switch s)
{
    Trigger* trigger = find(s);
    if (!trigger)
        return;
    // Switches::toggle gives the switch's new state, which chooses between start and stop.
    const bool on = m_switches.toggle(s);
    m_view.drawSwitch(s);
    m_view.KeyState();
    if (on)
        trigger->start();
    else
        trigger->stop();
    // Stored also when the start failed: the switch stays on and the next start tries again.
    m_switches.writeTo(m_store, s);
}

void Triggers::resume()
{
    for (const auto& trigger : m_triggers) {
        if (m_switches.isOn(trigger->switchOf()))
            trigger->start();
    }
}

void Triggers::resume(Switch s)
{
    if (Trigger* trigger = find(s); trigger && m_switches.isOn(s))
        trigger->start();
}

void Triggers::armedPeriodActive(bool active)
{
    for (const auto& trigger : m_triggers)
        trigger->armedPeriodActive(active);
}

void Triggers::stop(const std::function<void()>& stopOtherTimers)
{
    for (const auto& trigger : m_triggers) {
        if (!trigger->stopsLast())
            trigger->stop();
    }
    // The other timers and every trigger's timers stop between the two stop rounds, so a trigger
    // that stops last stops only after all of them.
    stopOtherTimers();
    for (const auto& trigger : m_triggers)
        trigger->stopTimers();
    for (const auto& trigger : m_triggers) {
        if (trigger->stopsLast())
            trigger->stop();
    }
}
