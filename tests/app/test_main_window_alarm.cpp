/*
 * Tests the main window's alarm behaviour against a fixture that supplies a settings store, a fake
 * clock, fake playback, audio and pointer devices, an autostart flag and a message sink. Most
 * tests write settings into the store before f.open() builds the window, because the window reads
 * them only while it is being created. Each test then drives the window by clicks, action
 * triggers, key releases and clock advances. It checks tooltips, enabled states, report messages,
 * timers and stored settings. The helpers in the anonymous namespace read those values back, so
 * each assertion names only a control or action.
 */
#include "MainWindowFixture.h"
#include "alarm/AlarmController.h"
#include "alarm/TaskQueue.h"
#include "app/LedLamp.h"
#include "core/Colours.h"
#include "detect/AlarmSimulation.h"
#include "detect/MicrophoneDetector.h"
#include "detect/MouseDetector.h"
#include "report/ReportLog.h"
#include "shell/gVars.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace gRegistry;

namespace {
// Cuts each report line after its first "] ", so "[01.01.26 10:00] Alarm - Activated" yields
// "Alarm - Activated". A line without "] " gives indexOf -1, so mid(1) drops only its first
// character.
QStringList messagesOf(MainWindowFixture& f)
{
    QStringList result;
    for (const QString& line : f.logic->parts().report->ReportLines())
        result << line.mid(line.indexOf("] ") + 2);
    return result;
}

/// The colour at the middle of the top ring of a 40 x 40 glyph.
QColor glyphRing(QToolButton* button, QIcon::Mode mode)
{
    // The pixmap is rendered in the given icon mode, so Disabled returns the greyed rendition, not
    // the normal picture. x 20 is the horizontal centre of the 40-pixel width.
    return button->icon().pixmap(40, 40, mode).toImage().pixelColor(20, 8);
}

// Finds the action by object name among the window's children and returns its tooltip, which the
// tests read as the on or off text of each switch.
QString hint(TfrmMain& w, const char* action)
{
    return w.findChild<QAction*>(action)->toolTip();
}

// Reads "enabled" as a generic property, so the same helper covers QAction children such as
// "ActActivateToggle" and widgets such as "btnActivate".
bool enabled(MainWindowFixture& f, const char* name)
{
    return f.window->findChild<QObject*>(name)->property("enabled").toBool();
}

/// Releases Esc where the user's key would go: the focused control, or the window.
void releaseEscape(TfrmMain& w)
{
    // focusWidget() returns null when no widget has the focus, and the window then takes the key.
    QWidget* focus = QApplication::focusWidget();
    QTest::keyRelease(focus ? focus : &w, Qt::Key_Escape);
}

// Shows the window and waits until it is the active window, so later focus and key checks run
// against a focused window.
void activate(TfrmMain& w)
{
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}
} // namespace

