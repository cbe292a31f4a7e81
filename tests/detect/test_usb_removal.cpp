// The USB switch inside the main window's logic, with a fake USB source, on the virtual clock:
// when it watches, what sets the alarm off, and what the report and the alert say.
#include "FakeAlarmTrigger.h"
#include "StartedLogic.h"
#include "alarm/AlarmController.h"
#include "alarm/TaskQueue.h"
#include "detect/UsbRemovalTrigger.h"

#include <QTest>

namespace {
const QString Removed = QStringLiteral("USB device removed");
// The devices are made up of a sysfs path, a vendor id and a product id. The alarm's detail is
// written as "vendor X, product Y".
const UsbDevice Stick{QStringLiteral("/sys/devices/usb1/1-1"), QStringLiteral("0781"),
                      QStringLiteral("5567")};
const UsbDevice Mouse{QStringLiteral("/sys/devices/usb1/1-2"), QStringLiteral("046d"),
                      QStringLiteral("c077")};

/// The logic started with the USB switch on (or off) and disarmed.
struct UsbLogic : StartedLogic
{
    // When switchOn is false, no switch is passed, so the USB switch starts off.
    explicit UsbLogic(bool switchOn = true, const QString& alertUrl = {})
        : StartedLogic(switchOn ? QStringList{"ActUsbDetectToggle"} : QStringList{}, {}, alertUrl)
    {
    }
    // Only exact "USB device removed" lines are counted. A report line carrying the ids would not
    // match.
    qsizetype removals() { return reportMessages().count(Removed); }
};
} // namespace

class UsbRemovalTest : public QObject
{
    Q_OBJECT
private slots:
    void theWatchLastsExactlyWhileArmedWithTheSwitchOn()
    {
        UsbLogic r;
        QVERIFY(r.created);
        QVERIFY(!r.usb.watching());
        r.view.setValue(Tunable::spnActivationDelay, 5);
        r.arm();
        // The watch starts only once the activation delay has run, not at the arming itself.
        QVERIFY(!r.usb.watching()); // not during the activation delay
        r.clock.advance(5000);
        QVERIFY(r.usb.watching());
        QVERIFY(r.reportMessages().contains("USB Detection - Enabled"));

        // Toggling the switch while armed stops the watch at once and starts it again at once.
        r.logic.actions().toggle(Switch::ActUsbDetectToggle);
        QVERIFY(!r.usb.watching());
        r.logic.actions().toggle(Switch::ActUsbDetectToggle);
        QVERIFY(r.usb.watching());

        r.disarm();
        QVERIFY(!r.usb.watching());
        // A removal while disarmed is not watched, so it adds no report line.
        r.usb.pullOut(Stick.path);
        QCOMPARE(r.removals(), 0);
    }

    void withTheSwitchOffNothingWatches()
    {
        UsbLogic r(false);
        r.usb.present = {Stick};
        r.arm();
        QVERIFY(!r.usb.watching());
        QCOMPARE(r.usb.starts, 0);
    }

    void aDevicePresentAtArmingRemovedSetsTheAlarmOff()
    {
        UsbLogic r;
        r.usb.present = {Stick, Mouse};
        r.arm();
        QVERIFY(r.usb.watching());
        // The removed device was present at arming. The removal enables the temporary mute timer
        // and leaves work in the task queue.
        r.usb.pullOut(Mouse.path);
        QCOMPARE(r.removals(), 1);
        QVERIFY(r.alarm().TimTempMute().isEnabled());
        QCOMPARE(r.logic.parts().taskQueue->isEmpty(), false);
    }

    void pluggingInSetsNothingOffButPullingOutWhatWasPluggedInDoes()
    {
        UsbLogic r;
        r.usb.present = {Stick};
        r.arm();
        // A device plugged in while armed sets nothing off, but removing it does.
        r.usb.plugIn(Mouse);
        QCOMPARE(r.removals(), 0);
        QVERIFY(r.logic.parts().taskQueue->isEmpty());
        r.usb.pullOut(Mouse.path);
        QCOMPARE(r.removals(), 1);
    }

