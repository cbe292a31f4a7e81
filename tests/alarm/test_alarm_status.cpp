// The alarm's state for the desktop's panel and what the owner at the screen is told, fed by
// hand as the controller, the sounding watch and the report feed it.
#include "alarm/AlarmStatus.h"

#include <QTest>

namespace {
// Serves as both the status view and the notifier, keeping the last look shown and every notified
// text in order; each test passes the same object twice.
struct Recorder : StatusView, Notifier
{
    void showStatus(const StatusLook& look) override { shown = look; }
    void notify(const QString& text) override { told << text; }
    StatusLook shown;
    QStringList told;
};

const QString Lost = QStringLiteral("Audio device lost");
const QString Restored = QStringLiteral("Audio device restored");
const QString Failing = QStringLiteral("Alert delivery failing (HTTP status 503)");
} // namespace

class AlarmStatusTest : public QObject
{
    Q_OBJECT
private slots:
    void theLookFollowsTheArmedPeriodAndTheSound()
    {
        Recorder r;
        AlarmStatus status(r, r);
        QCOMPARE(r.shown.phase, AlarmPhase::Disarmed);
        status.armedChanged(true);
        // Arming alone shows Counting and tells nothing; the armed notice comes only when the
        // armed period begins.
        QCOMPARE(r.shown.phase, AlarmPhase::Counting);
        QVERIFY(r.told.isEmpty());
        status.armedPeriodActive(true);
        QCOMPARE(r.shown.phase, AlarmPhase::Armed);
        QCOMPARE(r.told, QStringList{"Ostrel is armed"});
        QCOMPARE(r.shown.toolTip(), QStringLiteral("Ostrel - armed"));

        status.soundingChanged(true);
        QCOMPARE(r.shown.phase, AlarmPhase::Sounding);
        // A detection line changes neither the look nor the notifications.
        status.reportMessage(ReportEvent::MouseDetected, "Mouse detected"); // never a trigger
        status.soundingChanged(false);
        QCOMPARE(r.shown.phase, AlarmPhase::Armed);
        status.armedPeriodActive(false);
        status.armedChanged(false);
        QCOMPARE(r.shown.phase, AlarmPhase::Disarmed);
        QCOMPARE(r.told, QStringList{"Ostrel is armed"});
    }

    void aFaultIsToldAsItBeginsAndEndsAndMarksTheIconMeanwhile()
    {
        Recorder r;
        AlarmStatus status(r, r);
        status.armedPeriodActive(true);
        r.told.clear();
        status.reportMessage(ReportEvent::AudioDeviceLost, Lost);
        status.reportMessage(ReportEvent::AlertDeliveryFailing, Failing);
        // Faults are kept in arrival order, and the tooltip lists them on separate lines after the
        // state.
        QCOMPARE(r.shown.faults, (QStringList{Lost, Failing}));
        QCOMPARE(r.shown.toolTip(), "Ostrel - armed\n" + Lost + "\n" + Failing);
        // A repeated fault is neither listed twice nor told twice.
        status.reportMessage(ReportEvent::AlertDeliveryFailing, Failing); // told again at arming
        // The restored line removes the lost-device fault and is told, but it is not itself listed
        // as a fault.
        status.reportMessage(ReportEvent::AudioDeviceRestored, Restored);
        QCOMPARE(r.shown.faults, QStringList{Failing});
        QCOMPARE(r.told, (QStringList{Lost, Failing, Restored}));
    }

    void whatComesWhileItSoundsIsToldWhenItEnds()
    {
        Recorder r;
        AlarmStatus status(r, r);
        status.armedChanged(true);
        // While sounding, notifications are held back but faults are shown at once.
        status.soundingChanged(true); // a trigger at once after a resume
        status.armedPeriodActive(true);
        status.reportMessage(ReportEvent::AudioDeviceLost, Lost);
        QVERIFY(r.told.isEmpty());
        QCOMPARE(r.shown.phase, AlarmPhase::Sounding);
        QCOMPARE(r.shown.faults, QStringList{Lost});
        status.soundingChanged(false);
        // When the sounding ends, the held notifications are told in their original order.
        QCOMPARE(r.told, (QStringList{"Ostrel is armed", Lost}));
    }

    void theDesktopsBlindnessLastsItsArmedPeriod()
    {
        Recorder r;
        AlarmStatus status(r, r);
        const QString blind =
            QStringLiteral("Desktop activity detection unavailable in this session");
        status.armedChanged(true);
        status.armedPeriodActive(true);
        status.reportMessage(ReportEvent::DesktopActivityUnavailable, blind);
        QCOMPARE(r.shown.faults, QStringList{blind});
        // The fault is cleared when the armed period ends, after being told once.
        status.armedPeriodActive(false);
        status.armedChanged(false);
        QVERIFY(r.shown.faults.isEmpty());
        QCOMPARE(r.told.count(blind), 1);
    }
};

QTEST_GUILESS_MAIN(AlarmStatusTest)
#include "test_alarm_status.moc"
