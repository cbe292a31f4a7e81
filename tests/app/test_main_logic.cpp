// The main window's logic on its own: no widget, no display, only a core application.
#include "FakeMainView.h"
#include "FakeServices.h"
#include "FakeVolumeControl.h"
#include "SoundTestFiles.h"
#include "alarm/AlarmController.h"
#include "report/ReportLog.h"
#include "shell/gVars.h"

#include <QTest>

using namespace gRegistry;

namespace {
// Members are built in declaration order, so the view exists before logic, which is constructed
// with it and with the services from the FakeServices base.
struct LogicRig : FakeServices
{
    FakeMainView view;
    MainLogic logic{services(), view};
};
} // namespace

class MainLogicTest : public QObject
{
    Q_OBJECT
private slots:
    void runsCreationActivationAndTeardownWithoutAWidget()
    {
        LogicRig r;
        // The settings are written before FormCreate because creation reads the switches, the
        // sound selection and the activation delay from the store.
        r.store->WriteSetting(StateKey, "Alarm Active", "T");
        r.store->WriteSetting(StateKey, "ActMouDetectToggle", "T");
        r.store->WriteSetting(SoundSelectionKey, "siren.wav", "T");
        r.store->WriteSetting(TuningKey, "frmMainspnActivationDelay", "0");
        makeFile(SoundsFolder + "siren.wav");
        QVERIFY(r.logic.FormCreate());
        // drawn lists each switch with its state as 0 or 1 in drawing order. Only mouse detection
        // and the stored "Alarm Active" come out on.
        QCOMPARE(r.view.drawn, (QStringList{"ActMicDetectToggle 0", "ActMouDetectToggle 1",
                                            "ActSimToggle 0", "ActActivateToggle 1"}));
        QCOMPARE(r.view.inputs, QStringList{"Microphone"});
        QCOMPARE(r.view.selectedInput, 0);
        // The states come from the switches and the sound list's content, not from a widget.
        QVERIFY(r.view.states);
        QVERIFY(!r.view.states->detectorSwitches);
        QVERIFY(r.view.states->activateToggle);
        QVERIFY(r.view.states->checkCommands);

        // The second FormActivate must not start the pointer watcher again; starts stays at 1.
        r.logic.FormActivate();
        r.logic.FormActivate();
        QCOMPARE(r.pointer.starts, 1);
        QVERIFY(r.pointer.subscribed());
        QCOMPARE(r.logic.parts().report->ReportLines().size(), 2); // mouse enabled, activated

        // Closing unsubscribes the pointer and frees recording before output, as the last two
        // audio calls. It leaves the stored "Alarm Active" untouched.
        r.logic.FormClose();
        QVERIFY(!r.pointer.subscribed());
        QCOMPARE(r.audio.calls.mid(r.audio.calls.size() - 2),
                 (QStringList{"freeRecording", "freeOutput"}));
        QCOMPARE(r.store->ReadSetting(StateKey, "Alarm Active"), QStringLiteral("T"));
    }

    void theSpeakerOptionTakesEffectOnceSavedAndTheSpeakersComeBackAtClose()
    {
        // Declaring it before the rig means it is destroyed after the logic that holds it.
        FakeVolumeControl server; // outlives the logic, as the sound server's connection does
        LogicRig r;
        r.audio.soundServer = &server;
        r.store->WriteSetting(StateKey, "ActMouDetectToggle", "T");
        r.store->WriteSetting(SoundSelectionKey, "siren.wav", "T");
        r.store->WriteSetting(TuningKey, "frmMainspnActivationDelay", "0");
        r.store->WriteSetting(TuningKey, "frmMainspnTriggerDelay", "0");
        makeFile(SoundsFolder + "siren.wav");
        QVERIFY(r.logic.FormCreate());
        r.logic.FormActivate();
        AlarmController& alarm = *r.logic.parts().controller;
        const auto soundAlarm = [&] {
            alarm.ActActivateToggleExecute();
            r.clock.advance(1500); // past any temporary mute
            alarm.ActivateAlarm(ReportEvent::MouseDetected);
            r.clock.advance(1);
            QVERIFY(r.playback->IsPlaying());
        };

        // Off, as it is unless chosen: the server is neither watched nor set.
        QVERIFY(!server.watchingSpeakers() && !server.watchingMicrophone());
        soundAlarm();
        QVERIFY(server.asked.empty());
        // This second toggle turns activation off again, so the next soundAlarm's toggle arms it
        // once more.
        alarm.ActActivateToggleExecute();

        // The option only takes effect once change reports Saved. Only after that are the speakers
        // and microphone watched.
        QCOMPARE(r.logic.protection().change({.keepSpeakersOn = true, .speakerVolume = 80}),
                 ProtectionVerdict::Saved);
        QVERIFY(server.watchingSpeakers() && server.watchingMicrophone());
        soundAlarm();
        // serve processes the requests the logic queued. After the alarm, the sink stands at 80
        // with its last field false.
        QVERIFY(server.serve());
        QCOMPARE(server.speakers, (VolumeState{QStringLiteral("sink"), 80, false}));
        r.logic.FormClose();
        QVERIFY(server.serve());
        // After close the sink stands at 40 with its last field true, and the microphone is no
        // longer watched.
        QCOMPARE(server.speakers, (VolumeState{QStringLiteral("sink"), 40, true}));
        QVERIFY(!server.watchingMicrophone());
    }

    void aFailedStartLeavesActivationAndCloseWithNothingToDo()
    {
        LogicRig r;
        // A library version one below the required one makes FormCreate fail.
        r.audio.libraryVersion = r.audio.requiredVersion() - 1;
        r.store->WriteSetting(StateKey, "Alarm Active", "T");
        QVERIFY(!r.logic.FormCreate());
        // The calls made so far are kept, so activation and close can be shown to add none and to
        // draw nothing.
        const QStringList calls = r.audio.calls;
        r.logic.FormActivate();
        r.logic.FormClose();
        QCOMPARE(r.audio.calls, calls);
        QVERIFY(r.view.drawn.isEmpty());
    }
};

QTEST_GUILESS_MAIN(MainLogicTest)
#include "test_main_logic.moc"
