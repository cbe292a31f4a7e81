#pragma once

#include "core/EndSignals.h"

#include <QObject>

class QSocketNotifier;

/// SIGTERM, SIGINT and SIGHUP, and on request the other signals that would end the program on
/// the spot, brought to the main thread: the handler only writes the signal's number into a
/// pipe, and the main thread reads it when the pipe has data, so the program can end through
/// its normal close instead of dying mid-save. One per process.
class TerminationSignals : public QObject, public EndSignals
{
    Q_OBJECT
public:
    /// Main thread: nothing changes until listen().
    explicit TerminationSignals(QObject* parent = nullptr);
    /// Main thread: every signal takes its default action again.
    ~TerminationSignals() override;

    /// Main thread: from now on the signals asked for are reported, not fatal.
    void listen();
    void catchEveryEndSignal(bool caught) override;
    void ignoreSuspend(bool ignored) override;

signals:
    /// Main thread: the signal that asked the program to end.
    void terminationRequested(int signal);

private:
    /// Main thread: the pipe has data.
    void readSignals();
    /// Main thread: the handlers as asked, once listening.
    void applyHandlers();

    QSocketNotifier* m_notifier; // child
    bool m_listening = false;
    bool m_everyEndSignal = false;
    bool m_suspendIgnored = false;
};