// Each slot builds its own MainWindowFixture, so no window, store or clock state carries from one
// test to the next.
class MainWindowAlarmTest : public QObject
{
    Q_OBJECT
private slots:
    // Creation only draws the stored switches: the tooltips show the mic and the alarm as on and
    // the mouse and simulation as off, yet no delay timer, simulation timer or report line starts
    // until the window is shown.
    void creationDrawsTheStoredSwitchesAndStartsOnlyThePlayer()
    {
        MainWindowFixture f;
        f.store->WriteSetting(StateKey, "Alarm Active", "T");
        f.store->WriteSetting(StateKey, "ActMicDetectToggle", "T");
        f.store->WriteSetting(SoundSelectionKey, "siren.wav", "T");
        f.addSoundFile("siren.wav");
        TfrmMain& w = f.open();
        QCOMPARE(hint(w, "ActMicDetectToggle"), QStringLiteral("Disable Microphone Detection"));
        QCOMPARE(hint(w, "ActMouDetectToggle"), QStringLiteral("Use Mouse Detection"));
        QCOMPARE(hint(w, "ActSimToggle"), QStringLiteral("Use Alarm Simulation"));
        QCOMPARE(hint(w, "ActActivateToggle"), QStringLiteral("Stop Alarm"));
        QCOMPARE(hint(w, "ActViewReport"), QStringLiteral("View Report"));

        // The armed picture is red, its disabled look grey; the disarmed picture is green.
        auto* activate = f.find<QToolButton>("btnActivate");
        const QColor armed = glyphRing(activate, QIcon::Normal);
        // The armed ring must be strongly red: red above 180 and green below 80.
        QVERIFY2(armed.red() > 180 && armed.green() < 80, qPrintable(armed.name()));
        const QColor greyed = glyphRing(activate, QIcon::Disabled);
        // The disabled ring must be a neutral grey: red and blue within 40 of each other, and red
        // above 100 so the ring is not black.
        QVERIFY2(qAbs(greyed.red() - greyed.blue()) < 40 && greyed.red() > 100,
                 qPrintable(greyed.name()));
        for (const char* button : {"btnMicDetect", "btnMouDetect", "btnSimulation", "btnReport"})
            QVERIFY2(!f.find<QToolButton>(button)->icon().isNull(), button);
        // Different cache keys show that the mic and mouse buttons carry different pictures.
        QVERIFY(f.find<QToolButton>("btnMicDetect")->icon().cacheKey() !=
                f.find<QToolButton>("btnMouDetect")->icon().cacheKey());

        QVERIFY(!f.logic->parts().controller->TimActivationDelay().isEnabled());
        QVERIFY(!f.logic->parts().simulation->TimSimulation().isEnabled());
        QVERIFY(f.logic->parts().report->ReportLines().isEmpty());

        // The player runs, asleep with nothing queued: a burst wakes it at once.
        f.clock.advance(60000);
        QCOMPARE(f.playback->polls, 0);
        // One task plus 1 ms of fake time is enough to play the selected file from SoundsFolder.
        f.logic->parts().taskQueue->AddTask();
        f.clock.advance(1);
        QCOMPARE(f.playback->played, QStringList{SoundsFolder + "siren.wav"});
    }

    void detectorSwitchesTurnOverRedrawApplyStatesAndPersist()
    {
        MainWindowFixture f;
        f.store->WriteSetting(SoundSelectionKey, "siren.wav", "T");
        f.addSoundFile("siren.wav");
        TfrmMain& w = f.open();
        // No detector is on yet, so arming is disabled before the first click.
        QVERIFY(!enabled(f, "ActActivateToggle"));
        // The switch's work begins by stopping every sound: the states are applied by then.
        bool statesAppliedFirst = false;
        // The hook runs when playback stops. It records whether arming was already enabled at that
        // moment, which proves the control states are applied before the sounds stop.
        f.playback->onStop = [&] { statesAppliedFirst = enabled(f, "ActActivateToggle"); };

        QTest::mouseClick(f.find<QToolButton>("btnMicDetect"), Qt::LeftButton);
        QVERIFY(f.logic->parts().switches.isOn(Switch::ActMicDetectToggle));
        QCOMPARE(hint(w, "ActMicDetectToggle"), QStringLiteral("Disable Microphone Detection"));
        // Turning the mic on opens exactly one recording.
        QCOMPARE(f.audio.activeRecordings(), 1);
        QVERIFY(statesAppliedFirst);
        QCOMPARE(f.store->ReadSetting(StateKey, "ActMicDetectToggle"), QStringLiteral("T"));
        const QColor on = glyphRing(f.find<QToolButton>("btnMicDetect"), QIcon::Normal);

        f.playback->onStop = nullptr;
        w.findChild<QAction*>("ActMicDetectToggle")->trigger();
        QCOMPARE(f.audio.activeRecordings(), 0);
        QCOMPARE(hint(w, "ActMicDetectToggle"), QStringLiteral("Use Microphone Detection"));
        // Turning a switch off deletes its setting, so ReadSetting returns an empty string rather
        // than a stored "F".
        QCOMPARE(f.store->ReadSetting(StateKey, "ActMicDetectToggle"), QString());
        // With no detector on, arming is disabled again.
        QVERIFY(!enabled(f, "ActActivateToggle"));
        // The ring colour differs between the on and off pictures.
        QVERIFY(glyphRing(f.find<QToolButton>("btnMicDetect"), QIcon::Normal) != on);

        w.findChild<QAction*>("ActMouDetectToggle")->trigger();
        QCOMPARE(f.pointer.starts, 1);
        QVERIFY(f.pointer.subscribed());
        QCOMPARE(hint(w, "ActMouDetectToggle"), QStringLiteral("Disable Mouse Detection"));
        QCOMPARE(f.store->ReadSetting(StateKey, "ActMouDetectToggle"), QStringLiteral("T"));

        w.findChild<QAction*>("ActSimToggle")->trigger();
        QCOMPARE(hint(w, "ActSimToggle"), QStringLiteral("Disable Alarm Simulation"));
        QVERIFY(f.logic->parts().simulation->TimSimulation().isEnabled());
        QCOMPARE(f.store->ReadSetting(StateKey, "ActSimToggle"), QStringLiteral("T"));
    }

