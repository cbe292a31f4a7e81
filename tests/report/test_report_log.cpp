/*
 * Checks the report log. Each line gets a "[date time]" stamp from a VirtualClock and is held in
 * memory, and the whole list is saved to Report.txt in the reports folder with CRLF line ends.
 * TextLog reaches the protected appendLine so that any text can be logged, not only event words.
 * The cases cover dropping a repeat within the same minute, writing foreign bytes back unchanged,
 * splitting at every kind of line end, listeners, and saves that fail on a blocked folder or a
 * full disk. After a failed save the lines stay in memory, and the next save that works writes all
 * of them.
 */
#include "FileSizeLimit.h"
#include "SoundTestFiles.h"
#include "TempEnvironment.h"
#include "VirtualClock.h"
#include "report/ReportLog.h"
#include "shell/gVars.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {
// Returns the marker "<missing>" when the file cannot be opened, so a comparison fails visibly
// instead of matching an empty file.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

/// The log with lines of the test's own words, for what holds for every line alike.
class TextLog : public ReportLog
{
public:
    using ReportLog::ReportLog;
    // Public wrapper, so the cases can log text that no event produces.
    void addLine(const QString& text) { appendLine(text); }
};
} // namespace

class ReportLogTest : public QObject
{
    Q_OBJECT
private slots:
    // Worked example: at 21:05:30 the stamp shows "21:05". Seconds are dropped, ":" is the
    // separator given to the constructor, and only the file adds CRLF after the line.
    void stampsAndSavesEveryLineWithCrLf()
    {
        TempEnvironment env;
        VirtualClock clock(QDateTime(QDate(2009, 3, 7), QTime(21, 5, 30)));
        // The third argument is the text placed between hours and minutes in each stamp.
        ReportLog log(clock, ReportsFolder, QStringLiteral(":"));
        log.AddToReport(ReportEvent::AlarmActivated);
        QCOMPARE(log.ReportLines(), QStringList{"[07.03.09 21:05] Alarm - Activated"});
        QCOMPARE(fileBytes(ReportsFolder + "Report.txt"),
                 QByteArray("[07.03.09 21:05] Alarm - Activated\r\n"));
    }

    void linesReadFromTheFileAreWrittenBackByteForByte()
    {
        TempEnvironment env;
        VirtualClock clock(QDateTime(QDate(2026, 5, 4), QTime(8, 30)));
        QVERIFY(QDir().mkpath(ReportsFolder));
        // Bytes no encoding the locale may use can read: another system's, or damage.
        const QByteArray old = "[01.05.26 07:00] Caf\xe9 \xff\xfe\x80 detected\r\nplain\nlast\r";
        {
            // The inner scope closes the file before the log reads it.
            QFile file(ReportsFolder + "Report.txt");
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(old);
        }
        ReportLog log(clock, ReportsFolder, QStringLiteral(":"));
        // Three lines come back, because a lone LF and a final lone CR each end a line too.
        log.loadFile();
        QCOMPARE(log.ReportLines().size(), 3);
        log.AddToReport(ReportEvent::AlarmActivated);
        // The bytes of each loaded line come back exactly, while every line end, the final lone CR
        // included, is rewritten as CRLF.
        QCOMPARE(fileBytes(log.filePath()),
                 QByteArray("[01.05.26 07:00] Caf\xe9 \xff\xfe\x80 detected\r\nplain\r\nlast\r\n"
                            "[04.05.26 08:30] Alarm - Activated\r\n"));
    }

    void sameMessageInOneMinuteOnceNextMinuteAgain()
    {
        TempEnvironment env;
        VirtualClock clock(QDateTime(QDate(2026, 1, 2), QTime(9, 0, 10)));
        ReportLog log(clock, ReportsFolder, QStringLiteral(":"));
        log.AddToReport(ReportEvent::MouseDetected);
        // 09:00:10 plus 40 s is 09:00:50. That is still the minute of the first line, so the
        // repeat is dropped.
        clock.advance(40000);
        log.AddToReport(ReportEvent::MouseDetected);
        QCOMPARE(log.ReportLines().size(), 1);
        clock.advance(15000); // 09:01:05
        // The minute has changed, so the same words are stored again, although only 55 s have
        // passed since the first line.
        log.AddToReport(ReportEvent::MouseDetected);
        QCOMPARE(log.ReportLines(), (QStringList{"[02.01.26 09:00] Mouse detected",
                                                 "[02.01.26 09:01] Mouse detected"}));
    }

