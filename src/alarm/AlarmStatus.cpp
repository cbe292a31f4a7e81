/*
 * Turns the alarm's phase and current faults into a StatusLook for the panel, and sends desktop
 * notifications. Three inputs move the phase: armedChanged, armedPeriodActive and soundingChanged.
 * Report events map to faults through faultChangeOf. Every change goes to the view through show().
 * tell() holds notifications in m_untold while the alarm sounds and sends them once sounding ends.
 */
#include "AlarmStatus.h"

#include "core/Product.h"

namespace {
// Keys of m_faults. Because std::map orders by key, the tooltip lists faults in this order.
enum Fault
{
    SoundDevice,
    AlertDelivery,
    DesktopActivityBlind,
};
} // namespace

// Example: "<product> - armed", followed by each fault text on its own line.
QString StatusLook::toolTip() const
{
    QString state;
    switch (phase) {
    case AlarmPhase::Disarmed:
        state = QStringLiteral("disarmed");
        break;
    case AlarmPhase::Counting:
        state = QStringLiteral("arming");
        break;
    case AlarmPhase::Armed:
        state = QStringLiteral("armed");
        break;
    case AlarmPhase::Sounding:
        state = QStringLiteral("the alarm sounds");
        break;
    }
    QString tip = Product::Name + QStringLiteral(" - ") + state;
    for (const QString& fault : faults)
        tip += QLatin1Char('\n') + fault;
    return tip;
}

AlarmStatus::AlarmStatus(StatusView& view, Notifier& notifier) : m_view(view), m_notifier(notifier)
{
    show();
}

std::optional<AlarmStatus::FaultChange> AlarmStatus::faultChangeOf(ReportEvent event)
{
    switch (event) {
    case ReportEvent::AudioDeviceLost:
        return FaultChange{SoundDevice, true};
    case ReportEvent::AudioDeviceRestored:
        return FaultChange{SoundDevice, false};
    case ReportEvent::AlertDeliveryFailing:
        return FaultChange{AlertDelivery, true};
    case ReportEvent::AlertDeliveryRestored:
        return FaultChange{AlertDelivery, false};
    case ReportEvent::DesktopActivityUnavailable:
    // Both events begin the same fault, and no event ends it. Only the armed period ending removes
    // it.
    case ReportEvent::DesktopActivityBlocked:
        return FaultChange{DesktopActivityBlind, true};
    default:
        return std::nullopt;
    }
}

void AlarmStatus::armedChanged(bool armed)
{
    m_armed = armed;
    // Counting is entered only from Disarmed. A repeated arm while Armed or Sounding keeps the
    // phase.
    if (armed && m_look.phase == AlarmPhase::Disarmed)
        m_look.phase = AlarmPhase::Counting;
    if (!armed) {
        m_look.phase = AlarmPhase::Disarmed;
        // The desktop's watch is made anew for each armed period.
        m_faults.erase(DesktopActivityBlind);
    }
    show();
}

void AlarmStatus::armedPeriodActive(bool active)
{
    // During a disarm, AlarmController emits this (false) while m_armed is still true, which keeps
    // the phase. The armedChanged(false) that follows sets Disarmed.
    if (!active) {
        m_faults.erase(DesktopActivityBlind);
        if (!m_armed)
            m_look.phase = AlarmPhase::Disarmed;
        show();
        return;
    }
    // A period resumed at start emits only this signal and no armedChanged, so m_armed is set
    // here.
    m_armed = true;
    if (!m_sounding)
        m_look.phase = AlarmPhase::Armed;
    show();
    tell(Product::Name + QStringLiteral(" is armed"));
}

void AlarmStatus::soundingChanged(bool sounding)
{
    m_sounding = sounding;
    if (sounding)
        m_look.phase = AlarmPhase::Sounding;
    else
        m_look.phase = m_armed ? AlarmPhase::Armed : AlarmPhase::Disarmed;
    show();
    if (!sounding) {
        // exchange empties m_untold before notifying, so nothing is told twice.
        for (const QString& text : std::exchange(m_untold, {}))
            m_notifier.notify(text);
    }
}

void AlarmStatus::reportMessage(ReportEvent event, const QString& text)
{
    const std::optional<FaultChange> change = faultChangeOf(event);
    if (!change)
        return;
    const bool held = m_faults.contains(change->fault);
    // Ignores a begin whose text is already held, and an end of a fault that is not held. A begin
    // with new text replaces the old text and is told again.
    if (change->begins == held && (!held || m_faults.at(change->fault) == text))
        return;
    if (change->begins)
        m_faults[change->fault] = text;
    else
        m_faults.erase(change->fault);
    show();
    tell(text);
}

void AlarmStatus::tell(const QString& text)
{
    if (m_sounding)
        m_untold << text;
    else
        m_notifier.notify(text);
}

void AlarmStatus::show()
{
    m_look.faults.clear();
    for (const auto& [fault, text] : m_faults)
        m_look.faults << text;
    m_view.showStatus(m_look);
}
