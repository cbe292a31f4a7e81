// The libudev USB watch against umockdev's fake devices: what it finds present, and which
// arrivals and removals reach its listener. Runs under umockdev-wrapper.
#include "UsbTestbed.h"
#include "platform/udev/UdevUsbSource.h"

#include <QTest>

namespace {
// Keeps every device the source reports, in the order they arrive, so a test can count them and
// compare them with what start returned.
struct Heard : UsbDeviceListener
{
    void usbDeviceAdded(const UsbDevice& device) override { added.push_back(device); }
    void usbDeviceRemoved(const UsbDevice& device) override { removed.push_back(device); }
    std::vector<UsbDevice> added;
    std::vector<UsbDevice> removed;
};

// Joins vendor and product id with a colon, so "0781" and "5567" give "0781:5567" and one
// comparison checks both ids.
QString ids(const UsbDevice& device)
{
    return device.vendorId + QLatin1Char(':') + device.productId;
}
} // namespace

class UdevUsbSourceTest : public QObject
{
    Q_OBJECT
private slots:
    // The stick is plugged in before start, so it has to come back in start's list of present
    // devices rather than as an arrival. Its part "stick:1.0" is plugged in too, and the count of
    // one shows that parts are not listed.
    void aStickPresentAtTheStartIsFoundAndItsRemovalHeardWithItsIds()
    {
        UsbTestbed testbed;
        QVERIFY2(testbed.failure().isEmpty(), qPrintable(testbed.failure()));
        const QString stick = testbed.plugIn("stick", "0781", "5567");
        QVERIFY(!stick.isEmpty());
        QVERIFY(!testbed.plugInPart(stick, "stick:1.0").isEmpty()); // no device of its own

        UdevUsbSource source;
        Heard heard;
        // An empty optional would mean the start failed. A value holds the devices present at that
        // moment, and later changes go to heard.
        const std::optional<std::vector<UsbDevice>> present = source.start(heard);
        QVERIFY(present);
        QCOMPARE(present->size(), std::size_t(1));
        // Only the end is compared, because the source's path may carry a prefix that the
        // testbed's returned path lacks.
        QVERIFY2(present->front().path.endsWith(stick), qPrintable(present->front().path));
        QCOMPARE(ids(present->front()), "0781:5567");

        QVERIFY(testbed.pullOut(stick));
        QTRY_COMPARE_WITH_TIMEOUT(heard.removed.size(), std::size_t(1), 2000);
        // The removal repeats the path and ids that start reported, so a listener can match it to
        // the device it was first told about.
        QCOMPARE(heard.removed.front().path, present->front().path);
        QCOMPARE(ids(heard.removed.front()), "0781:5567");
        QVERIFY(heard.added.empty());
    }

    void anArrivalIsHeardAsOneAndNotAsARemoval()
    {
        UsbTestbed testbed;
        QVERIFY2(testbed.failure().isEmpty(), qPrintable(testbed.failure()));
        UdevUsbSource source;
        Heard heard;
        const std::optional<std::vector<UsbDevice>> present = source.start(heard);
        QVERIFY(present);
        // With nothing plugged in, start still succeeds and returns an empty list, not an empty
        // optional.
        QVERIFY(present->empty());

        const QString stick = testbed.plugIn("stick", "abcd", "1234");
        QTRY_COMPARE_WITH_TIMEOUT(heard.added.size(), std::size_t(1), 2000);
        QCOMPARE(ids(heard.added.front()), "abcd:1234");
        QVERIFY(heard.removed.empty());

        // Its parts are no device of their own: only the whole stick is told.
        const QString part = testbed.plugInPart(stick, "stick:1.0");
        QVERIFY(!part.isEmpty());
        QVERIFY(testbed.pullOut(part));
        QVERIFY(testbed.pullOut(stick));
        QTRY_COMPARE_WITH_TIMEOUT(heard.removed.size(), std::size_t(1), 2000);
        // The extra 50 ms gives a second, stray removal for the part time to arrive before the
        // count is checked again.
        QTest::qWait(50);
        QCOMPARE(heard.removed.size(), std::size_t(1));
        QCOMPARE(ids(heard.removed.front()), "abcd:1234");
        QCOMPARE(heard.added.size(), std::size_t(1));
    }

    void nothingReachesTheListenerAfterAStop()
    {
        UsbTestbed testbed;
        QVERIFY2(testbed.failure().isEmpty(), qPrintable(testbed.failure()));
        const QString stick = testbed.plugIn("stick", "0781", "5567");
        UdevUsbSource source;
        Heard heard;
        QVERIFY(source.start(heard));
        // Stopping before the pull-out means the removal happens after the stop; the 100 ms wait
        // lets any late notice arrive before the check.
        source.stop();
        QVERIFY(testbed.pullOut(stick));
        QTest::qWait(100);
        QVERIFY(heard.removed.empty());
    }
};

QTEST_GUILESS_MAIN(UdevUsbSourceTest)
#include "test_udev_usb_source.moc"
