/*
 * Reports when the alarm sounds. A queued burst starts it, and the first poll that finds the queue
 * empty and playback idle ends it. Each change is emitted once.
 */
#include "SoundingWatch.h"

#include "TaskQueue.h"
#include "audio/AlarmPlayback.h"

SoundingWatch::SoundingWatch(TimerEngine& timers, const TaskQueue& queue,
                             const AlarmPlayback& playback, QObject* parent)
    : QObject(parent), m_queue(queue), m_playback(playback), m_endPoll(timers, EndPollMs)
{
    connect(&queue, &TaskQueue::burstQueued, this, &SoundingWatch::begin);
    connect(&m_endPoll, &Timer::timeout, this, &SoundingWatch::endPoll);
}

void SoundingWatch::begin()
{
    // Further bursts while already sounding change nothing.
    if (std::exchange(m_sounding, true))
        return;
    m_endPoll.setEnabled(true);
    emit soundingChanged(true);
}

void SoundingWatch::endPoll()
{
    if (!m_queue.isEmpty() || m_playback.IsPlaying())
        return;
    m_endPoll.setEnabled(false);
    m_sounding = false;
    emit soundingChanged(false);
}
