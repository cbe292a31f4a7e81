#include "SleepTrigger.h"

#include "alarm/AlarmTrigger.h"
#include "core/Clock.h"
#include "report/ReportLog.h"

SleepTrigger::SleepTrigger(Collaborators with)
    : m_with(std::move(with)), m_look(m_with.timers, LookMs)
{
    QObject::connect(&m_look, &Timer::timeout, &m_look, [this] { look(); });
}

SleepTrigger::~SleepTrigger()
{
    // No notice may reach a destroyed trigger.
    m_with.login.stop();
}

void SleepTrigger::beginWatch()
{
    if (!m_with.login.start(*this)) {
        m_with.report.AddToReport(ReportEvent::DetectionUnavailable, caption());
        return;
    }
    hold(m_sleep);
    hold(m_shutdown);
}

void SleepTrigger::endWatch()
{
    m_with.login.stop();
    m_look.setEnabled(false);
    for (Held* held : {&m_sleep, &m_shutdown}) {
        held->lock.reset();
        held->going = false;
    }
}

void SleepTrigger::loginManagerArrived()
{
    if (!watching())
        return;
    // A returning manager has forgotten the earlier locks, and what it was about to do.
    hold(m_sleep);
    hold(m_shutdown);
}

void SleepTrigger::hold(Held& held)
{
    held.going = false;
    held.lock.reset();
    held.lock = m_with.login.inhibit(held.what, InhibitMode::Delay);
}

void SleepTrigger::preparingForSleep(bool start)
{
    if (!watching())
        return;
    if (!start)
        m_with.report.AddToReport(ReportEvent::ResumedFromSuspend);
    about(m_sleep, start);
}

void SleepTrigger::preparingForShutdown(bool start)
{
    if (watching())
        about(m_shutdown, start);
}

void SleepTrigger::about(Held& held, bool start)
{
    // Woken up, or the shutdown called off: held back again for the next time.
    if (!start) {
        hold(held);
        return;
    }
    m_with.alarm.ActivateAlarmNow(held.event);
    held.going = true;
    held.goingSince = m_with.clock.now();
    // The sound starts on a later turn of the event loop.
    m_look.setEnabled(true);
}

void SleepTrigger::look()
{
    const bool out = m_with.alarmOut();
    const QDateTime now = m_with.clock.now();
    bool waiting = false;
    for (Held* held : {&m_sleep, &m_shutdown}) {
        if (!held->going)
            continue;
        // Counted on the clock: a busy loop must not hold the machine past the manager's limit.
        if (out || held->goingSince.msecsTo(now) >= MostHoldMs) {
            held->lock.reset();
            held->going = false;
        }
        waiting = waiting || held->going;
    }
    m_look.setEnabled(waiting);
}