    // Each row gives the armed state, a detector on or off, a stored sound selection, the number
    // of listed files, and whether a current row is set. Rows with no files also have no
    // selection.
    void keyStateFollowsItsTable_data()
    {
        QTest::addColumn<bool>("armed");
        QTest::addColumn<bool>("detector");
        QTest::addColumn<bool>("soundSelected");
        QTest::addColumn<int>("items");
        QTest::addColumn<bool>("itemSelected");
        QTest::newRow("disarmed, everything there") << false << true << true << 3 << true;
        QTest::newRow("armed, everything there") << true << true << true << 3 << true;
        QTest::newRow("armed, no detector") << true << false << true << 3 << true;
        QTest::newRow("armed, no sound selected") << true << true << false << 3 << true;
        QTest::newRow("disarmed, no item selected") << false << true << true << 3 << false;
        QTest::newRow("disarmed, empty list") << false << true << false << 0 << false;
        QTest::newRow("armed, empty list") << true << true << false << 0 << false;
    }

    void keyStateFollowsItsTable()
    {
        QFETCH(bool, armed);
        QFETCH(bool, detector);
        QFETCH(bool, soundSelected);
        QFETCH(int, items);
        QFETCH(bool, itemSelected);
        MainWindowFixture f;
        if (armed)
            f.store->WriteSetting(StateKey, "Alarm Active", "T");
        if (detector)
            f.store->WriteSetting(StateKey, "ActMouDetectToggle", "T");
        for (int i = 0; i < items; ++i)
            f.addSoundFile(QStringLiteral("sound %1.wav").arg(i));
        if (soundSelected)
            f.store->WriteSetting(SoundSelectionKey, "sound 1.wav", "T");
        f.open();
        auto* list = f.find<QListWidget>("chklbSounds");
        QCOMPARE(list->count(), items);
        // setCurrentRow(-1) clears the current row. KeyState() then runs explicitly, so the
        // checked states reflect this selection.
        list->setCurrentRow(itemSelected ? 1 : -1);
        f.logic->parts().controlStates->KeyState();

        // Traced for "armed, no detector": the arming controls are disabled because detector is
        // false. The check-all actions stay enabled because three files are listed, while every
        // !armed control is disabled.
        const bool listed = items > 0;
        const QList<std::pair<const char*, bool>> expected{
            {"ActMicDetectToggle", !armed},
            {"ActMouDetectToggle", !armed},
            {"ActSimToggle", !armed},
            {"ActViewReport", !armed},
            {"ActActivateToggle", detector && soundSelected},
            {"chklbSounds", !armed},
            {"ActChkLbAlarmSndChecktAll", listed},
            {"ActChkLbAlarmSndUnCheckAll", listed},
            {"ActChkLbAlarmSndCheckInverse", listed},
            {"ActAddSound", !armed},
            {"ActRemoveSound", !armed && listed && itemSelected},
            {"btnFrontLeft", !armed && listed && itemSelected},
            {"btnFrontCenter", !armed && listed && itemSelected},
            {"btnFrontRight", !armed && listed && itemSelected},
            {"btnTestStop", !armed},
            // Buttons follow their actions.
            {"btnMicDetect", !armed},
            {"btnReport", !armed},
            {"btnActivate", detector && soundSelected},
            {"btnAddSound", !armed},
            {"btnRemoveSound", !armed && listed && itemSelected}};
        // The control's name is the failure message, so a wrong state points at its control.
        for (const auto& [name, state] : expected)
            QVERIFY2(enabled(f, name) == state, name);
    }

    void aDisabledSwitchDoesNotRun()
    {
        MainWindowFixture f;
        f.store->WriteSetting(StateKey, "ActSimToggle", "T");
        // The simulation is on, but no sound is selected, so the arming action is disabled.
        TfrmMain& w = f.open(); // nothing selected: arming is not allowed
        w.findChild<QAction*>("ActActivateToggle")->trigger();
        QTest::mouseClick(f.find<QToolButton>("btnActivate"), Qt::LeftButton);
        // Neither the disabled action's trigger nor the click on its button arms the alarm or
        // writes a report line.
        QVERIFY(!f.logic->parts().switches.isOn(Switch::ActActivateToggle));
        QVERIFY(f.logic->parts().report->ReportLines().isEmpty());
    }