    void onlyTheLastLineIsCompared()
    {
        TempEnvironment env;
        VirtualClock clock;
        ReportLog log(clock, ReportsFolder, QStringLiteral(":"));
        log.AddToReport(ReportEvent::MouseDetected);
        log.AddToReport(ReportEvent::MicrophoneDetected);
        // Mouse after Microphone is kept: the repeat check compares only with the line just
        // before.
        log.AddToReport(ReportEvent::MouseDetected);
        QCOMPARE(log.ReportLines().size(), 3);
        // File and memory agree, so nothing was dropped on either side.
        QCOMPARE(ReadReportFile(log.filePath()), log.ReportLines());
    }

    void emptyTimeSeparatorGivesThirteenCharacters()
    {
        TempEnvironment env;
        VirtualClock clock(QDateTime(QDate(2026, 12, 31), QTime(23, 59)));
        TextLog log(clock, ReportsFolder, QString());
        log.addLine(QStringLiteral("x"));
        // With no separator, hours and minutes run together: "dd.MM.yy" is 8 characters, then a
        // space and "HHmm" make 8 + 1 + 4 = 13.
        QCOMPARE(log.ReportLines().first(), QStringLiteral("[31.12.26 2359] x"));
        // mid starts at 1 to skip the opening bracket.
        QCOMPARE(log.ReportLines().first().mid(1, 13).size(), 13);
    }

    void messagesAreWrittenUnchangedAndLineBreaksSplitOnReading()
    {
        TempEnvironment env;
        VirtualClock clock;
        TextLog log(clock, ReportsFolder, QStringLiteral(":"));
        // The text holds "] " and a newline. Both are stored as given, so memory has one line.
        log.addLine(QStringLiteral("a ] b\nsecond"));
        QCOMPARE(log.ReportLines().size(), 1);
        // The raw newline reaches the file, so reading splits it and "second" comes back as a line
        // without a stamp.
        QCOMPARE(ReadReportFile(log.filePath()).size(), 2);
        QCOMPARE(ReadReportFile(log.filePath()).at(1), QStringLiteral("second"));
    }

    void theListenerHearsEveryEventWithItsTextARepeatTheReportDropsIncluded()
    {
        TempEnvironment env;
        VirtualClock clock;
        ReportLog log(clock, ReportsFolder, QStringLiteral(":"));
        QList<std::pair<ReportEvent, QString>> heard;
        // The callback gets each event together with its rendered text.
        log.onMessage([&](ReportEvent event, const QString& text) { heard.append({event, text}); });
        log.AddToReport(ReportEvent::AlertDeliveryFailing, QStringLiteral("Connection refused"));
        // The clock has not moved, so this repeat falls in the same minute. The report drops it,
        // but the listener still hears it.
        log.AddToReport(ReportEvent::AlertDeliveryFailing, QStringLiteral("Connection refused"));
        log.AddToReport(ReportEvent::ActivationWaiting, QStringLiteral("10"));
        const std::pair failing{ReportEvent::AlertDeliveryFailing,
                                QStringLiteral("Alert delivery failing (Connection refused)")};
        const std::pair waiting{ReportEvent::ActivationWaiting,
                                QStringLiteral("Waiting 10 second(s) before Activation")};
        QCOMPARE(heard, (QList{failing, failing, waiting}));
        // Two report lines against three heard events: only the repeat is missing.
        QCOMPARE(log.ReportLines().size(), 2);
        QVERIFY(log.ReportLines().first().endsWith("] " + failing.second));
        QVERIFY(log.ReportLines().last().endsWith("] " + waiting.second));

        // nullptr removes the listener; events are still reported, just no longer heard.
        log.onMessage(nullptr);
        log.AddToReport(ReportEvent::AlarmActivated);
        QCOMPARE(heard.size(), 3);
        QCOMPARE(log.ReportLines().size(), 3);
    }

