#pragma once

#include <memory>

/// What a lock with the login manager holds off.
enum class InhibitWhat
{
    Sleep,
    Shutdown,
    /// The manager's own handling of the lid switch: its suspend when the lid closes.
    HandleLidSwitch,
};

/// How a lock holds: a delay lets the system wait a few seconds after telling that it is about
/// to go; a block stops it altogether.
enum class InhibitMode
{
    Delay,
    Block,
};

/// A lock the login manager keeps while this lives.
class InhibitLock
{
public:
    virtual ~InhibitLock() = default;
};

/// Hears the login manager, on the main thread.
class LoginManagerListener
{
public:
    virtual ~LoginManagerListener() = default;
    /// The manager appeared or came back: the locks held with the one before went with it.
    virtual void loginManagerArrived() = 0;
    /// The system is about to suspend (true), or woke up (false).
    virtual void preparingForSleep(bool) {}
    /// The system is about to shut down (true), or the shutdown was called off (false).
    virtual void preparingForShutdown(bool) {}
};

/// The system's login manager, which suspends and shuts the machine down and honours locks
/// that hold it off.
class LoginManager
{
public:
    virtual ~LoginManager() = default;
    /// Watches for the listener, in place of any earlier watch: false when no manager answers
    /// now. Either way, on a bus that is there, the listener hears when one appears or returns.
    virtual bool start(LoginManagerListener& listener) = 0;
    /// Ends the watch; harmless when there is none.
    virtual void stop() = 0;
    /// Takes a lock; none where the manager refused it or does not answer.
    virtual std::unique_ptr<InhibitLock> inhibit(InhibitWhat what, InhibitMode mode) = 0;
    /// Whether a program other than this one holds a lock on that.
    virtual bool heldByOthers(InhibitWhat what) = 0;
};
