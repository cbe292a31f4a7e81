// The real program under the headless X server: armed with a click, killed while armed,
// started again, and disarmed with Esc, all through X input.
#include "RealProgram.h"
#include "SmallFileSystem.h"
#include "TempEnvironment.h"
#include "platform/desktop/XdgAutostart.h"

#include <QDir>

using namespace gRegistry;

namespace {
const QPoint ActivateRing(471, 11); // client position of the top of btnActivate's glyph ring

// An invalid color, for example one read outside the window, never counts as red. Red needs its
// red channel above 180, and its green and blue channels below 80.
bool isRed(const QColor& c)
{
    return c.isValid() && c.red() > 180 && c.green() < 80 && c.blue() < 80;
}
} // namespace

// Drives two real program runs through X input and checks the report lines, the stored state, the
// autostart entry and the ring's pixel color.
class ArmingRealTest : public QObject
{
    Q_OBJECT
private slots:
    void armKillRestartAndEscapeUnderX()
    {
        QVERIFY2(!qEnvironmentVariable("DISPLAY").isEmpty(), "needs the headless rig's X server");
        QElapsedTimer wall;
        wall.start();
        TempEnvironment env;
        // The 2 given here shows up as the "Waiting 2 second(s)" message below.
        QVERIFY(PrepareArmable(2));

        Program first;
        first.start();
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(!isRed(first.pixel(ActivateRing)));
        first.click(ActivateButton);
        const QString waiting = QStringLiteral("Waiting 2 second(s) before Activation");
        QVERIFY2(waitFor([&] { return reportMessages() == QStringList{waiting}; }),
                 qPrintable(reportMessages().join(" | ")));
        QElapsedTimer delay;
        delay.start();
        const QStringList armed{waiting, "Simulation - Enabled", "Alarm - Activated"};
        // The report must equal these three lines in this order, with nothing else.
        QVERIFY2(waitFor([&] { return reportMessages() == armed; }),
                 qPrintable(reportMessages().join(" | ")));
        // The bound is 1500 ms rather than 2000, which leaves a margin for timing against the
        // two-second wait.
        QVERIFY2(delay.elapsed() > 1500, qPrintable(QString::number(delay.elapsed())));
        QVERIFY(waitFor([] { return stored("Alarm Active") == "T"; }));
        QFile entry(XdgAutostart::filePath());
        QVERIFY(entry.open(QIODevice::ReadOnly));
        // The autostart entry's Exec line quotes the executable named by OSTREL_EXECUTABLE.
        QVERIFY(entry.readAll().contains("Exec=\"" + qgetenv("OSTREL_EXECUTABLE") + "\"\n"));
        QVERIFY(isRed(first.pixel(ActivateRing)));
        // The kill leaves "Alarm Active" at "T" and the autostart entry in place for the second
        // run.
        first.kill();

        Program second;
        second.start();
        QVERIFY(!QTest::currentTestFailed());
        // Armed from the first moment, before the activation delay has run out.
        QVERIFY(waitFor([&] { return isRed(second.pixel(ActivateRing)); }, 5000));
        // The ring turns red while the report holds at most four lines: the first run's three plus
        // at most one from this run.
        QVERIFY2(reportMessages().size() <= armed.size() + 1,
                 "the armed picture came only after the delay");
        // Six lines in all: the second run repeats the same three.
        const QStringList resumed = armed + armed;
        QVERIFY2(waitFor([&] { return reportMessages() == resumed; }),
                 qPrintable(reportMessages().join(" | ")));

        pressKey(second.window, "Escape");
        QVERIFY2(waitFor([] { return reportMessages().endsWith("Alarm - Stoped"); }),
                 qPrintable(reportMessages().join(" | ")));
        // A disarm clears the stored flag and removes the autostart entry.
        QVERIFY(waitFor([] { return stored("Alarm Active").isEmpty(); }));
        QVERIFY(!QFile::exists(XdgAutostart::filePath()));
        QVERIFY(waitFor([&] { return !isRed(second.pixel(ActivateRing)); }, 5000));
        qInfo("real program run: %lld ms wall", wall.elapsed());
    }

    void aTerminationSignalRightAfterArmingEndsThroughTheCloseAndKeepsTheArmedState()
    {
        TempEnvironment env;
        Program program;
        StartArmed(program);
        QVERIFY(!QTest::currentTestFailed());
        // terminate() succeeding means the program ended through its close path.
        QVERIFY(program.terminate());
        QCOMPARE(stored("Alarm Active"), QStringLiteral("T"));
        QVERIFY(QFile::exists(XdgAutostart::filePath()));
    }

    void aFullDataFolderKeepsTheArmedPeriodsReportByteForByte()
    {
        TempEnvironment env;
        SmallFileSystem disk;
        QString why;
        // Skipped when the small file system cannot be mounted, with the reason given.
        if (!disk.mount(ReportsFolder, &why))
            QSKIP(qPrintable(why));
        Program program;
        StartArmed(program);
        QVERIFY(!QTest::currentTestFailed());
        QFile report(ReportsFolder + "Report.txt");
        QVERIFY(report.open(QIODevice::ReadOnly));
        const QByteArray armedPeriod = report.readAll();
        report.close();

        // The disk is full before the disarm, so the stop line cannot be written.
        disk.fill();
        program.click(ActivateButton); // disarms
        // The settings change comes after the stop line was tried: the report has had its chance.
        QVERIFY2(waitFor([] { return stored("Alarm Active").isEmpty(); }),
                 qPrintable(reportMessages().join(" | ")));
        QVERIFY(report.open(QIODevice::ReadOnly));
        // The report must be byte for byte unchanged, with no partial line written to it.
        QCOMPARE(report.readAll(), armedPeriod);
    }
};

QTEST_GUILESS_MAIN(ArmingRealTest)
#include "test_arming_real.moc"
