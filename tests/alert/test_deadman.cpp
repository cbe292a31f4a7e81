// The dead-man check on the virtual clock, with a fake monitoring service that answers when the
// test says: the pings while armed and what they say, the failure pings, and a disarm's pause.
#include "FakeAlertTransport.h"
#include "TempEnvironment.h"
#include "VirtualClock.h"
#include "alert/Deadman.h"
#include "alert/DeadmanSettings.h"
#include "settings/gRegistry.h"

#include <QTest>

namespace {
// The check's UUID, used as the last segment of the ping URLs and inside the expected pause URLs.
const QString Uuid = QStringLiteral("5a1c0f0e-3b8d-4f61-9c34-2d7e6a0b9f12");
// A successful answer, with status 200, that the fake service gives to the oldest request still
// waiting.
const AlertOutcome Up{true, 200, {}};
// A failed answer with no status and an error text; the Deadman counts it as a failed ping.
const AlertOutcome Down{false, 0, QStringLiteral("Connection refused")};
// One minute in milliseconds, the unit the virtual clock advances in.
constexpr int Minute = 60 * 1000;

// Only the URL and the key are set; every other field, the API base and the period among them,
// keeps its default.
DeadmanSettings checkAt(const QString& url, const QString& apiKey = {})
{
    DeadmanSettings settings;
    settings.url = QUrl(url);
    settings.apiKey = apiKey;
    return settings;
}

// The collaborator lambdas capture this rig, so it must stay in place while the Deadman lives; the
// Deadman is declared last and is therefore destroyed first.
struct DeadmanRig
{
    VirtualClock clock;
    FakeAlertTransport service;
    // Read through a callback each time the Deadman asks, so a test can change it between steps
    // and the next ping reports the new value.
    int alertsWaiting = 0;
    bool alertsFailing = false;
    std::unique_ptr<Deadman> deadman;

    // Without an argument this is a hosted check with no key, so a disarm can only log. The
    // detector callback always answers "Mouse Detection", which the pings report as "Mouse
    // Detection on".
    void start(DeadmanSettings settings = checkAt("https://hc-ping.com/" + Uuid))
    {
        deadman = std::make_unique<Deadman>(
            Deadman::Collaborators{clock, service, [] { return QStringList{"Mouse Detection"}; },
                                   [this] { return alertsWaiting; },
                                   [this] { return alertsFailing; }},
            std::move(settings), false);
    }
    // Events that come while disarmed, such as the alarm being stopped, must pass armed as false.
    void report(ReportEvent event, bool armed = true) { deadman->reportMessage(event, armed); }
    /// Every request so far as "path: body".
    QStringList requests() const
    {
        QStringList seen;
        for (const AlertRequest& request : service.posted)
            seen << request.url.path() + ": " + QString::fromUtf8(request.body);
        return seen;
    }
};
} // namespace

class DeadmanTest : public QObject
{
    Q_OBJECT
private slots:
    // With the default settings the period is five minutes. At 5 min − 1 ms only the arming ping
    // has gone out, and at exactly 5 min the second one goes.
    void pingsGoAtArmingAndEachPeriodSayingHowTheProgramIs()
    {
        DeadmanRig r;
        r.start();
        r.report(ReportEvent::AlarmActivated);
        QCOMPARE(
            r.requests(),
            QStringList{"/" + Uuid + ": armed; sound OK; Mouse Detection on; 0 alerts waiting"});
        QVERIFY(r.service.answer(Up));
        r.clock.advance(5 * Minute - 1);
        QCOMPARE(r.service.posted.size(), std::size_t(1));
        r.clock.advance(1);
        QCOMPARE(r.service.posted.size(), std::size_t(2));

        // A ping still under way is not joined by another: the failures are told next.
        r.clock.advance(5 * Minute);
        // The second ping is still waiting for its answer, so the period that ends here sends
        // nothing.
        QCOMPARE(r.service.posted.size(), std::size_t(2));
        QVERIFY(r.service.answer(Down));
        r.alertsWaiting = 3;
        r.clock.advance(5 * Minute);
        // Two failures are counted: the period skipped while the second ping was under way, and
        // that ping's Down answer.
        QVERIFY(r.requests().last().endsWith("; 3 alerts waiting; 2 pings failed"));
        QVERIFY(r.service.answer(Up));
        r.clock.advance(5 * Minute);
        // The Up answer clears the failure count, so the part about failed pings drops out.
        QVERIFY(r.requests().last().endsWith("; 3 alerts waiting"));
    }

