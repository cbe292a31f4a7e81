#pragma once

#include "detect/ActivitySource.h"

#include <memory>

/// A Wayland session: WAYLAND_DISPLAY is set, or XDG_SESSION_TYPE says so. There an ordinary
/// client sees no pointer or key stream of the desktop, only its activity.
bool IsWaylandSession();

/// The desktop's activity in a Wayland session: GNOME's idle monitor where it answers, else the
/// compositor's idle protocol, ext-idle-notify before KDE idle. OSTREL_WAYLAND_IDLE (gnome, ext
/// or kde) forces one, for tests. Nothing outside a Wayland session.
std::unique_ptr<ActivitySource> OpenSessionActivity();
