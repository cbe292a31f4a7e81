/*
 * Runs one AudioBackend against the test rig's PulseAudio null sink: PortAudioBackend by default,
 * or PulseBackend when OSTREL_TEST_ENGINE is "pulse". initTestCase opens the backend once, and
 * every slot shares it in declaration order, so slots that free recording or output set it up
 * again before returning. Sound is judged from outside the backend: pactl reads the monitor's
 * volume, MonitorCapture records what reached the sink, and paplay plays into it. Level reports
 * arrive on the recording thread and are gathered into Levels under a mutex.
 */
#include "FakeTunables.h"
#include "MonitorCapture.h"
#include "SoundFiles.h"
#include "audio/AlarmSoundPlayer.h"
#include "core/Random.h"
#include "platform/audio/portaudio/PortAudioBackend.h"
#include "platform/audio/pulse/PulseBackend.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <mutex>

namespace {
// The one rate for recording, output setup and the zero-crossing measure, so the expected pitches
// are computed against it.
constexpr int Rate = 44100;

/// Level reports collected on the recording thread.
struct Levels
{
    // Guards reports between the recording thread, which appends, and the test thread, which
    // takes.
    std::mutex mutex;
    std::vector<std::uint32_t> reports;

    // The callback captures this, so a Levels must outlive any recording started with it; every
    // slot here stops or frees its recording first.
    AudioBackend::LevelCallback callback()
    {
        return [this](AudioHandle, std::uint32_t level) {
            std::lock_guard lock(mutex);
            reports.push_back(level);
        };
    }
    std::vector<std::uint32_t> take()
    {
        std::lock_guard lock(mutex);
        return std::exchange(reports, {});
    }
};

/// What differs between the engines; the behaviour the program relies on does not.
struct Engine
{
    QString name;
    std::function<std::unique_ptr<AudioBackend>()> open;
    // Compared as the whole list of inputs that are on, so exactly this one name must be on.
    QString inputOn;     // the input that is on at start
    // False makes aLevelReachesTheInputWhereTheDeviceTakesOne expect a NotAvailable refusal
    // instead of a volume change.
    bool levelsSettable; // whether an input's level reaches the device
};

Engine engineUnderTest()
{
    if (qEnvironmentVariable("OSTREL_TEST_ENGINE") == QLatin1String("pulse")) {
        return {"PulseBackend",
                [] {
                    auto pulse = std::make_unique<PulseBackend>();
                    // A failed connect yields nullptr, which initTestCase's QVERIFY(m_audio)
                    // reports.
                    return pulse->connect() ? std::unique_ptr<AudioBackend>(std::move(pulse))
                                            : nullptr;
                },
                "Monitor of Ostrel_test_sink", true};
    }
    return {"PortAudioBackend", [] { return std::make_unique<PortAudioBackend>(); }, "default",
            false};
}

/// The index of the input that is on.
int on(AudioBackend& audio)
{
    // inputName returns something false past the last input, which ends the scan; the first input
    // without the Off flag wins, and -1 means none is on.
    for (int i = 0; audio.inputName(i); ++i)
        if (!(*audio.inputFlags(i) & InputFlags::Off))
            return i;
    return -1;
}

/// The sink's monitor's volume as the server reports it, in percent.
int monitorVolume()
{
    QProcess pactl;
    // The sink's monitor source is named after the sink with ".monitor" appended.
    pactl.start("pactl", {"get-source-volume", sink() + ".monitor"});
    pactl.waitForFinished();
    const QString out = QString::fromUtf8(pactl.readAllStandardOutput());
    const int percent = out.indexOf('%');
    // Takes the last space-separated word before the first '%': for "front-left: 26214 /  40% /
    // ..." that is "40". No '%' in the output gives -1.
    return percent < 0 ? -1 : out.left(percent).section(' ', -1).toInt();
}

// A level packs the left channel in the low 16 bits and the right in the high 16: 0x00620063 is
// left 99, right 98.
std::uint32_t left(std::uint32_t level)
{
    return level & 0xFFFF;
}
std::uint32_t right(std::uint32_t level)
{
    return level >> 16;
}
} // namespace

/// One body for every engine: the one under test is named by OSTREL_TEST_ENGINE.
class AudioBackendTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Chosen at construction, before initTestCase runs, so the skip check and the engine name are
    // ready there.
    const Engine m_engine = engineUnderTest();
    std::unique_ptr<AudioBackend> m_audio;
    AudioBackend& audio() { return *m_audio; }

