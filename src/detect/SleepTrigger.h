#pragma once

#include "ArmedWatch.h"
#include "LoginManager.h"
#include "core/Timer.h"
#include "report/ReportEvent.h"

#include <QDateTime>
#include <functional>
#include <memory>

class AlarmTrigger;
class Clock;
class ReportLog;

/// The sleep and shutdown switch: while armed, it holds the login manager's suspend and shutdown
/// back with delay locks. When one is about to happen, the alarm sounds at once, whatever
/// delays or sounds already; the lock goes once the sound plays and the alerts are out, or at
/// the latest after MostHoldMs, inside the manager's own limit. Main thread.
class SleepTrigger : public ArmedWatch, public LoginManagerListener
{
public:
    struct Collaborators
    {
        AlarmTrigger& alarm;
        LoginManager& login;
        ReportLog& report;
        TimerEngine& timers;
        const Clock& clock;
        /// Whether the alarm sounds and every alert has gone out: the machine may go.
        std::function<bool()> alarmOut;
    };
    /// logind waits 5 s by default; the lock goes before.
    static constexpr int MostHoldMs = 4000;
    static constexpr int LookMs = 50;

    explicit SleepTrigger(Collaborators with);
    ~SleepTrigger() override;
    SleepTrigger(const SleepTrigger&) = delete;
    SleepTrigger& operator=(const SleepTrigger&) = delete;

    Switch switchOf() const override { return Switch::ActSleepDetectToggle; }

    void loginManagerArrived() override;
    void preparingForSleep(bool start) override;
    void preparingForShutdown(bool start) override;

protected:
    void beginWatch() override;
    void endWatch() override;

private:
    /// One of the two things held back, with its lock.
    struct Held
    {
        InhibitWhat what;
        ReportEvent event; // the trigger when it is about to happen
        std::unique_ptr<InhibitLock> lock;
        bool going = false; // its lock waits for the alarm to be out
        QDateTime goingSince{};
    };
    void hold(Held& held);
    void about(Held& held, bool start);
    /// Lets each lock go once the alarm is out, or its time is up.
    void look();

    Collaborators m_with;
    Held m_sleep{InhibitWhat::Sleep, ReportEvent::SuspendWhileArmed, nullptr};
    Held m_shutdown{InhibitWhat::Shutdown, ReportEvent::ShutdownWhileArmed, nullptr};
    Timer m_look;
};
