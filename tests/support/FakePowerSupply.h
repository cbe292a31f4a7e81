#pragma once

#include "detect/PowerSupplySource.h"

/// The machine's power service in a test: the test plugs and unplugs, takes the service away
/// and brings it back; the source counts its starts.
class FakePowerSupply : public PowerSupplySource
{
public:
    FakePowerSupply() = default;
    explicit FakePowerSupply(PowerState initial) : state(initial) {}
    std::optional<PowerState> start(PowerSupplyListener& listener) override
    {
        ++starts;
        m_listener = &listener;
        if (!present)
            return std::nullopt;
        return state;
    }
    void stop() override { m_listener = nullptr; }

    bool watching() const { return m_listener != nullptr; }
    /// The mains cord goes in (true) or out, and the machine turns off its battery or to it.
    void plug(bool in) { change(PowerState{!in, in ? 1 : 0, state.lidPresent, state.lidClosed}); }
    /// The lid closes (true) or opens.
    void closeLid(bool closed)
    {
        PowerState now = state;
        now.lidClosed = closed;
        change(now);
    }
    /// The service tells of a new state.
    void change(PowerState now)
    {
        state = now;
        if (m_listener && present)
            m_listener->powerSupplyChanged(state);
    }
    /// The service leaves the bus.
    void leave() { present = false; }
    /// The service appears, or comes back, with the given state.
    void arrive(PowerState now)
    {
        present = true;
        state = now;
        if (m_listener)
            m_listener->powerSupplyRead(state);
    }

    bool present = true;
    /// What the service says now: on the mains by default.
    PowerState state{false, 1};
    int starts = 0;

private:
    PowerSupplyListener* m_listener = nullptr;
};
