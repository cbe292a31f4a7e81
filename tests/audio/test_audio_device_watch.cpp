// The report and the recording as the audio devices go away and come back.
#include "FakeMainView.h"
#include "FakeServices.h"
#include "audio/MicRecording.h"
#include "detect/RecordingControl.h"
#include "report/ReportLog.h"

#include <QTest>

using namespace gRegistry;

namespace {
// Main logic wired to fake services and a fake view; the view is declared before the logic, so it
// is constructed before the logic that is built from it.
struct LogicRig : FakeServices
{
    FakeMainView view;
    MainLogic logic{services(), view};

    /// Created and first activated, with the microphone switch as given.
    bool start(bool microphoneOn)
    {
        // Writing "T" under the state key switches the microphone on before the logic is created.
        if (microphoneOn)
            store->WriteSetting(StateKey, "ActMicDetectToggle", "T");
        if (!logic.FormCreate())
            return false;
        logic.FormActivate();
        // Success also needs the logic to have handed the audio fake a device listener.
        return audio.deviceListener != nullptr;
    }
    int startedRecordings() const { return int(audio.calls.filter("startRecording").size()); }
    // Counts report lines that end in the message right after a closing bracket and a space, so a
    // longer message that merely contains this one does not count.
    qsizetype reported(const QString& message)
    {
        const QStringList& lines = logic.parts().report->ReportLines();
        return std::count_if(lines.begin(), lines.end(),
                             [&](const QString& line) { return line.endsWith("] " + message); });
    }
};
} // namespace

class AudioDeviceWatchTest : public QObject
{
    Q_OBJECT
private slots:
    void aLossIsReportedOnceAndTheReturnRestartsTheSwitchedOnRecording()
    {
        LogicRig r;
        QVERIFY(r.start(true));
        QCOMPARE(r.startedRecordings(), 1);
        const AudioHandle before = r.logic.parts().recording->recording().RecordChannel();
        // The engine's recording ends with its device.
        r.audio.stop(before);
        r.audio.deviceListener->audioDeviceLost();
        // A second loss without a return in between must add no report line.
        r.audio.deviceListener->audioDeviceLost();
        QCOMPARE(r.reported("Audio device lost"), 1);
        QCOMPARE(r.reported("Audio device restored"), 0);

        r.audio.deviceListener->audioDeviceRestored();
        QCOMPARE(r.reported("Audio device restored"), 1);
        // The switched-on microphone gets a second recording, on a new channel, while just one
        // stays active.
        QCOMPARE(r.startedRecordings(), 2);
        QCOMPARE(r.audio.activeRecordings(), 1);
        QVERIFY(r.logic.parts().recording->recording().RecordChannel() != before);
        // A second loss is a new event and is reported again.
        r.audio.deviceListener->audioDeviceLost();
        QCOMPARE(r.reported("Audio device lost"), 2);
    }

    void theReturnStartsNoRecordingTheSwitchDoesNotAskFor()
    {
        LogicRig r;
        QVERIFY(r.start(false));
        r.audio.deviceListener->audioDeviceLost();
        r.audio.deviceListener->audioDeviceRestored();
        // The switch is off, so the return is reported but no recording starts.
        QCOMPARE(r.startedRecordings(), 0);
        QCOMPARE(r.reported("Audio device restored"), 1);
        // A return without a loss tells nothing.
        r.audio.deviceListener->audioDeviceRestored();
        QCOMPARE(r.reported("Audio device restored"), 1);
    }

    void afterTheCloseTheEngineHasNoOneToTell()
    {
        LogicRig r;
        QVERIFY(r.start(true));
        r.logic.FormClose();
        // Closing unregisters the listener, so later device events reach nothing.
        QVERIFY(r.audio.deviceListener == nullptr);
    }
};

QTEST_GUILESS_MAIN(AudioDeviceWatchTest)
#include "test_audio_device_watch.moc"
