#pragma once

#include "core/EndSignals.h"

/// The signal handling as last asked for.
struct FakeEndSignals : EndSignals
{
    bool everyEndSignal = false;
    bool suspendIgnored = false;

    void catchEveryEndSignal(bool caught) override { everyEndSignal = caught; }
    void ignoreSuspend(bool ignored) override { suspendIgnored = ignored; }
};
