#pragma once

#include "detect/ActivitySource.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct wl_display;
struct wl_registry;
struct wl_seat;
struct ext_idle_notifier_v1;
struct ext_idle_notification_v1;
struct org_kde_kwin_idle;
struct org_kde_kwin_idle_timeout;
class QSocketNotifier;

/// The desktop's input as a Wayland compositor tells it: one idle notification on a connection
/// of its own, through ext_idle_notifier_v1 or KDE's org_kde_kwin_idle. The compositor says when
/// the seat has been quiet for the timeout (idleStarted) and when input ends that quiet spell
/// (activityDetected). Events are read on the main thread when the connection's socket has
/// data, so no thread is added. A lost compositor is reported as a cancelled watch once the read
/// is over; the program goes on.
class WaylandIdleSource : public ActivitySource
{
public:
    /// `only` restricts the watch to one protocol; without it ext_idle_notifier_v1 is preferred.
    WaylandIdleSource(std::optional<ActivityWatch> only, int idleTimeoutMs);
    ~WaylandIdleSource() override;
    WaylandIdleSource(const WaylandIdleSource&) = delete;
    WaylandIdleSource& operator=(const WaylandIdleSource&) = delete;

    std::optional<ActivityWatch> start(ActivityListener& listener) override;
    void stop() override;

private:
    enum class Arrived
    {
        Idle,
        Resumed,
    };

    /// Connects and binds the seat and the allowed notifiers the compositor offers.
    bool connect();
    bool allows(ActivityWatch watch) const;
    /// The notification object of the preferred notifier that was bound.
    std::optional<ActivityWatch> watch();
    /// Main thread: reads what the socket has, then hands it to the listener.
    void readEvents();
    void deliver(const std::vector<Arrived>& arrived);
    void connectionLost();
    void disconnect();

    static void onGlobal(void* self, wl_registry* registry, std::uint32_t name,
                         const char* interface, std::uint32_t version);
    template <typename Notification> static void onIdle(void* self, Notification*);
    template <typename Notification> static void onResumed(void* self, Notification*);

    std::optional<ActivityWatch> m_only;
    int m_idleTimeoutMs;
    ActivityListener* m_listener = nullptr;
    wl_display* m_display = nullptr;
    wl_registry* m_registry = nullptr;
    wl_seat* m_seat = nullptr;
    ext_idle_notifier_v1* m_extNotifier = nullptr;
    org_kde_kwin_idle* m_kdeIdle = nullptr;
    ext_idle_notification_v1* m_extNotification = nullptr;
    org_kde_kwin_idle_timeout* m_kdeTimeout = nullptr;
    std::unique_ptr<QSocketNotifier> m_notifier;
    /// What a dispatch brought; delivered after it, since the listener may stop the watch.
    std::vector<Arrived> m_arrived;
    /// Counts stops, so that what was read for an earlier watch never reaches a later one.
    unsigned m_stops = 0;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0); // gone with the source
};