    void armingWithTheButtonAndDisarmingWithEscape()
    {
        MainWindowFixture f;
        f.store->WriteSetting(StateKey, "ActMouDetectToggle", "T");
        f.store->WriteSetting(SoundSelectionKey, "siren.wav", "T");
        f.addSoundFile("siren.wav");
        TfrmMain& w = f.open();
        activate(w);
        // The gauge is preset to 40, so the later value of 0 shows that disarming resets it.
        f.find<QProgressBar>("ggDuration")->setValue(40);
        QTest::mouseClick(f.find<QToolButton>("btnActivate"), Qt::LeftButton);
        QVERIFY(f.logic->parts().switches.isOn(Switch::ActActivateToggle));
        QCOMPARE(hint(w, "ActActivateToggle"), QStringLiteral("Stop Alarm"));
        QVERIFY(!f.find<QToolButton>("btnReport")->isEnabled());
        // No activation delay is stored, and the message reports a 10-second wait.
        QCOMPARE(messagesOf(f), QStringList{"Waiting 10 second(s) before Activation"});
        // Arming sets the autostart entry, and disarming removes it again.
        QVERIFY(f.autostart.present);

        // The logic flashes the window's own lamp.
        f.clock.advance(500);
        QCOMPARE(f.find<LedLamp>("shpLedActivationDelay")->colour(), Colours::LampDelayFlash);
        // 500 ms plus 9500 ms completes the 10-second delay, and the alarm then reports itself
        // activated.
        f.clock.advance(9500);
        QCOMPARE(messagesOf(f).last(), QStringLiteral("Alarm - Activated"));

        // Esc reaches the window whatever has the focus.
        auto* spin = f.find<QWidget>("spnTriggerDelay");
        // The spin box has the focus, yet Esc released there still disarms the window.
        spin->setFocus();
        QTest::keyRelease(spin, Qt::Key_Escape);
        QVERIFY(!f.logic->parts().switches.isOn(Switch::ActActivateToggle));
        QCOMPARE(hint(w, "ActActivateToggle"), QStringLiteral("Activate Alarm"));
        QVERIFY(f.find<QToolButton>("btnReport")->isEnabled());
        QCOMPARE(messagesOf(f).last(), QStringLiteral("Alarm - Stoped"));
        QCOMPARE(f.find<QProgressBar>("ggDuration")->value(), 0);
        // Disarming deletes the stored "Alarm Active" setting.
        QCOMPARE(f.store->ReadSetting(StateKey, "Alarm Active"), QString());
        QVERIFY(!f.autostart.present);
    }

    void theFirstShowingResumesOnceAndInOrder()
    {
        MainWindowFixture f;
        // The existing report file gives the report one line before the window opens, so resuming
        // appends to it.
        makeFile(ReportsFolder + "Report.txt", "[01.01.26 10:00] Alarm - Activated\r\n");
        f.store->WriteSetting(StateKey, "Alarm Active", "T");
        f.store->WriteSetting(StateKey, "ActSimToggle", "T");
        f.store->WriteSetting(StateKey, "ActMicDetectToggle", "T");
        f.store->WriteSetting(StateKey, "ActMouDetectToggle", "T");
        f.store->WriteSetting(SoundSelectionKey, "siren.wav", "T");
        f.addSoundFile("siren.wav");
        // A stored activation delay of 2 seconds replaces the 10-second wait.
        f.store->WriteSetting(TuningKey, "frmMainspnActivationDelay", "2");
        TfrmMain& w = f.open();
        // The mic detector starts recording with the argument 44100, and this counts those calls.
        const auto micStarts = [&] { return f.audio.calls.count("startRecording 44100"); };
        bool detectorsBeforeTheRest = false;
        // At the moment the mouse detector starts, the mic has started once, the simulation timer
        // is still off and only the old report line exists. Both detectors therefore start before
        // the simulation and before the waiting message.
        f.pointer.onStart = [&] {
            detectorsBeforeTheRest = micStarts() == 1 &&
                                     !f.logic->parts().simulation->TimSimulation().isEnabled() &&
                                     f.logic->parts().report->ReportLines().size() == 1;
        };

        // The showing itself starts them, whether or not the window manager gives it the focus.
        w.show();
        // The mic starts during show(), before the window is active.
        QCOMPARE(micStarts(), 1);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(micStarts(), 1);
        QCOMPARE(f.pointer.starts, 1);
        QVERIFY(f.pointer.subscribed());
        QVERIFY(detectorsBeforeTheRest);
        QVERIFY(f.logic->parts().simulation->TimSimulation().isEnabled());
        QCOMPARE(messagesOf(f),
                 (QStringList{"Alarm - Activated", "Waiting 2 second(s) before Activation"}));
        QVERIFY(!f.find<QToolButton>("btnReport")->isEnabled());
        QVERIFY(!f.autostart.present); // not written again

        // Another window takes the focus and gives it back: nothing starts again.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(micStarts(), 1);
        QCOMPARE(f.pointer.starts, 1);
        QCOMPARE(messagesOf(f).size(), 2);

        // 2000 ms matches the stored 2-second delay. The detectors and the simulation log their
        // enabled lines before "Alarm - Activated".
        f.clock.advance(2000);
        QCOMPARE(messagesOf(f),
                 (QStringList{"Alarm - Activated", "Waiting 2 second(s) before Activation",
                              "Microphone Detection - Enabled", "Mouse Detection - Enabled",
                              "Simulation - Enabled", "Alarm - Activated"}));
    }

