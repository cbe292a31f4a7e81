#include "WaylandIdleSource.h"

#include <QSocketNotifier>
#include <QTimer>
#include <cstring>
#include <utility>

#include "ext-idle-notify-v1-client-protocol.h"
#include "idle-client-protocol.h"
#include <wayland-client.h>

WaylandIdleSource::WaylandIdleSource(std::optional<ActivityWatch> only, int idleTimeoutMs)
    : m_only(only), m_idleTimeoutMs(idleTimeoutMs)
{
}

WaylandIdleSource::~WaylandIdleSource()
{
    stop();
}

std::optional<ActivityWatch> WaylandIdleSource::start(ActivityListener& listener)
{
    stop();
    if (!connect())
        return std::nullopt;
    const std::optional<ActivityWatch> watching = watch();
    if (!watching || wl_display_flush(m_display) < 0) {
        disconnect();
        return std::nullopt;
    }
    m_listener = &listener;
    return watching;
}

void WaylandIdleSource::stop()
{
    ++m_stops;
    m_listener = nullptr;
    disconnect();
}

bool WaylandIdleSource::connect()
{
    // Without a named display libwayland would try "wayland-0", which an X11 session may not own.
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_SOCKET"))
        return false;
    m_display = wl_display_connect(nullptr);
    if (!m_display)
        return false;
    static const wl_registry_listener registryListener{
        &WaylandIdleSource::onGlobal,
        [](void*, wl_registry*, std::uint32_t) {},
    };
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &registryListener, this);
    if (wl_display_roundtrip(m_display) < 0 || !m_seat) {
        disconnect();
        return false;
    }
    m_notifier =
        std::make_unique<QSocketNotifier>(wl_display_get_fd(m_display), QSocketNotifier::Read);
    // A notifier lives on briefly after a stop, and may outlive the source: it reads only while
    // the source is there.
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                     [this, alive = std::weak_ptr<int>(m_alive)] {
                         if (!alive.expired())
                             readEvents();
                     });
    return true;
}

void WaylandIdleSource::onGlobal(void* self, wl_registry* registry, std::uint32_t name,
                                 const char* interface, std::uint32_t)
{
    auto* source = static_cast<WaylandIdleSource*>(self);
    const auto is = [interface](const wl_interface& known) {
        return std::strcmp(interface, known.name) == 0;
    };
    if (is(wl_seat_interface) && !source->m_seat)
        source->m_seat =
            static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (is(ext_idle_notifier_v1_interface) && source->allows(ActivityWatch::ExtIdleNotify))
        source->m_extNotifier = static_cast<ext_idle_notifier_v1*>(
            wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, 1));
    else if (is(org_kde_kwin_idle_interface) && source->allows(ActivityWatch::KdeIdle))
        source->m_kdeIdle = static_cast<org_kde_kwin_idle*>(
            wl_registry_bind(registry, name, &org_kde_kwin_idle_interface, 1));
}

bool WaylandIdleSource::allows(ActivityWatch watch) const
{
    return !m_only || *m_only == watch;
}

std::optional<ActivityWatch> WaylandIdleSource::watch()
{
    const auto timeout = std::uint32_t(m_idleTimeoutMs);
    if (m_extNotifier) {
        static const ext_idle_notification_v1_listener listener{
            &WaylandIdleSource::onIdle<ext_idle_notification_v1>,
            &WaylandIdleSource::onResumed<ext_idle_notification_v1>,
        };
        m_extNotification =
            ext_idle_notifier_v1_get_idle_notification(m_extNotifier, timeout, m_seat);
        ext_idle_notification_v1_add_listener(m_extNotification, &listener, this);
        return ActivityWatch::ExtIdleNotify;
    }
    if (m_kdeIdle) {
        static const org_kde_kwin_idle_timeout_listener listener{
            &WaylandIdleSource::onIdle<org_kde_kwin_idle_timeout>,
            &WaylandIdleSource::onResumed<org_kde_kwin_idle_timeout>,
        };
        m_kdeTimeout = org_kde_kwin_idle_get_idle_timeout(m_kdeIdle, m_seat, timeout);
        org_kde_kwin_idle_timeout_add_listener(m_kdeTimeout, &listener, this);
        return ActivityWatch::KdeIdle;
    }
    return std::nullopt;
}

template <typename Notification> void WaylandIdleSource::onIdle(void* self, Notification*)
{
    static_cast<WaylandIdleSource*>(self)->m_arrived.push_back(Arrived::Idle);
}

template <typename Notification> void WaylandIdleSource::onResumed(void* self, Notification*)
{
    static_cast<WaylandIdleSource*>(self)->m_arrived.push_back(Arrived::Resumed);
}

void WaylandIdleSource::readEvents()
{
    if (!m_display)
        return;
    // Events that an earlier call read but did not dispatch go first; then this thread may read.
    while (wl_display_prepare_read(m_display) != 0) {
        if (wl_display_dispatch_pending(m_display) < 0)
            return connectionLost();
    }
    // Requests still buffered go out before the read; a full socket keeps them for the next.
    wl_display_flush(m_display);
    // The socket reported data or a hang-up: the read does not block, and a hang-up fails it.
    if (wl_display_read_events(m_display) < 0 || wl_display_dispatch_pending(m_display) < 0)
        return connectionLost();
    deliver(std::exchange(m_arrived, {}));
}

void WaylandIdleSource::deliver(const std::vector<Arrived>& arrived)
{
    // A listener that stops or restarts the watch ends the delivery of what this one read.
    const unsigned stops = m_stops;
    for (const Arrived event : arrived) {
        if (m_stops != stops || !m_listener)
            return;
        if (event == Arrived::Idle)
            m_listener->idleStarted();
        else
            m_listener->activityDetected();
    }
}

void WaylandIdleSource::connectionLost()
{
    ActivityListener* listener = m_listener;
    stop();
    if (!listener)
        return;
    // Told once the read has returned, so the listener may start again at once.
    QTimer::singleShot(0, [this, listener, stops = m_stops, alive = std::weak_ptr<int>(m_alive)] {
        if (!alive.expired() && m_stops == stops)
            listener->activityWatchCancelled();
    });
}

void WaylandIdleSource::disconnect()
{
    m_arrived.clear();
    // This may run inside the notifier's own signal: it goes once that has returned.
    if (m_notifier) {
        m_notifier->setEnabled(false);
        m_notifier.release()->deleteLater();
    }
    if (m_extNotification)
        ext_idle_notification_v1_destroy(std::exchange(m_extNotification, nullptr));
    if (m_kdeTimeout)
        org_kde_kwin_idle_timeout_release(std::exchange(m_kdeTimeout, nullptr));
    if (m_extNotifier)
        ext_idle_notifier_v1_destroy(std::exchange(m_extNotifier, nullptr));
    if (m_kdeIdle)
        org_kde_kwin_idle_destroy(std::exchange(m_kdeIdle, nullptr));
    if (m_seat)
        wl_seat_destroy(std::exchange(m_seat, nullptr));
    if (m_registry)
        wl_registry_destroy(std::exchange(m_registry, nullptr));
    if (m_display)
        wl_display_disconnect(std::exchange(m_display, nullptr));
}
