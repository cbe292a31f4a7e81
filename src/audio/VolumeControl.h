#pragma once

#include <QString>
#include <algorithm>
#include <functional>
#include <vector>

/// A device as the sound server sets it: its name, volume and mute.
struct VolumeState
{
    QString device;
    int volume = 0; // percent of the device's normal volume, averaged over its channels
    bool muted = false;
    std::vector<int> channels = {}; // percent of normal of each channel; empty: all at `volume`

    /// The quietest channel: a balance pushed to one side silences that side.
    int lowest() const
    {
        return channels.empty() ? volume : *std::min_element(channels.begin(), channels.end());
    }
    /// Unmuted, with every channel at `percent`.
    bool heldAt(int percent) const
    {
        return !muted && std::all_of(channels.begin(), channels.end(), [percent](int c) {
            return c == percent;
        }) && (!channels.empty() || volume == percent);
    }

    bool operator==(const VolumeState&) const = default;
};

/// The volume and mute of the default speakers and microphone: told now and at every change,
/// and the speakers' set.
class VolumeControl
{
public:
    virtual ~VolumeControl() = default;
    /// Main thread: onChange is called on the main thread with the state as soon as it is read,
    /// then after every change of the speakers, their volume or their mute. The speakers are the
    /// default sink, or the one kept by keepSpeakers(). A second call replaces the first
    /// callback.
    virtual void watchSpeakers(std::function<void(const VolumeState&)> onChange) = 0;
    /// Main thread: the same for the default source.
    virtual void watchMicrophone(std::function<void(const VolumeState&)> onChange) = 0;
    /// Main thread: sets the named sink's channels as `state.channels` says, or all of them at
    /// `state.volume` when it names none, and its mute. Nothing happens while the server is away
    /// or when it has no such sink.
    virtual void setSpeakers(const VolumeState& state) = 0;
    /// Main thread: from now on the speakers are the named sink, whatever becomes the default:
    /// the alarm's sound opens there and stays there. Should that sink go, the default is told
    /// again. An empty name follows the default again.
    virtual void keepSpeakers(const QString& sink) = 0;
};