    // The alarm resumes armed with nothing selected, so the arming button is disabled and Esc is
    // the only way to disarm.
    void resumeWithNothingSelectedLeavesOnlyEscape()
    {
        MainWindowFixture f;
        f.store->WriteSetting(StateKey, "Alarm Active", "T");
        f.store->WriteSetting(StateKey, "ActSimToggle", "T");
        f.store->WriteSetting(TuningKey, "frmMainspnActivationDelay", "0");
        TfrmMain& w = f.open();
        activate(w);
        QVERIFY(f.logic->parts().switches.isOn(Switch::ActActivateToggle));
        QVERIFY(!f.find<QToolButton>("btnActivate")->isEnabled());
        // With a delay of 0, activation is logged without any clock advance.
        QCOMPARE(messagesOf(f).last(), QStringLiteral("Alarm - Activated"));
        releaseEscape(w);
        QCOMPARE(messagesOf(f).last(), QStringLiteral("Alarm - Stoped"));
        QCOMPARE(f.store->ReadSetting(StateKey, "Alarm Active"), QString());
    }

    void closingStopsEveryTimerInOrderAndWritesNothing()
    {
        MainWindowFixture f;
        f.store->WriteSetting(StateKey, "ActSimToggle", "T");
        f.store->WriteSetting(StateKey, "ActMouDetectToggle", "T");
        f.store->WriteSetting(SoundSelectionKey, "siren.wav", "T");
        f.addSoundFile("siren.wav");
        // A trigger delay of 5 and a mic trigger duration of 0 are stored here.
        f.store->WriteSetting(TuningKey, "frmMainspnTriggerDelay", "5");
        f.store->WriteSetting(TuningKey, "frmMaintrkMicTriggerDuration", "0");
        TfrmMain& w = f.open();
        activate(w);
        w.findChild<QAction*>("ActActivateToggle")->trigger();
        f.clock.advance(299000);
        // The trigger delay and the mute now count.
        f.logic->parts().controller->ActivateAlarm(ReportEvent::MouseDetected);
        f.clock.advance(1000);                   // the simulation fires and lights its lamp
        f.pointer.send(PointerEvent::LeftPress); // both detectors light theirs
        f.logic->parts().microphone->CheckLevel(90);
        f.logic->parts().taskQueue->AddTask(); // the player plays its first sound and polls on
        f.clock.advance(1);
        // All eight timers are confirmed running before the close, so each later "disabled" check
        // reflects the close itself.
        for (Timer* timer :
             {&f.logic->parts().taskQueue->TimTask(), &f.logic->parts().controller->TimTempMute(),
              &f.logic->parts().controller->TimTriggerDelay(),
              &f.logic->parts().controller->TimTriggerDelayFlash(),
              &f.logic->parts().simulation->TimSimulation(),
              &f.logic->parts().simulation->TimLedSim(), &f.logic->parts().microphone->TimLedMic(),
              &f.logic->parts().mouse->TimLedMou()})
            QVERIFY(timer->isEnabled());

        // The settings file bytes and the report lines are captured here and compared after the
        // close.
        f.store->flush();
        QFile settings(f.store->filePath());
        QVERIFY(settings.open(QIODevice::ReadOnly));
        const QByteArray before = settings.readAll();
        settings.close();
        const QStringList report = f.logic->parts().report->ReportLines();

        const qsizetype releasesBefore = f.audio.calls.count("freeOutput");
        bool firstStepsFirst = false;
        bool lastStepLast = false;
        // When the mouse detector stops, the task and mute timers are already off, while the
        // simulation, mic lamp and trigger delay timers are still running. Those three are stopped
        // later in the close.
        f.pointer.onStop = [&] {
            firstStepsFirst = !f.logic->parts().taskQueue->TimTask().isEnabled() &&
                              !f.logic->parts().controller->TimTempMute().isEnabled() &&
                              f.logic->parts().simulation->TimSimulation().isEnabled() &&
                              f.logic->parts().microphone->TimLedMic().isEnabled() &&
                              f.logic->parts().controller->TimTriggerDelay().isEnabled();
        };
        // The recording stops last, and with it every sound.
        f.playback->onStop = [&] {
            lastStepLast = !f.logic->parts().simulation->TimSimulation().isEnabled() &&
                           !f.logic->parts().microphone->TimLedMic().isEnabled() &&
                           !f.logic->parts().mouse->TimLedMou().isEnabled() &&
                           !f.logic->parts().simulation->TimLedSim().isEnabled() &&
                           !f.logic->parts().controller->TimActivationDelayFlash().isEnabled() &&
                           !f.logic->parts().controller->TimTriggerDelay().isEnabled() &&
                           !f.logic->parts().controller->TimTriggerDelayFlash().isEnabled() &&
                           f.audio.calls.count("freeOutput") == releasesBefore;
        };
        // The close must stop playback exactly once.
        const int stopsBefore = f.playback->stops;
        QVERIFY(w.close());
        QVERIFY(firstStepsFirst);
        QVERIFY(lastStepLast);
        QCOMPARE(f.playback->stops, stopsBefore + 1);
        // The devices are released at the very end: recording first, then output.
        QCOMPARE(f.audio.calls.mid(f.audio.calls.size() - 2),
                 (QStringList{"freeRecording", "freeOutput"}));

        // A task is added after the close and a fake hour passes, yet the player's calls and polls
        // stay as captured, so the closed player never wakes.
        const QStringList calls = f.playback->calls;
        const int polls = f.playback->polls;
        f.logic->parts().taskQueue->AddTask(); // the closed window's player never wakes again
        f.clock.advance(60 * 60000);
        QCOMPARE(f.playback->calls, calls);
        QCOMPARE(f.playback->polls, polls);
        f.store->flush();
        QVERIFY(settings.open(QIODevice::ReadOnly));
        // The settings file is byte-identical, so closing writes no setting.
        QCOMPARE(settings.readAll(), before);
        QCOMPARE(f.logic->parts().report->ReportLines(), report);
        // Closing leaves the autostart entry and the armed switch as they were.
        QVERIFY(f.autostart.present);
        QVERIFY(f.logic->parts().switches.isOn(Switch::ActActivateToggle));
    }

    void theReportButtonShowsANewReportWindow()
    {
        MainWindowFixture f;
        TfrmMain& w = f.open();
        activate(w);
        QStringList seen;
        for (int i = 0; i < 2; ++i) {
            // The zero-delay callback is queued before each click. It runs while the report dialog
            // is the active modal widget, records its object name and closes it, which lets the
            // click return.
            QTimer::singleShot(0, [&] {
                QWidget* modal = QApplication::activeModalWidget();
                seen << (modal ? modal->objectName() : QString());
                if (modal)
                    modal->close();
            });
            QTest::mouseClick(f.find<QToolButton>("btnReport"), Qt::LeftButton);
        }
        // Two entries both named "frmReport" mean each click showed the report window.
        QCOMPARE(seen, (QStringList{"frmReport", "frmReport"}));
        // No message box was shown by either click.
        QVERIFY(f.messages.shown.isEmpty());
    }
};

// QTEST_MAIN supplies main(), creates the application object and runs every private slot. The moc
// include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(MainWindowAlarmTest)
#include "test_main_window_alarm.moc"
