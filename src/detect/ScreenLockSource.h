#pragma once

/// Hears one source of the screen's lock, on the main thread.
class ScreenLockListener
{
public:
    virtual ~ScreenLockListener() = default;
    /// Whether the screen is locked, as the source tells it: read at the start of the watch and
    /// again when its service appears or returns, and told on every change.
    virtual void screenLocked(bool locked) = 0;
};

/// Where the desktop tells whether its screen is locked: the login manager's session or the
/// session's screen saver.
class ScreenLockSource
{
public:
    virtual ~ScreenLockSource() = default;
    /// Watches for the listener, in place of any earlier watch. A source that answers now tells
    /// its state before this returns; one that appears later tells it then. Nothing polls.
    virtual void start(ScreenLockListener& listener) = 0;
    /// Ends the watch; harmless when there is none.
    virtual void stop() = 0;
};
