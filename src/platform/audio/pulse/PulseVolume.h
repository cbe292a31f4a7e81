#pragma once

#include "PulseConnection.h"
#include "audio/VolumeControl.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

struct pa_context;
struct pa_sink_info;

/// The speakers' and the default microphone's volume and mute on the sound server, through the
/// connection: told on the main thread as soon as they are read and at every change, and the
/// speakers set as asked. The speakers are the default sink, or the sink kept for the alarm
/// while it exists. What the server says is handled on the loop's thread, with the loop's
/// lock held; when the connection drops, what was told and what was asked are forgotten.
class PulseVolume : public VolumeControl, private PulseConnection::DeviceWatcher
{
public:
    /// Main thread: follows the connection's devices from now on. The connection must go first,
    /// so that none of its handlers reaches the volume afterwards.
    explicit PulseVolume(PulseConnection& connection);
    PulseVolume(const PulseVolume&) = delete;
    PulseVolume& operator=(const PulseVolume&) = delete;

    /// Main thread: as VolumeControl says.
    void watchSpeakers(std::function<void(const VolumeState&)> onChange) override;
    /// Main thread: as VolumeControl says.
    void watchMicrophone(std::function<void(const VolumeState&)> onChange) override;
    /// Main thread: as VolumeControl says.
    void setSpeakers(const VolumeState& state) override;
    /// Main thread: as VolumeControl says.
    void keepSpeakers(const QString& sink) override;
    /// Lock held: the sink kept for the alarm, empty while the default is followed.
    const std::string& keptSink() const { return m_keptSink; }

    /// How long the connection's closing waits for the speakers' last setting to be made.
    static constexpr std::chrono::milliseconds SpeakerSettleTimeout{500};

private:
    /// A watched device: its last state told, and whom to tell.
    struct DeviceWatch
    {
        bool watching = false;                            // lock held
        std::optional<VolumeState> told;                  // lock held
        std::function<void(const VolumeState&)> onChange; // main thread
    };

    /// Loop thread, lock held.
    void sinkChanged() override;
    /// Loop thread, lock held.
    void serverStateRead() override;
    /// As PulseConnection::StreamOwner::connectionDropped().
    void connectionDropped() override;
    /// Main thread: waits, at most SpeakerSettleTimeout, until the speakers are set as last
    /// asked, so that a program that ends gives them back.
    void closing() override;

    /// Main thread.
    void watch(DeviceWatch& device, std::function<void(const VolumeState&)> onChange);
    /// Lock held, on either thread: reads the speakers, when they are watched or to be set; the
    /// default sink when `sink` is empty.
    void refreshSpeakers(const std::string& sink);
    /// Loop thread, lock held: the answers to refreshSpeakers().
    static void defaultSpeakersRead(pa_context* context, const pa_sink_info* info, int eol,
                                    void* self);
    static void keptSpeakersRead(pa_context* context, const pa_sink_info* info, int eol,
                                 void* self);
    /// Loop thread, lock held: the speakers as read.
    void speakersRead(pa_context* context, const pa_sink_info& sink);
    /// Lock held, on either thread: tells the default source's state from the server's.
    void tellMicrophone();
    /// Lock held, on either thread: tells the state when it differs from the last one told.
    void tell(DeviceWatch& device, const VolumeState& state);
    /// Loop thread, lock held: sets the sink as last asked, when it is the one asked for.
    void applySpeakerTarget(pa_context* context, const pa_sink_info& sink);
    /// Loop thread, lock held: the server made one of the speakers' settings.
    static void speakerSetDone(pa_context* context, int success, void* self);

    PulseConnection& m_connection;
    DeviceWatch m_speakers;
    DeviceWatch m_microphone;
    std::optional<VolumeState> m_speakerTarget; // lock held: what setSpeakers asked for
    int m_speakerSets = 0;  // lock held: the speakers' settings the server has yet to confirm
    std::string m_keptSink; // lock held
};
