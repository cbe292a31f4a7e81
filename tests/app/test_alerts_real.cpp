// Remote alerts from the real program to a server of the test's own on 127.0.0.1: a click while
// armed, with a token that would inject a header, events that a killed program leaves in its
// outbox, the sound server killed, and the program's own end by a signal.
#include "ArmedProgram.h"
#include "LocalHttpServer.h"
#include "PrivateSoundServer.h"
#include "TempEnvironment.h"
#include "alert/RemoteAlerts.h"
#include "guard/Pin.h"

#include <QElapsedTimer>
#include <algorithm>
#include <csignal>

using namespace gRegistry;

namespace {
// Writes the alert address into the settings file under GuardKey. Each test calls it before its
// Program starts.
void storeAlertAddress(const QString& url)
{
    SettingsStore(SettingsFilePath()).WriteSetting(GuardKey, "AlertUrl", url);
}

// True when the body of any request received so far ends with the text. Matching on the end
// ignores whatever comes before the message text in a body. With no requests yet, it is false.
bool arrivedWith(const LocalHttpServer& server, const QByteArray& text)
{
    return std::any_of(server.requests.begin(), server.requests.end(),
                       [&](const LocalHttpServer::Request& r) { return r.body.endsWith(text); });
}

/// The alert that ends with the text came as tampering.
bool arrivedAsTampering(const LocalHttpServer& server, const QByteArray& text)
{
    return std::any_of(
        server.requests.begin(), server.requests.end(), [&](const LocalHttpServer::Request& r) {
            // The "tags" header is split on commas, so "tamper" must be one whole entry. A request
            // without the header gives an empty value and so no tag.
            return r.body.endsWith(text) && r.headers.value("tags").split(',').contains("tamper");
        });
}
} // namespace

// Each test runs the real program against a LocalHttpServer that records every request it
// receives. The tests then check bodies, headers and timing.
class AlertsRealTest : public QObject
{
    Q_OBJECT
private slots:
    // Arms with the mouse switch, then clicks three times. It measures how long each click takes
    // to reach the server as an alert, and checks that no stored token shows up as a header.
    void aClickWhileArmedReachesTheServerAtOnceAndNoTokenInjectsAHeader()
    {
        TempEnvironment env;
        LocalHttpServer server;
        // Without a listening server the stored URL would point nowhere, so the test stops here.
        QVERIFY(server.listen());
        QVERIFY(storeSettings(true, {"ActMouDetectToggle"}, 0.2));
        storeAlertAddress(server.url());
        // The token holds a CR LF followed by a header line. Written raw into a request, it would
        // end the token's header and add an "X-Injected" header of its own.
        SettingsStore(SettingsFilePath())
            .WriteSetting(GuardKey, "AlertToken", "s3cret\r\nX-Injected: 1");
        // The pointer is parked in a corner before the start, so the program does not count this
        // jump as a move.
        xdotool({"mousemove", "5", "5"});
        Program program;
        startArmed(program, "Mouse Detection - Enabled");
        QVERIFY(!QTest::currentTestFailed());
        // The arming alert has to arrive first, so that the request count taken at each click
        // excludes it.
        QVERIFY(QTest::qWaitFor([&] { return arrivedWith(server, " Alarm - Activated"); }, 5000));

        std::vector<qint64> latencies;
        for (int click = 1; click <= 3; ++click) {
            // The count is taken before the click, so the wait below succeeds only on a request
            // sent after it.
            const std::size_t before = server.requests.size();
            QElapsedTimer clock;
            clock.start();
            xdotool({"click", "1"});
            QVERIFY2(QTest::qWaitFor([&] { return server.requests.size() > before; }, 10000),
                     qPrintable(reportMessages().join(" | ")));
            // The time from the click to the request's arrival at the server.
            latencies.push_back(clock.elapsed());
            // Each click's alert is the newest request and must carry urgent priority.
            QCOMPARE(server.requests.back().headers.value("priority"), QByteArray("urgent"));
            QVERIFY(server.requests.back().body.endsWith(" Mouse detected"));
            QTest::qWait(2500); // the sound ends and the temporary mute is over
        }
        // With three clicks, the sorted middle entry is the median. For example, 300, 120 and 900
        // ms sort to 120, 300 and 900, giving a median of 300 and a max of 900.
        std::sort(latencies.begin(), latencies.end());
        qInfo("click to alert: median %lld ms (max %lld)", latencies[1], latencies.back());
        // Only the median is bound, so one slow click does not fail the test.
        QVERIFY2(latencies[1] < 2000, qPrintable(QString::number(latencies[1])));
        // The token that would have ended its header was never sent.
        for (const LocalHttpServer::Request& request : server.requests) {
            // Every request is checked, the arming alert included.
            QVERIFY(!request.headers.contains("x-injected"));
            // There is no authorization header either, so the token was left out entirely rather
            // than cleaned and sent.
            QVERIFY(!request.headers.contains("authorization"));
        }
    }

