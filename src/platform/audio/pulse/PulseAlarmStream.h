#pragma once

#include "audio/AlarmStreamControl.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class PulseConnection;
class PulseVolume;
struct pa_buffer_attr;
struct pa_context;
struct pa_sink_info;
struct pa_sink_input_info;
struct pa_stream;

/// Where the alarm's playback stream plays and how loud, on the sound server: told on the main
/// thread once it plays and at every change, and set as asked. While the speakers are kept for
/// the alarm the stream opens on them at its full volume, unmuted whatever the server
/// remembers of earlier streams, and no new default sink takes it away. What the server says
/// is handled on the loop's thread, with the loop's lock held.
class PulseAlarmStream : public AlarmStreamControl
{
public:
    /// Main thread. The connection must go first, so that none of its handlers reaches the
    /// stream's watch afterwards.
    PulseAlarmStream(PulseConnection& connection, const PulseVolume& speakers);
    PulseAlarmStream(const PulseAlarmStream&) = delete;
    PulseAlarmStream& operator=(const PulseAlarmStream&) = delete;

    /// Main thread: as AlarmStreamControl says.
    void watchAlarmStream(std::function<void(const AlarmStreamState&)> onChange) override;
    /// Main thread: as AlarmStreamControl says.
    void setAlarmStream(const AlarmStreamState& state) override;

    /// Lock held: connects a new playback stream as the speakers' keeping asks; what
    /// pa_stream_connect_playback returns.
    int connect(pa_stream* stream, const pa_buffer_attr& buffer, int flags);
    /// Lock held, on either thread: the playback stream is let go.
    void released();
    /// Loop thread, lock held: the stream is ready, and has its index on the server.
    void ready();
    /// Loop thread, lock held: moves the stream to the new default sink, unless the speakers
    /// are kept.
    void followDefault(const std::string& sink);
    /// Loop thread, lock held: a playback stream changed; read it when it is the alarm's.
    void sinkInputChanged(std::uint32_t index);

private:
    /// What the server told of the stream last, to set it from.
    struct Known
    {
        AlarmStreamState state;
        std::uint8_t channels = 0;
        std::uint32_t sinkIndex = 0;
    };

    /// Loop thread, lock held.
    void read();
    /// Loop thread, lock held: the stream as read, and the name of the sink it plays on.
    static void streamRead(pa_context* context, const pa_sink_input_info* info, int eol,
                           void* self);
    static void sinkRead(pa_context* context, const pa_sink_info* info, int eol, void* self);

    PulseConnection& m_connection;
    const PulseVolume& m_speakers;
    std::function<void(const AlarmStreamState&)> m_onChange; // main thread

    // Lock held.
    bool m_watching = false;
    pa_stream* m_stream = nullptr;
    std::uint32_t m_index;          // the stream's on the server while it is ready
    std::optional<Known> m_reading; // the stream's state while its sink's name is read
    std::optional<Known> m_known;
};
