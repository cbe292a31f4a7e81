#pragma once

#include "Trigger.h"

#include <functional>
#include <memory>
#include <vector>

class SettingsStore;
class SwitchView;

/// Every trigger the program has, in the order they were added, and what their switches do
/// alike. Main thread.
class Triggers
{
public:
    Triggers(Switches& switches, SwitchView& view, SettingsStore& store);
    ~Triggers();

    /// Adds a trigger, which stays here for good.
    template <typename T> T& add(std::unique_ptr<T> trigger)
    {
        T& added = *trigger;
        m_triggers.push_back(std::move(trigger));
        return added;
    }
    /// The action of a trigger's switch: it turns over, its control and the control states are
    /// redrawn, the trigger starts or stops, and the switch is stored.
    void toggle(Switch s);
    /// At the main window's first activation: every switched-on trigger starts.
    void resume();
    /// The trigger of that switch starts again when the switch is on (its device came back).
    void resume(Switch s);
    /// Every trigger hears that the armed period began or ended.
    void armedPeriodActive(bool active);
    /// The window closes, in three rounds: every trigger stops but those that stop last; then
    /// the other timers and every trigger's; then those that stop last.
    void stop(const std::function<void()>& stopOtherTimers);

private:
    Trigger* find(Switch s) const;

    Switches& m_switches;
    SwitchView& m_view;
    SettingsStore& m_store;
    std::vector<std::unique_ptr<Trigger>> m_triggers;
};
