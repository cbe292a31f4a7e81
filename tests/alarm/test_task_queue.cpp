/*
 * Tests the alarm's task queue using a fixture that supplies scripted random numbers, a fake
 * playback and a virtual clock. AddTask draws a burst size, then a sound index, a number and a
 * direction for each task. Each task is stored as an 18-character entry: a tag followed by five
 * three-digit fields. ParseTaskEntry reads an entry back and refuses any field outside the current
 * selection. A polling loop plays one entry at a time: a new burst wakes a sleeping loop on the
 * next turn, later looks come 250 ms apart, and the loop sleeps again when the queue is empty or
 * stopTimers has run.
 */
#include "AlarmFixture.h"

#include "core/QtTimerEngine.h"

#include <QElapsedTimer>
#include <QTest>
#include <algorithm>

namespace {
/// Every burst queues exactly this many sounds.
void burstsOf(AlarmFixture& f, int size)
{
    // A burst holds trkPersistence + 1 + a draw below trkPersistenceRandom, so size - 1 here with
    // a zero random part gives exactly size tasks.
    f.tunables.set(Tunable::trkPersistence, size - 1);
    f.tunables.set(Tunable::trkPersistenceRandom, 0);
}
} // namespace

class TaskQueueTest : public QObject
{
    Q_OBJECT
private slots:
    void entriesHaveSixThreeDigitFields()
    {
        QCOMPARE(ZeroPad(0), QStringLiteral("000"));
        QCOMPARE(ZeroPad(42), QStringLiteral("042"));
        QCOMPARE(ZeroPad(999), QStringLiteral("999"));
        // After the tag come the sound index, 000, the number, the slot (000 here) and the
        // direction; PanLeft is written as 002 and PanRight as 000.
        QCOMPARE(TaskEntry(7, 42, PanLeft), QStringLiteral("DTC007000042000002"));
        QCOMPARE(TaskEntry(999, 0, PanRight), QStringLiteral("DTC999000000000000"));
    }

    void playerReadsOnlyEntriesItCanAddress()
    {
        // The second argument is the count of selected sounds, so the index must be below 8; the
        // slot may be at most 3 and the direction at most 2.
        const auto task = ParseTaskEntry(QStringLiteral("DTC007000042000002"), 8);
        QVERIFY(task);
        QCOMPARE(task->soundIndex, 7);
        QCOMPARE(task->slot, 0);
        QCOMPARE(task->panMode, int(PanLeft));
        QCOMPARE(ParseTaskEntry(QStringLiteral("DTC007000042003001"), 8)->slot, 3);

        // Each field must be exactly three decimal digits, so a sign or a space inside a field is
        // refused as surely as a wrong length.
        for (const char* bad : {"XYZ007000042000002",  // no tag
                                "DTC00700004200000",   // too short
                                "DTC0070000420000021", // too long
                                "DTC007000042004001",  // slot 4 does not exist
                                "DTC007000042000003",  // no fourth direction
                                "DTC008000042000001",  // only 8 sounds selected
                                "DTC0-1000042000001", "DTC+07000042000001", "DTC007000042000 01"})
            QVERIFY2(!ParseTaskEntry(QString::fromLatin1(bad), 8), bad);
    }

    void burstDrawsSizeThenIndexNumberAndDirectionPerTask()
    {
        AlarmFixture f;
        f.sounds = {"a.wav", "b.wav", "c.wav"};
        f.tunables.set(Tunable::trkPersistence, 1);
        f.tunables.set(Tunable::trkPersistenceRandom, 5);
        // The first value answers the draw below 5, giving 1 + 1 + 1 = 3 tasks; each task then
        // draws its index below 3, its number below 1000 and its direction below 3, which the
        // asked bounds confirm.
        f.random.script = {1, /*task 1*/ 2, 42, 2, /*task 2*/ 0, 999, 0, /*task 3*/ 1, 7, 1};
        f.queue.AddTask();
        QCOMPARE(f.random.asked, (QList<int>{5, 3, 1000, 3, 3, 1000, 3, 3, 1000, 3}));
        QCOMPARE(f.queue.entries(),
                 (QStringList{"DTC002000042000002", "DTC000000999000000", "DTC001000007000001"}));
    }

