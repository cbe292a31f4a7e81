#pragma once

#include "WaylandConnection.h"

#include <cstdint>

struct org_kde_kwin_fake_input;

/// Input injected into KWin's seat through its fake-input protocol, as if a user typed or moved
/// the mouse; KWin grants it when started with KWIN_WAYLAND_NO_PERMISSION_CHECKS=1.
class FakeWaylandInput
{
public:
    FakeWaylandInput();
    ~FakeWaylandInput();
    FakeWaylandInput(const FakeWaylandInput&) = delete;
    FakeWaylandInput& operator=(const FakeWaylandInput&) = delete;

    /// Connected, with a fake-input that can press keys (version 4 or later).
    bool isReady() const { return m_input != nullptr; }
    /// Presses and releases the key of that Linux key code (KEY_A is 30); true once the
    /// compositor has handled both.
    bool pressKey(std::uint32_t linuxKeycode);
    /// Moves the pointer by that much; true once the compositor has handled it.
    bool movePointer(double dx, double dy);

private:
    WaylandConnection m_connection;
    org_kde_kwin_fake_input* m_input = nullptr;
};
