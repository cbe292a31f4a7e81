#pragma once

#include "core/Timer.h"

#include <QObject>

class AlarmPlayback;
class TaskQueue;

/// Whether the alarm sounds: from the first queued sound until the queue is empty and the last
/// sound has ended. The end is looked for only while it sounds. Main thread.
class SoundingWatch : public QObject
{
    Q_OBJECT
public:
    SoundingWatch(TimerEngine& timers, const TaskQueue& queue, const AlarmPlayback& playback,
                  QObject* parent = nullptr);

    bool sounding() const { return m_sounding; }
    /// How often the end of the sounding is looked for.
    static constexpr int EndPollMs = 100;

signals:
    void soundingChanged(bool sounding);

private:
    void begin();
    void endPoll();

    const TaskQueue& m_queue;
    const AlarmPlayback& m_playback;
    Timer m_endPoll;
    bool m_sounding = false;
};
