// Remote alerts on the virtual clock: the outbox, the order and the retries, the report lines of
// an outage, the heartbeat, and the two formats; a fake server answers when the test says.
#include "FakeAlertTransport.h"
#include "TempEnvironment.h"
#include "VirtualClock.h"
#include "alert/AlertKinds.h"
#include "alert/AlertMessage.h"
#include "alert/AlertSender.h"
#include "report/ReportLog.h"
#include "settings/gRegistry.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>
#include <algorithm>

namespace {
// A failure with no HTTP status (0) and an error text, which appears inside the report's failing
// line.
const AlertOutcome Down{false, 0, QStringLiteral("Connection refused")};
const AlertOutcome Delivered{true, 200, {}};

// Only the URL is set; everything else keeps the AlertSettings defaults, which the tests rely on
// as the default kinds and the ntfy format.
AlertSettings settingsTo(const QString& url)
{
    AlertSettings settings;
    settings.url = QUrl(url);
    return settings;
}

// Returns the first header with exactly that name, or an empty array when none matches, so a
// missing header and an empty one look the same.
QByteArray header(const AlertRequest& request, const QByteArray& name)
{
    for (const auto& [key, value] : request.headers)
        if (key == name)
            return value;
    return {};
}

// The id that every try of one event carries.
QByteArray idOf(const AlertRequest& request)
{
    return header(request, "X-Ostrel-Event-Id");
}

/// The event as the report and the alarm tell it, with its own words.
void reportLine(AlertSender& sender, ReportEvent event, bool armed = true)
{
    sender.reportMessage(event, ReportEventText(event), armed);
}

void accept(AlertSender& sender, ReportEvent event)
{
    sender.alarmAccepted(event, ReportEventText(event));
}

/// A sender on the virtual clock with its report and outbox in a private folder.
struct SenderRig
{
    TempEnvironment env;
    VirtualClock clock;
    FakeAlertTransport server;
    ReportLog report{clock, env.root() + QStringLiteral("/reports/"), QStringLiteral(":")};
    // The outbox path is kept so a test can write the file before start or inspect it after
    // delivery.
    QString outboxPath = env.root() + QStringLiteral("/outbox.jsonl");

    // Each call builds a fresh sender on the same clock, server, report and outbox file, which is
    // how tests resume after a sender has been destroyed; the virtual clock fills two collaborator
    // places.
    std::unique_ptr<AlertSender>
    start(AlertSettings settings = settingsTo("https://alerts.example.org/x"))
    {
        return std::make_unique<AlertSender>(
            AlertSender::Collaborators{clock, clock, server, report, QStringLiteral("desk")},
            std::move(settings), outboxPath);
    }

    // Cuts each report line up to and including its first "] ", leaving only the message text.
    QStringList messages() const
    {
        QStringList result;
        for (const QString& line : report.ReportLines())
            result << line.mid(line.indexOf(QStringLiteral("] ")) + 2);
        return result;
    }
};
} // namespace

