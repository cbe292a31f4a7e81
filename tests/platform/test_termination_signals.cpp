// The signals that ask a program to end arrive on the main thread instead of ending it: three
// always, the other fatal ones and the terminal's suspend when asked for.
#include "platform/desktop/TerminationSignals.h"

#include <QSignalSpy>
#include <QTest>
#include <csignal>

namespace {
bool takesDefaultAction(int signal)
{
    struct sigaction current
    {
    };
    sigaction(signal, nullptr, &current);
    return current.sa_handler == SIG_DFL;
}

bool ignored(int signal)
{
    struct sigaction current
    {
    };
    sigaction(signal, nullptr, &current);
    return current.sa_handler == SIG_IGN;
}
} // namespace

class TerminationSignalsTest : public QObject
{
    Q_OBJECT
private slots:
    void eachSignalIsReportedInOrderAndTheProcessLivesOn()
    {
        {
            TerminationSignals termination;
            termination.listen();
            QSignalSpy requested(&termination, &TerminationSignals::terminationRequested);
            for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGTERM})
                QVERIFY(::raise(signal) == 0);
            // Raised signals are handled at once; their report waits for the event loop.
            QCOMPARE(requested.size(), 0);
            QTRY_COMPARE(requested.size(), 4);
            QCOMPARE(requested.at(0).at(0).toInt(), SIGTERM);
            QCOMPARE(requested.at(1).at(0).toInt(), SIGHUP);
            QCOMPARE(requested.at(2).at(0).toInt(), SIGINT);
            QCOMPARE(requested.at(3).at(0).toInt(), SIGTERM);
            QVERIFY(!takesDefaultAction(SIGTERM));
        }
        for (int signal : {SIGTERM, SIGINT, SIGHUP})
            QVERIFY(takesDefaultAction(signal));
    }

    void theOtherFatalSignalsAndTheSuspendOnlyWhenAsked()
    {
        const std::initializer_list<int> others{SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPWR};
        {
            TerminationSignals termination;
            // Asked before listening, it takes effect with the listening.
            termination.catchEveryEndSignal(true);
            QVERIFY(takesDefaultAction(SIGUSR1));
            termination.listen();
            QSignalSpy requested(&termination, &TerminationSignals::terminationRequested);
            for (int signal : others)
                QVERIFY(::raise(signal) == 0);
            QTRY_COMPARE(requested.size(), int(others.size()));
            QCOMPARE(requested.at(1).at(0).toInt(), SIGUSR1);

            termination.ignoreSuspend(true);
            QVERIFY(::raise(SIGTSTP) == 0); // would halt this test
            QVERIFY(ignored(SIGTSTP));
            termination.ignoreSuspend(false);
            QVERIFY(takesDefaultAction(SIGTSTP));

            termination.catchEveryEndSignal(false);
            for (int signal : others)
                QVERIFY(takesDefaultAction(signal));
            QVERIFY(!takesDefaultAction(SIGTERM));
            termination.catchEveryEndSignal(true);
            termination.ignoreSuspend(true);
        }
        for (int signal : others)
            QVERIFY(takesDefaultAction(signal));
        QVERIFY(takesDefaultAction(SIGTSTP));
    }
};

QTEST_GUILESS_MAIN(TerminationSignalsTest)
#include "test_termination_signals.moc"
