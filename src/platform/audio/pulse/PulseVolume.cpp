#include "PulseVolume.h"

#include <algorithm>
#include <pulse/pulseaudio.h>
#include <utility>

PulseVolume::PulseVolume(PulseConnection& connection) : m_connection(connection)
{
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
    device.told.reset();
    refreshSpeakers();
    tellMicrophone();
}

void PulseVolume::setSpeakers(const VolumeState& state)
{
    const PulseConnection::Lock lock(m_connection);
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

void PulseVolume::sinkChanged()
{
    refreshSpeakers();
}

void PulseVolume::serverStateRead()
{
    refreshSpeakers();
    tellMicrophone();
}

void PulseVolume::connectionDropped()
{
    m_speakers.told.reset();
    m_microphone.told.reset();
    m_speakerTarget.reset();
    m_speakerSets = 0;
}

void PulseVolume::closing()
{
    const PulseConnection::Lock lock(m_connection);
    m_connection.waitWhile(SpeakerSettleTimeout, [this] {
        return (m_speakerTarget || m_speakerSets > 0) && m_connection.context();
    });
}

void PulseVolume::refreshSpeakers()
{
    pa_context* ready = m_connection.context();
    if ((!m_speakers.watching && !m_speakerTarget) || !ready)
        return;
    ForgetOperation(pa_context_get_sink_info_by_name(
        ready, m_connection.state().defaultSink.c_str(),
        [](pa_context* context, const pa_sink_info* info, int eol, void* self) {
            auto* volume = static_cast<PulseVolume*>(self);
            if (!info || eol != 0)
                return;
            volume->applySpeakerTarget(context, *info);
            if (volume->m_speakers.watching)
                volume->tell(volume->m_speakers,
                             VolumeState{QString::fromUtf8(info->name), VolumePercent(info->volume),
                                         info->mute != 0});
        },
        this));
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
    if (!m_speakerTarget || m_speakerTarget->device != QString::fromUtf8(sink.name))
        return;
    const VolumeState target = *std::exchange(m_speakerTarget, std::nullopt);
    if (VolumePercent(sink.volume) != target.volume) {
        const pa_volume_t wanted =
            pa_volume_t(std::uint64_t(PA_VOLUME_NORM) * unsigned(target.volume) / 100);
        const pa_volume_t average = pa_cvolume_avg(&sink.volume);
        pa_cvolume volume = sink.volume;
        if (average == PA_VOLUME_MUTED) {
            pa_cvolume_set(&volume, sink.volume.channels, wanted);
        } else {
            for (std::uint8_t c = 0; c < volume.channels; ++c)
                volume.values[c] = pa_volume_t(std::min<std::uint64_t>(
                    PA_VOLUME_MAX, std::uint64_t(sink.volume.values[c]) * wanted / average));
        }
        ++m_speakerSets;
        ForgetOperation(pa_context_set_sink_volume_by_index(context, sink.index, &volume,
                                                            &speakerSetDone, this));
    }
    if ((sink.mute != 0) != target.muted) {
        ++m_speakerSets;
        ForgetOperation(pa_context_set_sink_mute_by_index(context, sink.index, target.muted,
                                                          &speakerSetDone, this));
    }
    m_connection.signal();
}
