/*
 * Runs the dead-man check: a ping at arming and one each period carrying a health line, a failure
 * ping for each fault, and at disarm either a pause through the Management API or a log line.
 * reportMessage() drives start() and disarmed() from the report's events. The period timer calls
 * ping(), which skips a period while a ping is still under way and counts that period as failed.
 * m_pingsUnderWay and m_pauseAfterPing make a pause wait for the ping in flight, and m_underWay
 * counts every request for busy(). A second timer turns an alert outage that lasts
 * AlertsFailingFaultMs into a failure ping.
 */
#include "Deadman.h"

#include "alert/AlertTransport.h"

namespace {
/// The address with the path added below its own, a trailing slash of either way or not.
QUrl below(QUrl url, const QString& path)
{
    // Example: a path of "/uuid/" or "/uuid" with "/fail" both give "/uuid/fail"; an empty suffix
    // gives "/uuid".
    QString own = url.path();
    while (own.endsWith(QLatin1Char('/')))
        own.chop(1);
    url.setPath(own + path);
    return url;
}
} // namespace

// The period is minutes times minuteMs, so 5 minutes gives 300000 ms.
Deadman::Deadman(Collaborators with, DeadmanSettings settings, bool armed)
    : m_with(std::move(with)), m_settings(std::move(settings)),
      m_period(m_with.timers, m_settings.minutes * m_with.minuteMs),
      m_alertsFailing(m_with.timers, AlertsFailingFaultMs)
{
    connect(&m_period, &Timer::timeout, this, &Deadman::ping);
    // The timer disables itself on firing, so each outage gives at most one failure ping until it
    // is enabled again.
    connect(&m_alertsFailing, &Timer::timeout, this, [this] {
        m_alertsFailing.setEnabled(false);
        // The alerts may have been turned off or set anew meanwhile.
        if (m_armed && m_with.alertsFailing())
            fail(QStringLiteral("alert delivery failing"));
    });
    // An outage already under way when the check is made starts the fault timer at once.
    m_alertsFailing.setEnabled(m_with.alertsFailing());
    if (armed)
        start();
}

Deadman::~Deadman()
{
    // The callbacks capture this; cancelling keeps them from running after it is gone, so the
    // transport must still exist here.
    m_with.transport.cancel();
}

void Deadman::reportMessage(ReportEvent event, bool armed)
{
    switch (event) {
    case ReportEvent::AlarmActivated:
        start();
        break;
    case ReportEvent::AlarmStopped:
        disarmed();
        break;
    case ReportEvent::AudioDeviceLost:
        // The lost sound is kept for later health lines even while disarmed; only an armed loss
        // sends a failure ping.
        m_soundLost = true;
        if (armed)
            fail(QStringLiteral("audio device lost"));
        break;
    case ReportEvent::AudioDeviceRestored:
        m_soundLost = false;
        break;
    case ReportEvent::TerminatedWhileArmed:
        // Sent whether or not the alarm is armed now.
        fail(QStringLiteral("terminated while armed"));
        break;
    case ReportEvent::AlertDeliveryFailing:
        m_alertsFailing.setEnabled(true);
        break;
    case ReportEvent::AlertDeliveryRestored:
        m_alertsFailing.setEnabled(false);
        break;
    default:
        break;
    }
}

void Deadman::start()
{
    // Made while armed, the check hears the armed period's start once more.
    if (std::exchange(m_armed, true))
        return;
    m_failedPings = 0;
    m_pauseAfterPing = false;
    m_period.setEnabled(true);
    sendPing();
}

void Deadman::disarmed()
{
    // Only a disarm from the armed state acts, so a repeated disarm sends nothing.
    if (!std::exchange(m_armed, false))
        return;
    m_period.setEnabled(false);
    if (!m_settings.canPause()) {
        // The check goes down after its grace unless it is paused; the log says why.
        send(pingRequest(m_settings, QStringLiteral("/log"), QStringLiteral("disarmed")));
        return;
    }
    // A ping landing after the pause would resume the check: the pause follows it.
    if (m_pingsUnderWay > 0)
        m_pauseAfterPing = true;
    else
        pause();
}

void Deadman::pause()
{
    m_pauseAfterPing = false;
    send(AlertRequest{below(m_settings.managementBase(),
                            QStringLiteral("/api/v3/checks/%1/pause").arg(m_settings.checkId())),
                      {{"X-Api-Key", m_settings.apiKey.toUtf8()}},
                      {}});
}

void Deadman::ping()
{
    // One try a period: a ping still under way counts as failed, and none queues behind it.
    if (m_pingsUnderWay > 0) {
        ++m_failedPings;
        return;
    }
    sendPing();
}

void Deadman::sendPing()
{
    // Counted before the post, so a period timeout during the POST sees it under way.
    ++m_pingsUnderWay;
    send(pingRequest(m_settings, {}, health()), [this](bool delivered) {
        --m_pingsUnderWay;
        // Example: a ping still under way at two period ends gives 2 there, and its failure then
        // makes 3; any delivered ping resets the count to 0.
        m_failedPings = delivered ? 0 : m_failedPings + 1;
        // The pending pause goes only once the last ping in flight has landed.
        if (m_pauseAfterPing && m_pingsUnderWay == 0)
            pause();
    });
}

void Deadman::fail(const QString& reason)
{
    // Example: a lost audio device sets m_soundLost first, so the body reads "audio device lost;
    // armed; sound device lost; …".
    send(
        pingRequest(m_settings, QStringLiteral("/fail"), reason + QStringLiteral("; ") + health()));
}

AlertRequest Deadman::testRequest(const DeadmanSettings& settings)
{
    return pingRequest(settings, QStringLiteral("/log"), QStringLiteral("test from Ostrel"));
}

QString Deadman::health() const
{
    // Example: "armed; sound OK; no detector on; 2 alerts waiting; 1 pings failed"; the failed
    // part appears only when the count is above 0.
    QStringList parts{m_armed ? QStringLiteral("armed") : QStringLiteral("disarmed"),
                      m_soundLost ? QStringLiteral("sound device lost")
                                  : QStringLiteral("sound OK")};
    const QStringList detectors = m_with.detectors();
    parts << (detectors.isEmpty() ? QStringLiteral("no detector on")
                                  : detectors.join(QStringLiteral(", ")) + QStringLiteral(" on"));
    parts << QStringLiteral("%1 alerts waiting").arg(m_with.alertsWaiting());
    if (m_failedPings > 0)
        parts << QStringLiteral("%1 pings failed").arg(m_failedPings);
    return parts.join(QStringLiteral("; "));
}

AlertRequest Deadman::pingRequest(const DeadmanSettings& settings, const QString& suffix,
                                  const QString& body)
{
    return AlertRequest{below(settings.url, suffix),
                        {{"Content-Type", "text/plain; charset=utf-8"}},
                        body.toUtf8()};
}

void Deadman::send(const AlertRequest& request, std::function<void(bool delivered)> done)
{
    // Every request counts here, pauses and failure pings included, so busy() covers them all.
    ++m_underWay;
    m_with.transport.post(request, [this, done = std::move(done)](const AlertOutcome& outcome) {
        --m_underWay;
        if (done)
            done(outcome.delivered);
    });
}
