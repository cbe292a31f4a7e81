/*
 * Runs 48 hours of virtual time on an armed alarm with two sounds and no activation delay, with a
 * mouse trigger every 2 s. After each trigger it checks that the trigger was taken exactly when
 * the alarm was free, meaning an empty queue, no sound playing and no mute running, and that the
 * report grew by at most one line. It also keeps the longest queue seen. At the end it checks
 * bounds on queue length, accepted triggers and report lines, and that the report file matches the
 * in-memory list. Wall-clock time is only logged.
 */
#include "AlarmFixture.h"

#include <QElapsedTimer>
#include <QTest>

class AlarmEnduranceTest : public QObject
{
    Q_OBJECT
private slots:
    void fortyEightHoursOfTriggersEveryTwoSecondsStayWithinTheRules()
    {
        QElapsedTimer wall;
        wall.start();
        AlarmFixture f;
        f.addSound("a.wav");
        f.addSound("b.wav");
        f.tunables.set(Tunable::spnActivationDelay, 0);
        f.armAndWait();
        const qsizetype activationLines = f.report.ReportLines().size();

        const qint64 hours = 48;
        // 48 * 3600 / 2 = 86400 triggers.
        const qint64 triggers = hours * 3600 / 2;
        qsizetype longestQueue = 0;
        qint64 accepted = 0;
        for (qint64 i = 0; i < triggers; ++i) {
            const bool free = f.queue.isEmpty() && !f.playback.IsPlaying() &&
                              !f.controller.TimTempMute().isEnabled();
            const qsizetype linesBefore = f.report.ReportLines().size();
            f.controller.ActivateAlarm(ReportEvent::MouseDetected);
            // A trigger counts as taken only if the alarm was free beforehand and the mute runs
            // afterwards, because the mute could only have started with this trigger.
            const bool taken = f.controller.TimTempMute().isEnabled() && free;
            QVERIFY2(taken == free,
                     "a trigger was taken while sounding or muted, or refused while free");
            accepted += taken;
            // At most one new line for a taken trigger, and none for a refused one.
            QVERIFY(f.report.ReportLines().size() - linesBefore <= (taken ? 1 : 0));
            // Measured both before and after the 2 s step, so the queue is caught at its fullest.
            longestQueue = std::max(longestQueue, f.queue.entries().size());
            f.clock.advance(2000);
            longestQueue = std::max(longestQueue, f.queue.entries().size());
        }

        // Default sliders: a burst has 51 to 100 sounds, and a new one only starts when the
        // last has ended.
        QVERIFY2(longestQueue <= 100, qPrintable(QString::number(longestQueue)));
        // 48 * 3600 / 130 = 1329: a loose lower bound on accepted triggers.
        QVERIFY2(accepted > hours * 3600 / 130, qPrintable(QString::number(accepted)));
        // Equal lines within the same minute are written once: at most one line a minute.
        const qsizetype lines = f.report.ReportLines().size();
        // At most 48 * 60 + 1 = 2881 lines after the activation lines.
        QVERIFY2(lines - activationLines <= hours * 60 + 1, qPrintable(QString::number(lines)));
        QVERIFY(lines - activationLines <= accepted);
        QCOMPARE(ReadReportFile(f.report.filePath()), f.report.ReportLines());

        // Disarming at the end must empty the queue and stop playback.
        f.controller.ActActivateToggleExecute();
        QVERIFY(f.queue.isEmpty());
        QVERIFY(!f.playback.IsPlaying());
        qInfo("48 h of virtual time: %lld triggers, %lld accepted, %lld report lines, %lld ms wall",
              triggers, accepted, qlonglong(lines), wall.elapsed());
    }
};

QTEST_GUILESS_MAIN(AlarmEnduranceTest)
#include "test_alarm_endurance.moc"
