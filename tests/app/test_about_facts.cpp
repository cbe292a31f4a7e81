/*
 * Checks the About window's facts, each computed without showing the window. The version string
 * must have four numbers, the first three being the project version. Memory sizes are shown in
 * locale-grouped, rounded kilobytes. The memory load is worked out from meminfo-style text and
 * leaves out what the system can reclaim. The grid of dots has fixed geometry, with a grey that
 * rises by column.
 */
#include "shell/AboutFacts.h"

#include <QSet>
#include <QTest>

class AboutFactsTest : public QObject
{
    Q_OBJECT
private slots:
    void theVersionIsTheProjectsThreeNumbersAndTheBuildNumber()
    {
        const QStringList parts = GetAppVersion().split('.');
        QCOMPARE(parts.size(), 4);
        for (const QString& part : parts) {
            bool ok = false;
            const int number = part.toInt(&ok);
            // Each of the four numbers must parse and lie between 0 and 65535.
            QVERIFY2(ok && number >= 0 && number <= 65535, qPrintable(part));
        }
        QCOMPARE(parts.mid(0, 3).join('.'), QStringLiteral(OSTREL_PROJECT_VERSION));
        QCOMPARE(VersionLine("1.2.3.4", "Linux"), QStringLiteral("(v1.2.3.4 for Linux)"));
    }

    void memoryIsShownInGroupedKilobytesAndItsLoadInPerCent()
    {
        // 1 GiB in bytes is 1,048,576 KB, grouped by the locale's separator.
        QCOMPARE(MemoryText(1048576ull * 1024, QLocale(QLocale::English, QLocale::UnitedStates)),
                 QStringLiteral("1,048,576 KB"));
        QCOMPARE(MemoryText(1048576ull * 1024, QLocale(QLocale::German, QLocale::Germany)),
                 QStringLiteral("1.048.576 KB"));
        // To the nearest whole kilobyte.
        QCOMPARE(MemoryText(1535, QLocale::c()), QStringLiteral("1 KB"));
        // 1535 bytes is just under 1.5 KB and gives 1, while 1536 is exactly 1.5 and rounds up to
        // 2.
        QCOMPARE(MemoryText(1536, QLocale::c()), QStringLiteral("2 KB"));
        QCOMPARE(MemoryLoadText(37), QStringLiteral("37 %"));

        // This reads the running machine, so only ranges are checked.
        const std::optional<MemoryStatus> status = ReadMemoryStatus();
        QVERIFY(status);
        QVERIFY(status->totalBytes > 0);
        QVERIFY(status->loadPercent >= 0 && status->loadPercent <= 100);
    }

    void theLoadLeavesOutWhatTheSystemCanGiveBack()
    {
        // 16 GiB, nearly all of it page cache: 2 GiB in use, not 15.
        const QByteArray meminfo = "MemTotal:       16777216 kB\n"
                                   "MemFree:          524288 kB\n"
                                   "MemAvailable:   14680064 kB\n"
                                   "Buffers:          262144 kB\n"
                                   "Cached:        13631488 kB\n";
        const std::optional<MemoryStatus> status = MemoryStatusOf(meminfo);
        QVERIFY(status);
        QCOMPARE(status->totalBytes, 16777216ull * 1024);
        // The load is (total − available) / total: (16777216 − 14680064) / 16777216 = 12.5 %,
        // which rounds to 13.
        QCOMPARE(status->loadPercent, 13);
        // Available memory above the total gives a load of 0, not a negative value.
        QCOMPARE(MemoryStatusOf("MemTotal: 1000 kB\nMemAvailable: 1200 kB\n")->loadPercent, 0);
        // Without MemAvailable, or with a total of 0, no status is produced.
        QVERIFY(!MemoryStatusOf("MemTotal: 1000 kB\nMemFree: 500 kB\n"));
        QVERIFY(!MemoryStatusOf("MemTotal: 0 kB\nMemAvailable: 0 kB\n"));
        QVERIFY(!MemoryStatusOf(""));
    }

    void theDotGridHasTwelveColumnsFromGrey233ToWhite()
    {
        // A width of 492 gives 12 columns and 6 rows.
        const std::vector<Dot> dots = CreateDotGrid(492);
        QCOMPARE(dots.size(), std::size_t(12 * 6));
        QSet<int> greys;
        for (const Dot& dot : dots) {
            QCOMPARE(dot.rect.size(), QSize(9, 9));
            // Columns are 36 px apart, starting at x = 4. Their grey runs from 233 at column 0 to
            // 255 at column 11.
            const int column = (dot.rect.left() - 4) / 36;
            QCOMPARE(dot.rect.left(), 36 * column + 4);
            QCOMPARE(dot.grey, 233 + 2 * column);
            // Row tops are 37 + 36k, for k from 0 to 5.
            QVERIFY((dot.rect.top() - 37) % 36 == 0 && dot.rect.top() <= 37 + 5 * 36);
            greys << dot.grey;
        }
        QCOMPARE(*std::min_element(greys.begin(), greys.end()), 233);
        QCOMPARE(*std::max_element(greys.begin(), greys.end()), 255);
        // A width of 71 is too narrow for any dot.
        QVERIFY(CreateDotGrid(71).empty());
    }
};

QTEST_GUILESS_MAIN(AboutFactsTest)
#include "test_about_facts.moc"
