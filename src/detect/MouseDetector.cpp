/*
 * Watches the desktop's pointer through the source's subscription and sorts each event by its
 * kind. Button presses and wheel turns report at once, and moves are measured against the last
 * position taken. Each report asks for the alarm and lights the lamp. m_hookActive tells whether
 * the detector means to watch, and only then is a cancelled subscription made again.
 */
#include "MouseDetector.h"

#include "alarm/AlarmTrigger.h"
#include "settings/Tunables.h"

#include <cstdlib>

MouseDetector::MouseDetector(const Collaborators& with)
    : m_with(with), m_lamp(with.lamps, Lamp::shpLedMouDetection, with.timers)
{
}

MouseDetector::~MouseDetector()
{
    // No event may reach a destroyed detector.
    m_with.pointer.stop();
}

void MouseDetector::start()
{
    // The first move is measured from where the pointer is now, not from a position kept from an
    // earlier watch.
    takePosition();
    StartMouseHook();
}

void MouseDetector::StartMouseHook()
{
    // A second start while watching does not subscribe twice.
    if (m_hookActive)
        return;
    // A failed start is silent: the switch stays on and the detector hears nothing.
    m_hookActive = m_with.pointer.start(*this);
}

void MouseDetector::StopMouseHook()
{
    m_hookActive = false;
    m_with.pointer.stop();
}

void MouseDetector::subscriptionCancelled()
{
    if (m_hookActive)
        m_with.pointer.start(*this);
}

void MouseDetector::MouseHookProc(PointerEvent event)
{
    switch (event) {
    case PointerEvent::LeftPress:
    case PointerEvent::MiddlePress:
    case PointerEvent::RightPress:
    case PointerEvent::Wheel:
        MouseDetected();
        return;
    case PointerEvent::Move:
        break;
    case PointerEvent::Other:
        return;
    }
    const std::optional<QPoint> at = m_with.pointer.cursorPos();
    // An unreadable position drops this move and keeps the last position.
    if (!at)
        return;
    // With a sensitivity of 90, t is 10: a move of 11 pixels on either axis reports, and one of 10
    // does not.
    const int t = 100 - m_with.tunables.value(Tunable::trkMouseSensivity);
    if (std::abs(at->x() - m_last.x()) > t || std::abs(at->y() - m_last.y()) > t)
        MouseDetected();
    // The position is taken after every move, even one that reported, so the distance is measured
    // per event and never adds up.
    takePosition();
}

void MouseDetector::MouseDetected()
{
    m_with.alarm.ActivateAlarm(ReportEvent::MouseDetected);
    m_lamp.light();
}

void MouseDetector::takePosition()
{
    if (const std::optional<QPoint> at = m_with.pointer.cursorPos())
        m_last = *at;
}
