#pragma once

// Key and pointer input on a headless compositor of a test's own, as someone at the desk gives
// it: KWin's fake-input protocol, Mutter's remote desktop.
#include "FakeWaylandInput.h"
#include "HeadlessCompositor.h"
#include "MutterRemoteDesktop.h"

#include <QDebug>
#include <memory>

inline constexpr std::uint32_t KeyA = 30; // evdev

/// Key and pointer input on one compositor, as someone at the desk gives it.
class Hand
{
public:
    virtual ~Hand() = default;
    virtual bool pressKey() = 0;
    virtual bool movePointer() = 0;
};

class KWinHand : public Hand
{
public:
    bool ready() const { return m_input.isReady(); }
    bool pressKey() override { return m_input.pressKey(KeyA); }
    bool movePointer() override { return m_input.movePointer(40, 30); }

private:
    FakeWaylandInput m_input;
};

class MutterHand : public Hand
{
public:
    bool start() { return m_desktop.start(); }
    QString failure() const { return m_desktop.failure(); }
    bool pressKey() override { return m_desktop.pressKey(KeyA); }
    bool movePointer() override { return m_desktop.movePointer(40, 30); }

private:
    MutterRemoteDesktop m_desktop;
};

/// A hand on the compositor now running; null, with a warning, when it cannot reach it.
inline std::unique_ptr<Hand> handOn(Compositor which)
{
    if (which == Compositor::KWin) {
        auto hand = std::make_unique<KWinHand>();
        return hand->ready() ? std::move(hand) : nullptr;
    }
    auto hand = std::make_unique<MutterHand>();
    if (!hand->start()) {
        qWarning() << "no remote desktop session:" << hand->failure();
        return nullptr;
    }
    return hand;
}
