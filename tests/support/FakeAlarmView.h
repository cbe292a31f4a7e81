#pragma once

#include "alarm/AlarmContext.h"
#include "core/Colours.h"

#include <QStringList>
#include <map>

/// The window as the alarm logic sees it: lamps that remember their colour and a log of the
/// other calls in their order.
class FakeAlarmView : public AlarmView
{
public:
    std::uint32_t lampColour(Lamp lamp) const override
    {
        const auto it = lamps.find(lamp);
        return it == lamps.end() ? Colours::LampOff : it->second;
    }
    void setLampColour(Lamp lamp, std::uint32_t bgr) override { lamps[lamp] = bgr; }
    /// Logged under the name of the drawing each switch had of old.
    void drawSwitch(Switch s) override
    {
        static const std::map<Switch, QString> drawings{
            {Switch::ActMicDetectToggle, QStringLiteral("DrawMicDetectBtnState")},
            {Switch::ActMouDetectToggle, QStringLiteral("DrawMouDetectBtnState")},
            {Switch::ActSimToggle, QStringLiteral("DrawSimBtnState")},
            {Switch::ActActivateToggle, QStringLiteral("DrawActivateBtnState")},
            {Switch::ActKeyDetectToggle, QStringLiteral("DrawKeyDetectBtnState")},
        };
        calls << drawings.at(s);
    }
    void KeyState() override { calls << QStringLiteral("KeyState"); }
    void ResetTriggerCount() override { calls << QStringLiteral("ResetTriggerCount"); }

    std::map<Lamp, std::uint32_t> lamps;
    QStringList calls;
};
