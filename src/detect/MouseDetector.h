#pragma once

#include "PointerEventSource.h"
#include "Trigger.h"
#include "core/Lamps.h"

class AlarmTrigger;
class TunableValues;

/// Watches the pointer of the whole desktop while its switch is on, and asks for the alarm on a
/// press of the left, middle or right button, a wheel turn, or a move of more than
/// 100 - trkMouseSensivity pixels along either axis within one event. Armed or not, the lamp
/// shows every request. Main thread only.
class MouseDetector : public PointerListener, public Trigger
{
public:
    struct Collaborators
    {
        AlarmTrigger& alarm;
        const TunableValues& tunables;
        TimerEngine& timers;
        LampView& lamps;
        PointerEventSource& pointer;
    };
    explicit MouseDetector(const Collaborators& with);
    ~MouseDetector() override;

    Switch switchOf() const override { return Switch::ActMouDetectToggle; }
    /// Takes the pointer's position and watches.
    void start() override;
    void stop() override { StopMouseHook(); }
    void stopTimers() override { m_lamp.stopTimer(); }
    void StartMouseHook();
    void StopMouseHook();
    void MouseDetected();

    void MouseHookProc(PointerEvent event) override;
    /// A cancelled subscription is made again while the detector is meant to watch; a failure
    /// leaves it deaf until it is switched on again.
    void subscriptionCancelled() override;

    bool MouseHookActive() const { return m_hookActive; }
    int LastMouseX() const { return m_last.x(); }
    int LastMouseY() const { return m_last.y(); }
    Timer& TimLedMou() { return m_lamp.timer(); }

private:
    /// LastMouseX and LastMouseY take the pointer's position, when it can be read.
    void takePosition();

    Collaborators m_with;
    DetectionLamp m_lamp;
    bool m_hookActive = false;
    QPoint m_last;
};
