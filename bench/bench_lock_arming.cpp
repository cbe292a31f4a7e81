// The time from the call that sets the session's LockedHint in logind to the real program armed,
// and from the call that clears it to the program disarmed, COUNT times each: the armed state as
// the program stores it, polled every half millisecond. It starts its own system bus with
// dbusmock's logind holding the session, as the screen lock's tests do; the program runs offscreen:
//   OSTREL_EXECUTABLE=build/release/ostrel build/release/bench/bench_lock_arming [count]
#include "ArmedProgram.h"
#include "BenchStats.h"
#include "ScreenLockMocks.h"
#include "TempEnvironment.h"

#include <QCoreApplication>
#include <QThread>

namespace {
/// Milliseconds from the start of the elapsed timer until the armed state is stored as
/// wanted; none after 5 s.
std::optional<double> untilArmed(const QElapsedTimer& elapsed, bool armed)
{
    while (stored("Alarm Active").isEmpty() == armed) {
        if (elapsed.elapsed() > 5000)
            return std::nullopt;
        QThread::usleep(500);
    }
    return double(elapsed.nsecsElapsed()) / 1e6;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 10;
    TempEnvironment env;
    SystemBusMock system;
    SessionLockMock logind(system);
    if (!system.startBus() || !logind.start() ||
        !storeSettings(false, {"ActLockArmToggle", "ActSimToggle"}))
        return 1;
    Program program;
    QProcessEnvironment offscreen;
    offscreen.insert("QT_QPA_PLATFORM", "offscreen");
    program.launch({}, offscreen);
    // A first lock and unlock, untimed, find the program started and watching.
    for (const bool lock : {true, false}) {
        if (!logind.setLocked(lock) ||
            !waitFor([lock] { return stored("Alarm Active").isEmpty() != lock; }, 15000))
            return 1;
    }
    std::vector<double> arming, disarming;
    for (int i = 0; i < count; ++i) {
        for (const bool lock : {true, false}) {
            QElapsedTimer elapsed;
            elapsed.start();
            if (!logind.setLocked(lock))
                return 1;
            if (const std::optional<double> ms = untilArmed(elapsed, lock))
                (lock ? arming : disarming).push_back(*ms);
            else
                std::printf("run %d: no %s\n", i + 1, lock ? "arming" : "disarming");
            QTest::qWait(300);
        }
    }
    printSummary("lock: the LockedHint call to the armed state stored", arming);
    printSummary("unlock: the LockedHint call to the disarmed state stored", disarming);
    return arming.size() == std::size_t(count) && disarming.size() == std::size_t(count) ? 0 : 1;
}
