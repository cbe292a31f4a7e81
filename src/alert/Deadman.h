#pragma once

#include "alert/DeadmanSettings.h"
#include "core/Timer.h"
#include "report/ReportEvent.h"

#include <QObject>
#include <QStringList>
#include <functional>

class AlertTransport;
struct AlertRequest;

/// The dead-man check while armed: a ping to the monitoring service at arming and then every
/// period, saying how the program is; a failure ping for a fault the owner must hear of even
/// when the alert address is what fails; and at disarm the check paused, or a log line where it
/// cannot be. Pings never queue: one try a period, the failed ones counted in the next. Fed
/// with the report's lines. Main thread.
class Deadman : public QObject
{
    Q_OBJECT
public:
    struct Collaborators
    {
        TimerEngine& timers;
        /// A transport of the check's own: a ping never waits behind the alerts.
        AlertTransport& transport;
        /// The detectors on, by name.
        std::function<QStringList()> detectors;
        /// The alerts not yet delivered.
        std::function<int()> alertsWaiting;
        /// Whether their delivery fails now.
        std::function<bool()> alertsFailing;
        /// How long a minute of the settings lasts; shorter only in tests.
        int minuteMs = 60 * 1000;
    };
    /// Delivery failing this long is a fault.
    static constexpr int AlertsFailingFaultMs = 2 * 60 * 1000;

    Deadman(Collaborators with, DeadmanSettings settings, bool armed);
    ~Deadman() override;

    /// A line the report got, and whether the alarm is armed.
    void reportMessage(ReportEvent event, bool armed);
    /// Whether a request is under way.
    bool busy() const { return m_underWay > 0; }
    /// A log line for the check, which changes nothing of its state.
    static AlertRequest testRequest(const DeadmanSettings& settings);

private:
    void start();
    /// The period's ping, unless one is still under way.
    void ping();
    void sendPing();
    void pause();
    void fail(const QString& reason);
    void disarmed();
    QString health() const;
    /// A POST to the ping URL with the suffix ("/fail", "/log") and the body.
    static AlertRequest pingRequest(const DeadmanSettings& settings, const QString& suffix,
                                    const QString& body);
    void send(const AlertRequest& request, std::function<void(bool delivered)> done = {});

    Collaborators m_with;
    const DeadmanSettings m_settings;
    Timer m_period;
    Timer m_alertsFailing;
    bool m_armed = false;
    bool m_soundLost = false;
    int m_pingsUnderWay = 0;
    bool m_pauseAfterPing = false;
    int m_failedPings = 0;
    int m_underWay = 0;
};
