/*
 * Checks how the level meter turns float sample peaks into levels from 0 to 100, packs a left and
 * a right level into one 32-bit word, and reports once per fixed block of frames however the input
 * is split into reads. The block tests collect each packed word through the feed callback.
 */
#include "platform/audio/LevelMeter.h"

#include <QTest>
#include <limits>
#include <vector>

class LevelMeterTest : public QObject
{
    Q_OBJECT
private slots:
    void peaksMapLinearlyFromMinusSixtyDecibelsToFullScaleAndOnlySilenceToZero_data()
    {
        QTest::addColumn<float>("peak");
        QTest::addColumn<int>("level");
        QTest::newRow("full scale") << 1.0f << 100;
        QTest::newRow("above full scale") << 1.7f << 100;
        // Each expected level is 100 + dB × 100 / 60, rounded: -6 dB gives 90, -30 dB gives 50,
        // and -59 dB gives 1.67, so 2.
        QTest::newRow("-6 dB") << 0.5f << 90;
        QTest::newRow("-30 dB") << 0.0316228f << 50;
        QTest::newRow("-59 dB") << 0.00112f << 2;
        // A quiet room is no silence: it must read above 0, or it never clears a count.
        QTest::newRow("-60 dB") << 0.001f << 1;
        // Below -60 dB that formula gives 0 or less, yet any nonzero peak still reads 1.
        QTest::newRow("-70 dB") << 0.000316f << 1;
        QTest::newRow("the smallest sample") << 1.0f / 32768 << 1;
        QTest::newRow("the smallest float") << std::numeric_limits<float>::denorm_min() << 1;
        QTest::newRow("silence") << 0.0f << 0;
        QTest::newRow("negative zero") << -0.0f << 0;
    }

    void peaksMapLinearlyFromMinusSixtyDecibelsToFullScaleAndOnlySilenceToZero()
    {
        QFETCH(float, peak);
        QFETCH(int, level);
        QCOMPARE(LevelMeter::levelOf(peak), level);
    }

    void leftIsTheLowWordAndRightTheHighWord()
    {
        QCOMPARE(LevelMeter::levelWord(1.0f, 0.0f), 100u);
        QCOMPARE(LevelMeter::levelWord(0.0f, 1.0f), 100u << 16);
        QCOMPARE(LevelMeter::levelWord(0.5f, 0.0316228f), 90u | 50u << 16);
    }

    void oneReportPerBlockWhateverTheReadSizes()
    {
        LevelMeter meter(2, 4410);
        std::vector<float> samples(2 * 9000, 0.0f);
        samples[2 * 4000] = 1.0f;      // the left peak, late in the first block
        samples[2 * 5000 + 1] = -0.5f; // a negative right peak in the second
        std::vector<std::uint32_t> reports;
        std::size_t fed = 0;
        // These reads sum to 9000 frames. The 441-frame read runs from frame 4000 to 4441 and so
        // crosses the first block's end at 4410. The 4378-frame read ends exactly on the second
        // block's end at 8820.
        for (std::size_t read : {1000u, 3000u, 441u, 1u, 4378u, 180u}) {
            meter.feed(samples.data() + 2 * fed, read,
                       [&](std::uint32_t level) { reports.push_back(level); });
            fed += read;
        }
        // 9000 frames make two whole blocks; the rest waits for the next read.
        QCOMPARE(reports, (std::vector<std::uint32_t>{100u, 90u << 16}));
    }

    void aMonoInputReportsItsLevelOnBothSides()
    {
        LevelMeter meter(1, 3);
        std::vector<std::uint32_t> reports;
        const float samples[] = {0.1f, -0.5f, 0.2f};
        meter.feed(samples, 3, [&](std::uint32_t level) { reports.push_back(level); });
        // The magnitude 0.5 of the negative sample sets the peak, and the one channel fills both
        // halves of the word.
        QCOMPARE(reports, std::vector<std::uint32_t>{90u | 90u << 16});
    }
};

QTEST_GUILESS_MAIN(LevelMeterTest)
#include "test_level_meter.moc"
