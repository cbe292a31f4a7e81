#pragma once

#include <cstddef>
#include <cstdint>
#include <pulse/sample.h>

/// Every stream of ours, played or recorded, carries interleaved stereo floats.
inline constexpr int StreamChannels = 2;
inline constexpr std::size_t StreamFrameBytes = StreamChannels * sizeof(float);

inline pa_sample_spec StreamFormat(int sampleRate)
{
    return pa_sample_spec{PA_SAMPLE_FLOAT32NE, std::uint32_t(sampleRate), StreamChannels};
}
