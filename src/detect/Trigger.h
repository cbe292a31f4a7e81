#pragma once

#include "alarm/Switches.h"

/// One way the alarm can be set off, behind its switch: the microphone, the mouse, the keyboard,
/// the simulation. Triggers turns the switch over, redraws it and stores it; the trigger only
/// starts and stops its own watch. Main thread.
class Trigger
{
public:
    virtual ~Trigger() = default;
    virtual Switch switchOf() const = 0;
    /// Its switch was turned on, or is on at the window's first activation.
    virtual void start() = 0;
    /// Its switch was turned off, or the window closes.
    virtual void stop() = 0;
    /// The armed period began accepting triggers (true), or it ended (false).
    virtual void armedPeriodActive(bool) {}
    /// The window closes: the timers it runs (lamps, flashes) stop.
    virtual void stopTimers() {}
    /// A trigger whose stop needs everything else quiet first (the recording also stops every
    /// alarm sound) stops after every other trigger and every timer.
    virtual bool stopsLast() const { return false; }
};
