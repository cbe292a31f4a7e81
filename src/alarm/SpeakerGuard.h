#pragma once

#include "audio/AlarmStreamControl.h"
#include "audio/VolumeControl.h"
#include "report/ReportEvent.h"

#include <QObject>
#include <optional>

class ReportLog;
class SoundingWatch;

/// Keeps the speakers on while the alarm sounds: from the first queued sound until the queue is
/// empty and the last sound has ended, the sink the alarm plays on is kept for it whatever
/// becomes the default, unmuted and with every channel at the chosen volume, and the alarm's
/// own stream stays on that sink, unmuted and at its full volume. A change by anyone else is
/// undone as soon as the server tells of it, and reported once per alarm; afterwards the sink
/// gets back the volume and mute it had before. Main thread.
class SpeakerGuard : public QObject
{
    Q_OBJECT
public:
    struct Collaborators
    {
        VolumeControl* volume; ///< nullptr: no sound server, and nothing can be kept on
        ReportLog& report;
        SoundingWatch& sounding;
        AlarmStreamControl* stream = nullptr; ///< nullptr: the alarm's stream is not watched
    };
    SpeakerGuard(Collaborators with, int volumePercent, QObject* parent = nullptr);
    ~SpeakerGuard() override;

    /// The sounding ended, or the window closes: a held sink gets its own state back.
    void release();
    bool engaged() const { return m_engaged; }

private:
    void engage();
    /// The sink the alarm plays on is the one told from now on.
    void keep(const VolumeState& state);
    void speakersChanged(const VolumeState& state);
    void alarmStreamChanged(const AlarmStreamState& state);
    void tellOnce(bool& told, ReportEvent event);

    Collaborators m_with;
    const int m_volume;
    std::optional<VolumeState> m_current; ///< as the server told last
    std::optional<VolumeState> m_before;  ///< the kept sink's own state, while engaged
    QString m_kept;                       ///< the sink the alarm plays on, while engaged
    bool m_engaged = false;
    bool m_settled = false; ///< the server showed the wanted state since it was last set
    bool m_toldMuted = false;
    bool m_toldLowered = false;
    bool m_toldStreamSilenced = false;
    bool m_toldSpeakersChanged = false;
    bool m_toldNoServer = false;
};
