#pragma once

#include "detect/ScreenLockSource.h"

#include <optional>

/// A source of the screen's lock in a test: it tells its state at the start when it has one,
/// and the test locks and unlocks it.
class FakeScreenLock : public ScreenLockSource
{
public:
    void start(ScreenLockListener& listener) override
    {
        m_listener = &listener;
        if (locked)
            listener.screenLocked(*locked);
    }
    void stop() override { m_listener = nullptr; }

    void set(bool on)
    {
        locked = on;
        if (m_listener)
            m_listener->screenLocked(on);
    }
    bool watching() const { return m_listener != nullptr; }

    std::optional<bool> locked; // none: the source does not answer
private:
    ScreenLockListener* m_listener = nullptr;
};