    void aWatchTheSystemCannotGiveIsReportedAndSetsNothingOff()
    {
        UsbLogic r;
        // When the system cannot give a watch, only the unavailable line is reported.
        r.usb.available = false;
        r.arm();
        QVERIFY(!r.usb.watching());
        QVERIFY(r.reportMessages().contains("USB Detection - unavailable"));
    }

    void theDetailNamesTheRemovedDevicesIds_data()
    {
        QTest::addColumn<bool>("removalCarriesIds");
        // The first flag is whether the pull-out event itself carries the ids. The second is
        // whether the stick was plugged in while armed or present at the start.
        QTest::addColumn<bool>("pluggedInWhileArmed");
        QTest::newRow("carried, present at arming") << true << false;
        QTest::newRow("not carried, present at arming") << false << false;
        // In every row the detail still names 0781 and 5567, whether the ids come from the event,
        // from the start or from the plug-in.
        QTest::newRow("not carried, plugged in while armed") << false << true;
    }

    void theDetailNamesTheRemovedDevicesIds()
    {
        QFETCH(bool, removalCarriesIds);
        QFETCH(bool, pluggedInWhileArmed);
        FakeAlarmTrigger alarm;
        FakeUsbDeviceSource source;
        // The logic is built here only to supply a report. The trigger gets the fake alarm and the
        // fake source directly.
        UsbLogic r; // only for its report
        UsbRemovalTrigger trigger(alarm, source, *r.logic.parts().report);
        if (!pluggedInWhileArmed)
            source.present = {Stick};
        trigger.start();
        // The trigger is both started and told that the armed period is active before any removal
        // can count.
        trigger.armedPeriodActive(true);
        if (pluggedInWhileArmed)
            source.plugIn(Stick);
        source.pullOut(Stick.path, removalCarriesIds);
        QCOMPARE(alarm.requests, QStringList{Removed});
        QCOMPARE(alarm.details, QStringList{"vendor 0781, product 5567"});
    }

    void aRemovalOfAnUnknownDeviceWithoutIdsStillSetsTheAlarmOff()
    {
        FakeAlarmTrigger alarm;
        FakeUsbDeviceSource source;
        UsbLogic r;
        UsbRemovalTrigger trigger(alarm, source, *r.logic.parts().report);
        trigger.start();
        trigger.armedPeriodActive(true);
        // The stick is added only after the start, so the trigger never saw it and has no ids for
        // it.
        source.present = {Stick}; // unseen by the trigger
        source.pullOut(Stick.path, false);
        // Even with no ids known, the removal still requests the alarm, and the detail names both
        // ids as unknown.
        QCOMPARE(alarm.details, QStringList{"vendor unknown, product unknown"});
    }

    void theAlertCarriesTheIdsAndTheReportItsOwnWords()
    {
        UsbLogic r(true, QStringLiteral("https://ntfy.example/room"));
        r.usb.present = {Stick};
        r.arm();
        QVERIFY(!r.alertTransports.empty());
        FakeAlertTransport& server = *r.alertTransports.back();
        server.deliverAll(); // the arming
        // The arming alert is delivered first, so that exactly one more post is expected for the
        // removal.
        const std::size_t before = server.posted.size();
        r.usb.pullOut(Stick.path);
        server.deliverAll();
        QCOMPARE(server.posted.size(), before + 1);
        const QString body = QString::fromUtf8(server.posted.back().body);
        // The alert body ends with the message and the ids, while the last report line is the bare
        // message.
        QVERIFY2(body.endsWith(" USB device removed: vendor 0781, product 5567"), qPrintable(body));
        QVERIFY(r.reportMessages().last() == Removed);
    }
};

// The test slots run under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(UsbRemovalTest)
#include "test_usb_removal.moc"
