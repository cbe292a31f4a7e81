/*
 * Runs an armed period from arming to disarming. Arming stores the armed switch, writes the
 * autostart entry and restarts the report. Activation then completes at once or after the
 * activation delay, while its lamp flashes. Once accepting() holds, ActivateAlarm takes a trigger
 * only when the temporary mute is off, the task queue is empty and nothing plays. It then queues
 * the alarm task at once or after the trigger delay. Disarming goes through the PIN gate.
 * AlarmStopStart(false) stops sounds, timers and the queue, and deletes the stored armed state and
 * the autostart entry.
 */
#include "AlarmController.h"

#include "Intervals.h"
#include "Switches.h"
#include "TaskQueue.h"
#include "audio/AlarmPlayback.h"
#include "core/AutostartEntry.h"
#include "core/Clock.h"
#include "core/Colours.h"
#include "report/ReportLog.h"
#include "settings/Tunables.h"
#include "settings/gRegistry.h"

#include <Qt>
#include <algorithm>

namespace {
// Each flash timer toggles its lamp on every timeout, so at 500 ms one full on/off cycle takes 1
// s.
constexpr int FlashMs = 500;
// After each accepted trigger, further ActivateAlarm calls are ignored for this long. The timer's
// own timeout switches it off (see the constructor), so it runs once per trigger.
constexpr int TempMuteMs = 1500;

// Multiplies in qint64 so a large number of seconds cannot overflow int before BoundedInterval
// bounds it, with 1 ms as its shortest. Example: 30 s gives 30000 ms.
int delayInterval(int seconds)
{
    return BoundedInterval(qint64(seconds) * 1000, 1);
}
} // namespace

AlarmController::AlarmController(const AlarmContext& context, TaskQueue& queue,
                                 AlarmPlayback& playback, ReportLog& report,
                                 AutostartEntry& autostart, const QByteArray& pinHash,
                                 PinPrompt& pinPrompt, QObject* parent)
    : QObject(parent), m_context(context), m_queue(queue), m_playback(playback), m_report(report),
      m_autostart(autostart), m_timActivationDelay(context.timers, 0),
      m_timActivationDelayFlash(context.timers, FlashMs), m_timTriggerDelay(context.timers, 0),
      m_timTriggerDelayFlash(context.timers, FlashMs), m_timTempMute(context.timers, TempMuteMs),
      m_pinGate(pinHash, report, *this, context.timers, pinPrompt)
{
    // The two delay timers end their phase. The flash timers only toggle lamps. The mute timer
    // disables itself, which makes it a one-shot.
    connect(&m_timActivationDelay, &Timer::timeout, this,
            &AlarmController::TimActivationDelayTimer);
    connect(&m_timTriggerDelay, &Timer::timeout, this, &AlarmController::TimTriggerDelayTimer);
    connect(&m_timActivationDelayFlash, &Timer::timeout, this,
            [this] { flash(Lamp::shpLedActivationDelay); });
    connect(&m_timTriggerDelayFlash, &Timer::timeout, this,
            [this] { flash(Lamp::shpLedTriggerDelay); });
    connect(&m_timTempMute, &Timer::timeout, this, [this] { m_timTempMute.setEnabled(false); });
}

bool AlarmController::armed() const
{
    return m_context.switches.isOn(Switch::ActActivateToggle);
}

void AlarmController::ActActivateToggleExecute()
{
    if (armed()) {
        disarmThroughPinGate();
        return;
    }
    arm(std::nullopt);
}

// Does nothing if already armed, so a running period keeps its minimum trigger delay. The minimum
// is set before arm() because ActivateAlarm reads it for the whole period, and
// AlarmStopStart(false) resets it to 0.
void AlarmController::armBy(ReportEvent cause, int minimumTriggerDelay)
{
    if (armed())
        return;
    m_minimumTriggerDelay = minimumTriggerDelay;
    arm(cause);
}

// m_armedThisRun stops ResumeArmedPeriod from starting a second period. The tag is set before
// writeTo so that the store records the armed state. The report is cleared before the cause is
// added, so the cause becomes its first line.
void AlarmController::arm(std::optional<ReportEvent> cause)
{
    m_armedThisRun = true;
    m_context.switches.setTag(Switch::ActActivateToggle, 1);
    m_context.view.DrawActivateBtnState();
    m_context.switches.writeTo(m_context.store, Switch::ActActivateToggle);
    m_autostart.write();
    // The report starts afresh with every armed period.
    m_report.clear();
    if (cause)
        m_report.AddToReport(*cause);
    StartOrDelayStart();
    m_context.view.KeyState();
    emit armedChanged(true);
}

