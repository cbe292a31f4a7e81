#pragma once

#include "WaylandConnection.h"

struct wl_buffer;
struct wl_compositor;
struct wl_output;
struct wl_shm;
struct wl_surface;
struct xdg_surface;
struct xdg_toplevel;
struct xdg_wm_base;
struct zwp_idle_inhibit_manager_v1;
struct zwp_idle_inhibitor_v1;

/// A small window of a test client's own that asks the compositor to keep the session from
/// going idle while it is shown, as a video player does.
class IdleInhibitingWindow
{
public:
    IdleInhibitingWindow();
    ~IdleInhibitingWindow();
    IdleInhibitingWindow(const IdleInhibitingWindow&) = delete;
    IdleInhibitingWindow& operator=(const IdleInhibitingWindow&) = delete;

    /// Maps the window with the inhibitor on it; true once the compositor shows it on an output,
    /// which compositors require before they honour the inhibitor.
    bool show();

private:
    bool bindGlobals();
    bool waitFor(const bool& condition);
    bool attachBuffer();

    WaylandConnection m_connection;
    wl_compositor* m_compositor = nullptr;
    wl_shm* m_shm = nullptr;
    wl_output* m_output = nullptr;
    xdg_wm_base* m_wmBase = nullptr;
    zwp_idle_inhibit_manager_v1* m_inhibitManager = nullptr;
    wl_surface* m_surface = nullptr;
    xdg_surface* m_xdgSurface = nullptr;
    xdg_toplevel* m_toplevel = nullptr;
    wl_buffer* m_buffer = nullptr;
    zwp_idle_inhibitor_v1* m_inhibitor = nullptr;
    bool m_configured = false;
    bool m_onOutput = false;
};
