#pragma once

#include <chrono>

class EndSignals;
class ReportLog;
class SettingsStore;
struct GuardSettings;

/// What the owner hears of the program's end while a PIN or the remote alerts watch over it: a
/// termination or a close while armed goes to the report, every signal that would end the
/// program on the spot ends it through its close instead, a suspend is ignored while armed, and
/// a run that ended armed without its teardown is told at the next start. Watching nothing, it
/// writes nothing and leaves the signals as they are. Main thread.
class ExitWatch
{
public:
    struct Collaborators
    {
        SettingsStore& store;
        ReportLog& report;
        EndSignals& endSignals;
    };
    /// How long the outbox is given at the end to deliver what it holds.
    static constexpr std::chrono::milliseconds LastDeliveryWait{3000};

    explicit ExitWatch(Collaborators with);

    /// The protection as set now: watching while a PIN is set or the alerts are on.
    void apply(const GuardSettings& settings);
    /// At start, whether the stored state is armed: the run that stored it is told of when it
    /// left no clean-exit mark.
    void started(bool armed);
    void armedChanged(bool armed);
    /// A termination signal, or the window's close; only the first end counts.
    void terminated();
    void closed();
    /// Whether the end came while armed with the alerts on, so they get their time to go out.
    bool deliverBeforeExit() const;
    /// The teardown is done: the next start knows that this run ended cleanly.
    void tornDown();

private:
    void end(bool terminated);
    void applySuspend();

    Collaborators m_with;
    bool m_watching = false;
    bool m_alerting = false;
    bool m_armed = false;
    bool m_ended = false;
    bool m_endedArmed = false;
};
