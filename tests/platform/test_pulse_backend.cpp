// The sound server engine's own promises, on a private PulseAudio daemon that each test may
// kill and start again: streams only while needed, a server that comes and goes, defaults
// that move, and the speakers' state.
#include "FakeTunables.h"
#include "MonitorCapture.h"
#include "PrivateSoundServer.h"
#include "SoundFiles.h"
#include "audio/AlarmSoundPlayer.h"
#include "core/Random.h"
#include "platform/audio/AudioBackendChoice.h"
#include "platform/audio/MicrophoneSources.h"
#include "platform/audio/portaudio/PortAudioBackend.h"
#include "platform/audio/pulse/PulseBackend.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <pulse/def.h>

namespace {
constexpr int Rate = 44100;

class CountingListener : public AudioDeviceListener
{
public:
    void audioDeviceLost() override { ++lost; }
    void audioDeviceRestored() override { ++restored; }
    int lost = 0;
    int restored = 0;
};

/// How many streams of ours the server holds: "sink-inputs" or "source-outputs".
int streamsOnServer(const PrivateSoundServer& server, const char* kind)
{
    const QString list = server.query({"list", "short", kind});
    return list.isEmpty() ? 0 : int(list.split('\n').size());
}

/// The loudest level word's louder side among the reports since the last call.
class LevelProbe
{
public:
    AudioBackend::LevelCallback callback()
    {
        return [this](AudioHandle, std::uint32_t level) {
            // The level word carries two 16-bit halves, and only the larger one counts. For
            // example, 0x00300050 gives max(0x50, 0x30) = 80.
            const std::uint32_t louder = std::max(level & 0xFFFF, level >> 16);
            std::uint32_t seen = m_loudest.load();
            // When compare_exchange_weak fails, it reloads `seen` with the stored value. The loop
            // therefore ends once the stored value is already at least `louder` or the swap
            // succeeds, so the maximum holds across threads.
            while (louder > seen && !m_loudest.compare_exchange_weak(seen, louder)) {
            }
            // Every report is counted, silent ones included. Tests use this count to see that a
            // recording is delivering at all.
            m_reports.fetch_add(1);
        };
    }
    // Resetting to zero makes each call cover only the reports since the previous call. Tests
    // clear stale loudness this way before playing.
    std::uint32_t takeLoudest() { return m_loudest.exchange(0); }
    int reports() const { return m_reports.load(); }

private:
    // This is written by the callback on the engine's thread and read by the test thread, which is
    // why it is atomic.
    std::atomic<std::uint32_t> m_loudest{0};
    std::atomic<int> m_reports{0};
};
} // namespace

class PulseBackendTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Tunables and random source are handed to every AlarmSoundPlayer the tests build.
    FakeTunables m_tunables;
    // A fixed seed makes the players' random choices the same on every run.
    SeededRandom m_random{5};

    /// A started engine on the private server.
    std::unique_ptr<PulseBackend> startedEngine()
    {
        // Connection, recording and output are set up in this order, and all three must succeed.
        auto audio = std::make_unique<PulseBackend>();
        if (!audio->connect() || !audio->initRecording() || !audio->initOutput(Rate))
            return nullptr;
        return audio;
    }

    /// A 1 kHz tone at half of full scale.
    QString tone(const QString& name, double seconds)
    {
        // The file lives in the temporary directory, so it is removed with the test object.
        const QString path = m_dir.filePath(name);
        writeTone(path, {.seconds = seconds, .leftHz = 1000, .amplitude = 0.5, .channels = 2});
        return path;
    }

    /// Plays the file through the engine and tells the peak the sink's monitor heard: nothing
    /// else plays on the private server.
    float heardWhenPlayed(AudioBackend& audio, const QString& path)
    {
        // The player borrows the engine, tunables and random source, and it ends with this call.
        AlarmSoundPlayer player(audio, m_tunables, m_random);
        // Capture starts before the sound so that the sound's opening is heard too.
        MonitorCapture capture(m_dir.filePath("heard.wav"));
        player.PlayHow(0, PanCentre, path);
        // The wait is capped at five seconds, so a sound that never ends cannot stall the test.
        QDeadlineTimer deadline(5000);
        while (player.IsPlaying() && !deadline.hasExpired())
            QTest::qWait(20);
        // Stopping the capture yields the recording whose peak is measured.
        return peak(capture.stop());
    }

