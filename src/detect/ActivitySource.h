#pragma once

#include <optional>

/// How a Wayland desktop tells a client about its user's input.
enum class ActivityWatch
{
    Gnome,         ///< Mutter's IdleMonitor on the session bus
    ExtIdleNotify, ///< the ext_idle_notifier_v1 protocol
    KdeIdle,       ///< the org_kde_kwin_idle protocol
};

/// Receives what the desktop's seat does, on the main thread.
class ActivityListener
{
public:
    virtual ~ActivityListener() = default;
    /// Key or pointer input on the desktop, after a quiet spell.
    virtual void activityDetected() = 0;
    /// The desktop has had no input for the watch's timeout; only the Wayland protocols tell.
    virtual void idleStarted() = 0;
    /// The system ended the watch (its compositor or bus connection was lost).
    virtual void activityWatchCancelled() = 0;
};

/// The whole desktop's input in a session that offers no pointer or key stream: every key press
/// and pointer motion, also while other programs have the focus, as a sign of activity only.
class ActivitySource
{
public:
    virtual ~ActivitySource() = default;
    /// Watches for the listener, in place of any earlier watch; the mechanism that watches, or
    /// nothing when the session offers none.
    virtual std::optional<ActivityWatch> start(ActivityListener& listener) = 0;
    /// Ends the watch; harmless when there is none.
    virtual void stop() = 0;
};
