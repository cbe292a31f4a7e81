/*
 * Holds back an action until a PIN check succeeds. pass() parks the action and opens the prompt.
 * submit() starts an asynchronous PinCheck, and checked() either runs the parked action or counts
 * a wrong PIN. After enough wrong PINs, m_wait blocks submits for a growing number of seconds.
 */
#include "PinGate.h"

#include "AlarmTrigger.h"
#include "PinPrompt.h"
#include "report/ReportLog.h"

#include <algorithm>

PinGate::PinGate(QByteArray pinHash, ReportLog& report, AlarmTrigger& trigger, TimerEngine& timers,
                 PinPrompt& prompt, QObject* parent)
    : QObject(parent), m_pinHash(std::move(pinHash)), m_report(report), m_trigger(trigger),
      m_prompt(prompt), m_wait(timers, 1000)
{
    // One-shot: when the wait ends, the prompt takes input again.
    connect(&m_wait, &Timer::timeout, this, [this] {
        m_wait.setEnabled(false);
        m_prompt.showPinWait(0);
    });
    connect(&m_check, &PinCheck::finished, this, &PinGate::checked);
}

void PinGate::pass(std::function<void()> action)
{
    if (!guarding()) {
        action();
        return;
    }
    m_pending = std::move(action);
    m_prompt.openPinPrompt();
}

void PinGate::submit(const QString& pin)
{
    // Ignored with nothing pending, during a wait, or when the check does not start.
    if (!m_pending || waiting() || !m_check.start(m_pinHash, pin))
        return;
    m_prompt.showPinChecking(true);
}

void PinGate::checked(const PinVerdict& verdict)
{
    m_prompt.showPinChecking(false);
    if (verdict.check != Pin::Check::Right) {
        // A damaged stored PIN is reported only once per gate and counts as a wrong PIN.
        if (verdict.check == Pin::Check::Damaged && !std::exchange(m_damageReported, true))
            m_report.AddToReport(ReportEvent::StoredPinDamaged);
        wrongPin();
        return;
    }
    m_wrongInARow = 0;
    if (!verdict.rehashed.isEmpty()) {
        m_pinHash = verdict.rehashed;
        emit pinRehashed(verdict.rehashed);
    }
    // The rehash above is kept even when the prompt was cancelled.
    if (!m_pending) // cancelled while the check ran
        return;
    m_prompt.closePinPrompt();
    // m_pending is cleared before the action runs, so a pass() made from inside the action is not
    // wiped out.
    std::exchange(m_pending, nullptr)();
}

void PinGate::cancel()
{
    // The prompt closes itself.
    m_pending = nullptr;
}

void PinGate::wrongPin()
{
    ++m_wrongInARow;
    m_report.AddToReport(ReportEvent::WrongPinEntered);
    m_prompt.showWrongPin();
    // Exactly the third wrong PIN in a row triggers. Only a right PIN resets the count.
    if (m_wrongInARow == WrongPinsBeforeTrigger)
        m_trigger.ActivateAlarm(ReportEvent::WrongPinDisarmAttempt);
    if (m_wrongInARow <= WrongPinsBeforeTrigger)
        return;
    // 1 s after the fourth, then twice as long each time.
    const int doublings = std::min(m_wrongInARow - WrongPinsBeforeTrigger - 1, 6);
    const int seconds = std::min(1 << doublings, LongestWaitSeconds);
    m_wait.setInterval(seconds * 1000);
    m_wait.setEnabled(true);
    m_prompt.showPinWait(seconds);
}