    void burstSizeFollowsTheDurationSliders()
    {
        AlarmFixture f;
        f.sounds = {"a.wav", "b.wav"};
        burstsOf(f, 1);
        for (int i = 0; i < 20; ++i) {
            f.queue.clear();
            f.queue.AddTask();
            QCOMPARE(f.queue.entries().size(), 1);
        }

        // A draw below 100 on top of 101 gives 101 to 200 tasks; over 200 bursts the spread must
        // exceed 50, so a random part stuck at one value fails.
        f.tunables.set(Tunable::trkPersistence, 100);
        f.tunables.set(Tunable::trkPersistenceRandom, 100);
        qsizetype smallest = 1000, largest = 0;
        for (int i = 0; i < 200; ++i) {
            f.queue.clear();
            f.queue.AddTask();
            smallest = std::min(smallest, f.queue.entries().size());
            largest = std::max(largest, f.queue.entries().size());
        }
        QVERIFY2(smallest >= 101 && largest <= 200,
                 qPrintable(QStringLiteral("%1..%2").arg(smallest).arg(largest)));
        QVERIFY2(largest - smallest > 50, "the random part of the burst does not vary");
    }

    void oneSelectedSoundIsIndexZeroWithRandomDirections()
    {
        AlarmFixture f;
        f.sounds = {"only.wav"};
        // At least 61 tasks are queued; every index field must be 000, yet the directions must
        // still cover all three values.
        f.tunables.set(Tunable::trkPersistence, 60);
        f.queue.AddTask();
        QSet<QString> directions;
        for (const QString& entry : f.queue.entries()) {
            QCOMPARE(entry.mid(3, 3), QStringLiteral("000"));
            directions << entry.right(3);
        }
        QCOMPARE(directions, (QSet<QString>{"000", "001", "002"}));
    }

    void aBurstIsAddedWholeUpToTheQueueLimit()
    {
        // The limit is checked once per burst, not per entry: from 999, the 101-task burst goes in
        // whole (1100) and the next AddTask adds nothing, while from 1000 neither burst is added.
        for (const int queued : {999, 1000}) {
            AlarmFixture f;
            f.sounds = {"a.wav"};
            burstsOf(f, 1);
            for (int i = 0; i < queued; ++i)
                f.queue.AddTask(); // one entry each
            f.tunables.set(Tunable::trkPersistence, 100);
            f.queue.AddTask();
            f.queue.AddTask();
            QCOMPARE(f.queue.entries().size(), queued == 999 ? 999 + 101 : 1000);
        }
    }

    void nothingIsQueuedWithoutASelection()
    {
        AlarmFixture f;
        f.queue.AddTask();
        QVERIFY(f.queue.isEmpty());
        // With no selection not even the burst size is drawn.
        QVERIFY(f.random.asked.isEmpty());
    }

    void aLargeSelectionIsDrawnFromItsFirstThousand()
    {
        AlarmFixture f;
        for (int i = 0; i < 1500; ++i)
            f.sounds << QStringLiteral("s%1.wav").arg(i);
        burstsOf(f, 101);
        f.queue.AddTask();
        // asked[0] is the burst's random part; the index is drawn below 1000, not 1500, because
        // its field has only three digits.
        QCOMPARE(f.random.asked.mid(1, 3), (QList<int>{1000, 1000, 3}));
        for (const QString& entry : f.queue.entries())
            QVERIFY(ParseTaskEntry(entry, f.sounds.size()));
    }

