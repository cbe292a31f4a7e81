// The real program on the rig's X server and sound server, with no fake anywhere: a tone
// played into the sink is what its microphone hears, and xdotool is the intruder's hand.
#include "ArmedProgram.h"
#include "MonitorCapture.h"
#include "PrivateSoundServer.h"
#include "TempEnvironment.h"
#include "audio/AlarmSoundPlayer.h"

#include <QDir>
#include <QFile>

using namespace gRegistry;

namespace {
const QPoint MouseSwitch(325, 23); // client position of btnMouDetect
} // namespace

// Each test runs the real program on the rig's X server and sound server, and checks the report
// lines and what the sink's monitor captured.
class DetectionRealTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A failure here fails every test in the class.
        QVERIFY2(!qEnvironmentVariable("DISPLAY").isEmpty() && !sink().isEmpty(),
                 "needs the headless rig's X server and sound server");
    }

    void aLoudToneRaisesTheAlarmAndAQuietRoomNothing()
    {
        TempEnvironment env;
        QVERIFY(storeSettings(true, {"ActMicDetectToggle"}));
        Program program;
        startArmed(program, "Microphone Detection - Enabled");
        QVERIFY(!QTest::currentTestFailed());

        // With the room quiet, nothing may be reported within 10 s.
        QVERIFY(!reported("Microphone detected", 10000));

        const QString tone = env.root() + "/loud.wav";
        QVERIFY(writeTone(tone, {.seconds = 1, .leftHz = 440, .amplitude = 0.5})); // -6 dBFS
        // Records the sink's monitor from this point until stop().
        MonitorCapture capture(env.root() + "/heard.wav");
        // The tone goes into the sink, which the program's microphone hears.
        run("paplay", {"-d", sink(), tone});
        QVERIFY2(reported("Microphone detected", 5000), qPrintable(reportMessages().join(" | ")));
        QTest::qWait(1500); // the alarm sound plays to its end
        const std::vector<float> heard = capture.stop();
        // Confirms that the capture heard the tone itself. Without this, a quiet alarm reading
        // could be a capture that heard nothing.
        QVERIFY2(loudestAt(heard, 440) > 0.4, "the capture missed the loud tone itself");
        // Measures loudness at the alarm file's playback frequency.
        const double alarm = loudestAt(heard, PlaybackFrequency(int(AlarmFileHz), 0, 0));
        QVERIFY2(alarm > 0.05, qPrintable(QString::number(alarm)));
    }

    void shortSoundsInAQuietRoomNeverAddUpButALongOneRaisesTheAlarm()
    {
        TempEnvironment env;
        QVERIFY(storeSettings(true, {"ActMicDetectToggle"}));
        {
            SettingsStore store(SettingsFilePath());
            // Trigger volume 30 and trigger duration 10.
            store.WriteSetting(TuningKey, "frmMaintrkMicTriggerVolume", "30");
            // A second of loudness.
            store.WriteSetting(TuningKey, "frmMaintrkMicTriggerDuration", "10");
        }
        Program program;
        startArmed(program, "Microphone Detection - Enabled");
        QVERIFY(!QTest::currentTestFailed());

        // 30 s of a quiet room at -70 dBFS, with twelve 0.2 s sounds at -6 dBFS among it: 24
        // loud reports in all, none of them more than three in a row.
        constexpr int Rate = 44100;
        // 30 × 44100 = 1,323,000 mono samples.
        std::vector<float> room(std::size_t(30 * Rate));
        for (std::size_t i = 0; i < room.size(); ++i) {
            const double t = double(i) / Rate;
            // Loud from t = 1 s while (t − 1) mod 2.4 < 0.2, and only before t = 1 + 12 × 2.4 =
            // 29.8 s. That gives bursts at 1, 3.4, 5.8 … 27.4 s, each 0.2 s long with 2.2 s of
            // quiet between.
            const bool sound = t >= 1 && std::fmod(t - 1, 2.4) < 0.2 && t < 1 + 12 * 2.4;
            // 20·log10(0.000316) ≈ −70 dBFS for the quiet part, and 0.5 ≈ −6 dBFS for the bursts.
            room[i] = float((sound ? 0.5 : 0.000316) * std::sin(2 * std::numbers::pi * 440 * t));
        }
        const QString quietRoom = env.root() + "/room.wav";
        QVERIFY(writeSamples(quietRoom, room, 1));
        // The timeout of 40000 covers the 30 s file.
        run("paplay", {"-d", sink(), quietRoom}, 40000);
        QVERIFY2(!reportMessages().contains("Microphone detected"),
                 qPrintable(reportMessages().join(" | ")));

        const QString longSound = env.root() + "/long.wav";
        // At 1.5 s, this tone is longer than the one second of loudness set above.
        QVERIFY(writeTone(longSound, {.seconds = 1.5, .leftHz = 440, .amplitude = 0.5}));
        run("paplay", {"-d", sink(), longSound});
        QVERIFY2(reported("Microphone detected", 5000), qPrintable(reportMessages().join(" | ")));
    }

    void theMouseSwitchPersistsAndClicksWheelAndLargeMovesRaiseTheAlarm()
    {
        TempEnvironment env;
        QVERIFY(storeSettings(false, {}));
        {
            Program first;
            first.start();
            QVERIFY(!QTest::currentTestFailed());
            // The click is the only way the switch can get stored. The block ends this program
            // before the armed runs begin.
            first.click(MouseSwitch);
            QVERIFY(waitFor([] { return stored("ActMouDetectToggle") == "T"; }));
        }
        // The switch list is empty here, so Mouse Detection being enabled below has to come from
        // the value the first run stored.
        QVERIFY(storeSettings(true, {}));

        const QList<QStringList> intrusions{
            {"click", "1"}, {"click", "4"}, {"mousemove_relative", "--", "80", "0"}};
        for (const QStringList& intrusion : intrusions) {
            // The pointer waits in a corner, away from the window; a jump there is no move.
            xdotool({"mousemove", "5", "5"});
            Program program;
            startArmed(program, "Mouse Detection - Enabled");
            QVERIFY(!QTest::currentTestFailed());
            if (intrusion.first() == "mousemove_relative") {
                // A 20 × 10 move must stay silent for 1.5 s before the large move is tried.
                xdotool({"mousemove_relative", "--", "20", "10"});
                QVERIFY2(!reported("Mouse detected", 1500), "a move below the threshold raised it");
            }
            xdotool(intrusion);
            QVERIFY2(reported("Mouse detected", 5000), qPrintable(intrusion.join(' ')));
        }
    }

    void afterTheSoundServerRestartsAClickIsHeardAndAKillMidAlarmHangsNothing()
    {
        TempEnvironment env;
        PrivateSoundServer server;
        QVERIFY(server.start());
        QVERIFY(storeSettings(true, {"ActMouDetectToggle"}, 3));
        xdotool({"mousemove", "5", "5"});
        Program program;
        startArmed(program, "Mouse Detection - Enabled");
        QVERIFY(!QTest::currentTestFailed());

        server.kill();
        QVERIFY2(reported("Audio device lost", 5000), qPrintable(reportMessages().join(" | ")));
        QVERIFY(server.start());
        QVERIFY2(reported("Audio device restored", 5000), qPrintable(reportMessages().join(" | ")));
        QTest::qWait(5000);
        {
            MonitorCapture capture(env.root() + "/heard.wav");
            xdotool({"click", "1"});
            QVERIFY(reported("Mouse detected", 5000));
            QTest::qWait(1500);
            const double alarm =
                loudestAt(capture.stop(), PlaybackFrequency(int(AlarmFileHz), 0, 0));
            QVERIFY2(alarm > 0.05, qPrintable(QString::number(alarm)));
        }
        // Only one loss so far: the click's alarm did not report another.
        QCOMPARE(reportMessages().count("Audio device lost"), 1);

        // The alarm of that click still sounds: the server goes in the middle of it.
        server.kill();
        // The final argument asks for a second occurrence of the line.
        QVERIFY2(reported("Audio device lost", 5000, 2), qPrintable(reportMessages().join(" | ")));
        QVERIFY(server.start());
        QVERIFY2(reported("Audio device restored", 5000, 2),
                 qPrintable(reportMessages().join(" | ")));
    }
};

QTEST_GUILESS_MAIN(DetectionRealTest)
#include "test_detection_real.moc"
