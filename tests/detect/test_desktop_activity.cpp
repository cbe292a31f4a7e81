// The mouse and the keyboard switches in a Wayland session: the desktop's activity inside the main
// window's logic, with a fake activity source, on the virtual clock.
#include "StartedLogic.h"
#include "WeakPinHash.h"
#include "alarm/AlarmController.h"
#include "detect/DesktopActivity.h"

#include <QTest>

Q_DECLARE_METATYPE(Switch)

namespace {
const QString Detected = QStringLiteral("Desktop activity detected");
const QString Blocked =
    QStringLiteral("Desktop activity detection blocked by an application keeping the screen awake");
const QString Unavailable =
    QStringLiteral("Desktop activity detection unavailable in this session");

/// The logic of a Wayland session, started with the given switches on and disarmed.
struct WaylandLogic : StartedLogic
{
    explicit WaylandLogic(const QStringList& switches = {}, const QByteArray& pinHash = {})
        : StartedLogic(switches, pinHash, {}, Session::Wayland)
    {
    }
};
} // namespace

class DesktopActivityTest : public QObject
{
    Q_OBJECT
private slots:
    void theWatchLastsExactlyWhileTheArmedPeriodIsActiveAndASwitchWantsIt_data()
    {
        QTest::addColumn<Switch>("detector");
        QTest::newRow("mouse") << Switch::ActMouDetectToggle;
        QTest::newRow("keyboard") << Switch::ActKeyDetectToggle;
    }

    void theWatchLastsExactlyWhileTheArmedPeriodIsActiveAndASwitchWantsIt()
    {
        QFETCH(Switch, detector);
        WaylandLogic r({Switches::valueName(detector)});
        QVERIFY(r.created);
        QVERIFY(!r.activity.watching());
        // Neither the pointer's nor the keys' stream is used in such a session.
        QCOMPARE(r.pointer.starts + r.keys.starts, 0);

        r.view.setValue(Tunable::spnActivationDelay, 5);
        r.arm();
        QVERIFY(!r.activity.watching());
        r.activity.input(); // nobody listens during the activation delay
        r.clock.advance(5000);
        QVERIFY(r.activity.watching());
        QCOMPARE(
            r.reportMessages().mid(r.reportMessages().indexOf("Alarm - Activated")),
            QStringList({"Alarm - Activated", "Desktop activity detection - ext-idle-notify"}));

        r.disarm();
        QVERIFY(!r.activity.watching());
        QCOMPARE(r.activity.stops, 1);
        r.logic.actions().toggle(detector);
        r.arm();
        r.clock.advance(5000);
        QVERIFY(!r.activity.watching()); // armed with no switch that wants it
        QCOMPARE(r.activity.starts, 1);
    }

    void anyInputWhileArmedSetsTheAlarmOffExceptWhileThePinPromptHasTheFocus()
    {
        WaylandLogic r({"ActMouDetectToggle", "ActKeyDetectToggle", "Alarm Active"},
                       WeakPinHash(QStringLiteral("2468")));
        QVERIFY(r.activity.watching());
        QCOMPARE(r.activity.starts, 1); // both switches share one watch
        r.activity.input();
        QCOMPARE(r.reportMessages().count(Detected), 1);
        QCOMPARE(r.view.lampColour(Lamp::shpLedMouDetection), Colours::LampDetection);

        r.clock.advance(60000);
        r.disarm(); // opens the PIN prompt, which takes the focus
        QVERIFY(r.view.prompt.shown);
        r.activity.input();
        QCOMPARE(r.reportMessages().count(Detected), 1);
        r.view.prompt.shown = false;
        r.clock.advance(60000); // the report keeps one of two equal lines in a row
        r.activity.input();
        QCOMPARE(r.reportMessages().count(Detected), 2);
    }

    void aBlindedWatchIsReportedOnceAnArmedPeriod()
    {
        WaylandLogic r({"ActKeyDetectToggle", "Alarm Active"});
        r.clock.advance(DesktopActivity::IdleExpectedMs - 1);
        QVERIFY(!r.reportMessages().contains(Blocked));
        r.clock.advance(1);
        QCOMPARE(r.reportMessages().count(Blocked), 1);
        // A watch made again after a lost connection says nothing more in this armed period.
        r.activity.cancel();
        QVERIFY(r.activity.watching());
        r.clock.advance(60000);
        QCOMPARE(r.reportMessages().count(Blocked), 1);

        // Idle in time: nothing blinds it.
        r.disarm();
        r.arm();
        r.activity.idle();
        r.clock.advance(60000);
        QVERIFY(!r.reportMessages().contains(Blocked));

        // The next armed period tells anew.
        r.disarm();
        r.arm();
        r.clock.advance(DesktopActivity::IdleExpectedMs);
        QCOMPARE(r.reportMessages().count(Blocked), 1);
    }

    void gnomesWatchCannotBeBlinded()
    {
        WaylandLogic r({"ActKeyDetectToggle"});
        r.activity.watch = ActivityWatch::Gnome;
        r.arm();
        r.clock.advance(60000);
        QVERIFY(r.reportMessages().contains("Desktop activity detection - GNOME"));
        QVERIFY(!r.reportMessages().contains(Blocked));
        r.activity.input();
        QVERIFY(r.reportMessages().contains(Detected));
    }

    void aSessionWithoutAWatchSaysSoOnceAndALostWatchIsMadeAgain()
    {
        WaylandLogic r({"ActMouDetectToggle"});
        r.activity.watch = std::nullopt;
        r.arm();
        QCOMPARE(r.reportMessages().count(Unavailable), 1);
        QVERIFY(!r.reportMessages().contains(Blocked));

        r.disarm();
        r.activity.watch = ActivityWatch::KdeIdle;
        r.arm();
        QVERIFY(r.reportMessages().contains("Desktop activity detection - KDE idle"));
        r.activity.cancel();
        QVERIFY(r.activity.watching());
        r.activity.input();
        QVERIFY(r.reportMessages().contains(Detected));

        // A watch that cannot be made again leaves it deaf, said once.
        r.clock.advance(60000);
        r.activity.watch = std::nullopt;
        r.activity.cancel();
        r.activity.cancel();
        QVERIFY(!r.activity.watching());
        QCOMPARE(r.reportMessages().count(Unavailable), 1);
    }

    void theMouseSensitivityHintSaysItDoesNotApply()
    {
        WaylandLogic wayland;
        QCOMPARE(wayland.view.hints[Tunable::trkMouseSensivity],
                 QString(DesktopActivity::SensitivityHint));
        StartedLogic x11;
        QVERIFY(!x11.view.hints.count(Tunable::trkMouseSensivity));
    }
};

QTEST_GUILESS_MAIN(DesktopActivityTest)
#include "test_desktop_activity.moc"