    void playerPlaysOneSoundAtATimeInQueueOrderThenSleeps()
    {
        AlarmFixture f;
        f.addSound("a.wav");
        f.addSound("b.wav");
        f.addSound("c.wav");
        burstsOf(f, 3);
        // After the random part 0, each task takes index, number and direction in turn: c.wav
        // left, then a.wav centre, then b.wav right.
        f.random.script = {0, 2, 1, PanLeft, 0, 2, PanCentre, 1, 3, PanRight};
        f.queue.AddTask();
        QCOMPARE(f.queue.entries().size(), 3);
        QVERIFY(f.playback.calls.isEmpty()); // never inside AddTask: its caller goes on first

        f.clock.advance(1); // the wake: nothing plays, so the first sound starts at once
        // A playback call reads slot, direction and path; the 2 here is PanLeft.
        QCOMPARE(f.playback.calls, QStringList{"0 2 " + SoundsFolder + "c.wav"});
        QCOMPARE(f.queue.entries().size(), 2);
        f.clock.advance(999); // the sound lasts 1000 ms: the looks at 251, 501, 751 wait
        QCOMPARE(f.playback.calls.size(), 1);
        // The wake at 1 counts as a poll, then the looks at 251, 501 and 751.
        QCOMPARE(f.playback.polls, 4);
        f.clock.advance(1); // 1001: it has ended, the next starts on this look
        QCOMPARE(f.playback.calls.size(), 2);
        QCOMPARE(f.playback.calls.last(), "0 1 " + SoundsFolder + "a.wav");
        f.clock.advance(1000);
        QCOMPARE(f.playback.calls.last(), "0 0 " + SoundsFolder + "b.wav");
        QVERIFY(f.queue.isEmpty());

        // The last sound still plays, but nothing waits: the loop sleeps.
        QVERIFY(!f.queue.TimTask().isEnabled());
        const int polls = f.playback.polls;
        f.clock.advance(60000);
        // With the timer off, a full minute passes without a single further poll.
        QCOMPARE(f.playback.polls, polls);
        QCOMPARE(f.playback.calls.size(), 3);
    }

    void anIdleLoopSleepsAndABurstWakesItForOneLook()
    {
        AlarmFixture f;
        f.addSound("a.wav");
        burstsOf(f, 1);
        // With nothing queued for an hour, the loop never polls.
        f.clock.advance(3600000);
        QCOMPARE(f.playback.polls, 0);

        // A burst cleared before its wake leaves nothing to look at: back to sleep.
        f.queue.AddTask();
        // Clearing the queue before the wake means the wake finds nothing, so playback is never
        // polled and the timer stays off.
        f.queue.clear();
        f.clock.advance(3600000);
        QCOMPARE(f.playback.polls, 0);
        QVERIFY(!f.queue.TimTask().isEnabled());

        // Two bursts before the wake make one look, and the loop then keeps its rhythm.
        f.queue.AddTask();
        f.queue.AddTask();
        f.clock.advance(1);
        // Both one-task bursts share the single wake at +1, which plays one of them.
        QCOMPARE(f.playback.calls.size(), 1);
        QCOMPARE(f.playback.polls, 1);
        f.clock.advance(100);
        f.queue.AddTask(); // the loop is awake: nothing comes forward
        // The next look keeps the 250 ms rhythm counted from the wake, landing at +251, not 250 ms
        // after the AddTask at +101.
        f.clock.advance(149);
        QCOMPARE(f.playback.polls, 1);
        f.clock.advance(1);
        QCOMPARE(f.playback.polls, 2);
    }

    void aBurstQueuedDuringALookWaitsForTheNextPoll()
    {
        AlarmFixture f;
        f.addSound("a.wav");
        burstsOf(f, 1);
        // Queuing a burst from inside the play call must not bring on a second look; that entry
        // waits for the regular poll 250 ms later.
        f.playback.onPlay = [&] { f.queue.AddTask(); };
        f.queue.AddTask();
        f.clock.advance(1);
        QCOMPARE(f.playback.polls, 1);
        f.playback.onPlay = nullptr;
        QCOMPARE(f.queue.entries().size(), 1);
        f.clock.advance(249);
        QCOMPARE(f.playback.polls, 1);
        f.clock.advance(1);
        QCOMPARE(f.playback.polls, 2);
    }

