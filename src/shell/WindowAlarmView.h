#pragma once

#include "ControlStates.h"
#include "alarm/AlarmContext.h"

class MainView;
struct Subsystems;

/// The window as the alarm logic sees it: the switches' controls drawn from their tags, the
/// control states derived from the switches and the sound list, the lamps, and the microphone
/// detector's count. Main thread.
class WindowAlarmView : public AlarmView
{
public:
    WindowAlarmView(MainView& view, Subsystems& parts);

    void drawSwitch(Switch s) override;
    void KeyState() override;
    std::uint32_t lampColour(Lamp lamp) const override;
    void setLampColour(Lamp lamp, std::uint32_t bgr) override;
    void ResetTriggerCount() override;
    /// Whether the arm button may arm now.
    bool canArm() const { return states().activateToggle; }

private:
    ControlStates states() const;

    MainView& m_view;
    Subsystems& m_parts;
};
