#pragma once

// Tone files for the audio tests, and the measurements the tests take of what was played.
#include <QString>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <sndfile.h>
#include <vector>

struct ToneSpec
{
    int rate = 44100;
    double seconds = 0.5;
    double leftHz = 1000;
    double rightHz = 1000; // 0: silent; ignored for a mono file
    double amplitude = 0.5;
    int channels = 1;
};

/// Writes interleaved samples as a 16-bit .wav file; false when it cannot.
inline bool writeSamples(const QString& path, const std::vector<float>& samples, int channels,
                         int rate = 44100)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.toLocal8Bit().constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    const auto frames = sf_count_t(samples.size() / std::size_t(channels));
    const bool written = sf_writef_float(file, samples.data(), frames) == frames;
    sf_close(file);
    return written;
}

/// Writes a 16-bit .wav file of sine tones; false when it cannot.
inline bool writeTone(const QString& path, const ToneSpec& tone)
{
    const auto frames = std::size_t(tone.seconds * tone.rate);
    std::vector<float> samples(frames * std::size_t(tone.channels));
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = double(i) / tone.rate;
        const double hz[2] = {tone.leftHz, tone.rightHz};
        for (int c = 0; c < tone.channels; ++c)
            samples[i * std::size_t(tone.channels) + std::size_t(c)] =
                hz[c] > 0 ? float(tone.amplitude * std::sin(2 * std::numbers::pi * hz[c] * t)) : 0;
    }
    return writeSamples(path, samples, tone.channels, tone.rate);
}

/// The largest sample of a sound file as decoded; -1 when it cannot be read.
inline float filePeak(const QString& path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.toLocal8Bit().constData(), SFM_READ, &info);
    if (!file)
        return -1;
    std::vector<float> block(4096 * std::size_t(info.channels));
    float p = 0;
    for (sf_count_t got; (got = sf_readf_float(file, block.data(), 4096)) > 0;) {
        for (sf_count_t i = 0; i < got * info.channels; ++i)
            p = std::max(p, std::fabs(block[std::size_t(i)]));
    }
    sf_close(file);
    return p;
}

/// One channel of interleaved stereo.
inline std::vector<float> channel(const std::vector<float>& stereo, int which)
{
    std::vector<float> out(stereo.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = stereo[2 * i + std::size_t(which)];
    return out;
}

inline float peak(const std::vector<float>& samples, std::size_t from = 0,
                  std::size_t to = SIZE_MAX)
{
    float p = 0;
    for (std::size_t i = from; i < std::min(to, samples.size()); ++i)
        p = std::max(p, std::fabs(samples[i]));
    return p;
}

/// The frequency of a tone from its rising zero crossings, interpolated between samples. Periods
/// more than 10 % off the median are left out: a stream that ran dry for a moment (a slowed
/// sanitizer build) leaves a gap, not a lower pitch.
inline double zeroCrossingHz(const std::vector<float>& samples, int rate)
{
    std::vector<double> crossings;
    for (std::size_t i = 1; i < samples.size(); ++i)
        if (samples[i - 1] < 0 && samples[i] >= 0)
            crossings.push_back(double(i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]));
    if (crossings.size() < 2)
        return 0;
    std::vector<double> periods;
    for (std::size_t i = 1; i < crossings.size(); ++i)
        periods.push_back(crossings[i] - crossings[i - 1]);
    std::vector<double> sorted = periods;
    std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(sorted.size() / 2),
                     sorted.end());
    const double median = sorted[sorted.size() / 2];
    double sum = 0;
    int counted = 0;
    for (double period : periods)
        if (std::fabs(period - median) < median * 0.1) {
            sum += period;
            ++counted;
        }
    return counted * double(rate) / sum;
}

/// The amplitude of the sine of frequency hz in the samples (one Goertzel bin).
inline double amplitudeAt(const std::vector<float>& samples, int rate, double hz,
                          std::size_t from = 0, std::size_t to = SIZE_MAX)
{
    to = std::min(to, samples.size());
    const double w = 2 * std::numbers::pi * hz / rate;
    double re = 0, im = 0;
    for (std::size_t i = from; i < to; ++i) {
        re += samples[i] * std::cos(w * double(i));
        im -= samples[i] * std::sin(w * double(i));
    }
    return 2 * std::hypot(re, im) / double(to - from);
}

/// The loudest a tone of hz is in any 100 ms of the capture, both channels added up (the alarm
/// plays to the left, the right or both).
inline double loudestAt(const std::vector<float>& stereo, double hz)
{
    const std::vector<float> left = channel(stereo, 0);
    const std::vector<float> right = channel(stereo, 1);
    std::vector<float> both(left.size());
    for (std::size_t i = 0; i < both.size(); ++i)
        both[i] = left[i] + right[i];
    double loudest = 0;
    for (std::size_t from = 0; from + 4410 <= both.size(); from += 2205)
        loudest = std::max(loudest, amplitudeAt(both, 44100, hz, from, from + 4410));
    return loudest;
}

/// The part of the samples from the first to the last sample above the threshold.
inline std::vector<float> audible(const std::vector<float>& samples, float threshold = 0.01f)
{
    std::size_t from = 0, to = samples.size();
    while (from < to && std::fabs(samples[from]) < threshold)
        ++from;
    while (to > from && std::fabs(samples[to - 1]) < threshold)
        --to;
    return {samples.begin() + std::ptrdiff_t(from), samples.begin() + std::ptrdiff_t(to)};
}
