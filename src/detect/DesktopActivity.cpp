#include "DesktopActivity.h"

#include "alarm/AlarmTrigger.h"
#include "report/ReportLog.h"

namespace {
QString watchName(ActivityWatch watch)
{
    switch (watch) {
    case ActivityWatch::Gnome:
        return QStringLiteral("GNOME");
    case ActivityWatch::ExtIdleNotify:
        return QStringLiteral("ext-idle-notify");
    case ActivityWatch::KdeIdle:
        return QStringLiteral("KDE idle");
    }
    return {};
}
} // namespace

DesktopActivity::DesktopActivity(Collaborators with)
    : m_with(std::move(with)), m_lamp(m_with.lamps, Lamp::shpLedMouDetection, m_with.timers),
      m_idleExpected(m_with.timers, IdleExpectedMs)
{
    QObject::connect(&m_idleExpected, &Timer::timeout, [this] {
        m_idleExpected.setEnabled(false);
        if (m_blockedReported)
            return;
        m_blockedReported = true;
        m_with.report.AddToReport(ReportEvent::DesktopActivityBlocked);
    });
}

DesktopActivity::~DesktopActivity()
{
    // No event may reach a destroyed watch.
    m_with.source.stop();
}

void DesktopActivity::want(Switch s, bool on)
{
    if (on)
        m_wanted.insert(s);
    else
        m_wanted.erase(s);
    follow();
}

void DesktopActivity::setArmedPeriodActive(bool active)
{
    // Each of the switches' triggers passes the news on; the first one counts.
    if (active == m_armedPeriodActive)
        return;
    m_armedPeriodActive = active;
    if (active) {
        // Each armed period tells anew what watches and what blinds it.
        m_unavailableReported = false;
        m_blockedReported = false;
    }
    follow();
}

void DesktopActivity::follow()
{
    const bool wanted = m_armedPeriodActive && !m_wanted.empty();
    if (wanted == m_watching)
        return;
    if (wanted) {
        m_watching = startWatch();
        return;
    }
    m_watching = false;
    m_idleExpected.setEnabled(false);
    m_with.source.stop();
}

bool DesktopActivity::startWatch()
{
    const std::optional<ActivityWatch> watch = m_with.source.start(*this);
    if (!watch) {
        if (!m_unavailableReported)
            m_with.report.AddToReport(ReportEvent::DesktopActivityUnavailable);
        m_unavailableReported = true;
        return false;
    }
    m_with.report.AddToReport(ReportEvent::DesktopActivityWatch, watchName(*watch));
    // Only the Wayland protocols go blind while an application inhibits idling.
    m_idleExpected.setEnabled(*watch != ActivityWatch::Gnome);
    return true;
}

void DesktopActivity::activityDetected()
{
    if (!m_watching || (m_with.promptHasFocus && m_with.promptHasFocus()))
        return;
    m_with.alarm.ActivateAlarm(ReportEvent::DesktopActivityDetected);
    m_lamp.light();
}

void DesktopActivity::idleStarted()
{
    m_idleExpected.setEnabled(false);
}

void DesktopActivity::activityWatchCancelled()
{
    // Made again at once; a session that cannot leaves it deaf until the next armed period.
    if (m_watching)
        m_watching = startWatch();
}

void DesktopActivity::stopTimers()
{
    m_lamp.stopTimer();
    m_idleExpected.setEnabled(false);
}
