#pragma once

/// The signals that can end or halt the program from outside, beyond the ones it always ends
/// through its close (SIGTERM, SIGINT, SIGHUP).
class EndSignals
{
public:
    virtual ~EndSignals() = default;
    /// true: SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM and SIGPWR end the program through its close too;
    /// false: they take their default action, ending it on the spot.
    virtual void catchEveryEndSignal(bool caught) = 0;
    /// true: SIGTSTP (Ctrl+Z in a terminal) does nothing; false: it halts the program.
    virtual void ignoreSuspend(bool ignored) = 0;
};