    void readingSplitsAtEveryLineEndAndStopsAtNul_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
        QTest::newRow("lf only") << QByteArray("a\nb\n") << QStringList{"a", "b"};
        // A lone CR ends a line, and the last line needs no line end.
        QTest::newRow("cr only") << QByteArray("a\rb") << QStringList{"a", "b"};
        // "\r\n" counts as one line end, not two, so the empty line comes only from the LF after
        // it.
        QTest::newRow("mixed, empty line kept")
            << QByteArray("a\r\n\nb\rc") << QStringList{"a", "", "b", "c"};
        // The explicit length 11 keeps the NUL and the bytes after it in the array. Reading stops
        // at the NUL, so "c" and "d" never appear.
        QTest::newRow("nul cuts") << QByteArray("a\r\nb\0c\r\nd\r\n", 11) << QStringList{"a", "b"};
        // An empty file gives no lines, not one empty line.
        QTest::newRow("empty") << QByteArray() << QStringList{};
    }

    void readingSplitsAtEveryLineEndAndStopsAtNul()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        TempEnvironment env;
        makeFile(ReportsFolder + "Report.txt", bytes);
        VirtualClock clock;
        ReportLog log(clock, ReportsFolder, QStringLiteral(":"));
        log.loadFile();
        QCOMPARE(log.ReportLines(), lines);
    }

    void deletedFileIsRecreatedWithAllLines()
    {
        TempEnvironment env;
        VirtualClock clock;
        TextLog log(clock, ReportsFolder, QStringLiteral(":"));
        log.addLine(QStringLiteral("one"));
        log.addLine(QStringLiteral("two"));
        // Only the file goes; the lines in memory stay.
        log.deleteFile();
        QVERIFY(!QFile::exists(log.filePath()));
        log.addLine(QStringLiteral("three"));
        // The next save recreates the file with all three lines, including the two from before the
        // delete.
        QCOMPARE(ReadReportFile(log.filePath()).size(), 3);
        QCOMPARE(ReadReportFile(log.filePath()), log.ReportLines());
    }

    void unwritableFolderKeepsLinesInMemoryUntilASaveWorks()
    {
        TempEnvironment env;
        VirtualClock clock;
        // A file where the reports folder should be: the folder cannot be created.
        makeFile(env.root() + "/blocked", "x");
        // The path runs through a regular file, so the folder cannot be made and every save fails.
        const QString blocked = env.root() + "/blocked/Reports/";
        TextLog log(clock, blocked, QStringLiteral(":"));
        log.addLine(QStringLiteral("one"));
        log.addLine(QStringLiteral("two"));
        QCOMPARE(log.ReportLines().size(), 2);
        // The lines are kept in memory even though no file could be written.
        QVERIFY(!QFile::exists(log.filePath()));

        // A folder in the file's place: every save fails, even for root.
        TextLog failing(clock, ReportsFolder, QStringLiteral(":"));
        // A directory at the file's own path cannot be opened for writing.
        QVERIFY(QDir().mkpath(failing.filePath()));
        failing.addLine(QStringLiteral("a"));
        failing.addLine(QStringLiteral("b"));
        QCOMPARE(failing.ReportLines().size(), 2);
        // With the directory gone, the next save writes all three lines, including the two whose
        // saves failed.
        QVERIFY(QDir().rmdir(failing.filePath()));
        failing.addLine(QStringLiteral("c"));
        QCOMPARE(ReadReportFile(failing.filePath()), failing.ReportLines());
        QCOMPARE(failing.ReportLines().size(), 3);
    }

    void fullDiskKeepsTheOldReportByteForByteAndTheNextLineWritesAll()
    {
        TempEnvironment env;
        VirtualClock clock;
        TextLog log(clock, ReportsFolder, QStringLiteral(":"));
        log.addLine(QStringLiteral("Alarm activated"));
        log.AddToReport(ReportEvent::MouseDetected);
        const QByteArray before = fileBytes(log.filePath());
        {
            // The limit lasts only until the end of this scope.
            FileSizeLimit full(0); // every write fails, as on a full disk
            log.addLine(QStringLiteral("Sound detected"));
        }
        // The failed save left the file exactly as it was, neither truncated nor half written.
        QCOMPARE(fileBytes(log.filePath()), before);
        log.addLine(QStringLiteral("Alarm deactivated"));
        // Four lines: the one added while the disk was full is written by the next save.
        QCOMPARE(ReadReportFile(log.filePath()).size(), 4);
        QCOMPARE(ReadReportFile(log.filePath()), log.ReportLines());
    }

    void missingFileLeavesTheListAndClearDoesNotTouchTheFile()
    {
        TempEnvironment env;
        VirtualClock clock;
        TextLog log(clock, ReportsFolder, QStringLiteral(":"));
        // A missing file is not an error; the list stays empty.
        log.loadFile();
        QVERIFY(log.ReportLines().isEmpty());
        log.addLine(QStringLiteral("one"));
        // clear empties the memory only; the file still holds its one line.
        log.clear();
        QVERIFY(log.ReportLines().isEmpty());
        QCOMPARE(ReadReportFile(log.filePath()).size(), 1);
        log.addLine(QStringLiteral("one"));
        // The next save writes only what is in memory, so the old file content is replaced and one
        // line remains.
        QCOMPARE(ReadReportFile(log.filePath()).size(), 1);
    }
};

// No widgets are needed, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(ReportLogTest)
#include "test_report_log.moc"
