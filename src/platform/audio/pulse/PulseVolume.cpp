/*
 * Follows the volume and mute of the speakers (the kept sink, or the default sink when none is
 * kept) and of the default microphone, and sets the speakers' volume. Registered as the
 * connection's device watcher, it reads the sink again on every sink change or new server reading.
 * The microphone comes straight from the state the connection already read. A VolumeState
 * differing from the last one told is posted to the main thread. A speaker target waits until that
 * sink's info arrives, and m_speakerSets counts set requests still unanswered, so closing() can
 * wait for both.
 */
#include "PulseVolume.h"

#include <algorithm>
#include <pulse/pulseaudio.h>
#include <utility>

PulseVolume::PulseVolume(PulseConnection& connection) : m_connection(connection)
{
    // Registering here puts the watcher in place before the connection is made.
    m_connection.setDeviceWatcher(this);
}

void PulseVolume::watchSpeakers(std::function<void(const VolumeState&)> onChange)
{
    watch(m_speakers, std::move(onChange));
}

void PulseVolume::watchMicrophone(std::function<void(const VolumeState&)> onChange)
{
    watch(m_microphone, std::move(onChange));
}

void PulseVolume::watch(DeviceWatch& device, std::function<void(const VolumeState&)> onChange)
{
    device.onChange = std::move(onChange);
    const PulseConnection::Lock lock(m_connection);
    device.watching = bool(device.onChange);
    // Clearing what was told makes the current state be told again even when it has not changed.
    device.told.reset();
    refreshSpeakers(m_keptSink);
    tellMicrophone();
}

void PulseVolume::setSpeakers(const VolumeState& state)
{
    const PulseConnection::Lock lock(m_connection);
    // Stored before the readiness check: a target set while the server is away is applied at the
    // next reading of that sink.
    m_speakerTarget = state;
    pa_context* ready = m_connection.context();
    if (!ready)
        return;
    // The sink's channels are read first, so that their balance is kept.
    ForgetOperation(pa_context_get_sink_info_by_name(
        ready, state.device.toUtf8().constData(),
        [](pa_context* context, const pa_sink_info* info, int eol, void* self) {
            auto* volume = static_cast<PulseVolume*>(self);
            if (info && eol == 0)
                volume->applySpeakerTarget(context, *info);
            else
                volume->m_connection.signal();
        },
        this));
}

void PulseVolume::keepSpeakers(const QString& sink)
{
    const PulseConnection::Lock lock(m_connection);
    // An empty name means following the default sink.
    m_keptSink = sink.toStdString();
    refreshSpeakers(m_keptSink);
}

void PulseVolume::sinkChanged()
{
    refreshSpeakers(m_keptSink);
}

void PulseVolume::serverStateRead()
{
    refreshSpeakers(m_keptSink);
    tellMicrophone();
}

void PulseVolume::connectionDropped()
{
    // After a drop no reply will come, so pending targets and sets are forgotten, and the next
    // reading tells everything anew.
    m_speakers.told.reset();
    m_microphone.told.reset();
    m_speakerTarget.reset();
    m_speakerSets = 0;
}

void PulseVolume::closing()
{
    const PulseConnection::Lock lock(m_connection);
    // Waits only while the connection can still answer; setSpeakers() and applySpeakerTarget()
    // signal as the target and the sets clear.
    m_connection.waitWhile(SpeakerSettleTimeout, [this] {
        return (m_speakerTarget || m_speakerSets > 0) && m_connection.context();
    });
}

void PulseVolume::refreshSpeakers(const std::string& sink)
{
    pa_context* ready = m_connection.context();
    // Nothing needs reading unless someone watches or a target is waiting.
    if ((!m_speakers.watching && !m_speakerTarget) || !ready)
        return;
    ForgetOperation(pa_context_get_sink_info_by_name(
        ready, sink.empty() ? m_connection.state().defaultSink.c_str() : sink.c_str(),
        sink.empty() ? &defaultSpeakersRead : &keptSpeakersRead, this));
}

