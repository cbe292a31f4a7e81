#include "RemoteAlerts.h"

#include "AlertMessage.h"
#include "AlertSender.h"
#include "core/Clock.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QUuid>

RemoteAlerts::RemoteAlerts(Collaborators with) : m_with(std::move(with)) {}

RemoteAlerts::~RemoteAlerts() = default;

void RemoteAlerts::apply(const AlertSettings& settings)
{
    // Unchanged settings keep the sender, its post under way and its count of the outage.
    if (m_applied == settings)
        return;
    m_applied = settings;
    // The sender goes before the transport it posts with.
    m_sender.reset();
    m_transport.reset();
    if (!settings.enabled()) {
        // Turned off, the undelivered events are dropped: they must not reach a later address.
        QFile::remove(m_with.outboxPath);
        return;
    }
    m_transport = m_with.makeTransport();
    m_sender = std::make_unique<AlertSender>(AlertSender::Collaborators{m_with.timers, m_with.clock,
                                                                        *m_transport, m_with.report,
                                                                        m_with.hostName},
                                             settings, m_with.outboxPath);
}

void RemoteAlerts::reportMessage(ReportEvent event, const QString& text)
{
    if (m_sender)
        m_sender->reportMessage(event, text, m_with.armed());
}

void RemoteAlerts::alarmAccepted(ReportEvent event, const QString& text)
{
    if (m_sender)
        m_sender->alarmAccepted(event, text);
}

void RemoteAlerts::sendTest(const AlertSettings& settings, std::function<void(const QString&)> told)
{
    if (!m_testTransport)
        m_testTransport = m_with.makeTransport();
    m_testTransport->cancel();
    const AlertEvent test{QUuid::createUuid().toString(QUuid::WithoutBraces),
                          QStringLiteral("test"), m_with.clock.now().toUTC(),
                          QStringLiteral("Test alert")};
    m_testTransport->post(
        AlertMessage(test, settings, m_with.hostName, 0),
        [told = std::move(told)](const AlertOutcome& outcome) { told(outcome.text()); });
}

void RemoteAlerts::stop()
{
    m_applied.reset();
    m_sender.reset();
    m_transport.reset();
    if (m_testTransport)
        m_testTransport->cancel();
}

void RemoteAlerts::finish(std::chrono::milliseconds wait)
{
    if (delivering()) {
        const QDeadlineTimer deadline(wait);
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (!delivering() || deadline.hasExpired())
                loop.quit();
        });
        poll.start(FinishPollMs);
        loop.exec();
    }
    stop();
}

bool RemoteAlerts::delivering() const
{
    return m_sender && !m_sender->outbox().empty();
}
