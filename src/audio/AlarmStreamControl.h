#pragma once

#include <QString>
#include <functional>

/// The alarm's own sound as the sound server plays it: the sink it plays on, the volume of its
/// quietest channel and its mute.
struct AlarmStreamState
{
    /// The stream's volume when nobody has touched it: percent of normal.
    static constexpr int Full = 100;

    QString sink;
    int volume = Full; // percent of normal, of the quietest channel
    bool muted = false;

    bool operator==(const AlarmStreamState&) const = default;
};

/// The alarm's playback stream on the sound server: told as soon as it plays and at every
/// change anyone makes to it, and set back.
class AlarmStreamControl
{
public:
    virtual ~AlarmStreamControl() = default;
    /// Main thread: onChange is called on the main thread with the stream's state once it plays,
    /// then after every change of its sink, volume or mute. A second call replaces the first
    /// callback; nullptr stops the calls.
    virtual void watchAlarmStream(std::function<void(const AlarmStreamState&)> onChange) = 0;
    /// Main thread: moves the stream to the named sink and sets every channel to `state.volume`
    /// and its mute. Nothing happens while no stream plays.
    virtual void setAlarmStream(const AlarmStreamState& state) = 0;
};
