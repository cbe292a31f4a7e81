#include "PulseAlarmStream.h"

#include "PulseConnection.h"
#include "PulseVolume.h"

#include <algorithm>
#include <pulse/pulseaudio.h>
#include <utility>

PulseAlarmStream::PulseAlarmStream(PulseConnection& connection, const PulseVolume& speakers)
    : m_connection(connection), m_speakers(speakers), m_index(PA_INVALID_INDEX)
{
}

void PulseAlarmStream::watchAlarmStream(std::function<void(const AlarmStreamState&)> onChange)
{
    m_onChange = std::move(onChange);
    const PulseConnection::Lock lock(m_connection);
    m_watching = bool(m_onChange);
    m_known.reset();
    read();
}

void PulseAlarmStream::setAlarmStream(const AlarmStreamState& state)
{
    const PulseConnection::Lock lock(m_connection);
    pa_context* context = m_connection.context();
    if (!context || !m_known || m_index == PA_INVALID_INDEX)
        return;
    // Only what differs from the server's last word is asked for: each request is an event.
    const AlarmStreamState& now = m_known->state;
    if (now.sink != state.sink)
        ForgetOperation(pa_context_move_sink_input_by_name(
            context, m_index, state.sink.toUtf8().constData(), nullptr, nullptr));
    if (now.volume != state.volume) {
        pa_cvolume volume;
        pa_cvolume_set(&volume, m_known->channels, VolumeOf(state.volume));
        ForgetOperation(
            pa_context_set_sink_input_volume(context, m_index, &volume, nullptr, nullptr));
    }
    if (now.muted != state.muted)
        ForgetOperation(
            pa_context_set_sink_input_mute(context, m_index, state.muted, nullptr, nullptr));
}

int PulseAlarmStream::connect(pa_stream* stream, const pa_buffer_attr& buffer, int flags)
{
    m_stream = stream;
    m_index = PA_INVALID_INDEX;
    m_known.reset();
    m_reading.reset();
    const std::string& kept = m_speakers.keptSink();
    if (kept.empty())
        return pa_stream_connect_playback(stream, nullptr, &buffer, pa_stream_flags_t(flags),
                                          nullptr, nullptr);
    // A sink that went would fail the stream; the default is where the alarm plays then.
    const std::vector<std::string>& sinks = m_connection.state().sinks;
    const bool keptExists = std::find(sinks.begin(), sinks.end(), kept) != sinks.end();
    // A volume and a mute of our own, so that none the server remembers for streams of this
    // name applies; a sink of our own, so that a new default does not take the stream along.
    pa_cvolume full;
    pa_cvolume_set(&full, pa_stream_get_sample_spec(stream)->channels,
                   VolumeOf(AlarmStreamState::Full));
    return pa_stream_connect_playback(stream, keptExists ? kept.c_str() : nullptr, &buffer,
                                      pa_stream_flags_t(flags | PA_STREAM_START_UNMUTED), &full,
                                      nullptr);
}

void PulseAlarmStream::released()
{
    m_stream = nullptr;
    m_index = PA_INVALID_INDEX;
    m_known.reset();
    m_reading.reset();
}

void PulseAlarmStream::ready()
{
    m_index = pa_stream_get_index(m_stream);
    read();
}

void PulseAlarmStream::followDefault(const std::string& sink)
{
    if (!m_stream || pa_stream_get_state(m_stream) != PA_STREAM_READY ||
        !m_speakers.keptSink().empty())
        return;
    const char* current = pa_stream_get_device_name(m_stream);
    if (current && sink == current)
        return;
    ForgetOperation(pa_context_move_sink_input_by_name(m_connection.context(), m_index,
                                                       sink.c_str(), nullptr, nullptr));
}

void PulseAlarmStream::sinkInputChanged(std::uint32_t index)
{
    if (index == m_index)
        read();
}

void PulseAlarmStream::read()
{
    pa_context* context = m_connection.context();
    if (!m_watching || !context || m_index == PA_INVALID_INDEX)
        return;
    ForgetOperation(pa_context_get_sink_input_info(context, m_index, &streamRead, this));
}

void PulseAlarmStream::streamRead(pa_context* context, const pa_sink_input_info* info, int eol,
                                  void* self)
{
    auto* stream = static_cast<PulseAlarmStream*>(self);
    // A stream let go meanwhile, or one that is no longer ours, is nothing to tell.
    if (!info || eol != 0 || info->index != stream->m_index)
        return;
    Known read;
    read.state.volume = VolumePercent(pa_cvolume_min(&info->volume));
    read.state.muted = info->mute != 0;
    read.channels = info->volume.channels;
    read.sinkIndex = info->sink;
    stream->m_reading = read;
    ForgetOperation(pa_context_get_sink_info_by_index(context, info->sink, &sinkRead, self));
}

void PulseAlarmStream::sinkRead(pa_context*, const pa_sink_info* info, int eol, void* self)
{
    auto* stream = static_cast<PulseAlarmStream*>(self);
    // The answer for a sink the stream has left since waits for the one it plays on now.
    if (!info || eol != 0 || !stream->m_reading || stream->m_reading->sinkIndex != info->index)
        return;
    Known read = *std::exchange(stream->m_reading, std::nullopt);
    read.state.sink = QString::fromUtf8(info->name);
    const bool news = !stream->m_known || stream->m_known->state != read.state;
    stream->m_known = read;
    if (!news)
        return;
    stream->m_connection.toMainThread([stream, state = read.state] {
        if (stream->m_onChange)
            stream->m_onChange(state);
    });
}