class AlertSenderTest : public QObject
{
    Q_OBJECT
private slots:
    void anOutageDelaysEveryEventButLosesAndRepeatsNone()
    {
        SenderRig r;
        const auto sender = r.start();
        for (const ReportEvent event : {ReportEvent::MouseDetected, ReportEvent::KeyboardDetected,
                                        ReportEvent::MicrophoneMuted})
            accept(*sender, event);
        // All three events are accepted, but only the oldest is posted until the server answers.
        QCOMPARE(r.server.posted.size(), std::size_t(1)); // one at a time

        // The server is down for 30 s: tried again after 2, 4, 8 and 16 s.
        std::vector<qint64> tries{r.clock.elapsedMs()};
        QVERIFY(r.server.answer(Down));
        // Steps of 100 ms catch each retry; the try at 30000 is left unanswered so that deliverAll
        // can answer it below.
        while (r.clock.elapsedMs() < 30000) {
            r.clock.advance(100);
            if (r.server.waiting()) {
                tries.push_back(r.clock.elapsedMs());
                if (r.clock.elapsedMs() < 30000)
                    QVERIFY(r.server.answer(Down));
            }
        }
        // Waits of 2, 4, 8 and 16 s add up to tries at 2000, 6000, 14000 and 30000.
        QCOMPARE(tries, (std::vector<qint64>{0, 2000, 6000, 14000, 30000}));
        // Five failures in a row write one failing line, not five.
        QCOMPARE(r.messages().count("Alert delivery failing (Connection refused)"), 1);
        QCOMPARE(sender->outbox().events().size(), std::size_t(3));

        // The pending try and the two events behind it are answered in turn, so the last three
        // posts are the deliveries in accept order.
        QCOMPARE(r.server.deliverAll(), 3);
        QStringList details;
        QSet<QByteArray> delivered;
        for (std::size_t i = r.server.posted.size() - 3; i < r.server.posted.size(); ++i) {
            details << QString::fromUtf8(r.server.posted[i].body).section(' ', 1);
            delivered.insert(idOf(r.server.posted[i]));
        }
        QCOMPARE(details, (QStringList{"Mouse detected", "Keyboard detected", "Microphone muted"}));
        QCOMPARE(delivered.size(), 3);
        // Every try of the first event carried the same id, so a receiver can drop repeats.
        QCOMPARE(idOf(r.server.posted.front()), idOf(r.server.posted[r.server.posted.size() - 3]));
        // Recovery is reported once, and the outbox empties.
        QCOMPARE(r.messages().count("Alert delivery restored"), 1);
        QVERIFY(sender->outbox().empty());

        // The wait starts again from 2 s after a recovery.
        accept(*sender, ReportEvent::MouseDetected);
        QVERIFY(r.server.answer(Down));
        r.clock.advance(1999);
        // No try has gone 1999 ms after this failure; one goes at exactly 2000.
        QCOMPARE(r.server.waiting(), std::size_t(0));
        r.clock.advance(1);
        QCOMPARE(r.server.waiting(), std::size_t(1));
    }

    void anEventTheServerRefusesIsDroppedAndTheOthersArriveOnceInOrder()
    {
        SenderRig r;
        const auto sender = r.start();
        for (const ReportEvent event : {ReportEvent::MouseDetected, ReportEvent::KeyboardDetected,
                                        ReportEvent::MicrophoneMuted})
            accept(*sender, event);
        // HTTP 400 ends the event: it is reported as refused and dropped rather than tried again.
        QVERIFY(r.server.answer(AlertOutcome{false, 400, {}}));
        QCOMPARE(r.messages(), QStringList{"Alert refused by the server (HTTP 400)"});
        QCOMPARE(r.server.deliverAll(), 2); // at once, with no wait
        QStringList details;
        // The refused post is counted as well, so the order check covers all three events.
        for (const AlertRequest& post : r.server.posted)
            details << QString::fromUtf8(post.body).section(' ', 1);
        QCOMPARE(details, (QStringList{"Mouse detected", "Keyboard detected", "Microphone muted"}));
        QVERIFY(sender->outbox().empty());
    }