void AlarmController::disarmBy(ReportEvent cause)
{
    if (!armed())
        return;
    m_report.AddToReport(cause);
    // Skips the PIN gate entirely. The only check is the armed test above.
    disarm(false);
}

void AlarmController::disarm(bool pinGiven)
{
    // The prompt may outlive the armed period it was opened in.
    if (!armed())
        return;
    // Reports how long the trigger delay ran before disarming. Example: a delay that began 7 s ago
    // yields "Disarmed after 7 s".
    if (m_timTriggerDelay.isEnabled()) {
        const qint64 seconds = m_triggerDelayBegan.secsTo(m_context.clock.now());
        emit disarmedInTriggerDelay((pinGiven ? QStringLiteral("Disarmed with the PIN after %1 s")
                                              : QStringLiteral("Disarmed after %1 s"))
                                        .arg(seconds));
    }
    // The switch is not written back here; AlarmStopStart deletes the stored setting instead.
    m_context.switches.setTag(Switch::ActActivateToggle, 0);
    m_context.view.DrawActivateBtnState();
    AlarmStopStart(false);
    m_context.view.KeyState();
    emit armedChanged(false);
}

void AlarmController::StartOrDelayStart()
{
    const int seconds = m_context.tunables.value(Tunable::spnActivationDelay);
    // A delay of 0 completes activation immediately. Otherwise the waiting line carries the number
    // of seconds, and the delay timer's timeout calls AlarmStopStart(true).
    if (seconds == 0) {
        AlarmStopStart(true);
        return;
    }
    m_report.AddToReport(ReportEvent::ActivationWaiting, QString::number(seconds));
    m_timActivationDelay.setInterval(delayInterval(seconds));
    m_timActivationDelay.setEnabled(true);
    m_timActivationDelayFlash.setEnabled(true);
}

void AlarmController::TimActivationDelayTimer()
{
    // The timer and its flash are stopped and the lamp turned off before activation completes, so
    // accepting() becomes true.
    stopDelay(m_timActivationDelay, m_timActivationDelayFlash, Lamp::shpLedActivationDelay);
    AlarmStopStart(true);
}

void AlarmController::AlarmStopStart(bool start)
{
    // Start branch: it clears the queue and adds one report line for each switch row that has an
    // event and is on, before the activated line.
    if (start) {
        m_queue.clear();
        m_report.deleteFile();
        for (const SwitchRow& row : SwitchRows()) {
            if (row.enabled && m_context.switches.isOn(row.which))
                m_report.AddToReport(*row.enabled);
        }
        m_report.AddToReport(ReportEvent::AlarmActivated);
        emit armedPeriodActive(true);
        return;
    }
    // Stop branch: it silences everything and resets the minimum trigger delay. Deleting the
    // stored state keeps ResumeArmedPeriod from resuming this period at the next start.
    m_context.view.ResetTriggerCount();
    m_playback.StopSounds();
    stopDelay(m_timActivationDelay, m_timActivationDelayFlash, Lamp::shpLedActivationDelay);
    stopDelay(m_timTriggerDelay, m_timTriggerDelayFlash, Lamp::shpLedTriggerDelay);
    m_queue.clear();
    m_minimumTriggerDelay = 0;
    m_report.AddToReport(ReportEvent::AlarmStopped);
    m_context.store.DeleteSetting(gRegistry::StateKey,
                                  Switches::valueName(Switch::ActActivateToggle));
    m_autostart.remove();
    emit armedPeriodActive(false);
}

void AlarmController::ActivateAlarm(ReportEvent event, const QString& detail)
{
    // Called for every block of a loud sound: a rejected trigger only looks.
    if (!accepting() || m_timTempMute.isEnabled() || !m_queue.isEmpty() || m_playback.IsPlaying())
        return;
    // The tunable delay and this period's minimum, whichever is larger. Example: tunable 10,
    // minimum 30 gives 30 s.
    const int seconds =
        std::max(m_context.tunables.value(Tunable::spnTriggerDelay), m_minimumTriggerDelay);
    // With no delay, the trigger is accepted and the alarm task is queued in the same call.
    if (seconds <= 0) {
        accept(event, detail);
        m_queue.AddTask();
        return;
    }
    // Within the delay the owner coming home may be the one who set it off.
    accept(event, detail, QStringLiteral(" (trigger delay %1 s: may be you)").arg(seconds));
    // A running trigger delay is neither restarted nor extended.
    if (!m_timTriggerDelay.isEnabled()) {
        // Recorded so that disarm() can report the seconds elapsed since this acceptance.
        m_triggerDelayBegan = m_context.clock.now();
        m_timTriggerDelay.setInterval(delayInterval(seconds));
        m_timTriggerDelay.setEnabled(true);
        m_timTriggerDelayFlash.setEnabled(true);
    }
}