    void theLoopRunsOnlyBetweenStartAndStop()
    {
        AlarmFixture f;
        f.addSound("a.wav");
        burstsOf(f, 3);
        // A second queue over the same fixture parts is never started, so its AddTask schedules
        // nothing.
        TaskQueue queue{f.clock, f.random, f.tunables, f.sounds, SoundsFolder, f.playback};
        queue.AddTask();
        f.clock.advance(10000);
        QCOMPARE(f.playback.polls, 0);

        queue.start(); // what waits is looked at on the next turn, not inside start
        QVERIFY(f.playback.calls.isEmpty());
        f.clock.advance(1);
        QCOMPARE(f.playback.calls.size(), 1);

        // Once stopTimers has run, a new burst no longer wakes the loop, even over an hour.
        queue.stopTimers();
        queue.AddTask();
        f.clock.advance(3600000);
        QCOMPARE(f.playback.calls.size(), 1);
        QCOMPARE(f.playback.polls, 1);
        QVERIFY(!queue.TimTask().isEnabled());
    }

    void aStopDuringALookIsNotUndoneByIt()
    {
        AlarmFixture f;
        f.addSound("a.wav");
        burstsOf(f, 3);
        // stopTimers runs inside the play call; when the look returns it must not re-arm the
        // timer, which leaves two entries unplayed.
        f.playback.onPlay = [&] { f.queue.stopTimers(); };
        f.queue.AddTask();
        f.clock.advance(1);
        QCOMPARE(f.queue.entries().size(), 2);
        QVERIFY(!f.queue.TimTask().isEnabled());
        f.clock.advance(3600000);
        QCOMPARE(f.playback.calls.size(), 1);
        QCOMPARE(f.playback.polls, 1);
    }

    void aBurstWakesTheLoopOnTheNextTurnOfTheEventLoop()
    {
        AlarmFixture f;
        f.addSound("a.wav");
        burstsOf(f, 1);
        // Real Qt timers replace the virtual clock, so the wake is measured in wall time and must
        // come before the first 250 ms poll.
        QtTimerEngine engine;
        TaskQueue queue{engine, f.random, f.tunables, f.sounds, SoundsFolder, f.playback};
        queue.start();
        QElapsedTimer elapsed;
        elapsed.start();
        queue.AddTask();
        QVERIFY(f.playback.calls.isEmpty());
        while (f.playback.calls.isEmpty() && elapsed.elapsed() < 1000)
            QTest::qWait(1);
        // A poll would have come at 250 ms at the earliest.
        QVERIFY2(!f.playback.calls.isEmpty() && elapsed.elapsed() < 200,
                 qPrintable(QString::number(elapsed.elapsed())));
    }

    void aMissingFileIsDroppedWithoutSoundAndTheNextPlays()
    {
        AlarmFixture f;
        f.addSound("here.wav");
        // gone.wav is selected but, unlike here.wav, is not added through addSound, so its file is
        // missing.
        f.sounds << "gone.wav";
        burstsOf(f, 2);
        // The random part is 0, then gone.wav and here.wav, both centre.
        f.random.script = {0, 1, 5, PanCentre, 0, 5, PanCentre};
        f.queue.AddTask();
        f.clock.advance(1);
        QCOMPARE(f.playback.calls, QStringList{"0 1 " + SoundsFolder + "gone.wav"});
        // The call for the missing file is made but nothing plays; its entry is still taken off
        // the queue.
        QVERIFY(f.playback.played.isEmpty());
        QCOMPARE(f.queue.entries().size(), 1);
        // here.wav plays on the next regular look at 251, not straight after the failed one.
        f.clock.advance(250);
        QCOMPARE(f.playback.played, QStringList{SoundsFolder + "here.wav"});
        QVERIFY(f.queue.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TaskQueueTest)
#include "test_task_queue.moc"
