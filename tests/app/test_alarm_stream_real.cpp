// The alarm's own stream kept playing on its speakers while "Keep the speakers on" holds, on the
// real program against a sound server of the test's own that pactl changes as an intruder would.
#include "ArmedProgram.h"
#include "MonitorCapture.h"
#include "PrivateSoundServer.h"
#include "TempEnvironment.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <optional>

using namespace gRegistry;

namespace {
/// A sink or a playback stream as pactl lists it: its quietest channel and its mute.
struct Volume
{
    int lowest = -1;
    bool muted = false;
    bool operator==(const Volume&) const = default;
};

Volume volumeOf(const QJsonObject& entry)
{
    int lowest = -1;
    for (const QJsonValue& channel : entry["volume"].toObject()) {
        const int percent = channel["value_percent"].toString().chopped(1).toInt();
        lowest = lowest < 0 ? percent : std::min(lowest, percent);
    }
    return Volume{lowest, entry["mute"].toBool()};
}

QJsonArray listed(const PrivateSoundServer& server, const char* what)
{
    return QJsonDocument::fromJson(server.query({"-f", "json", "list", what}).toUtf8()).array();
}

/// The program's alarm stream.
struct AlarmStream
{
    QString index;
    QString sink;
    Volume volume;
    QString restoreId; // its name in the server's memory of streams
};

std::optional<AlarmStream> alarmStream(const PrivateSoundServer& server)
{
    for (const QJsonValue& input : listed(server, "sink-inputs")) {
        const QJsonObject properties = input["properties"].toObject();
        if (properties["application.name"].toString() != "Ostrel" ||
            properties["media.name"].toString() != "Alarm sounds")
            continue;
        QString sink;
        for (const QJsonValue& s : listed(server, "sinks"))
            if (s["index"].toInt() == input["sink"].toInt())
                sink = s["name"].toString();
        return AlarmStream{QString::number(input["index"].toInt()), sink,
                           volumeOf(input.toObject()),
                           properties["module-stream-restore.id"].toString()};
    }
    return std::nullopt;
}

Volume sinkVolume(const PrivateSoundServer& server, const QString& name)
{
    for (const QJsonValue& sink : listed(server, "sinks"))
        if (sink["name"].toString() == name)
            return volumeOf(sink.toObject());
    return {};
}

const Volume Full{100, false};

/// A second sink, for the alarm to be taken to.
const QStringList LoadDecoySink{"load-module", "module-null-sink", "sink_name=decoy_sink",
                                "rate=44100"};

/// The stream on the test's sink, unmuted at full volume.
bool streamHeld(const PrivateSoundServer& server)
{
    const auto stream = alarmStream(server);
    return stream && stream->sink == PrivateSoundServer::Sink && stream->volume == Full;
}

/// Milliseconds from a change by pactl until `undone` holds; -1 when it never does in 5 s.
qint64 undoneAfter(const PrivateSoundServer& server, const QStringList& change,
                   const std::function<bool()>& undone)
{
    QElapsedTimer clock;
    clock.start();
    if (!server.command(change))
        return -1;
    while (clock.elapsed() < 5000) {
        if (undone())
            return clock.elapsed();
    }
    return -1;
}

qint64 median(std::vector<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/// Whether the test's sink plays the alarm: its monitor hears more than a whisper.
bool heardOnSink(const QString& capturePath)
{
    MonitorCapture capture(capturePath);
    // A stream moved back to its sink can be silent there for a moment; on a machine starved of
    // CPU that moment was seen to last half a second, so the alarm must be heard within two.
    QTest::qWait(2000);
    const std::vector<float> heard = capture.stop();
    float peak = 0;
    for (float sample : heard)
        peak = std::max(peak, std::abs(sample));
    qInfo("peak heard on %s.monitor: %.3f", PrivateSoundServer::Sink, double(peak));
    return peak > 0.05f;
}

/// The program armed with the mouse and the speakers kept on at 100 %, with a long alarm sound
/// set off by a click; waits until its stream plays.
void soundGuardedAlarm(Program& program, const PrivateSoundServer& server)
{
    QVERIFY(storeSettings(true, {"ActMouDetectToggle"}, 60));
    {
        SettingsStore store(SettingsFilePath()); // written when it goes
        store.WriteSetting(GuardKey, "KeepSpeakersOn", "T");
        store.WriteSetting(GuardKey, "SpeakerVolume", "100");
    }
    xdotool({"mousemove", "5", "5"});
    startArmed(program, "Mouse Detection - Enabled");
    QVERIFY(!QTest::currentTestFailed());
    xdotool({"click", "1"});
    QVERIFY(reported("Mouse detected", 5000));
    QVERIFY2(waitFor([&] { return streamHeld(server); }, 5000),
             "the alarm's stream did not play on the sink, unmuted at full volume");
}

/// The test's own sound server with the guarded alarm playing on it.
struct PlayingAlarm
{
    TempEnvironment env;
    PrivateSoundServer server;
    Program program;
    QString index; ///< the alarm's stream

    /// Gives the server the commands, then starts the alarm; fails the test when the server,
    /// a command or the alarm fails.
    void start(const QList<QStringList>& serverSetup = {})
    {
        QVERIFY(server.start());
        for (const QStringList& command : serverSetup)
            QVERIFY(server.command(command));
        soundGuardedAlarm(program, server);
        if (!QTest::currentTestFailed())
            index = alarmStream(server)->index;
    }
    std::function<bool()> held() const
    {
        return [this] { return streamHeld(server); };
    }
};
} // namespace

class AlarmStreamRealTest : public QObject
{
    Q_OBJECT
private slots:
    void aMutedOrTurnedDownAlarmStreamIsUndoneAtOnce()
    {
        PlayingAlarm alarm;
        alarm.start();
        QVERIFY(!QTest::currentTestFailed());

        std::vector<qint64> muteUndone, volumeUndone;
        for (int attempt = 0; attempt < 7; ++attempt) {
            muteUndone.push_back(
                undoneAfter(alarm.server, {"set-sink-input-mute", alarm.index, "1"}, alarm.held()));
            volumeUndone.push_back(undoneAfter(
                alarm.server, {"set-sink-input-volume", alarm.index, "10%"}, alarm.held()));
        }
        QVERIFY2(std::count(muteUndone.begin(), muteUndone.end(), -1) == 0,
                 "a mute of the alarm's stream stayed");
        QVERIFY2(std::count(volumeUndone.begin(), volumeUndone.end(), -1) == 0,
                 "a lowered volume of the alarm's stream stayed");
        qInfo("alarm stream restored after: mute median %lld ms (max %lld), volume median %lld "
              "ms (max %lld)",
              median(muteUndone), *std::max_element(muteUndone.begin(), muteUndone.end()),
              median(volumeUndone), *std::max_element(volumeUndone.begin(), volumeUndone.end()));
        // A generous bound: a loaded machine and a sanitizer build are slow.
        QVERIFY(median(muteUndone) < 1000 && median(volumeUndone) < 1000);
        QCOMPARE(reportMessages().count("Alarm sound muted - restored"), 1);
        QVERIFY(heardOnSink(alarm.env.root() + "/heard.wav"));
    }

