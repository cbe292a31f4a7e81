#pragma once

#include "alert/AlertSettings.h"
#include "report/ReportEvent.h"

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AlertSender;
class Deadman;
struct AlertRequest;
class AlertTransport;
class Clock;
class ReportLog;
class TimerEngine;

/// The outbox's file, in the data folder.
inline const QString AlertOutboxFileName = QStringLiteral("AlertOutbox.jsonl");

/// The remote alerts as the options set them: a sender while an address is set, fed with the
/// report's lines and the accepted triggers, the dead-man check while its URL is set, and the
/// dialog's tests. Main thread.
class RemoteAlerts
{
public:
    struct Collaborators
    {
        TimerEngine& timers;
        const Clock& clock;
        ReportLog& report;
        std::function<std::unique_ptr<AlertTransport>()> makeTransport;
        QString outboxPath;
        QString hostName;
        std::function<bool()> armed;
        /// The detectors on, by name, for the dead-man check's pings.
        std::function<QStringList()> detectors;
        /// How long a minute of the dead-man check lasts; shorter only in tests.
        int deadmanMinuteMs;
    };
    explicit RemoteAlerts(Collaborators with);
    ~RemoteAlerts();

    /// Starts, restarts or stops the sender when the settings differ from the last applied; the
    /// outbox file carries what is undelivered over to a restarted sender, and is dropped when
    /// alerts are turned off.
    void apply(const AlertSettings& settings);
    void reportMessage(ReportEvent event, const QString& text);
    void alarmAccepted(ReportEvent event, const QString& text);
    /// The armed period began or ended.
    void armedPeriodActive(bool active);
    /// The owner disarmed while the trigger delay ran: the trigger just sent was probably theirs.
    void disarmedInTriggerDelay(const QString& text);
    /// Posts a test alert with these settings, outside the outbox; `told` hears the outcome in
    /// words, later. A new test replaces one still under way.
    void sendTest(const AlertSettings& settings, std::function<void(const QString&)> told);
    /// Logs a test line with the dead-man check of these settings, as sendTest.
    void sendDeadmanTest(const DeadmanSettings& settings, std::function<void(const QString&)> told);
    /// The window closes: nothing more goes out now, and the outbox waits for the next start.
    void stop();
    /// The program ends: events are handled for at most `wait` until the outbox has delivered
    /// what it holds, then as stop().
    void finish(std::chrono::milliseconds wait);
    /// Whether events wait in the outbox, or the dead-man check has a request under way.
    bool delivering() const;

private:
    /// How often the end looks whether the outbox is empty.
    static constexpr int FinishPollMs = 20;
    void applyDeadman(const DeadmanSettings& settings);
    /// Posts a test request on the transport, in place of one still under way there.
    void postTest(std::unique_ptr<AlertTransport>& transport, const AlertRequest& request,
                  std::function<void(const QString&)> told);

    Collaborators m_with;
    std::unique_ptr<AlertTransport> m_transport;
    std::unique_ptr<AlertSender> m_sender;
    std::unique_ptr<AlertTransport> m_testTransport;
    std::unique_ptr<AlertTransport> m_deadmanTestTransport;
    std::unique_ptr<AlertTransport> m_deadmanTransport;
    std::unique_ptr<Deadman> m_deadman;
    std::optional<AlertSettings> m_applied;
};
