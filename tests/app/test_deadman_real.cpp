// The real program's dead-man check against a fake Healthchecks on 127.0.0.1, with a minute
// shortened to a second: the pings while armed and their end when the program is killed, the
// pause at a disarm, and the failure ping when the sound server goes.
#include "ArmedProgram.h"
#include "LocalHttpServer.h"
#include "PrivateSoundServer.h"
#include "TempEnvironment.h"

using namespace gRegistry;

namespace {
const QString Uuid = QStringLiteral("5a1c0f0e-3b8d-4f61-9c34-2d7e6a0b9f12");
const QByteArray PingPath = "/ping/" + Uuid.toUtf8();
constexpr int MinuteMs = 1000;

/// The check pinged every minute, paused through the fake's own address with a key.
void storeCheck(const LocalHttpServer& healthchecks)
{
    SettingsStore store(SettingsFilePath());
    store.WriteSetting(GuardKey, "DeadmanUrl", healthchecks.url(QString::fromUtf8(PingPath)));
    store.WriteSetting(GuardKey, "DeadmanApiBase", healthchecks.url(QString()));
    store.WriteSetting(GuardKey, "DeadmanApiKey", "k3y");
    store.WriteSetting(GuardKey, "DeadmanMinutes", "1");
}

/// When each request to the path was answered, in ms since the epoch.
std::vector<qint64> answersTo(const LocalHttpServer& healthchecks, const QByteArray& path)
{
    std::vector<qint64> times;
    for (const LocalHttpServer::Request& request : healthchecks.requests)
        if (request.path == path && request.answeredAt > 0)
            times.push_back(request.answeredAt);
    return times;
}

const LocalHttpServer::Request* requestTo(const LocalHttpServer& healthchecks,
                                          const QByteArray& path)
{
    for (const LocalHttpServer::Request& request : healthchecks.requests)
        if (request.path == path)
            return &request;
    return nullptr;
}
} // namespace

/// The real program armed with the mouse switch and the check, once it has pinged; with a
/// sound server of its own when asked.
struct ArmedWithCheck
{
    void start(bool ownSoundServer = false)
    {
        // Made, it takes the program's sound server away from the rig's.
        if (ownSoundServer)
            QVERIFY(sound.emplace().start());
        QVERIFY(healthchecks.listen());
        QVERIFY(storeSettings(true, {"ActMouDetectToggle"}, 0.2));
        storeCheck(healthchecks);
        startArmed(program, "Mouse Detection - Enabled");
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(waitFor([&] { return !answersTo(healthchecks, PingPath).empty(); }, 5000));
    }

    TempEnvironment env;
    std::optional<PrivateSoundServer> sound;
    LocalHttpServer healthchecks;
    Program program;
};

class DeadmanRealTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qputenv("OSTREL_TEST_DEADMAN_MINUTE_MS", QByteArray::number(MinuteMs)); }

    void pingsComeEachPeriodUntilTheProgramIsKilled()
    {
        ArmedWithCheck r;
        r.start();
        QVERIFY(!QTest::currentTestFailed());
        const LocalHttpServer& healthchecks = r.healthchecks;
        QVERIFY(waitFor([&] { return answersTo(healthchecks, PingPath).size() >= 4; }, 10000));
        const std::vector<qint64> pings = answersTo(healthchecks, PingPath);
        for (std::size_t i = 1; i < pings.size(); ++i)
            QVERIFY2(pings[i] - pings[i - 1] > MinuteMs / 2 &&
                         pings[i] - pings[i - 1] < 3 * MinuteMs,
                     qPrintable(QString::number(pings[i] - pings[i - 1])));
        const LocalHttpServer::Request* first = requestTo(healthchecks, PingPath);
        QVERIFY(first->body.startsWith("armed; sound OK; Mouse Detection on"));

        r.program.kill();
        const std::size_t seen = healthchecks.requests.size();
        QTest::qWait(4 * MinuteMs);
        QCOMPARE(healthchecks.requests.size(), seen); // the gap the service alerts on
    }

    void aDisarmPausesTheCheck()
    {
        ArmedWithCheck r;
        r.start();
        QVERIFY(!QTest::currentTestFailed());
        const LocalHttpServer& healthchecks = r.healthchecks;
        r.program.click(ActivateButton);
        const QByteArray pause = "/api/v3/checks/" + Uuid.toUtf8() + "/pause";
        QVERIFY(waitFor([&] { return requestTo(healthchecks, pause) != nullptr; }, 5000));
        QCOMPARE(requestTo(healthchecks, pause)->headers.value("x-api-key"), QByteArray("k3y"));
        const std::size_t seen = answersTo(healthchecks, PingPath).size();
        QTest::qWait(3 * MinuteMs);
        QCOMPARE(answersTo(healthchecks, PingPath).size(), seen);
    }

    void theSoundServerGoneSendsAFailurePing()
    {
        ArmedWithCheck r;
        r.start(true);
        QVERIFY(!QTest::currentTestFailed());
        const LocalHttpServer& healthchecks = r.healthchecks;
        r.sound->kill();
        QVERIFY2(
            waitFor([&] { return requestTo(healthchecks, PingPath + "/fail") != nullptr; }, 15000),
            qPrintable(reportMessages().join(" | ")));
        QVERIFY(requestTo(healthchecks, PingPath + "/fail")->body.contains("audio"));
    }
};

QTEST_MAIN(DeadmanRealTest)
#include "test_deadman_real.moc"
