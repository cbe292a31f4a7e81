/*
 * Binds KWin's fake-input global on a Wayland connection of its own, authenticates, and then
 * injects key presses and relative pointer motion through it. Each injecting call ends with a
 * roundtrip, so true means the compositor has handled every request sent.
 */
#include "FakeWaylandInput.h"

#include "fake-input-client-protocol.h"
#include <wayland-client.h>

namespace {
// The key states of wl_keyboard, which fake-input takes over.
constexpr std::uint32_t Released = 0;
constexpr std::uint32_t Pressed = 1;
constexpr std::uint32_t KeyboardKeySince = 4;
} // namespace

FakeWaylandInput::FakeWaylandInput()
{
    m_input = m_connection.bind<org_kde_kwin_fake_input>(org_kde_kwin_fake_input_interface,
                                                         KeyboardKeySince, KeyboardKeySince);
    if (!m_input)
        return;
    org_kde_kwin_fake_input_authenticate(m_input, "ostrel tests", "injects the tests' input");
    // A failed roundtrip destroys and nulls the input, so isReady() and every later call report
    // false.
    if (!m_connection.roundtrip()) {
        org_kde_kwin_fake_input_destroy(m_input);
        m_input = nullptr;
    }
}

FakeWaylandInput::~FakeWaylandInput()
{
    if (m_input)
        org_kde_kwin_fake_input_destroy(m_input);
}

bool FakeWaylandInput::pressKey(std::uint32_t linuxKeycode)
{
    if (!m_input)
        return false;
    // Both requests go out before one roundtrip, which then waits for the pair.
    org_kde_kwin_fake_input_keyboard_key(m_input, linuxKeycode, Pressed);
    org_kde_kwin_fake_input_keyboard_key(m_input, linuxKeycode, Released);
    return m_connection.roundtrip();
}

bool FakeWaylandInput::movePointer(double dx, double dy)
{
    if (!m_input)
        return false;
    org_kde_kwin_fake_input_pointer_motion(m_input, wl_fixed_from_double(dx),
                                           wl_fixed_from_double(dy));
    return m_connection.roundtrip();
}