void AlarmController::ActivateAlarmNow(ReportEvent event)
{
    // Only the activation delay, via accepting(), holds this back. The mute, a queued task or
    // playback do not.
    if (!accepting())
        return;
    accept(event, {});
    // A delay would outlast the machine's last seconds.
    stopDelay(m_timTriggerDelay, m_timTriggerDelayFlash, Lamp::shpLedTriggerDelay);
    // Queues nothing if a task is already queued or playing, so one alarm never becomes two.
    if (m_queue.isEmpty() && !m_playback.IsPlaying())
        m_queue.AddTask();
}

bool AlarmController::accepting() const
{
    return armed() && !m_timActivationDelay.isEnabled();
}

void AlarmController::accept(ReportEvent event, const QString& detail, const QString& note)
{
    // Mutes further ActivateAlarm calls for TempMuteMs.
    m_timTempMute.setEnabled(true);
    m_report.AddToReport(event);
    const QString text = ReportEventText(event);
    // Example: detail "mic" with a note gives "<event text>: mic (trigger delay 30 s: may be
    // you)". With no detail, the event text stands alone before the note.
    emit alarmAccepted(event,
                       (detail.isEmpty() ? text : text + QStringLiteral(": ") + detail) + note);
}

void AlarmController::TimTriggerDelayTimer()
{
    stopDelay(m_timTriggerDelay, m_timTriggerDelayFlash, Lamp::shpLedTriggerDelay);
    m_queue.AddTask();
}

void AlarmController::flash(Lamp lamp)
{
    // Any colour other than LampOff counts as lit, so the next toggle turns the lamp off.
    const bool off = m_context.view.lampColour(lamp) == Colours::LampOff;
    m_context.view.setLampColour(lamp, off ? Colours::LampDelayFlash : Colours::LampOff);
}

void AlarmController::stopDelay(Timer& delay, Timer& flashTimer, Lamp lamp)
{
    delay.setEnabled(false);
    flashTimer.setEnabled(false);
    // The lamp is forced off so that a flash stopped while lit does not stay on.
    m_context.view.setLampColour(lamp, Colours::LampOff);
}

void AlarmController::stopAcceptanceTimers()
{
    // Disabling the activation delay here means its timeout, and so AlarmStopStart(true), does not
    // run.
    m_timActivationDelay.setEnabled(false);
    m_timTempMute.setEnabled(false);
}

void AlarmController::stopDelayTimers()
{
    // Unlike stopDelay, this leaves the lamps in whatever colour they have.
    for (Timer* timer : {&m_timTriggerDelay, &m_timActivationDelayFlash, &m_timTriggerDelayFlash})
        timer->setEnabled(false);
}

void AlarmController::FormKeyUp(int key)
{
    if (key != Qt::Key_Escape || !armed())
        return;
    disarmThroughPinGate();
}

void AlarmController::disarmThroughPinGate()
{
    // guarding() is read when the action runs. pinGiven is therefore true whenever a PIN is set,
    // and disarm() reports "with the PIN".
    m_pinGate.pass([this] { disarm(m_pinGate.guarding()); });
}

void AlarmController::ResumeArmedPeriod()
{
    // The stored value exists only if the last run ended armed, because AlarmStopStart(false)
    // deletes it on disarm.
    const QString stored = m_context.store.ReadSetting(
        gRegistry::StateKey, Switches::valueName(Switch::ActActivateToggle));
    // A period armed in this run (by a screen locked at the start) is not the last close's.
    if (stored.isEmpty() || m_armedThisRun)
        return;
    // Skips arm(), so the store, autostart entry and report are left untouched and armedChanged is
    // not emitted. The activation delay still runs again.
    StartOrDelayStart();
    m_context.view.KeyState();
}
