// How the program ends while a PIN or the remote alerts watch over it, on the virtual clock and
// without a widget: the report's last word, the alerts' last moment, the signals taken, and
// what a run that never reached its teardown leaves for the next start.
#include "StartedLogic.h"
#include "alarm/AlarmController.h"
#include "alert/RemoteAlerts.h"
#include "guard/ExitWatch.h"
#include "guard/GuardSettings.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

using namespace gRegistry;

namespace {
const QStringList ArmedAtStart{"Alarm Active", "ActSimToggle"};

/// Remote alerts on to a server that answers only when told.
struct AlertedLogic : StartedLogic
{
    AlertedLogic() : StartedLogic(ArmedAtStart, {}, "https://alerts.example.org/x") {}
    FakeAlertTransport& server() { return *alertTransports.back(); }
    bool posted(const QByteArray& text)
    {
        for (const AlertRequest& request : server().posted)
            if (request.body.endsWith(text))
                return true;
        return false;
    }
};

/// The watch alone, on a settings file and a report of its own.
struct WatchRig
{
    TempEnvironment env;
    VirtualClock clock;
    SettingsStore store{env.settingsFile()};
    ReportLog report{clock, env.root() + QStringLiteral("/reports/"), QStringLiteral(":")};
    FakeEndSignals signals_;
    GuardSettings settings;

    /// One run: started with the stored armed state, then the given end, or none for a kill.
    void run(bool armed, const std::function<void(ExitWatch&)>& end)
    {
        clock.advance(60000); // a line a minute apart is never taken for a repeat
        ExitWatch watch({store, report, signals_});
        watch.apply(settings);
        watch.started(armed);
        if (end) {
            end(watch);
            watch.tornDown();
        }
    }
    int told() { return report.ReportLines().filter("Restarted after an unclean stop").size(); }
};
} // namespace

class WatchedExitTest : public QObject
{
    Q_OBJECT
private slots:
    void watchingNothingTheProgramEndsAsAlwaysAndWritesNothing()
    {
        StartedLogic r(ArmedAtStart);
        QVERIFY(r.logic.parts().controller->armed());
        QVERIFY(!r.endSignals.everyEndSignal);
        QVERIFY(!r.endSignals.suspendIgnored);
        r.logic.terminationRequested();
        r.logic.actions().windowClosed();
        QCOMPARE(r.reportMessages(), (QStringList{"Simulation - Enabled", "Alarm - Activated"}));
        QVERIFY(r.store->ReadSetting(StateKey, "CleanExit").isEmpty());
    }

    void withAlertsAnArmedCloseIsToldAndTheOutboxGetsItsLastMoment()
    {
        AlertedLogic r;
        QVERIFY(r.created);
        // Armed at start without a clean-exit mark: the run before was killed.
        QCOMPARE(r.reportMessages().first(),
                 QStringLiteral("Alarm - Restarted after an unclean stop"));
        QVERIFY(r.posted(" Alarm - Restarted after an unclean stop"));
        QVERIFY(r.endSignals.everyEndSignal);
        QVERIFY(r.endSignals.suspendIgnored);
        AlarmController& alarm = *r.logic.parts().controller;
        alarm.ActActivateToggleExecute();
        QVERIFY(!r.endSignals.suspendIgnored); // disarmed, Ctrl+Z halts as ever
        alarm.ActActivateToggleExecute();
        QVERIFY(r.endSignals.suspendIgnored);

        r.logic.actions().windowClosed();
        r.logic.terminationRequested(); // a signal after the close says nothing more
        QCOMPARE(r.reportMessages().filter("while armed"),
                 QStringList{"Alarm - Closed while armed"});
        QCOMPARE(r.store->ReadSetting(StateKey, "CleanExit"), QStringLiteral("T"));
        // The sender outlives the close until the server has everything; the transport goes
        // with the sender, so what it got is read while it is there.
        bool closeDelivered = false;
        QTimer::singleShot(200, [&] {
            r.server().deliverAll();
            closeDelivered = r.posted(" Alarm - Closed while armed");
        });
        QElapsedTimer waited;
        waited.start();
        r.logic.finish();
        QVERIFY(closeDelivered);
        QVERIFY2(waited.elapsed() < ExitWatch::LastDeliveryWait.count(),
                 qPrintable(QString::number(waited.elapsed())));
        QCOMPARE(QFile(DataFolder + AlertOutboxFileName).size(), 0); // nothing left over
    }

    void aServerThatNeverAnswersHoldsTheEndNoLongerThanTheWait()
    {
        AlertedLogic r;
        r.logic.terminationRequested();
        r.logic.actions().windowClosed();
        QCOMPARE(r.reportMessages().last(), QStringLiteral("Alarm - Terminated while armed"));
        QElapsedTimer waited;
        waited.start();
        r.logic.finish();
        QVERIFY(waited.elapsed() >= ExitWatch::LastDeliveryWait.count() - 50);
        QVERIFY(waited.elapsed() < 10 * ExitWatch::LastDeliveryWait.count());
        // Nothing is lost: the outbox keeps the undelivered for the next start.
        QVERIFY(QFile(DataFolder + AlertOutboxFileName).size() > 0);
    }

    void onlyAnArmedStopWithoutTheTeardownIsToldAtTheNextStart()
    {
        WatchRig r;
        r.settings.pinHash = "a stored hash";
        r.run(true, {}); // armed with no mark left before it: told; then killed
        QCOMPARE(r.told(), 1);
        r.run(true, [](ExitWatch& watch) { watch.closed(); });
        QCOMPARE(r.told(), 2);
        r.run(true, {}); // after a clean end, this start is clean; this run is killed
        QCOMPARE(r.told(), 2);
        r.run(true, [](ExitWatch& watch) { watch.terminated(); });
        QCOMPARE(r.told(), 3);
        r.run(false, {});                                       // clean before; killed disarmed
        r.run(false, [](ExitWatch& watch) { watch.closed(); }); // disarmed: nothing to tell
        QCOMPARE(r.told(), 3);
        // Watching nothing, a run writes no mark and the next start tells nothing.
        r.settings.pinHash.clear();
        r.run(true, [](ExitWatch& watch) { watch.closed(); });
        QVERIFY(r.store.ReadSetting(StateKey, "CleanExit").isEmpty());
        r.run(true, {});
        QCOMPARE(r.told(), 3);
        QCOMPARE(r.report.ReportLines().filter("Closed while armed").size(), 1);
        QCOMPARE(r.report.ReportLines().filter("Terminated while armed").size(), 1);
    }
};

QTEST_GUILESS_MAIN(WatchedExitTest)
#include "test_watched_exit.moc"