private slots:
    void init()
    {
        // init runs before each test. With no random alteration and full alarm volume, the peaks
        // heard can be compared with fixed thresholds.
        m_tunables.set(Tunable::trkRandomAlteration, 0);
        m_tunables.set(Tunable::trkAlarmVolume, 100);
    }

    void microphonesAreKnownByPortFormOrName()
    {
        // The last field marks a monitor. Here the source is an internal input with no port type
        // and no monitor flag, which alone is not a microphone.
        SourceTraits analog{
            "alsa_input.pci.analog-stereo", "Built-in Audio", "internal", {}, false};
        QVERIFY(!IsMicrophoneSource(analog));
        // A microphone port type is enough on its own.
        analog.activePortType = PA_DEVICE_PORT_TYPE_MIC;
        QVERIFY(IsMicrophoneSource(analog));
        // A line port is not a microphone.
        analog.activePortType = PA_DEVICE_PORT_TYPE_LINE;
        QVERIFY(!IsMicrophoneSource(analog));
        // No port type is given here, so the source is known by the third field alone.
        QVERIFY(IsMicrophoneSource({"usb.cam", "HD Webcam", "webcam", {}, false}));
        QVERIFY(
            IsMicrophoneSource({"alsa_input.usb-Blue_Microphones_Yeti", "Yeti", "", {}, false}));
        QVERIFY(IsMicrophoneSource({"bluez_input.headset", "Desk mic", "", {}, false}));
        // A name ending in ".monitor" is not a microphone.
        QVERIFY(!IsMicrophoneSource({"dynamic_range.monitor", "Dynamic", "", {}, false}));
        // A monitor hears the speakers, whatever it is called.
        QVERIFY(!IsMicrophoneSource(
            {"mic_sink.monitor", "Monitor of Mic", "microphone", PA_DEVICE_PORT_TYPE_MIC, true}));
    }

    void withoutAServerTheChoiceFallsBackToPortAudioInTime()
    {
        // The old value is kept so it can be put back right after the choice is made.
        const QByteArray previous = qgetenv("PULSE_SERVER");
        // This points the client at a socket path in the temporary directory where no server
        // listens.
        qputenv("PULSE_SERVER", "unix:" + m_dir.filePath("nobody-here").toUtf8());
        QElapsedTimer took;
        took.start();
        const std::unique_ptr<AudioBackend> chosen = OpenAudioBackend();
        // This is restored before any QVERIFY, so a failure cannot leave the variable changed for
        // later tests.
        qputenv("PULSE_SERVER", previous);
        QVERIFY(dynamic_cast<PortAudioBackend*>(chosen.get()));
        // Finishing under PulseBackend::ConnectTimeout shows the fallback did not wait out the
        // whole timeout.
        QVERIFY2(took.elapsed() < PulseBackend::ConnectTimeout.count(),
                 qPrintable(QString::number(took.elapsed())));
    }

    void thePlaybackStreamLivesOnlyWhileASoundPlays()
    {
        PrivateSoundServer server;
        QVERIFY(server.start());
        const auto audio = startedEngine();
        QVERIFY(audio);
        // Connecting and initialising output opens no stream on the server.
        QCOMPARE(streamsOnServer(server, "sink-inputs"), 0);

        AlarmSoundPlayer player(*audio, m_tunables, m_random);
        player.PlayHow(0, PanCentre, tone("short.wav", 0.3));
        QVERIFY(player.IsPlaying());
        // The engine reports playback open at once, while the server's sink input may appear
        // later, hence the QTRY that follows.
        QVERIFY(audio->playbackOpen());
        QTRY_COMPARE(streamsOnServer(server, "sink-inputs"), 1);
        // The 0.3 s tone must finish within three seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!player.IsPlaying(), 3000);
        QElapsedTimer silent;
        silent.start();
        // The stream must close within a second of silence. The wider two-second wait lets the
        // elapsed time be printed when it is too slow.
        QTRY_VERIFY_WITH_TIMEOUT(!audio->playbackOpen(), 2000);
        QVERIFY2(silent.elapsed() <= 1000, qPrintable(QString::number(silent.elapsed())));
        QTRY_COMPARE(streamsOnServer(server, "sink-inputs"), 0);

        // A second sound opens a stream again and is heard.
        QVERIFY(heardWhenPlayed(*audio, tone("again.wav", 0.3)) > 0.2);
        // Halted when the sound starts and resumed before its stream is ready: it plays to its end.
        QVERIFY(audio->pauseOutput());
        // The sound is asked for while output is paused, and output is resumed before its stream
        // is ready.
        player.PlayHow(0, PanCentre, tone("resumed.wav", 0.3));
        QVERIFY(audio->resumeOutput());
        QTRY_VERIFY_WITH_TIMEOUT(!player.IsPlaying(), 3000);
    }

    void aLostServerIsToldOnceStopsEverythingAndItsReturnIsHeard()
    {
        PrivateSoundServer server;
        QVERIFY(server.start());
        const auto audio = startedEngine();
        QVERIFY(audio);
        CountingListener listener;
        audio->setDeviceListener(&listener);
        LevelProbe levels;
        // The recording runs through the loss, so the test can check it is ended.
        const AudioHandle recording = audio->startRecording(Rate, levels.callback());
        QVERIFY(recording);
        AlarmSoundPlayer player(*audio, m_tunables, m_random);
        // A 10 s tone is still playing when the server is killed.
        player.PlayHow(0, PanCentre, tone("long.wav", 10));
        QVERIFY(player.IsPlaying());

        server.kill();
        // Exactly one loss is told.
        QTRY_COMPARE(listener.lost, 1);
        // After the loss, playing and recording are both stopped and new requests are refused. The
        // refusal shows as DeviceFailed and as a zero handle.
        QVERIFY(!player.IsPlaying());
        QVERIFY(!audio->isActive(recording));
        player.PlayHow(0, PanCentre, tone("unheard.wav", 0.3));
        QVERIFY(!player.IsPlaying());
        QCOMPARE(audio->errorCode(), AudioError::DeviceFailed);
        QCOMPARE(audio->startRecording(Rate, levels.callback()), AudioHandle(0));
        // Two more attempts to connect fail without another word.
        QTest::qWait(int(2 * std::chrono::milliseconds(PulseConnection::RetryInterval).count()) +
                     500);
        QCOMPARE(listener.lost, 1);
        QCOMPARE(listener.restored, 0);

        QVERIFY(server.start());
        // Restarting the server must be noticed and told once within five seconds.
        QTRY_COMPARE_WITH_TIMEOUT(listener.restored, 1, 5000);
        QCOMPARE(listener.lost, 1);
        const int reportsBefore = levels.reports();
        // The old recording is not brought back, so a new one is started.
        QVERIFY(audio->startRecording(Rate, levels.callback()));
        // An idle null sink may take its longest block to deliver the first fragment.
        QTRY_VERIFY_WITH_TIMEOUT(levels.reports() > reportsBefore, 5000);
        // What the restored playback plays, the restored recording hears on the sink's monitor.
        levels.takeLoudest();
        AlarmSoundPlayer again(*audio, m_tunables, m_random);
        again.PlayHow(0, PanCentre, tone("heard.wav", 0.5));
        QVERIFY(again.IsPlaying());
        std::uint32_t loudest = 0;
        // Each poll clears the probe, so the maximum is kept in `loudest` across polls until it
        // passes 80.
        QTRY_VERIFY_WITH_TIMEOUT((loudest = std::max(loudest, levels.takeLoudest())) > 80, 5000);
        // The listener is destroyed before the engine, which still holds its pointer, so it is
        // detached first.
        audio->setDeviceListener(nullptr);
    }

    void theNewDefaultSinkAndSourceAreFollowedAndAnUnpluggedOneIsLeft()
    {
        PrivateSoundServer server;
        QVERIFY(server.start());
        const auto audio = startedEngine();
        QVERIFY(audio);
        LevelProbe levels;
        QVERIFY(audio->startRecording(Rate, levels.callback()));
        // The query's output is the new module's index, which is kept for unloading later.
        const QString module = server.query({"load-module", "module-null-sink",
                                             "sink_name=other_sink", "rate=44100", "channels=2"});
        QVERIFY(!module.isEmpty());
        QVERIFY(server.command({"set-default-sink", "other_sink"}));
        QVERIFY(server.command({"set-default-source", "other_sink.monitor"}));
        // This waits until the server itself reports the new default source before playing.
        QTRY_COMPARE(server.query({"get-default-source"}), QStringLiteral("other_sink.monitor"));

        // Played to the new default sink: its monitor hears it, and so does the recording,
        // which followed the default source there.
        qputenv("OSTREL_TEST_SINK", "other_sink");
        // The engine is given time to follow the default change.
        QTest::qWait(300);
        levels.takeLoudest();
        // Recording levels are cleared first, so only this sound counts.
        QVERIFY(heardWhenPlayed(*audio, tone("other.wav", 0.5)) > 0.2);
        QVERIFY2(levels.takeLoudest() > 80, "the recording did not follow the default source");

        // Unplugged while a sound plays: the old sink takes over; nothing hangs or crashes.
        AlarmSoundPlayer player(*audio, m_tunables, m_random);
        // A 3 s tone is used so it is still playing when its sink is unloaded.
        player.PlayHow(0, PanCentre, tone("cut.wav", 3));
        QTest::qWait(200);
        // The sink is unloaded 200 ms into the tone.
        QVERIFY(server.command({"unload-module", module}));
        qputenv("OSTREL_TEST_SINK", PrivateSoundServer::Sink);
        // The interrupted sound must end rather than hang.
        QTRY_VERIFY_WITH_TIMEOUT(!player.IsPlaying(), 5000);
        // The whole play-and-listen is retried for up to eight seconds while the engine moves back
        // to the old sink.
        QTRY_VERIFY_WITH_TIMEOUT(heardWhenPlayed(*audio, tone("back.wav", 0.5)) > 0.2, 8000);
        const int before = levels.reports();
        // The recording must keep delivering, with more than three further reports.
        QTRY_VERIFY(levels.reports() > before + 3);
    }

    void aServerWithoutSpeakersIsNoUseUntilSomeCome()
    {
        PrivateSoundServer server;
        QVERIFY(server.start());
        const auto audio = startedEngine();
        QVERIFY(audio);
        CountingListener listener;
        audio->setDeviceListener(&listener);
        // The module index is the first tab-separated field of the module-null-sink line, which is
        // the sink the server started with.
        const QString sinkModule = server.query({"list", "short", "modules"})
                                       .split('\n')
                                       .filter("module-null-sink")
                                       .value(0)
                                       .section('\t', 0, 0);
        QVERIFY(server.command({"unload-module", sinkModule}));
        // Losing the only sink counts as a loss even though the server still runs.
        QTRY_COMPARE_WITH_TIMEOUT(listener.lost, 1, 5000);
        PulseBackend another;
        // A fresh engine refuses to connect to a server with no sink.
        QVERIFY(!another.connect());

        // The sink is loaded again under its old name, and the default source is pointed back at
        // its monitor.
        QVERIFY(server.command({"load-module", "module-null-sink",
                                QStringLiteral("sink_name=%1").arg(PrivateSoundServer::Sink)}));
        QVERIFY(server.command(
            {"set-default-source", QStringLiteral("%1.monitor").arg(PrivateSoundServer::Sink)}));
        // Its return is told once, and no second loss is told.
        QTRY_COMPARE_WITH_TIMEOUT(listener.restored, 1, 5000);
        QCOMPARE(listener.lost, 1);
        QVERIFY(heardWhenPlayed(*audio, tone("back.wav", 0.5)) > 0.2);
        audio->setDeviceListener(nullptr);
    }

    void aNamedSourceThatGoesEndsOnlyItsRecording()
    {
        PrivateSoundServer server;
        QVERIFY(server.start());
        // The device description makes the sink's monitor appear among the inputs as "Monitor of
        // USB".
        const QString module =
            server.query({"load-module", "module-null-sink", "sink_name=usb_sink",
                          "sink_properties=device.description=USB"});
        QVERIFY(!module.isEmpty());
        const auto audio = startedEngine();
        QVERIFY(audio);
        CountingListener listener;
        audio->setDeviceListener(&listener);
        int usb = -1;
        // inputName returns something testable that is false past the last input. The loop keeps
        // the index whose name matches.
        for (int i = 0; audio->inputName(i); ++i)
            if (*audio->inputName(i) == "Monitor of USB")
                usb = i;
        QVERIFY(usb >= 0);
        // The recording is bound to this named source rather than the default.
        QVERIFY(audio->setInput(usb, InputFlags::On));
        LevelProbe levels;
        const AudioHandle recording = audio->startRecording(Rate, levels.callback());
        QVERIFY(recording);

        QVERIFY(server.command({"unload-module", module}));
        // Whether the server moved the recording or ended it, the server itself is not lost.
        QTest::qWait(2 * int(std::chrono::milliseconds(PulseConnection::RetryInterval).count()));
        QCOMPARE(listener.lost, 0);
        // Stopping the recording still succeeds after its source has gone.
        QVERIFY(audio->stop(recording));
        QCOMPARE(audio->startRecording(Rate, levels.callback()), AudioHandle(0));
        // A missing named source is NoDevice, not the DeviceFailed of a lost server.
        QCOMPARE(audio->errorCode(), AudioError::NoDevice);
        QCOMPARE(listener.lost, 0);
        audio->setDeviceListener(nullptr);
    }

    void theSpeakersStateIsToldNowAndAtEveryChange()
    {
        PrivateSoundServer server;
        QVERIFY(server.start());
        const auto audio = startedEngine();
        QVERIFY(audio);
        std::vector<VolumeState> told;
        // The callback appends each state it is told, so told.back() is always the latest.
        audio->volumeControl()->watchSpeakers(
            [&](const VolumeState& state) { told.push_back(state); });
        // The current state is told once as soon as watching starts.
        QTRY_COMPARE(told.size(), std::size_t(1));
        // The sink starts at volume 100, unmuted, with both channels at 100.
        QCOMPARE(told.back(), (VolumeState{PrivateSoundServer::Sink, 100, false, {100, 100}}));
        QVERIFY(server.command({"set-sink-mute", PrivateSoundServer::Sink, "1"}));
        QTRY_VERIFY(told.back().muted);
        QVERIFY(server.command({"set-sink-volume", PrivateSoundServer::Sink, "30%"}));
        // A volume change keeps the mute that was told before it.
        QTRY_COMPARE(told.back().volume, 30);
        QVERIFY(told.back().muted);
        // Each channel is told: a balance pushed to one side shows in the quietest.
        QVERIFY(server.command({"set-sink-volume", PrivateSoundServer::Sink, "0%", "60%"}));
        // With channels at 0% and 60%, the lowest reads 0 while the told volume stays 30.
        QTRY_COMPARE(told.back().lowest(), 0);
        QCOMPARE(told.back().volume, 30);
    }

    void theKeptSpeakersHoldTheAlarmsStreamWhichIsToldAndSetBack()
    {
        // A second null sink is loaded at startup so there is somewhere to move the stream to.
        PrivateSoundServer server("load-module module-null-sink sink_name=decoy_sink\n");
        QVERIFY(server.start());
        const auto audio = startedEngine();
        QVERIFY(audio);
        std::vector<AlarmStreamState> told;
        audio->alarmStream()->watchAlarmStream(
            [&](const AlarmStreamState& state) { told.push_back(state); });
        // The named sink is kept as the speakers rather than following the default.
        audio->volumeControl()->keepSpeakers(PrivateSoundServer::Sink);
        AlarmSoundPlayer player(*audio, m_tunables, m_random);
        player.PlayHow(0, PanCentre, tone("kept.wav", 10));
        // The alarm's stream is expected on the kept sink, at Full and unmuted.
        const AlarmStreamState held{PrivateSoundServer::Sink, AlarmStreamState::Full, false};
        QTRY_VERIFY(!told.empty());
        QCOMPARE(told.back(), held);

        // The first field of the only sink input's line is the alarm stream's index.
        const QString index = server.query({"list", "short", "sink-inputs"}).section('\t', 0, 0);
        QVERIFY(server.command({"set-sink-input-mute", index, "1"}));
        QVERIFY(server.command({"set-sink-input-volume", index, "0%", "100%"}));
        QVERIFY(server.command({"move-sink-input", index, "decoy_sink"}));
        // The move, mute and volume change made on the server are all told, as decoy_sink, volume
        // 0 and muted.
        QTRY_COMPARE(told.back(), (AlarmStreamState{"decoy_sink", 0, true}));
        // Setting the held state undoes all three changes, which shows in the next state told.
        audio->alarmStream()->setAlarmStream(held);
        QTRY_COMPARE(told.back(), held);
        player.StopSounds();

        // Once the kept sink is gone, the speakers told are the default.
        std::vector<VolumeState> speakers;
        audio->volumeControl()->watchSpeakers(
            [&](const VolumeState& state) { speakers.push_back(state); });
        QTRY_VERIFY(!speakers.empty());
        QCOMPARE(speakers.back().device, QString(PrivateSoundServer::Sink));
        // The module is found by the sink_name argument in its line of the module list.
        const QString module = server.query({"list", "short", "modules"})
                                   .split('\n')
                                   .filter("sink_name=private_sink")
                                   .value(0)
                                   .section('\t', 0, 0);
        QVERIFY(!module.isEmpty());
        QVERIFY(server.command({"unload-module", module}));
        // With the kept sink gone, the speakers told switch to decoy_sink.
        QTRY_COMPARE(speakers.back().device, QStringLiteral("decoy_sink"));
        // Both watchers capture local vectors by reference, and those vectors go before the
        // engine, so both are cleared first.
        audio->alarmStream()->watchAlarmStream(nullptr);
        audio->volumeControl()->watchSpeakers(nullptr);
    }
};

// The tests run without a GUI application object.
QTEST_GUILESS_MAIN(PulseBackendTest)
#include "test_pulse_backend.moc"