    void whatMayPassIsTriedAgain_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("retryAfterMs");
        QTest::addColumn<int>("waitMs");
        // Each row gives the failure status, the Retry-After the server sent, and the wait the
        // sender must keep; where Retry-After is 0 the wait is FirstRetryMs.
        QTest::newRow("a wrong token (401)") << 401 << 0 << AlertSender::FirstRetryMs;
        QTest::newRow("forbidden (403)") << 403 << 0 << AlertSender::FirstRetryMs;
        QTest::newRow("timeout (408)") << 408 << 0 << AlertSender::FirstRetryMs;
        QTest::newRow("too many (429), Retry-After 60 s") << 429 << 60000 << 60000;
        QTest::newRow("server error (503)") << 503 << 0 << AlertSender::FirstRetryMs;
    }

    void whatMayPassIsTriedAgain()
    {
        QFETCH(int, status);
        QFETCH(int, retryAfterMs);
        QFETCH(int, waitMs);
        SenderRig r;
        const auto sender = r.start();
        accept(*sender, ReportEvent::MouseDetected);
        AlertOutcome outcome{false, status, {}};
        outcome.retryAfterMs = retryAfterMs;
        QVERIFY(r.server.answer(outcome));
        // One millisecond short of the wait nothing has been retried, and at the wait exactly one
        // try goes; the event stays queued and one failing line names the status.
        r.clock.advance(waitMs - 1);
        QCOMPARE(r.server.waiting(), std::size_t(0));
        r.clock.advance(1);
        QCOMPARE(r.server.waiting(), std::size_t(1));
        QCOMPARE(sender->outbox().events().size(), std::size_t(1));
        QCOMPARE(r.messages().count(
                     QStringLiteral("Alert delivery failing (HTTP status %1)").arg(status)),
                 1);
    }

    void aTriggerEndsALongWaitAndTheNextFailureWaitsOn()
    {
        SenderRig r;
        const auto sender = r.start();
        reportLine(*sender, ReportEvent::AlarmActivated);
        // Down long enough that the next try is five minutes away.
        while (true) {
            QVERIFY(r.server.answer(Down));
            const qint64 from = r.clock.elapsedMs();
            while (!r.server.waiting())
                r.clock.advance(1000);
            // Each round answers Down and steps in whole seconds until the next try; the rounds
            // stop once a wait has grown to LastRetryMs.
            if (r.clock.elapsedMs() - from == AlertSender::LastRetryMs)
                break;
        }
        // This failure starts another LastRetryMs wait, of which only 10 s pass before the
        // trigger.
        QVERIFY(r.server.answer(Down));
        r.clock.advance(10000);
        // The accepted trigger sends at once instead of waiting out the rest, but the oldest
        // event, the arming line, is the one posted.
        accept(*sender, ReportEvent::MouseDetected);
        QCOMPARE(r.server.waiting(), std::size_t(1));
        QVERIFY(r.server.posted.back().body.endsWith("Alarm - Activated")); // oldest first
        QVERIFY(r.server.answer(Down));
        // Once that try fails, the wait is LastRetryMs again rather than falling back to
        // FirstRetryMs.
        r.clock.advance(AlertSender::LastRetryMs - 1);
        QCOMPARE(r.server.waiting(), std::size_t(0));
        r.clock.advance(1);
        // The arming line and then the trigger both go.
        QCOMPARE(r.server.deliverAll(), 2);
    }

    void anOutageGoingOnIsToldAgainInTheArmedPeriodsReport()
    {
        SenderRig r;
        const auto sender = r.start();
        // Every report line is passed to the sender as armed.
        r.report.onMessage([&](ReportEvent event, const QString& text) {
            sender->reportMessage(event, text, true);
        });
        accept(*sender, ReportEvent::MouseDetected);
        QVERIFY(r.server.answer(Down));
        r.report.clear(); // the arming
        r.report.AddToReport(ReportEvent::AlarmActivated);
        // Beginning an armed period while delivery is still failing writes the failing line again,
        // after the arming line.
        sender->armedPeriodBegan();
        QCOMPARE(r.messages(),
                 (QStringList{"Alarm - Activated", "Alert delivery failing (Connection refused)"}));
    }

    void valuesReadFromTheOutboxAreChecked()
    {
        SenderRig r;
        QFile file(r.outboxPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray longDetail(5000, 'x');
        // The dropped count is far above Capacity, the kind "evil" is not a known kind, and the
        // detail runs to 5000 characters.
        file.write("{\"dropped\":2147483647}\n"
                   "{\"id\":\"a\",\"kind\":\"evil\",\"time\":\"2026-12-09T21:05:03.000Z\","
                   "\"detail\":\"x\"}\n"
                   "{\"id\":\"b\",\"kind\":\"trigger\",\"time\":\"2026-12-09T21:05:03.000Z\","
                   "\"detail\":\"" +
                   longDetail + "\"}\n");
        file.close();
        const auto sender = r.start();
        // On reading, dropped is clamped to Capacity, the unknown kind is skipped and the long
        // detail is cut to MaxDetailChars.
        QCOMPARE(sender->outbox().dropped(), int(Outbox::Capacity));
        QCOMPARE(sender->outbox().events().size(), std::size_t(1));
        QCOMPARE(sender->outbox().events().front().detail.size(), Outbox::MaxDetailChars);
    }

    void aTokenOrAddressWithAControlCharacterIsRefusedWhenRead()
    {
        TempEnvironment env;
        SettingsStore store(env.settingsFile());
        // The values are written to a settings file and read back through AlertSettings::read.
        store.WriteSetting(gRegistry::GuardKey, "AlertUrl", "https://ntfy.example.org/t");
        store.WriteSetting(gRegistry::GuardKey, "AlertToken", "s3cret\r\nX-Injected: 1");
        AlertSettings read = AlertSettings::read(store);
        // A token containing CR LF is read as empty while alerts stay enabled; a URL containing a
        // line feed disables alerts.
        QVERIFY(read.enabled());
        QVERIFY(read.token.isEmpty());
        store.WriteSetting(gRegistry::GuardKey, "AlertUrl", "https://ntfy.example.org/t\nX: 1");
        QVERIFY(!AlertSettings::read(store).enabled());
    }

    void theWaitStopsDoublingAtFiveMinutes()
    {
        SenderRig r;
        const auto sender = r.start();
        accept(*sender, ReportEvent::MouseDetected);
        qint64 last = 0;
        // Twelve failures in a row; only the last wait is kept, and it must equal LastRetryMs,
        // showing that the doubling has stopped there.
        for (int attempt = 0; attempt < 12; ++attempt) {
            QVERIFY(r.server.answer(Down));
            const qint64 from = r.clock.elapsedMs();
            while (!r.server.waiting())
                r.clock.advance(1000);
            last = r.clock.elapsedMs() - from;
        }
        QCOMPARE(last, qint64(AlertSender::LastRetryMs));
    }

    void theOutboxOutlivesTheSenderAndADamagedFileIsReadAsFarAsItGoes()
    {
        SenderRig r;
        {
            // The sender lives only in this block, and its outbox file remains for the next one.
            const auto sender = r.start();
            accept(*sender, ReportEvent::MouseDetected);
            // AlarmStopped waits in the outbox behind the trigger, whose try is never answered.
            reportLine(*sender, ReportEvent::AlarmStopped);
            reportLine(*sender, ReportEvent::AudioDeviceLost, false); // disarmed: not an alert
        }
        // Posts so far: the trigger's single unanswered try.
        const std::vector<AlertRequest> before = r.server.posted;
        QFile file(r.outboxPath);
        QVERIFY(file.open(QIODevice::Append));
        // Appended: a line that is not JSON, an object with only an id, bytes that are not UTF-8,
        // and a record cut off with no newline; none of them becomes an event.
        file.write("not json at all\n{\"id\":\"x\"}\n\xff\xfe\n{\"id\":\"cut\",\"kind\":\"trig");
        file.close();

        const auto resumed = r.start();
        // Only the two events the first sender queued are read back.
        QCOMPARE(resumed->outbox().events().size(), std::size_t(2));
        QCOMPARE(r.server.deliverAll(), 2);
        const std::vector<AlertRequest> after(r.server.posted.end() - 2, r.server.posted.end());
        // The resumed trigger keeps its id, so a receiver can match it to the earlier unanswered
        // try.
        QCOMPARE(idOf(after[0]), idOf(before[0]));
        QVERIFY(after[1].body.endsWith("Alarm - Stoped"));
        QVERIFY(resumed->outbox().empty());
        // After delivery the outbox file holds nothing.
        QVERIFY(QFile(r.outboxPath).size() == 0);
    }

    void aFullOutboxDropsTheOldestAndTheNextAlertSaysHowMany()
    {
        SenderRig r;
        const auto sender = r.start();
        // Triggers 0 to Capacity + 4 are accepted; Trigger 0 has already been posted when the rest
        // arrive.
        for (std::size_t i = 0; i < Outbox::Capacity + 5; ++i)
            sender->alarmAccepted(ReportEvent::MouseDetected, QStringLiteral("Trigger %1").arg(i));
        // The five oldest, including Trigger 0 that is under way, are pushed out, so Trigger 5 is
        // the oldest event kept.
        QCOMPARE(sender->outbox().events().size(), Outbox::Capacity);
        QCOMPARE(sender->outbox().dropped(), 5);
        // The first, pushed out while under way, arrives: no event kept leaves for it, and it is
        // no longer lost; the next one under way tells of the others.
        QVERIFY(r.server.answer(Delivered));
        // Trigger 0 was not among the kept events, so none leaves when it arrives; the dropped
        // count falls from 5 to 4.
        QCOMPARE(sender->outbox().events().size(), Outbox::Capacity);
        QCOMPARE(sender->outbox().dropped(), 4);
        QVERIFY(r.server.posted.back().body.endsWith(
            "Trigger 5 (4 earlier alerts were dropped unsent)"));
        // Once the post carrying the note is delivered, the count returns to 0 and Trigger 6 goes
        // without a note.
        QVERIFY(r.server.answer(Delivered));
        QCOMPARE(sender->outbox().dropped(), 0);
        QVERIFY(r.server.posted.back().body.endsWith("Trigger 6"));
    }

    void onlyTheChosenKindsGoAndTheHeartbeatFollowsTheArmedPeriod()
    {
        SenderRig r;
        AlertSettings settings = settingsTo("https://alerts.example.org/x");
        // Only trigger and tamper kinds may go, and a heartbeat is sent every 5 minutes.
        settings.events = {AlertKind::Trigger, AlertKind::Tamper};
        settings.heartbeatMinutes = 5;
        const auto sender = r.start(settings);
        // The arming line and both PIN events are of kinds not chosen, so nothing is posted.
        reportLine(*sender, ReportEvent::AlarmActivated);
        reportLine(*sender, ReportEvent::WrongPinEntered);
        accept(*sender, ReportEvent::WrongPinDisarmAttempt);
        QVERIFY(r.server.posted.empty());
        // The restored mute is posted, so its kind is one of the two chosen.
        reportLine(*sender, ReportEvent::SpeakersMutedRestored);
        QCOMPARE(r.server.deliverAll(), 1);

        // The first heartbeat comes exactly 5 minutes in.
        r.clock.advance(5 * 60 * 1000 - 1);
        QCOMPARE(r.server.waiting(), std::size_t(0));
        r.clock.advance(1);
        QCOMPARE(r.server.deliverAll(), 1);
        QCOMPARE(header(r.server.posted.back(), "Title"), QByteArray("Ostrel: heartbeat"));
        // Heartbeats then follow every 5 minutes.
        r.clock.advance(5 * 60 * 1000);
        QCOMPARE(r.server.deliverAll(), 1);

        // Stopping the alarm ends the heartbeats: an hour passes with nothing to send.
        reportLine(*sender, ReportEvent::AlarmStopped);
        r.clock.advance(60 * 60 * 1000);
        QCOMPARE(r.server.waiting(), std::size_t(0));
    }

    void aDarkServerGetsOneWaitingHeartbeatAndRepeatedWrongPinsEachGo()
    {
        SenderRig r;
        AlertSettings settings = settingsTo("https://alerts.example.org/x");
        settings.heartbeatMinutes = 1;
        const auto sender = r.start(settings);
        r.report.onMessage([&](ReportEvent event, const QString& text) {
            sender->reportMessage(event, text, true);
        });
        r.report.AddToReport(ReportEvent::AlarmActivated);
        // answer(Down) is true while a post waits, so every try fails and the loop runs at least
        // ten minutes, ten heartbeat periods.
        while (r.server.answer(Down) || r.clock.elapsedMs() < 10 * 60 * 1000)
            r.clock.advance(1000);
        const auto& waiting = sender->outbox().events();
        // Ten missed heartbeats leave only one heartbeat waiting in the outbox.
        QCOMPARE(std::count_if(waiting.begin(), waiting.end(),
                               [](const AlertEvent& e) { return e.kind == AlertKind::Heartbeat; }),
                 1);

        // The report shows a repeat within its minute once; the owner hears of each.
        r.report.AddToReport(ReportEvent::WrongPinEntered);
        r.report.AddToReport(ReportEvent::WrongPinEntered);
        QCOMPARE(r.messages().count("Wrong PIN entered"), 1);
        // Both wrong PINs reach the outbox as Pin events, even though the report shows one line.
        QCOMPARE(std::count_if(waiting.begin(), waiting.end(),
                               [](const AlertEvent& e) { return e.kind == AlertKind::Pin; }),
                 2);
    }

    void aSimulatedAlarmGoesOnlyWhenChosenAtLowPriorityUnderItsName()
    {
        SenderRig r;
        {
            const auto sender = r.start(); // the default kinds
            accept(*sender, ReportEvent::AlarmSimulated);
            // Simulation is not among the default kinds.
            QVERIFY(r.server.posted.empty());
        }
        AlertSettings settings = settingsTo("https://alerts.example.org/x");
        // With Simulation chosen the event goes, at low priority and titled with the event's name.
        settings.events << AlertKind::Simulation;
        const auto sender = r.start(settings);
        accept(*sender, ReportEvent::AlarmSimulated);
        QCOMPARE(r.server.deliverAll(), 1);
        QCOMPARE(header(r.server.posted.back(), "Priority"), QByteArray("low"));
        QCOMPARE(header(r.server.posted.back(), "Title"), QByteArray("Ostrel: Alarm simulated"));
    }

    void theKindsOfTheReportsWords()
    {
        // Arming is an alert kind even when the flag says disarmed.
        QCOMPARE(AlertKindOfReportMessage(ReportEvent::AlarmActivated, false), AlertKind::Arming);
        QCOMPARE(AlertKindOfReportMessage(ReportEvent::WrongPinEntered, true), AlertKind::Pin);
        QCOMPARE(AlertKindOfReportMessage(ReportEvent::TerminatedWhileArmed, true),
                 AlertKind::Tamper);
        // The sound server is the intruder's only while armed.
        for (const ReportEvent event :
             {ReportEvent::AudioDeviceLost, ReportEvent::AudioDeviceRestored}) {
            QCOMPARE(AlertKindOfReportMessage(event, true), AlertKind::Tamper);
            QVERIFY(AlertKindOfReportMessage(event, false).isEmpty());
        }
        // A trigger's line goes as the accepted trigger, not twice.
        QVERIFY(AlertKindOfReportMessage(ReportEvent::MouseDetected, true).isEmpty());
        QCOMPARE(AlertKindOfTrigger(ReportEvent::MouseDetected), AlertKind::Trigger);
        QCOMPARE(AlertKindOfTrigger(ReportEvent::MicrophoneMuted), AlertKind::Tamper);
        QCOMPARE(AlertKindOfTrigger(ReportEvent::WrongPinDisarmAttempt), AlertKind::Pin);
    }

    void bothFormatsCarryTheEventTheIdAndTheTokenAndTheHostOnlyWhenAllowed()
    {
        // An event at a fixed UTC time, so both bodies can be compared byte for byte.
        AlertEvent event{QStringLiteral("5f0c"), AlertKind::Trigger,
                         QDateTime(QDate(2026, 12, 9), QTime(21, 5, 3), Qt::UTC),
                         QStringLiteral("Mouse detected")};
        AlertSettings settings = settingsTo("https://alerts.example.org/x");
        settings.token = QStringLiteral("s3cret");

        // The last argument is the dropped count to mention; 0 adds nothing to the detail.
        const AlertRequest ntfy = AlertMessage(event, settings, QStringLiteral("desk"), 0);
        QCOMPARE(ntfy.url, settings.url);
        QCOMPARE(header(ntfy, "Authorization"), QByteArray("Bearer s3cret"));
        QCOMPARE(header(ntfy, "X-Ostrel-Event-Id"), QByteArray("5f0c"));
        QCOMPARE(header(ntfy, "Title"), QByteArray("Ostrel: trigger"));
        QCOMPARE(header(ntfy, "Priority"), QByteArray("urgent"));
        QVERIFY(!header(ntfy, "Tags").isEmpty());
        // The ntfy body is the UTC time to the second, then the detail.
        QCOMPARE(ntfy.body, QByteArray("2026-12-09T21:05:03Z Mouse detected"));

        // JSON format, host allowed, no token: no Authorization header is sent, and the dropped
        // count 2 is added to the detail.
        settings.format = AlertSettings::Format::Json;
        settings.sendHost = true;
        settings.token.clear();
        const AlertRequest json =
            AlertMessage(event, settings, QStringLiteral("Schreibtisch-ä"), 2);
        QVERIFY(header(json, "Authorization").isEmpty());
        QCOMPARE(header(json, "Content-Type"), QByteArray("application/json"));
        const QJsonObject object = QJsonDocument::fromJson(json.body).object();
        QCOMPARE(object.value("event").toString(), AlertKind::Trigger);
        // The JSON time keeps milliseconds, unlike the ntfy body.
        QCOMPARE(object.value("time").toString(), QStringLiteral("2026-12-09T21:05:03.000Z"));
        QCOMPARE(object.value("host").toString(), QStringLiteral("Schreibtisch-ä"));
        QCOMPARE(object.value("detail").toString(),
                 QStringLiteral("Mouse detected (2 earlier alerts were dropped unsent)"));
        QCOMPARE(object.value("id").toString(), QStringLiteral("5f0c"));

        // A host name that is not plain ASCII reaches ntfy's title encoded.
        settings.format = AlertSettings::Format::Ntfy;
        const QByteArray title =
            header(AlertMessage(event, settings, QStringLiteral("Schreibtisch-ä"), 0), "Title");
        // The prefix marks a MIME encoded word in UTF-8 and Base64, which keeps the header ASCII.
        QVERIFY2(title.startsWith("=?UTF-8?B?"), title.constData());
        // Without sendHost the title is the kind alone.
        settings.sendHost = false;
        QCOMPARE(header(AlertMessage(event, settings, QStringLiteral("desk"), 0), "Title"),
                 QByteArray("Ostrel: trigger"));
        // An event with a name is titled with it, and the host is named where it is sent.
        event.name = QStringLiteral("Mouse detected");
        settings.sendHost = true;
        QCOMPARE(header(AlertMessage(event, settings, QStringLiteral("desk"), 0), "Title"),
                 QByteArray("Ostrel: Mouse detected on desk"));
        QCOMPARE(header(AlertMessage(event, settings, QStringLiteral("desk"), 0), "Tags"),
                 QByteArray("rotating_light,trigger"));
    }

    void onlyHttpsOrLoopbackHttpMayTakeAlerts()
    {
        for (const char* good : {"https://ntfy.example.org/t", "http://127.0.0.1:8080/a",
                                 "http://localhost/a", "http://[::1]:9/a"})
            QVERIFY2(AcceptsAlerts(QUrl(QString::fromLatin1(good))), good);
        // Refused: plain http to other hosts, names that only begin or end like a loopback
        // address, another scheme, a URL with no host, text that is not a URL, and an octet over
        // 255.
        for (const char* bad :
             {"http://example.org/a", "http://127.example.org/", "ftp://127.0.0.1/", "https://",
              "not a url", "http://10.0.0.1/", "http://127.attacker.example.com/",
              "http://127.0.0.1.example.org/", "http://127.0.0.256/"})
            QVERIFY2(!AcceptsAlerts(QUrl(QString::fromLatin1(bad))), bad);
    }
};

QTEST_GUILESS_MAIN(AlertSenderTest)
#include "test_alert_sender.moc"
