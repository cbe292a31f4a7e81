#pragma once

#include "Outbox.h"
#include "alert/AlertSettings.h"
#include "core/Timer.h"
#include "report/ReportEvent.h"

#include <QObject>

class AlertTransport;
struct AlertOutcome;
class Clock;
class ReportLog;

/// Delivers the outbox to the alert address, oldest first and one at a time: a delivered event
/// leaves it, a failed one is tried again after a wait that doubles from 2 s to 5 min (or as
/// long as the server asks), and one the server refuses for good is dropped. A trigger or
/// tampering cuts a wait short. The report hears once per outage that delivery fails, and once
/// that it works again. While armed with a heartbeat interval, a heartbeat joins the outbox at
/// every interval. Main thread.
class AlertSender : public QObject
{
    Q_OBJECT
public:
    struct Collaborators
    {
        TimerEngine& timers;
        const Clock& clock;
        AlertTransport& transport;
        ReportLog& report;
        QString hostName;
    };
    static constexpr int FirstRetryMs = 2000;
    static constexpr int LastRetryMs = 5 * 60 * 1000;

    /// Resumes what the outbox file holds.
    AlertSender(Collaborators with, AlertSettings settings, const QString& outboxPath,
                QObject* parent = nullptr);
    ~AlertSender() override;

    /// A line the report got, with the text written for it, and whether the alarm is armed: an
    /// event to send when it is of a chosen kind; arming and disarming start and stop the
    /// heartbeat.
    void reportMessage(ReportEvent event, const QString& text, bool armed);
    /// The armed period began, its report written afresh.
    void armedPeriodBegan();
    /// Whether delivery fails now.
    bool failing() const { return m_failing; }
    /// The alarm accepted a trigger; the text is the one the report got.
    void alarmAccepted(ReportEvent event, const QString& text);

    /// Into the outbox when the kind is chosen, then on its way: what happened in a few words,
    /// and all there is to say of it.
    void send(const QString& kind, const QString& name, const QString& detail);

    const Outbox& outbox() const { return m_outbox; }

private:
    void sendNext();
    void posted(const AlertOutcome& outcome, const QString& id, int toldDropped);

    Collaborators m_with;
    const AlertSettings m_settings;
    Outbox m_outbox;
    Timer m_retry;
    Timer m_heartbeat;
    int m_retryMs = FirstRetryMs;
    bool m_posting = false;
    bool m_failing = false;
    QString m_failure; // why the last delivery failed
};
