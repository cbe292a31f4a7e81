#pragma once

#include "AlarmContext.h"
#include "AlarmTrigger.h"
#include "PinGate.h"
#include "core/Timer.h"

#include <QDateTime>
#include <QObject>
#include <optional>

class AlarmPlayback;
class AutostartEntry;
class PinPrompt;
class ReportLog;
class TaskQueue;

/// The armed switch and the states it goes through: the activation delay after arming, the
/// acceptance of triggers with the temporary mute, the trigger delay, and the hand-over of an
/// alarm to the task queue. Its state is the armed switch and its five timers.
class AlarmController : public QObject, public AlarmTrigger
{
    Q_OBJECT
public:
    AlarmController(const AlarmContext& context, TaskQueue& queue, AlarmPlayback& playback,
                    ReportLog& report, AutostartEntry& autostart, const QByteArray& pinHash,
                    PinPrompt& pinPrompt, QObject* parent = nullptr);

    bool armed() const;
    /// What every way out of an armed period but the screen unlock passes: the disarm PIN, when
    /// one is set.
    PinGate& pinGate() { return m_pinGate; }
    /// The arm/disarm toggle of btnActivate; disarming passes the PIN gate.
    void ActActivateToggleExecute();
    /// Arms as the arm button does, for a period the owner's own proof began (the screen lock):
    /// the cause's line opens its report, and a trigger in it waits at least that many seconds.
    void armBy(ReportEvent cause, int minimumTriggerDelay);
    /// An armed period resumed at start keeps the least trigger delay it was armed with.
    void keepMinimumTriggerDelay(int seconds) { m_minimumTriggerDelay = seconds; }
    /// Disarms past the PIN gate, after the cause's line: the owner proved who they are
    /// elsewhere (the screen unlock).
    void disarmBy(ReportEvent cause);
    /// Begins the armed period, through the activation delay when there is one.
    void StartOrDelayStart();
    /// true completes the activation, false disarms.
    void AlarmStopStart(bool start);
    void ActivateAlarm(ReportEvent event, const QString& detail = {}) override;
    void ActivateAlarmNow(ReportEvent event) override;
    /// A key released anywhere in the main window: Esc disarms, through the PIN gate.
    void FormKeyUp(int key);
    /// At the main window's first activation: the armed period running at the last close
    /// resumes, without storing the armed state again and keeping the report.
    void ResumeArmedPeriod();

signals:
    /// A trigger was accepted: the alarm is on its way. The text is the one the report got,
    /// followed by the trigger's detail when it gave one.
    void alarmAccepted(ReportEvent event, const QString& text);
    /// Armed or disarmed by the user; an armed period resumed at start is no change.
    void armedChanged(bool armed);
    /// The armed period began accepting triggers (true), or it ended (false).
    void armedPeriodActive(bool active);
    /// Disarmed while the trigger delay ran: "Disarmed after N s", N from the acceptance of the
    /// trigger that began it, or "Disarmed with the PIN after N s".
    void disarmedInTriggerDelay(const QString& text);

public:
    Timer& TimActivationDelay() { return m_timActivationDelay; }
    Timer& TimActivationDelayFlash() { return m_timActivationDelayFlash; }
    Timer& TimTriggerDelay() { return m_timTriggerDelay; }
    Timer& TimTriggerDelayFlash() { return m_timTriggerDelayFlash; }
    Timer& TimTempMute() { return m_timTempMute; }

    /// The window closes in two rounds: first the activation delay and the temporary mute, so
    /// that no trigger is accepted any more, then the trigger delay and the flash timers.
    void stopAcceptanceTimers();
    void stopDelayTimers();

private:
    void arm(std::optional<ReportEvent> cause);
    /// Ends the armed period; pinGiven when the PIN gate asked for the PIN.
    void disarm(bool pinGiven);
    void disarmThroughPinGate();
    /// Whether triggers are taken at all: armed and past the activation delay.
    bool accepting() const;
    /// The trigger is taken: the mute begins, the report and the alerts hear of it.
    void accept(ReportEvent event, const QString& detail, const QString& note = {});
    void TimActivationDelayTimer();
    void TimTriggerDelayTimer();
    void flash(Lamp lamp);
    void stopDelay(Timer& delay, Timer& flashTimer, Lamp lamp);

    AlarmContext m_context;
    TaskQueue& m_queue;
    AlarmPlayback& m_playback;
    ReportLog& m_report;
    AutostartEntry& m_autostart;
    Timer m_timActivationDelay;
    Timer m_timActivationDelayFlash;
    Timer m_timTriggerDelay;
    Timer m_timTriggerDelayFlash;
    Timer m_timTempMute;
    PinGate m_pinGate;
    QDateTime m_triggerDelayBegan;
    int m_minimumTriggerDelay = 0; // seconds, for this armed period
    bool m_armedThisRun = false;
};
