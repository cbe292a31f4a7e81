#pragma once

#include "Switches.h"
#include "core/ControlStateRefresh.h"

/// The switches' controls as the logic sees them: a turned-over switch redraws its control,
/// then the control states.
class SwitchView : public ControlStateRefresh
{
public:
    /// Sets the switch's control (a button's hint and picture, a menu item's check mark) from
    /// its switch.
    virtual void drawSwitch(Switch s) = 0;

    void DrawActivateBtnState() { drawSwitch(Switch::ActActivateToggle); }
};