void PulseVolume::defaultSpeakersRead(pa_context* context, const pa_sink_info* info, int eol,
                                      void* self)
{
    // A missing default sink tells nothing.
    if (info && eol == 0)
        static_cast<PulseVolume*>(self)->speakersRead(context, *info);
}

void PulseVolume::keptSpeakersRead(pa_context* context, const pa_sink_info* info, int eol,
                                   void* self)
{
    auto* volume = static_cast<PulseVolume*>(self);
    if (info && eol == 0)
        volume->speakersRead(context, *info);
    else if (eol < 0) // the kept sink is gone: the alarm plays where the default is
        volume->refreshSpeakers(std::string());
}

void PulseVolume::speakersRead(pa_context* context, const pa_sink_info& sink)
{
    // The target is applied first, from the sink's current channels.
    applySpeakerTarget(context, sink);
    if (!m_speakers.watching)
        return;
    std::vector<int> channels;
    for (std::uint8_t c = 0; c < sink.volume.channels; ++c)
        channels.push_back(VolumePercent(sink.volume.values[c]));
    tell(m_speakers, VolumeState{QString::fromUtf8(sink.name), VolumePercent(sink.volume),
                                 sink.mute != 0, std::move(channels)});
}

void PulseVolume::tellMicrophone()
{
    if (!m_microphone.watching || !m_connection.context())
        return;
    const PulseServerState& server = m_connection.state();
    const auto source =
        std::find_if(server.sources.begin(), server.sources.end(),
                     [&](const PulseSource& s) { return s.name == server.defaultSource; });
    if (source != server.sources.end())
        tell(m_microphone,
             VolumeState{QString::fromUtf8(source->name), source->volume, source->muted});
}

void PulseVolume::tell(DeviceWatch& device, const VolumeState& state)
{
    if (device.told == state)
        return;
    device.told = state;
    // The device is captured by reference and the state by value. onChange is checked on the main
    // thread, because a later watch() may have cleared it.
    m_connection.toMainThread([&device, state] {
        if (device.onChange)
            device.onChange(state);
    });
}

void PulseVolume::speakerSetDone(pa_context*, int, void* self)
{
    auto* volume = static_cast<PulseVolume*>(self);
    --volume->m_speakerSets;
    volume->m_connection.signal();
}

void PulseVolume::applySpeakerTarget(pa_context* context, const pa_sink_info& sink)
{
    // Info for another sink leaves the target waiting.
    if (!m_speakerTarget || m_speakerTarget->device != QString::fromUtf8(sink.name))
        return;
    // Taken once, so later readings of the same sink do not apply it again.
    const VolumeState target = *std::exchange(m_speakerTarget, std::nullopt);
    pa_cvolume volume = sink.volume;
    // Matching channel counts set each channel; otherwise every channel gets the average, so a
    // two-channel target on a six-channel sink sets all six to target.volume.
    if (target.channels.size() == sink.volume.channels) {
        for (std::uint8_t c = 0; c < volume.channels; ++c)
            volume.values[c] = VolumeOf(target.channels[c]);
    } else {
        pa_cvolume_set(&volume, sink.volume.channels, VolumeOf(target.volume));
    }
    // Compared in whole percent, so a set that would land on the same percent is not sent: 61%
    // gives 39976 against the server's 40000, both 61.
    bool differs = false;
    for (std::uint8_t c = 0; c < volume.channels; ++c)
        differs =
            differs || VolumePercent(volume.values[c]) != VolumePercent(sink.volume.values[c]);
    if (differs) {
        ++m_speakerSets;
        ForgetOperation(pa_context_set_sink_volume_by_index(context, sink.index, &volume,
                                                            &speakerSetDone, this));
    }
    if ((sink.mute != 0) != target.muted) {
        ++m_speakerSets;
        ForgetOperation(pa_context_set_sink_mute_by_index(context, sink.index, target.muted,
                                                          &speakerSetDone, this));
    }
    // Wakes closing() so it sees that the target is gone.
    m_connection.signal();
}
