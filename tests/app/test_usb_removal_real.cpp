// The real program armed with the USB switch, on Qt's offscreen platform with a sound server of
// its own, while umockdev's fake sticks come and go. Runs under umockdev-wrapper.
#include "ArmedProgram.h"
#include "PrivateSoundServer.h"
#include "TempEnvironment.h"
#include "UsbTestbed.h"

#include <QTest>

namespace {
const QString Removed = QStringLiteral("USB device removed");
} // namespace

class UsbRemovalRealTest : public QObject
{
    Q_OBJECT
private slots:
    void aStickPulledOutSetsTheAlarmOffAndOnePluggedInNothing()
    {
        TempEnvironment env;
        // The sound server starts before the testbed, so that it sees the real system.
        PrivateSoundServer sound;
        QVERIFY(sound.start());
        UsbTestbed testbed;
        QVERIFY2(testbed.failure().isEmpty(), qPrintable(testbed.failure()));
        const QString stick = testbed.plugIn("stick", "0781", "5567");
        QVERIFY(!stick.isEmpty());

        QVERIFY(storeSettings(true, {"ActUsbDetectToggle"}));
        Program program;
        QProcessEnvironment offscreen;
        offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.launch({}, offscreen);
        const QStringList armed{"USB Detection - Enabled", "Alarm - Activated"};
        QVERIFY2(waitFor([&] { return reportMessages() == armed; }),
                 qPrintable(reportMessages().join(" | ")));

        const QString second = testbed.plugIn("second", "abcd", "1234");
        QVERIFY(!second.isEmpty());
        QVERIFY(!reported(Removed, 700));
        QVERIFY(testbed.pullOut(stick));
        QVERIFY2(reported(Removed, 5000), qPrintable(reportMessages().join(" | ")));
        QCOMPARE(reportMessages().count(Removed), 1);
        QVERIFY(program.running());
    }
};

QTEST_GUILESS_MAIN(UsbRemovalRealTest)
#include "test_usb_removal_real.moc"
