// The time from a key injected into a real headless Wayland compositor to the first sample of
// the alarm at the sink's monitor, on the real program armed natively in that session with the
// keyboard switch, COUNT times on each of KWin (ext-idle-notify) and Mutter (its idle monitor).
// It starts its own session bus, compositor and sound server, as the Wayland tests do:
//   QT_QPA_PLATFORM=offscreen OSTREL_EXECUTABLE=build/release/ostrel
//   build/release/bench/bench_wayland_trigger [count]
#include "AlarmOnset.h"
#include "ArmedProgram.h"
#include "BenchStats.h"
#include "DesktopHand.h"
#include "HeadlessCompositor.h"
#include "PrivateSoundServer.h"
#include "TempEnvironment.h"
#include "audio/AlarmSoundPlayer.h"

#include <QApplication>

using namespace alarm_onset;

namespace {
/// The latencies on one compositor, in ms; empty when the session could not be set up.
std::vector<double> measure(Compositor which, int count)
{
    TempEnvironment env;
    PrivateSoundServer sound;
    HeadlessCompositor compositor(which);
    if (!sound.start() || !compositor.start()) {
        std::fprintf(stderr, "no session: %s\n", qPrintable(compositor.failure()));
        return {};
    }
    if (!storeSettings(true, {"ActKeyDetectToggle"}))
        return {};
    Program program;
    program.launch();
    if (!reported(which == Compositor::KWin ? "Desktop activity detection - ext-idle-notify"
                                            : "Desktop activity detection - GNOME",
                  15000)) {
        std::fprintf(stderr, "the program did not watch\n");
        return {};
    }
    const std::unique_ptr<Hand> hand = handOn(which);
    if (!hand)
        return {};
    const double alarmHz = PlaybackFrequency(AlarmFileHz, 0, 0);

    Capture c;
    PaStream* stream = startCapture(c);
    if (!stream)
        return {};
    // A new capture of the monitor can take over a second to deliver its first data.
    QTest::qWait(3000);
    std::vector<double> latencies;
    for (int i = 0; i < count; ++i) {
        c.count.store(0);
        c.firstAdc.store(-1);
        c.recording.store(true);
        QTest::qWait(200);
        const double start = Pa_GetStreamTime(stream);
        hand->pressKey();
        QTest::qWait(1500);
        c.recording.store(false);
        const double alarm = onset(c, alarmHz);
        if (alarm >= start)
            latencies.push_back(1000 * (alarm - start));
        else
            std::printf("run %d: no alarm heard\n", i + 1);
        // The alarm sound and the temporary mute end, and the desktop goes idle again.
        QTest::qWait(2500);
    }
    stopCapture(stream);
    return latencies;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 10;
    bool all = true;
    for (const auto& [which, name] : {std::pair{Compositor::KWin, "KWin (ext-idle-notify)"},
                                      std::pair{Compositor::Mutter, "Mutter (idle monitor)"}}) {
        const std::vector<double> latencies = measure(which, count);
        printSummary(qPrintable(QStringLiteral("%1: injected key to the first alarm sample")
                                    .arg(QLatin1String(name))),
                     latencies);
        all = all && latencies.size() == std::size_t(count);
    }
    return all ? 0 : 1;
}
