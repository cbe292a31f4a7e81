// "Show in the Panel" inside the main window's logic, with a fake window and notification
// server, on the virtual clock: the option stored, and what the panel shows and the owner is
// told only while it is on.
#include "StartedLogic.h"
#include "shell/MainActions.h"

#include <QTest>

using namespace gRegistry;

class PanelPresenceTest : public QObject
{
    Q_OBJECT
private slots:
    // The option starts off because only ActSimToggle is stored, so this arming must leave the
    // notification list empty and the panel hidden.
    void offTheOwnerIsToldNothingAndOnThePanelFollowsTheAlarm()
    {
        StartedLogic r({QStringLiteral("ActSimToggle")});
        QVERIFY(r.created);
        QVERIFY(!r.view.inPanel);
        r.arm();
        QVERIFY(r.notifications.told.isEmpty());
        r.disarm();

        // Turning the option on shows the panel at once, checks the option and stores "T" under
        // ActTrayToggle.
        r.logic.actions().togglePanel();
        QVERIFY(r.view.inPanel);
        QVERIFY(r.view.panelOptionChecked);
        QCOMPARE(r.store->ReadSetting(StateKey, "ActTrayToggle"), QStringLiteral("T"));
        QCOMPARE(r.view.panelLook.phase, AlarmPhase::Disarmed);
        // With a 5-second activation delay, arming goes through Counting first; advancing the
        // virtual clock by 5000 ms reaches Armed and sends the single arming notice.
        r.view.setValue(Tunable::spnActivationDelay, 5);
        r.arm();
        QCOMPARE(r.view.panelLook.phase, AlarmPhase::Counting);
        QVERIFY(r.notifications.told.isEmpty());
        r.clock.advance(5000);
        QCOMPARE(r.view.panelLook.phase, AlarmPhase::Armed);
        QCOMPARE(r.notifications.told, QStringList{"Ostrel is armed"});

        // The simulated trigger needs 100 ms of virtual time before the panel shows Sounding.
        r.alarm().ActivateAlarm(ReportEvent::AlarmSimulated);
        r.clock.advance(100);
        QCOMPARE(r.view.panelLook.phase, AlarmPhase::Sounding);
        r.quieten();
        QCOMPARE(r.view.panelLook.phase, AlarmPhase::Armed);
        QCOMPARE(r.notifications.told, QStringList{"Ostrel is armed"}); // never a trigger

        r.disarm();
        // Turning the option off again hides the panel and stores an empty value for it.
        r.logic.actions().togglePanel();
        QVERIFY(!r.view.inPanel);
        QVERIFY(r.store->ReadSetting(StateKey, "ActTrayToggle").isEmpty());
    }

    void aPeriodResumedAtStartShowsItsActivationDelay()
    {
        // A stored "Alarm Active" makes the start resume an armed period; the setup writes the
        // 5-second delay before the logic starts, so the panel opens in Counting rather than
        // Armed.
        StartedLogic r({"Alarm Active", "ActSimToggle", "ActTrayToggle"}, {}, {},
                       FakeServices::Session::X11, [](FakeServices& services) {
                           services.store->WriteSetting(TuningKey, "frmMainspnActivationDelay",
                                                        "5");
                       });
        QCOMPARE(r.view.panelLook.phase, AlarmPhase::Counting);
        r.clock.advance(5000);
        QCOMPARE(r.view.panelLook.phase, AlarmPhase::Armed);
    }

    void aFaultMarksThePanelAndIsToldWhileOn()
    {
        // ActTrayToggle is stored on, so the panel shows from the start and faults are both marked
        // on it and sent to the owner.
        StartedLogic r({QStringLiteral("ActSimToggle"), QStringLiteral("ActTrayToggle")});
        QVERIFY(r.view.inPanel);
        r.arm();
        r.logic.parts().report->AddToReport(ReportEvent::AudioDeviceLost);
        QCOMPARE(r.view.panelLook.faults, QStringList{"Audio device lost"});
        QCOMPARE(r.notifications.told, (QStringList{"Ostrel is armed", "Audio device lost"}));
    }
};

QTEST_GUILESS_MAIN(PanelPresenceTest)
#include "test_panel_presence.moc"
