// The time from a change the system's services tell to the first sample of the alarm at the
// sink's monitor, on the real program armed with one laptop switch at a time, COUNT times each:
// the power cord pulled (UPower), the lid closed (UPower), a suspend announced (logind); for the
// suspend also the time until the program lets its delay lock go. It starts its own system bus
// with dbusmock's UPower and logind, and its own sound server, as the laptop tests do:
//   OSTREL_EXECUTABLE=build/release/ostrel build/release/bench/bench_laptop_trigger [count]
#include "AlarmOnset.h"
#include "ArmedProgram.h"
#include "BenchStats.h"
#include "LogindMock.h"
#include "PrivateSoundServer.h"
#include "TempEnvironment.h"
#include "UPowerMock.h"
#include "audio/AlarmSoundPlayer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

using namespace alarm_onset;

namespace {
/// One switch: its value name, its arming line, the change that sets it off and the one that
/// undoes it.
struct Case
{
    const char* name;
    QString switchName;
    QString enabledLine;
    std::function<bool()> change;
    std::function<bool()> undo;
};

struct Figures
{
    std::vector<double> onsets;
    std::vector<double> releases; // the suspend's alone
};

const LogindMock::Inhibitor SleepDelay{"sleep", "Ostrel", "delay"};

Figures measure(const Case& c, LogindMock& logind, int count, bool timeRelease)
{
    Figures figures;
    if (!storeSettings(true, {c.switchName}))
        return figures;
    Program program;
    QProcessEnvironment offscreen;
    offscreen.insert("QT_QPA_PLATFORM", "offscreen");
    program.launch({}, offscreen);
    if (!reported(c.enabledLine, 10000) ||
        (timeRelease && !waitFor([&] { return logind.holds(SleepDelay); }))) {
        std::fprintf(stderr, "%s: the program did not watch\n", c.name);
        return figures;
    }
    const double alarmHz = PlaybackFrequency(AlarmFileHz, 0, 0);
    Capture capture;
    PaStream* stream = startCapture(capture);
    if (!stream)
        return figures;
    // The program settles, and a new capture of the monitor can take seconds to deliver its
    // first data.
    QTest::qWait(3000);
    capture.recording.store(true);
    if (!QTest::qWaitFor([&] { return capture.count.load() > Rate; }, 15000))
        std::fprintf(stderr, "%s: the capture is silent\n", c.name);
    capture.recording.store(false);
    for (int i = 0; i < count; ++i) {
        capture.count.store(0);
        capture.firstAdc.store(-1);
        capture.recording.store(true);
        QTest::qWait(200);
        const double start = Pa_GetStreamTime(stream);
        QElapsedTimer sinceChange;
        sinceChange.start();
        if (!c.change())
            break;
        if (timeRelease && waitFor([&] { return !logind.holds(SleepDelay); }, 5000))
            figures.releases.push_back(double(sinceChange.nsecsElapsed()) / 1e6);
        QTest::qWait(1500);
        capture.recording.store(false);
        const double alarm = onset(capture, alarmHz);
        if (alarm >= start)
            figures.onsets.push_back(1000 * (alarm - start));
        else
            std::printf("%s run %d: no alarm heard\n", c.name, i + 1);
        c.undo();
        // The alarm sound and the temporary mute end.
        QTest::qWait(2500);
    }
    stopCapture(stream);
    return figures;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 10;
    TempEnvironment env;
    PrivateSoundServer sound;
    SystemBusMock system;
    UPowerMock upower(system);
    LogindMock logind(system);
    if (!sound.start() || !system.startBus() || !upower.start(false) || !logind.start())
        return 1;
    const QString adapter = upower.addAdapter("line_power_AC", true);
    const auto plug = [&](bool in) {
        return upower.setOnline(adapter, in) && upower.setOnBattery(!in);
    };
    const Case cases[] = {
        {"power cord", "ActPowerDetectToggle", "Power Cord Detection - Enabled",
         [&] { return plug(false); }, [&] { return plug(true); }},
        {"lid", "ActLidDetectToggle", "Lid Detection - Enabled",
         [&] { return upower.setLidClosed(true); }, [&] { return upower.setLidClosed(false); }},
        {"suspend", "ActSleepDetectToggle", "Sleep and Shutdown Detection - Enabled",
         [&] { return logind.prepareFor("PrepareForSleep", true); },
         [&] { return logind.prepareFor("PrepareForSleep", false); }},
    };
    bool all = true;
    for (const Case& c : cases) {
        const bool suspend = c.switchName == "ActSleepDetectToggle";
        const Figures figures = measure(c, logind, count, suspend);
        printSummary(qPrintable(QStringLiteral("%1: the service's notice to the first alarm sample")
                                    .arg(QLatin1String(c.name))),
                     figures.onsets);
        all = all && figures.onsets.size() == std::size_t(count);
        if (suspend) {
            printSummary("suspend: the notice to the delay lock let go", figures.releases);
            all = all && figures.releases.size() == std::size_t(count);
        }
    }
    return all ? 0 : 1;
}
