#pragma once

// The first sample of the alarm at the sink's monitor: a capture of the monitor through
// PortAudio's default input, and the capture time at which a tone first becomes audible in it.
#include "SoundFiles.h" // amplitudeAt

#include <atomic>
#include <chrono>
#include <cmath>
#include <numbers>
#include <portaudio.h>
#include <thread>
#include <vector>

namespace alarm_onset {
constexpr int Rate = 44100;
constexpr std::size_t Window = 256;
constexpr std::size_t Hop = 32;
constexpr double Audible = 0.05;

/// Both channels of the monitor added up (the alarm plays to the left, the right or both), from
/// the moment recording is switched on, with the capture time stamp of its first sample.
struct Capture
{
    std::vector<float> samples = std::vector<float>(std::size_t(Rate) * 4);
    std::atomic<std::size_t> count{0};
    std::atomic<double> firstAdc{-1};
    std::atomic<bool> recording{false};
};

inline int capture(const void* input, void*, unsigned long frames,
                   const PaStreamCallbackTimeInfo* time, PaStreamCallbackFlags, void* user)
{
    auto* c = static_cast<Capture*>(user);
    if (!c->recording.load())
        return paContinue;
    const auto* stereo = static_cast<const float*>(input);
    std::size_t n = c->count.load();
    if (n == 0)
        c->firstAdc.store(time->inputBufferAdcTime);
    for (unsigned long i = 0; i < frames && n < c->samples.size(); ++i)
        c->samples[n++] = stereo[2 * i] + stereo[2 * i + 1];
    c->count.store(n);
    return paContinue;
}

/// The capture time of the first window in which a tone of hz is audible; -1 when it never is.
inline double onset(const Capture& c, double hz)
{
    const std::size_t n = c.count.load();
    std::vector<float> window(Window);
    for (std::size_t from = 0; from + Window <= n; from += Hop) {
        for (std::size_t i = 0; i < Window; ++i) {
            const double hann =
                0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / (Window - 1));
            window[i] = float(c.samples[from + i] * hann);
        }
        // The Hann window halves the amplitude a plain Goertzel bin reports.
        if (2 * amplitudeAt(window, Rate, hz) > Audible)
            return c.firstAdc.load() + double(from + Window / 2) / Rate;
    }
    return -1;
}

/// Opens and starts the capture on the default input; null when PortAudio cannot.
inline PaStream* startCapture(Capture& c)
{
    PaStream* stream = nullptr;
    PaStreamParameters in{0, 2, paFloat32, 0.01, nullptr};
    if (Pa_Initialize() != paNoError || (in.device = Pa_GetDefaultInputDevice()) == paNoDevice ||
        Pa_OpenStream(&stream, &in, nullptr, Rate, 64, paNoFlag, capture, &c) != paNoError ||
        Pa_StartStream(stream) != paNoError)
        return nullptr;
    return stream;
}

inline void stopCapture(PaStream* stream)
{
    Pa_StopStream(stream);
    Pa_CloseStream(stream);
    Pa_Terminate();
}

inline void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
} // namespace alarm_onset
