/*
 * Engages when SoundingWatch reports sounding and releases when it stops. While engaged, each
 * state told by the volume or stream watch is checked against what the alarm needs and set back,
 * with at most one report line per kind of change per engagement. The destructor releases before
 * clearing both watch callbacks, so a held sink gets its own state back first.
 */
#include "SpeakerGuard.h"

#include "SoundingWatch.h"
#include "report/ReportLog.h"

SpeakerGuard::SpeakerGuard(Collaborators with, int volumePercent, QObject* parent)
    : QObject(parent), m_with(with), m_volume(volumePercent)
{
    connect(&with.sounding, &SoundingWatch::soundingChanged, this, [this](bool sounding) {
        if (sounding)
            engage();
        else
            release();
    });
    if (m_with.volume)
        m_with.volume->watchSpeakers([this](const VolumeState& state) { speakersChanged(state); });
    // Registered only when both controls are present, which alarmStreamChanged relies on when it
    // calls the stream without a check.
    if (m_with.volume && m_with.stream)
        m_with.stream->watchAlarmStream(
            [this](const AlarmStreamState& state) { alarmStreamChanged(state); });
}

SpeakerGuard::~SpeakerGuard()
{
    release();
    if (m_with.volume)
        m_with.volume->watchSpeakers(nullptr);
    if (m_with.volume && m_with.stream)
        m_with.stream->watchAlarmStream(nullptr);
}

void SpeakerGuard::engage()
{
    if (!m_with.volume) {
        // Told once for the guard's whole life: m_toldNoServer is never reset, unlike the
        // per-engagement flags below.
        if (!std::exchange(m_toldNoServer, true))
            m_with.report.AddToReport(ReportEvent::NoSoundServer);
        return;
    }
    if (m_engaged)
        return;
    m_engaged = true;
    // Each engagement starts unsettled and may report every kind of change again.
    m_settled = false;
    m_toldMuted = false;
    m_toldLowered = false;
    m_toldStreamSilenced = false;
    m_toldSpeakersChanged = false;
    // Until the server has told the sink's state, there is nothing to hold or to restore.
    if (m_current)
        speakersChanged(*m_current);
}

void SpeakerGuard::tellOnce(bool& told, ReportEvent event)
{
    if (!std::exchange(told, true))
        m_with.report.AddToReport(event);
}

void SpeakerGuard::keep(const VolumeState& state)
{
    m_kept = state.device;
    m_before = state;
    m_settled = false;
    m_with.volume->keepSpeakers(m_kept);
}

void SpeakerGuard::speakersChanged(const VolumeState& state)
{
    m_current = state;
    if (!m_engaged)
        return;
    // The first state told while engaged picks the sink, and its volume and mute become what
    // release puts back.
    if (m_kept.isEmpty()) {
        keep(state);
    } else if (state.device != m_kept) {
        // The kept sink went, and the server told the default instead: the alarm plays there now.
        tellOnce(m_toldSpeakersChanged, ReportEvent::SpeakersChangedRestored);
        // keep overwrites m_before, so release restores the new sink's state, not that of the sink
        // that went.
        keep(state);
        if (m_with.stream)
            m_with.stream->setAlarmStream({m_kept, AlarmStreamState::Full, false});
    }
    if (state.heldAt(m_volume)) {
        m_settled = true;
        return;
    }
    // States on the way to the one asked for are not someone else's doing.
    if (std::exchange(m_settled, false)) {
        if (state.muted)
            tellOnce(m_toldMuted, ReportEvent::SpeakersMutedRestored);
        if (state.lowest() < m_volume)
            tellOnce(m_toldLowered, ReportEvent::VolumeLoweredRestored);
    }
    m_with.volume->setSpeakers(VolumeState{m_kept, m_volume, false, {}});
}

void SpeakerGuard::alarmStreamChanged(const AlarmStreamState& state)
{
    if (!m_engaged || m_kept.isEmpty())
        return;
    const bool moved = state.sink != m_kept;
    const bool silenced = state.muted || state.volume < AlarmStreamState::Full;
    if (!moved && !silenced)
        return;
    if (moved)
        tellOnce(m_toldSpeakersChanged, ReportEvent::SpeakersChangedRestored);
    if (silenced)
        tellOnce(m_toldStreamSilenced, ReportEvent::AlarmSoundMutedRestored);
    m_with.stream->setAlarmStream({m_kept, AlarmStreamState::Full, false});
}

void SpeakerGuard::release()
{
    // engage sets m_engaged only when there is a volume control, so the calls below never run
    // without one. A second call, as from the destructor, does nothing.
    if (!std::exchange(m_engaged, false))
        return;
    if (const auto before = std::exchange(m_before, std::nullopt))
        m_with.volume->setSpeakers(*before);
    m_kept.clear();
    m_with.volume->keepSpeakers(QString());
}