    void aBalancePushedToOneSideOfTheAlarmStreamOrTheSinkIsUndone()
    {
        PlayingAlarm alarm;
        alarm.start();
        QVERIFY(!QTest::currentTestFailed());

        // One side silenced, with the sink's average untouched: undone on the sink and the stream.
        QVERIFY2(undoneAfter(alarm.server,
                             {"set-sink-volume", PrivateSoundServer::Sink, "0%", "100%"},
                             [&] {
                                 return sinkVolume(alarm.server, PrivateSoundServer::Sink) == Full;
                             }) >= 0,
                 "the sink's balance stayed");
        QVERIFY2(undoneAfter(alarm.server, {"set-sink-input-volume", alarm.index, "0%", "100%"},
                             alarm.held()) >= 0,
                 "the stream's balance stayed");
        QCOMPARE(reportMessages().count("Alarm sound muted - restored"), 1);
        QCOMPARE(reportMessages().count("Volume lowered - restored"), 1);
    }

    void aNewDefaultSinkLeavesTheAlarmOnItsSpeakers()
    {
        PlayingAlarm alarm;
        alarm.start({LoadDecoySink, {"set-sink-volume", "decoy_sink", "20%"}});
        QVERIFY(!QTest::currentTestFailed());

        // The server takes the streams along to a new default; the alarm's is taken back.
        QVERIFY(alarm.server.command({"set-default-sink", "decoy_sink"}));
        QTest::qWait(500);
        QVERIFY2(streamHeld(alarm.server), "the alarm followed the new default sink");
        QVERIFY(heardOnSink(alarm.env.root() + "/heard.wav"));
        // The sink held is the one the alarm plays on; the new default is left as it is.
        QCOMPARE(sinkVolume(alarm.server, PrivateSoundServer::Sink), Full);
        QCOMPARE(sinkVolume(alarm.server, "decoy_sink"), (Volume{20, false}));
    }

    void aMovedAlarmStreamIsMovedBack()
    {
        PlayingAlarm alarm;
        alarm.start({LoadDecoySink});
        QVERIFY(!QTest::currentTestFailed());

        QVERIFY2(undoneAfter(alarm.server, {"move-sink-input", alarm.index, "decoy_sink"},
                             alarm.held()) >= 0,
                 "the moved alarm stayed on the other sink");
        QVERIFY(heardOnSink(alarm.env.root() + "/heard-after-move.wav"));
        QCOMPARE(reportMessages().count("Speakers changed - restored"), 1);
        QCOMPARE(sinkVolume(alarm.server, PrivateSoundServer::Sink), Full);
    }

    void aMuteTheServerRemembersForTheProgramsStreamDoesNotSilenceTheAlarm()
    {
        TempEnvironment env;
        PrivateSoundServer server("load-module module-stream-restore\n");
        QVERIFY(server.start());
        // A stream of the program's name muted: the server remembers that for the next one.
        const QString tone = env.root() + "/tone.wav";
        QVERIFY(writeTone(tone, {.seconds = 3, .leftHz = 500}));
        QProcess other;
        other.start("paplay", {"--client-name=Ostrel", tone});
        QVERIFY(other.waitForStarted(5000));
        QString remembered, index;
        QVERIFY(waitFor(
            [&] {
                for (const QJsonValue& input : listed(server, "sink-inputs"))
                    if (input["properties"]["application.name"].toString() == "Ostrel") {
                        remembered = input["properties"]["module-stream-restore.id"].toString();
                        index = QString::number(input["index"].toInt());
                    }
                return !index.isEmpty();
            },
            5000));
        QVERIFY(server.command({"set-sink-input-mute", index, "1"}));
        QVERIFY(other.waitForFinished(10000));

        Program program;
        soundGuardedAlarm(program, server);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(alarmStream(server)->restoreId, remembered);
        QVERIFY(heardOnSink(env.root() + "/heard.wav"));
    }
};

QTEST_GUILESS_MAIN(AlarmStreamRealTest)
#include "test_alarm_stream_real.moc"
