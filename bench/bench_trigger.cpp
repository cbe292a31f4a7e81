// The time from an intrusion to the first sample of the alarm at the speakers, on the real
// program armed in the test rig (bench_trigger.sh sets it up):
//   bench_trigger tone COUNT   a loud tone played into the sink, which the program's microphone
//                              hears, to the alarm sound at the sink's monitor; both onsets
//                              are read off one capture of the monitor by its time stamps.
//   bench_trigger click COUNT  an xdotool click to the alarm sound at the monitor.
// The alarm sound is a file tone of ALARM_FILE_HZ, heard at the pitch the program plays it with
// no alteration set; the loud tone is 440 Hz at -6 dBFS.
#include "AlarmOnset.h"
#include "BenchStats.h"
#include "audio/AlarmSoundPlayer.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {
constexpr double ToneHz = 440;
} // namespace

using namespace alarm_onset;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const int count = argc > 2 ? std::atoi(argv[2]) : 0;
    const double alarmHz = PlaybackFrequency(qEnvironmentVariableIntValue("ALARM_FILE_HZ"), 0, 0);
    if ((mode != "tone" && mode != "click") || count <= 0 || alarmHz <= 0) {
        std::fprintf(stderr, "usage: ALARM_FILE_HZ=hz bench_trigger tone|click COUNT\n");
        return 2;
    }
    QTemporaryDir dir;
    const QString tone = dir.filePath("loud.wav");
    // Faded in, so that its onset is no click whose spectrum reaches the alarm's pitch.
    if (QProcess::execute("sox", {"-n", "-r", QString::number(Rate), "-c", "1", tone, "synth",
                                  "0.3", "sine", QString::number(ToneHz), "vol", "0.5", "fade", "h",
                                  "0.02"}) != 0)
        return 1;

    Capture c;
    PaStream* stream = startCapture(c);
    if (!stream)
        return 1;
    // A new capture of the monitor can take over a second to deliver its first data.
    sleepMs(3000);
    std::vector<double> latencies;
    for (int i = 0; i < count; ++i) {
        c.count.store(0);
        c.firstAdc.store(-1);
        c.recording.store(true);
        sleepMs(200);
        double start = -1;
        if (mode == "tone") {
            QProcess::startDetached("paplay",
                                    {"-d", qEnvironmentVariable("OSTREL_TEST_SINK"), tone});
        } else {
            start = Pa_GetStreamTime(stream);
            QProcess::execute("xdotool", {"click", "1"});
        }
        sleepMs(1500);
        c.recording.store(false);
        if (mode == "tone")
            start = onset(c, ToneHz);
        const double alarm = onset(c, alarmHz);
        if (start >= 0 && alarm >= start)
            latencies.push_back(1000 * (alarm - start));
        else
            std::printf("run %d: no alarm heard\n", i + 1);
        // The temporary mute and the alarm sound end before the next intrusion.
        sleepMs(2000);
    }
    stopCapture(stream);
    printSummary(mode == "tone" ? "loud onset to the first alarm sample at the monitor"
                                : "xdotool click to the first alarm sample at the monitor",
                 latencies);
    return latencies.size() == std::size_t(count) ? 0 : 1;
}
