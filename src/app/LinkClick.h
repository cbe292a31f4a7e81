#pragma once

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

/// Whether the event opens the link the widget shows: a left-button click released inside it,
/// so that a press dragged away, or another button, opens nothing.
inline bool IsLinkClick(const QWidget* link, const QEvent* event)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    return mouse->button() == Qt::LeftButton && link->rect().contains(mouse->position().toPoint());
}
