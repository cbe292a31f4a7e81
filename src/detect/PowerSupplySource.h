#pragma once

#include <optional>

/// What feeds the machine and where its lid is, as the system's power service last told.
struct PowerState
{
    bool onBattery = false;
    /// Line-power supplies (mains adapters) that are online.
    int linesOnline = 0;
    /// A desktop machine has no lid.
    bool lidPresent = false;
    bool lidClosed = false;

    bool operator==(const PowerState&) const = default;
};

/// Hears the power service, on the main thread.
class PowerSupplyListener
{
public:
    virtual ~PowerSupplyListener() = default;
    /// The whole state read anew, when the service appeared or came back: nothing is known of
    /// what happened while it was away.
    virtual void powerSupplyRead(const PowerState& state) = 0;
    /// The state changed while the service watched.
    virtual void powerSupplyChanged(const PowerState& state) = 0;
};

/// The system's power service: whether the machine runs on battery, which mains supplies are
/// online and whether its lid is closed, told on each change.
class PowerSupplySource
{
public:
    virtual ~PowerSupplySource() = default;
    /// Watches for the listener, in place of any earlier watch: the state now, or nothing when
    /// no service answers. Either way, on a bus that is there, the listener hears when the
    /// service appears or returns.
    virtual std::optional<PowerState> start(PowerSupplyListener& listener) = 0;
    /// Ends the watch; harmless when there is none.
    virtual void stop() = 0;
};
