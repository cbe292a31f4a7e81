/*
 * Owns the alert sender, the dead-man check and their transports, and rebuilds each one only when
 * its part of the settings changes. apply() compares the new settings with the last applied ones,
 * handing the dead-man part to applyDeadman() and rebuilding the sender otherwise. Report lines go
 * to both. Tests post on transports of their own, so they never wait behind the outbox or disturb
 * it. stop() tears everything down; finish() first runs a nested event loop until delivery ends or
 * the wait runs out.
 */
#include "RemoteAlerts.h"

#include "AlertMessage.h"
#include "AlertSender.h"
#include "Deadman.h"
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
    // The dead-man check alone changed: the sender keeps its post under way and its outage.
    AlertSettings alertsAlone = settings;
    // Example: applied {address A, check X}, new {address A, check Y}: alertsAlone is {A, X},
    // equal to the applied settings, so only the check is rebuilt. On the first apply m_applied is
    // empty and never equal, so the sender is built.
    alertsAlone.deadman = m_applied ? m_applied->deadman : DeadmanSettings{};
    const bool alertsUnchanged = m_applied == alertsAlone;
    // Called before m_applied changes, because applyDeadman compares with the old check's
    // settings.
    applyDeadman(settings.deadman);
    m_applied = settings;
    if (alertsUnchanged)
        return;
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

void RemoteAlerts::applyDeadman(const DeadmanSettings& settings)
{
    // Unchanged, the check keeps its period and its count of failed pings.
    if (m_applied && m_applied->deadman == settings)
        return;
    // The check goes first: its destructor cancels on its transport, which must still exist then.
    m_deadman.reset();
    m_deadmanTransport.reset();
    if (!settings.enabled())
        return;
    m_deadmanTransport = m_with.makeTransport();
    // The two lambdas read m_sender at each call, so they see a sender that was restarted later,
    // and give 0 or false while there is none.
    m_deadman = std::make_unique<Deadman>(
        Deadman::Collaborators{
            m_with.timers, *m_deadmanTransport, m_with.detectors,
            [this] { return m_sender ? int(m_sender->outbox().events().size()) : 0; },
            [this] { return m_sender && m_sender->failing(); }, m_with.deadmanMinuteMs},
        settings, m_with.armed());
}

void RemoteAlerts::reportMessage(ReportEvent event, const QString& text)
{
    // Read once, so that the sender and the check both hear the same state.
    const bool armed = m_with.armed();
    if (m_sender)
        m_sender->reportMessage(event, text, armed);
    if (m_deadman)
        m_deadman->reportMessage(event, armed);
}

void RemoteAlerts::alarmAccepted(ReportEvent event, const QString& text)
{
    if (m_sender)
        m_sender->alarmAccepted(event, text);
}

void RemoteAlerts::armedPeriodActive(bool active)
{
    // The end of an armed period needs nothing here.
    if (active && m_sender)
        m_sender->armedPeriodBegan();
}

void RemoteAlerts::disarmedInTriggerDelay(const QString& text)
{
    if (m_sender)
        m_sender->send(AlertKind::Arming, text, text);
}

void RemoteAlerts::sendTest(const AlertSettings& settings, std::function<void(const QString&)> told)
{
    // A fresh id and the clock's time in UTC; the event is posted directly and never enters the
    // outbox.
    const AlertEvent test{QUuid::createUuid().toString(QUuid::WithoutBraces),
                          QStringLiteral("test"), m_with.clock.now().toUTC(),
                          QStringLiteral("Test alert")};
    postTest(m_testTransport, AlertMessage(test, settings, m_with.hostName, 0), std::move(told));
}

void RemoteAlerts::sendDeadmanTest(const DeadmanSettings& settings,
                                   std::function<void(const QString&)> told)
{
    postTest(m_deadmanTestTransport, Deadman::testRequest(settings), std::move(told));
}

void RemoteAlerts::postTest(std::unique_ptr<AlertTransport>& transport, const AlertRequest& request,
                            std::function<void(const QString&)> told)
{
    // Made on first use and kept; cancel() abandons the previous test, so only the latest `told`
    // hears an outcome.
    if (!transport)
        transport = m_with.makeTransport();
    transport->cancel();
    transport->post(
        request, [told = std::move(told)](const AlertOutcome& outcome) { told(outcome.text()); });
}

void RemoteAlerts::stop()
{
    // Clearing m_applied makes the next apply() rebuild everything, even with the same settings.
    m_applied.reset();
    m_sender.reset();
    m_transport.reset();
    m_deadman.reset();
    m_deadmanTransport.reset();
    // The test transports are kept, but cancelled so that no `told` runs after the window closes.
    for (const auto* test : {&m_testTransport, &m_deadmanTestTransport}) {
        if (*test)
            (*test)->cancel();
    }
}

void RemoteAlerts::finish(std::chrono::milliseconds wait)
{
    // Example: a wait of 2000 ms with FinishPollMs 20 allows about 100 polls; the loop quits at
    // the first poll that finds nothing delivering or the deadline passed. The nested loop lets
    // the transports' callbacks run meanwhile.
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
    // Events waiting count only while a sender exists; the dead-man check counts every request it
    // has under way, failure pings and pauses included.
    return (m_sender && !m_sender->outbox().empty()) || (m_deadman && m_deadman->busy());
}
