#pragma once

#include "KeyEventSource.h"
#include "Trigger.h"

#include <functional>

class AlarmTrigger;

/// Watches the keyboard of the whole desktop while its switch is on, and asks for the alarm on
/// every key press, except those typed into the program's own PIN prompt, so that the owner can
/// disarm during the trigger delay. Main thread only.
class KeyboardDetector : public KeyListener, public Trigger
{
public:
    struct Collaborators
    {
        AlarmTrigger& alarm;
        KeyEventSource& keys;
        /// True while the PIN prompt takes the keys.
        std::function<bool()> promptTakesKeys;
    };
    explicit KeyboardDetector(Collaborators with);
    ~KeyboardDetector() override;

    Switch switchOf() const override { return Switch::ActKeyDetectToggle; }
    void start() override;
    /// No key is heard any more.
    void stop() override;
    bool watching() const { return m_watching; }

    void KeyHookProc() override;
    /// A cancelled subscription is made again while the detector is meant to watch.
    void keySubscriptionCancelled() override;

private:
    Collaborators m_with;
    bool m_watching = false;
};