    void faultsWhileArmedGoAsFailurePings()
    {
        DeadmanRig r;
        r.start();
        r.report(ReportEvent::AudioDeviceLost, false); // disarmed: the desktop's own business
        QVERIFY(r.service.posted.empty());
        r.report(ReportEvent::AlarmActivated);
        r.report(ReportEvent::AudioDeviceLost);
        // A fault goes to the check URL with "/fail" appended, at once and outside the period. Its
        // body names the fault first and then the state.
        QVERIFY(r.requests().last().startsWith(
            "/" + Uuid + "/fail: audio device lost; armed; sound device lost"));

        // Alert delivery failing is a fault after two minutes, unless it recovers first or the
        // alerts are turned off meanwhile.
        const std::size_t before = r.service.posted.size();
        r.alertsFailing = true;
        r.report(ReportEvent::AlertDeliveryFailing);
        // The delivery failure is reported, then recovers one second before the fault delay runs
        // out, so no failure ping goes.
        r.clock.advance(Deadman::AlertsFailingFaultMs - 1000);
        r.alertsFailing = false;
        r.report(ReportEvent::AlertDeliveryRestored);
        r.clock.advance(Minute);
        r.alertsFailing = true;
        r.report(ReportEvent::AlertDeliveryFailing);
        r.alertsFailing = false; // turned off: no restored line comes
        // The delay runs out, but the callback now says delivery is not failing, so no failure
        // ping goes.
        r.clock.advance(Deadman::AlertsFailingFaultMs);
        QCOMPARE(r.service.posted.size(), before);
        r.alertsFailing = true;
        r.report(ReportEvent::AlertDeliveryFailing);
        // This time delivery is still failing when the full delay has passed, so the failure ping
        // is sent.
        r.clock.advance(Deadman::AlertsFailingFaultMs);
        QVERIFY(r.requests().last().contains("/fail: alert delivery failing"));

        // A termination while armed goes out at once, with no delay.
        r.report(ReportEvent::TerminatedWhileArmed);
        QVERIFY(r.requests().last().contains("/fail: terminated while armed"));
    }

