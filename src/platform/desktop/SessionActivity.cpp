/*
 * Decides whether the desktop runs a Wayland session and, if so, builds an activity source that
 * holds both GNOME's idle monitor and a Wayland idle-protocol watch. On each start it stops
 * whichever watch ran before and picks one again, so the choice follows what answers at that
 * moment. The environment can pin the choice instead.
 */
#include "SessionActivity.h"

#include "platform/dbus/MutterIdleMonitor.h"
#include "platform/wayland/WaylandIdleSource.h"

#include <QDBusConnection>

namespace {
/// The idle timeout of a Wayland protocol's watch: input after a second of quiet is seen.
constexpr int IdleTimeoutMs = 1000;

std::optional<ActivityWatch> forcedWatch()
{
    // Any other value, unset included, forces nothing and leaves the choice to start.
    const QString forced = qEnvironmentVariable("OSTREL_WAYLAND_IDLE");
    if (forced == QLatin1String("gnome"))
        return ActivityWatch::Gnome;
    if (forced == QLatin1String("ext"))
        return ActivityWatch::ExtIdleNotify;
    if (forced == QLatin1String("kde"))
        return ActivityWatch::KdeIdle;
    return std::nullopt;
}

/// Chooses at every start, so a GNOME Shell that answers later is used from then on.
class SessionActivitySource : public ActivitySource
{
public:
    // Both watches are built here and kept for the object's life; a forced gnome leaves the
    // Wayland watch unforced.
    explicit SessionActivitySource(std::optional<ActivityWatch> forced)
        : m_forced(forced), m_gnome(QDBusConnection::sessionBus()),
          m_wayland(forced == ActivityWatch::Gnome ? std::nullopt : forced, IdleTimeoutMs)
    {
    }

    std::optional<ActivityWatch> start(ActivityListener& listener) override
    {
        // Stopping first keeps a second start from leaving the earlier watch running beside the
        // new one.
        stop();
        // A forced value wins; otherwise GNOME Shell is asked now, so the unset variable with a
        // Shell answering gives the GNOME monitor.
        const bool gnome = m_forced ? *m_forced == ActivityWatch::Gnome : m_gnome.answers();
        m_active = gnome ? static_cast<ActivitySource*>(&m_gnome) : &m_wayland;
        return m_active->start(listener);
    }

    void stop() override
    {
        if (m_active)
            m_active->stop();
        m_active = nullptr;
    }

private:
    std::optional<ActivityWatch> m_forced;
    MutterIdleMonitor m_gnome;
    WaylandIdleSource m_wayland;
    ActivitySource* m_active = nullptr;
};
} // namespace

bool IsWaylandSession()
{
    return !qEnvironmentVariable("WAYLAND_DISPLAY").isEmpty() ||
           qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
}

std::unique_ptr<ActivitySource> OpenSessionActivity()
{
    if (!IsWaylandSession())
        return nullptr;
    return std::make_unique<SessionActivitySource>(forcedWatch());
}