private slots:
    void initTestCase()
    {
        // QSKIP in initTestCase skips every slot of the class.
        if (sink().isEmpty())
            QSKIP("needs the test rig's PulseAudio null sink (scripts/test)");
        qInfo("engine: %s", qPrintable(m_engine.name));
        m_audio = m_engine.open();
        QVERIFY(m_audio);
        QVERIFY(audio().version() >= audio().requiredVersion());
        QVERIFY(audio().initRecording());
        QVERIFY(audio().initOutput(Rate));
    }

    // At start, every input reports volume 100, exactly the expected input is on, and asking one
    // past the last gives no flags and sets NoDevice.
    void theDefaultCaptureDeviceIsTheInputThatIsOn()
    {
        QStringList on;
        int count = 0;
        for (; audio().inputName(count); ++count) {
            const std::uint32_t flags = *audio().inputFlags(count);
            if (!(flags & InputFlags::Off))
                on << *audio().inputName(count);
            QCOMPARE(flags & InputFlags::VolumeMask, 100u);
        }
        QVERIFY(count >= 1);
        QCOMPARE(on, QStringList{m_engine.inputOn});
        QVERIFY(!audio().inputFlags(count));
        QCOMPARE(audio().errorCode(), AudioError::NoDevice);
        // An index of -1 is refused rather than taken as "no input".
        QVERIFY(!audio().setInput(-1, InputFlags::On));
    }

    void aLevelReachesTheInputWhereTheDeviceTakesOne()
    {
        const int monitor = on(audio());
        // Engines that cannot set levels refuse with NotAvailable, and the slot ends there.
        if (!m_engine.levelsSettable) {
            QVERIFY(!audio().setInput(monitor, InputFlags::Level | 50));
            QCOMPARE(audio().errorCode(), AudioError::NotAvailable);
            return;
        }
        QVERIFY(audio().setInput(monitor, InputFlags::Level | 40));
        QCOMPARE(*audio().inputFlags(monitor) & InputFlags::VolumeMask, 40u);
        // Polled, so the change need not show in pactl the moment setInput returns.
        QTRY_COMPARE(monitorVolume(), 40);
        // Restored to 100 so that later slots record at full level.
        QVERIFY(audio().setInput(monitor, InputFlags::Level | 100));
        QTRY_COMPARE(monitorVolume(), 100);
    }

    void playedSoundsReachTheSpeakersAtTheirPitchOnTheirSide_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("global");
        QTest::addColumn<int>("panMode");
        QTest::addColumn<double>("hz");
        // Expected pitch is the 1000 Hz tone scaled by a playback rate over 44100: 24211/44100
        // gives about 549.0 Hz, 44061 about 999.1 Hz, 63901 about 1449.0 Hz. panMode 2 sounds left
        // and 0 right.
        QTest::newRow("wav, base -100, left") << "wav" << -100 << 2 << 1000.0 * 24211 / 44100;
        QTest::newRow("mp3, base 0, right") << "mp3" << 0 << 0 << 1000.0 * 44061 / 44100;
        QTest::newRow("wav, base 100, right") << "wav" << 100 << 0 << 1000.0 * 63901 / 44100;
    }

    void playedSoundsReachTheSpeakersAtTheirPitchOnTheirSide()
    {
        QFETCH(QString, format);
        QFETCH(int, global);
        QFETCH(int, panMode);
        QFETCH(double, hz);
        QString path = m_dir.filePath("tone.wav");
        QVERIFY(writeTone(path, {.seconds = 0.6, .leftHz = 1000, .amplitude = 0.5}));
        if (format == "mp3") {
            const QString mp3 = m_dir.filePath("tone.mp3");
            QCOMPARE(QProcess::execute("lame", {"--quiet", path, mp3}), 0);
            path = mp3;
        }
        FakeTunables tunables;
        // No random alteration and a fixed seed keep the pitch to the global alteration alone.
        tunables.set(Tunable::trkGlobalAlteration, global);
        tunables.set(Tunable::trkRandomAlteration, 0);
        tunables.set(Tunable::trkAlarmVolume, 100);
        SeededRandom random(3);
        AlarmSoundPlayer player(audio(), tunables, random);

        // Capture starts before playback so the whole sound is recorded.
        MonitorCapture capture(m_dir.filePath("heard.wav"));
        player.PlayHow(0, panMode, path);
        QVERIFY(player.IsPlaying());
        QTRY_VERIFY_WITH_TIMEOUT(!player.IsPlaying(), 5000);
        const std::vector<float> heard = capture.stop();
        QVERIFY(!heard.empty());
        // A panned sound must fill one channel and leave the other silent.
        const std::vector<float> sounding = channel(heard, panMode == PanLeft ? 0 : 1);
        const std::vector<float> silent = channel(heard, panMode == PanLeft ? 1 : 0);
        // Measured only over audible samples and allowed 0.3% off: at 549 Hz, under about 1.65 Hz.
        const double measured = zeroCrossingHz(audible(sounding, 0.05f), Rate);
        QVERIFY2(std::fabs(measured - hz) < hz * 0.003,
                 qPrintable(QStringLiteral("heard %1 Hz, expected %2 Hz").arg(measured).arg(hz)));
        // A lossy file's own peak is not quite the tone's it was made from.
        QVERIFY(std::fabs(peak(sounding) - filePeak(path)) < 0.01f);
        // The silent side may not peak above 0.0005, or the pan leaked.
        QVERIFY2(peak(silent) < 0.0005f, qPrintable(QString::number(peak(silent))));
        player.StopSounds();
    }

    void aToneIntoTheSinkRaisesTheLevelAndSilenceGivesZero()
    {
        const QString tone = m_dir.filePath("loud.wav");
        QVERIFY(writeTone(tone, {.seconds = 1.0, .leftHz = 700, .amplitude = 0.95, .channels = 2}));
        Levels levels;
        // A zero handle means the start failed.
        const AudioHandle recording = audio().startRecording(Rate, levels.callback());
        QVERIFY(recording);
        QVERIFY(audio().isActive(recording));
        QTest::qWait(1200);
        const std::vector<std::uint32_t> quiet = levels.take();
        // Before any sound, 1.2 s must bring between 9 and 14 reports, each of them 0.
        QVERIFY2(quiet.size() >= 9 && quiet.size() <= 14,
                 qPrintable(QString::number(quiet.size())));
        for (std::uint32_t level : quiet)
            QCOMPARE(level, 0u);

        // paplay returns once the tone has played, so the following wait reads reports from its
        // end.
        QCOMPARE(QProcess::execute("paplay", {"-d", sink(), tone}), 0);
        QTest::qWait(300);
        const std::vector<std::uint32_t> loud = levels.take();
        std::uint32_t loudestLeft = 0, loudestRight = 0;
        for (std::uint32_t level : loud) {
            loudestLeft = std::max(loudestLeft, left(level));
            loudestRight = std::max(loudestRight, right(level));
        }
        // 0.95 of full scale is -0.45 dBFS.
        QVERIFY2(loudestLeft >= 98 && loudestRight >= 98,
                 qPrintable(QStringLiteral("%1 %2").arg(loudestLeft).arg(loudestRight)));
        // After stop, the handle is no longer active.
        QVERIFY(audio().stop(recording));
        QVERIFY(!audio().isActive(recording));
        // Drops reports that arrived before stop; 300 ms later, none may have followed.
        levels.take();
        QTest::qWait(300);
        QVERIFY(levels.take().empty());
    }

    // 0.000316 of full scale is -70 dBFS, and each side must report it as 1, not round it down to
    // the 0 that means silence.
    void aQuietRoomIsNoSilence()
    {
        // -70 dBFS: a good microphone in a quiet room at night.
        const QString faint = m_dir.filePath("faint.wav");
        QVERIFY(writeTone(faint,
                          {.seconds = 1.0, .leftHz = 300, .amplitude = 0.000316, .channels = 2}));
        Levels levels;
        const AudioHandle recording = audio().startRecording(Rate, levels.callback());
        QVERIFY(recording);
        // The reports from the first 300 ms are dropped, so only the tone's window counts.
        QTest::qWait(300);
        levels.take();
        QProcess player;
        player.start("paplay", {"-d", sink(), faint});
        QTest::qWait(700);
        const std::vector<std::uint32_t> quiet = levels.take();
        // Waiting for paplay makes sure the tone really played during the window.
        QVERIFY(player.waitForFinished(5000));
        QVERIFY(audio().stop(recording));
        std::vector<std::uint32_t> heard;
        std::copy_if(quiet.begin(), quiet.end(), std::back_inserter(heard),
                     [](std::uint32_t level) { return level != 0; });
        // The first reports may still be the silence before the tone reached the sink.
        QVERIFY2(heard.size() >= 3, qPrintable(QString::number(heard.size())));
        for (std::uint32_t level : heard)
            QVERIFY2(left(level) == 1 && right(level) == 1, qPrintable(QString::number(level, 16)));
    }

    void oneRecordingAtATimeAndAStoppedOneIsNoChannel()
    {
        Levels levels;
        const AudioHandle first = audio().startRecording(Rate, levels.callback());
        QVERIFY(first);
        // A second start while one is active returns handle 0 and Busy.
        QCOMPARE(audio().startRecording(Rate, levels.callback()), AudioHandle(0));
        QCOMPARE(audio().errorCode(), AudioError::Busy);
        QVERIFY(audio().stop(first));
        const AudioHandle second = audio().startRecording(Rate, levels.callback());
        // A new recording gets a fresh handle, so the stopped one stays inactive.
        QVERIFY(second && second != first);
        QVERIFY(!audio().isActive(first));
        QVERIFY(audio().isActive(second));
        // freeRecording ends the active recording and empties the input list, and starting then
        // fails with NotStarted.
        audio().freeRecording();
        QVERIFY(!audio().isActive(second));
        QVERIFY(!audio().inputName(0));
        QCOMPARE(audio().startRecording(Rate, levels.callback()), AudioHandle(0));
        QCOMPARE(audio().errorCode(), AudioError::NotStarted);
        // Restores recording for the slots that follow.
        QVERIFY(audio().initRecording());
    }

    void withoutOutputNoStreamIsMade()
    {
        const QString path = m_dir.filePath("short.wav");
        QVERIFY(writeTone(path, {}));
        // With output freed, a file stream is refused with handle 0 and NotStarted.
        audio().freeOutput();
        QCOMPARE(audio().createFileStream(path), AudioHandle(0));
        QCOMPARE(audio().errorCode(), AudioError::NotStarted);
        // initOutput again, which also leaves output ready for anything run afterwards.
        QVERIFY(audio().initOutput(Rate));
        QVERIFY(audio().createFileStream(path) != 0);
    }
};

QTEST_GUILESS_MAIN(AudioBackendTest)
#include "test_audio_backend.moc"
