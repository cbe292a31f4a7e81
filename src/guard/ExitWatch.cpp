/*
 * Derives from the settings whether the program is watched and alerting, and from the armed flag
 * sets end-signal and suspend handling. It reports an armed end and keeps a clean-exit mark in the
 * state key. apply must come before started, since m_watching decides whether an unclean stop is
 * reported. Only the first of terminated or closed records the end, and tornDown writes the mark
 * that the next started deletes.
 */
#include "ExitWatch.h"

#include "GuardSettings.h"
#include "core/EndSignals.h"
#include "report/ReportLog.h"
#include "settings/gRegistry.h"

#include <utility>

namespace {
const QString CleanExitName = QStringLiteral("CleanExit");
const QString Marked = QStringLiteral("T");
} // namespace

ExitWatch::ExitWatch(Collaborators with) : m_with(with) {}

void ExitWatch::apply(const GuardSettings& settings)
{
    m_alerting = settings.alerts.enabled() || settings.alerts.deadman.enabled();
    // A PIN alone watches without alerting; alerts alone both watch and alert.
    m_watching = !settings.pinHash.isEmpty() || m_alerting;
    m_with.endSignals.catchEveryEndSignal(m_watching);
    applySuspend();
}

void ExitWatch::started(bool armed)
{
    m_armed = armed;
    applySuspend();
    // The mark goes at once, so that a run killed from here on leaves none.
    if (m_with.store.ReadSetting(gRegistry::StateKey, CleanExitName) == Marked)
        m_with.store.DeleteSetting(gRegistry::StateKey, CleanExitName);
    else if (m_watching && armed)
        m_with.report.AddToReport(ReportEvent::RestartedAfterUncleanStop);
}

void ExitWatch::armedChanged(bool armed)
{
    m_armed = armed;
    applySuspend();
}

void ExitWatch::applySuspend()
{
    m_with.endSignals.ignoreSuspend(m_watching && m_armed);
}

void ExitWatch::terminated()
{
    end(true);
}

void ExitWatch::closed()
{
    end(false);
}

void ExitWatch::end(bool terminated)
{
    // std::exchange returns the old flag, so a second end, such as closed after terminated,
    // returns here.
    if (std::exchange(m_ended, true))
        return;
    // Kept apart from m_armed so that a later armedChanged cannot alter deliverBeforeExit.
    m_endedArmed = m_armed;
    if (m_watching && m_armed)
        m_with.report.AddToReport(terminated ? ReportEvent::TerminatedWhileArmed
                                             : ReportEvent::ClosedWhileArmed);
}

bool ExitWatch::deliverBeforeExit() const
{
    return m_endedArmed && m_alerting;
}

void ExitWatch::tornDown()
{
    // Only a watched run writes anything at its end.
    if (m_watching)
        m_with.store.WriteSetting(gRegistry::StateKey, CleanExitName, Marked);
}
