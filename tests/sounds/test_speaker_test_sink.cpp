// The speaker test buttons on the real audio engine: what the null sink's monitor hears.
#include "FakeServices.h"
#include "MonitorCapture.h"
#include "SoundFiles.h"
#include "app/fmMain.h"
#include "audio/AlarmSoundPlayer.h"
#include "platform/audio/AudioBackendChoice.h"
#include "shell/gVars.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

class SpeakerTestSinkTest : public QObject
{
    Q_OBJECT
private slots:
    // Skips every test when sink() is empty, since nothing can be captured from the monitor
    // without the null sink.
    void initTestCase()
    {
        if (sink().isEmpty())
            QSKIP("needs the test rig's PulseAudio null sink (scripts/test)");
    }

    // Each row names a speaker test button and the channel index, 0 for left and 1 for right, that
    // should carry the tone.
    void eachSideSoundsAloneAndStopSilences_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("heardSide");
        QTest::newRow("L") << "btnFrontLeft" << 0;
        QTest::newRow("R") << "btnFrontRight" << 1;
    }

    void eachSideSoundsAloneAndStopSilences()
    {
        QFETCH(QString, button);
        QFETCH(int, heardSide);
        FakeServices fakes;
        QVERIFY(QDir().mkpath(SoundsFolder));
        QVERIFY(writeTone(SoundsFolder + "tone.wav",
                          {.seconds = 0.6, .leftHz = 800, .amplitude = 0.8}));
        // The engine the program itself would choose here.
        const std::unique_ptr<AudioBackend> audio = OpenAudioBackend();
        TfrmMain window;
        // The playback factory builds a real AlarmSoundPlayer on the same engine, so clicks reach
        // the null sink instead of the virtual clock.
        MainLogic logic(fakes.services(*audio,
                                       [&](const TunableValues& tunables) {
                                           return std::make_unique<AlarmSoundPlayer>(
                                               *audio, tunables, fakes.random);
                                       }),
                        window);
        window.bind(logic.actions());
        QVERIFY(logic.FormCreate());
        window.findChild<QListWidget*>("chklbSounds")->setCurrentRow(0);
        // Runs after selecting the first sound so that the control states take the selection into
        // account; the enabled check below relies on it.
        logic.parts().controlStates->KeyState();
        auto* play = window.findChild<QPushButton*>(button);
        QVERIFY(play->isEnabled());

        // Capture starts before the click so that the whole tone is recorded.
        MonitorCapture capture(fakes.env.root() + "/heard.wav");
        QTest::mouseClick(play, Qt::LeftButton);
        // The tone lasts 0.6 s, and this waits up to 5 s for playback to finish before the capture
        // stops.
        QTRY_VERIFY_WITH_TIMEOUT(!logic.parts().playback->IsPlaying(), 5000);
        const std::vector<float> heard = capture.stop();
        QVERIFY(!heard.empty());
        // Alarm volume 50 halves the tone's 0.8.
        QVERIFY2(peak(channel(heard, heardSide)) > 0.3f,
                 qPrintable(QString::number(peak(channel(heard, heardSide)))));
        // The opposite channel must stay close to silence, with a peak under 0.0005.
        QVERIFY2(peak(channel(heard, 1 - heardSide)) < 0.0005f,
                 qPrintable(QString::number(peak(channel(heard, 1 - heardSide)))));
        // No message box may appear during a successful play.
        QVERIFY(fakes.messages.shown.isEmpty());

        // "Stop" silences a sound at once.
        QTest::mouseClick(play, Qt::LeftButton);
        // Checked right after the click, with no waiting, so the stop below acts on a sound that
        // is still playing.
        QVERIFY(logic.parts().playback->IsPlaying());
        QTest::mouseClick(window.findChild<QPushButton*>("btnTestStop"), Qt::LeftButton);
        QVERIFY(!logic.parts().playback->IsPlaying());
        window.close();
    }
};

QTEST_MAIN(SpeakerTestSinkTest)
#include "test_speaker_test_sink.moc"