    // The pause URL is built from the check's UUID. For the hosted ping host it goes to the hosted
    // API host. A self-hosted URL keeps its scheme, host and port, and its "/ping" path is
    // replaced by the API path. An API base that is set wins, and its own path is kept. Without a
    // key, or for a slug URL, the disarm falls back to "/log" on the ping URL.
    void aDisarmPausesTheCheckOrLogsWhereItCannot_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("apiKey");
        QTest::addColumn<QString>("apiBase");
        QTest::addColumn<QString>("expected");
        QTest::newRow("hosted, with a key")
            << "https://hc-ping.com/" + Uuid << "k3y"
            << ""
            << "https://healthchecks.io/api/v3/checks/" + Uuid + "/pause";
        QTest::newRow("self-hosted, with a key")
            << "https://hc.example.org:8000/ping/" + Uuid << "k3y"
            << ""
            << "https://hc.example.org:8000/api/v3/checks/" + Uuid + "/pause";
        QTest::newRow("an API base of its own")
            << "https://hc-ping.com/" + Uuid << "k3y"
            << "https://checks.example.org/hc"
            << "https://checks.example.org/hc/api/v3/checks/" + Uuid + "/pause";
        QTest::newRow("no key") << "https://hc-ping.com/" + Uuid << ""
                                << ""
                                << "https://hc-ping.com/" + Uuid + "/log";
        QTest::newRow("a slug") << "https://hc-ping.com/pingkey/laptop"
                                << "k3y"
                                << ""
                                << "https://hc-ping.com/pingkey/laptop/log";
    }

    void aDisarmPausesTheCheckOrLogsWhereItCannot()
    {
        QFETCH(QString, url);
        QFETCH(QString, apiKey);
        QFETCH(QString, apiBase);
        QFETCH(QString, expected);
        DeadmanSettings settings = checkAt(url, apiKey);
        settings.apiBase = QUrl(apiBase);
        DeadmanRig r;
        r.start(settings);
        r.report(ReportEvent::AlarmActivated);
        QVERIFY(r.service.answer(Up));
        r.report(ReportEvent::AlarmStopped, false);
        const AlertRequest& last = r.service.posted.back();
        QCOMPARE(last.url.toString(), expected);
        // The pause, which carries the key header, is expected only for the rows with a key and a
        // UUID URL; the slug row and the no-key row are logged.
        const bool paused = !apiKey.isEmpty() && !url.endsWith("laptop");
        QCOMPARE(last.headers.contains({"X-Api-Key", apiKey.toUtf8()}), paused);
        if (!paused)
            QCOMPARE(last.body, QByteArray("disarmed"));
        r.clock.advance(60 * Minute);
        // The only requests are the arming ping and the disarm request; no periodic ping follows
        // for an hour.
        QCOMPARE(r.service.posted.size(), std::size_t(2)); // no ping after the disarm
    }

    void aPingUnderWayAtADisarmIsFollowedByThePauseAndARearmingPingsAnew()
    {
        DeadmanRig r;
        r.start(checkAt("https://hc-ping.com/" + Uuid + "/", "k3y")); // a trailing slash too
        r.report(ReportEvent::AlarmActivated);
        r.report(ReportEvent::AlarmStopped, false);
        QCOMPARE(r.service.posted.size(), std::size_t(1)); // the pause waits for the ping
        r.report(ReportEvent::AlarmActivated);             // armed again: its own ping, no pause
        QCOMPARE(r.service.posted.size(), std::size_t(2));
        QVERIFY(r.service.answer(Up));
        QVERIFY(r.service.answer(Up));
        // Both pings are answered, and no pause follows, because the Deadman was armed again
        // before the first ping was answered.
        QCOMPARE(r.service.posted.size(), std::size_t(2));
        r.report(ReportEvent::AlarmStopped, false);
        // Nothing is under way now, so the pause goes at once. The trailing slash of the check URL
        // does not change the derived API URL.
        QCOMPARE(r.service.posted.back().url.toString(),
                 "https://healthchecks.io/api/v3/checks/" + Uuid + "/pause");

        r.report(ReportEvent::AlarmActivated);
        r.report(ReportEvent::AlarmStopped, false);
        // Answers complete requests in the order they were posted, so this one ends the pause sent
        // earlier.
        QVERIFY(r.service.answer(Up)); // the pause of before
        QVERIFY(r.service.answer(Up)); // the ping: the pause follows it
        QCOMPARE(r.service.posted.back().url.path(), "/api/v3/checks/" + Uuid + "/pause");
        // The arming ping's path is "/" plus the UUID, without the trailing slash of the
        // configured URL.
        QCOMPARE(r.requests().first(), QStringLiteral("/") + Uuid +
                                           ": armed; sound OK; "
                                           "Mouse Detection on; 0 alerts waiting");
    }

    void theSettingsAreReadAsTheyMaySafelyBeUsed()
    {
        TempEnvironment env;
        SettingsStore store(env.settingsFile());
        using gRegistry::GuardKey;
        // An empty store gives a check that is not enabled and the default period.
        QVERIFY(!DeadmanSettings::read(store).enabled());
        QCOMPARE(DeadmanSettings::read(store).minutes, DeadmanSettings::DefaultMinutes);
        store.WriteSetting(GuardKey, "DeadmanUrl", "http://hc.example.org/" + Uuid);
        QVERIFY(!DeadmanSettings::read(store).enabled()); // plain http only to this computer
        store.WriteSetting(GuardKey, "DeadmanUrl", "https://hc-ping.com/" + Uuid);
        // The key holds a CR LF and a further header line; it is dropped, so the key read is
        // empty.
        store.WriteSetting(GuardKey, "DeadmanApiKey", "k3y\r\nX-Injected: 1");
        // 600 minutes is above the upper bound and is clamped to the maximum.
        store.WriteSetting(GuardKey, "DeadmanMinutes", "600");
        const DeadmanSettings read = DeadmanSettings::read(store);
        QVERIFY(read.enabled());
        QVERIFY(read.apiKey.isEmpty());
        QCOMPARE(read.minutes, DeadmanSettings::MaxMinutes);
        // With the key dropped the check can only be logged at a disarm, and the note read here
        // says the check will go down.
        QVERIFY(read.disarmNote().contains("will go down after a disarm"));
    }
};

QTEST_GUILESS_MAIN(DeadmanTest)
#include "test_deadman.moc"