    // The server refuses connections during the first run, so the events stay in the outbox file.
    // After a kill and a restart, they must arrive once each.
    void eventsLeftInTheOutboxOfAKilledProgramArriveAfterItsRestart()
    {
        TempEnvironment env;
        LocalHttpServer server;
        // The server starts out refusing connections, as the "Connection refused" report line
        // below expects.
        QVERIFY(server.startDown());
        QVERIFY(storeSettings(true, {"ActMouDetectToggle"}, 0.2));
        storeAlertAddress(server.url());
        {
            Program program;
            program.start();
            QVERIFY(!QTest::currentTestFailed());
            QVERIFY2(waitFor(
                         [] {
                             return reportMessages().contains(
                                 "Alert delivery failing (Connection refused)");
                         },
                         10000),
                     qPrintable(reportMessages().join(" | ")));
            // A failed event was kept on disk before the kill.
            QVERIFY(QFile(DataFolder + AlertOutboxFileName).size() > 0);
            // Killing, not closing, leaves the outbox and the armed state exactly as the run left
            // them.
            program.kill();
        }
        // The server now accepts connections at the same URL that was stored earlier.
        QVERIFY(server.comeBack());
        Program again;
        again.start();
        QVERIFY(!QTest::currentTestFailed());
        // The first start's arming arrives, and so does the second's, each once.
        QVERIFY2(QTest::qWaitFor([&] { return server.requests.size() >= 2; }, 15000),
                 qPrintable(reportMessages().join(" | ")));
        // Waiting a second lets any duplicate resend arrive before the next count.
        QTest::qWait(1000);
        // Armed and killed, the first run is told of as tampering.
        QVERIFY2(QTest::qWaitFor([&] { return server.requests.size() >= 3; }, 15000),
                 qPrintable(reportMessages().join(" | ")));
        QTest::qWait(1000);
        // Exactly three requests: the first run's arming, the second run's arming and the
        // tampering notice. A resent duplicate would make four.
        QCOMPARE(server.requests.size(), std::size_t(3));
        QVERIFY(server.requests[0].body.endsWith(" Alarm - Activated"));
        // The first and third requests are different events, so their event ids must differ.
        QVERIFY(server.requests[0].headers.value("x-ostrel-event-id") !=
                server.requests[2].headers.value("x-ostrel-event-id"));
        QVERIFY(arrivedAsTampering(server, " Alarm - Restarted after an unclean stop"));
        // The report too holds the restart line only once.
        QCOMPARE(reportMessages().count("Alarm - Restarted after an unclean stop"), 1);
    }

    // Kills and restarts a private sound server while armed. Both the loss and the restoration
    // must reach the server tagged as tampering.
    void theSoundServerKilledWhileArmedReachesTheOwnerAsTampering()
    {
        TempEnvironment env;
        // A sound server of the test's own, so that killing it leaves the rig's server alone.
        PrivateSoundServer sound;
        QVERIFY(sound.start());
        LocalHttpServer server;
        QVERIFY(server.listen());
        QVERIFY(storeSettings(true, {"ActMouDetectToggle"}, 0.2));
        storeAlertAddress(server.url());
        Program program;
        startArmed(program, "Mouse Detection - Enabled");
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(QTest::qWaitFor([&] { return arrivedWith(server, " Alarm - Activated"); }, 5000));

        sound.kill();
        QVERIFY2(QTest::qWaitFor([&] { return arrivedAsTampering(server, " Audio device lost"); },
                                 15000),
                 qPrintable(reportMessages().join(" | ")));
        // The same server is started again, and the program must notice that the device is back.
        QVERIFY(sound.start());
        QVERIFY2(QTest::qWaitFor(
                     [&] { return arrivedAsTampering(server, " Audio device restored"); }, 15000),
                 qPrintable(reportMessages().join(" | ")));
    }

    // Each signal ends the armed program with a PIN stored. The tampering alert must already be at
    // the server by the time the process is gone.
    void aSignalThatEndsTheArmedProgramReachesTheOwnerBeforeItIsGone()
    {
        // Each pass has its own environment, server and program, all scoped to the loop body.
        for (const int signal : {SIGTERM, SIGUSR1}) {
            TempEnvironment env;
            LocalHttpServer server;
            QVERIFY(server.listen());
            QVERIFY(storeSettings(true, {"ActMouDetectToggle"}, 0.2));
            storeAlertAddress(server.url());
            // A PIN is stored, yet the signal still ends the program.
            SettingsStore(SettingsFilePath())
                .WriteSetting(GuardKey, "PinHash", QString::fromUtf8(Pin::hash("2468")));
            Program program;
            // A plain start: the wait for "Alarm - Activated" confirms that it armed.
            program.start();
            QVERIFY(!QTest::currentTestFailed());
            QVERIFY(
                QTest::qWaitFor([&] { return arrivedWith(server, " Alarm - Activated"); }, 10000));
            // ::kill returns 0 when the signal was delivered to the process.
            QVERIFY(::kill(pid_t(program.processId()), signal) == 0);
            // The event loop runs meanwhile, so the server can answer while the program waits.
            QVERIFY2(waitFor([&] { return !program.running(); }, 10000), "it did not end");
            // This is checked only after the process has ended, so the alert was sent before the
            // exit.
            QVERIFY2(arrivedAsTampering(server, " Alarm - Terminated while armed"),
                     qPrintable(QString::number(signal) + ": " + reportMessages().join(" | ")));
            // The program stays armed for its next start, and the end is recorded as a clean exit.
            QCOMPARE(stored("Alarm Active"), QStringLiteral("T"));
            QCOMPARE(stored("CleanExit"), QStringLiteral("T"));
        }
    }
};

// Builds main() without a GUI application. Each private slot runs as a test.
QTEST_GUILESS_MAIN(AlertsRealTest)
#include "test_alerts_real.moc"
