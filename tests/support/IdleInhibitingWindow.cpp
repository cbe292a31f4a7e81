/*
 * Builds a 64-pixel xdg toplevel with an idle inhibitor on a Wayland connection of its own, and
 * maps it on request. The constructor binds the globals and creates the surface, its xdg roles and
 * the inhibitor. show() commits, waits for the configure, attaches a filled shared-memory buffer,
 * commits again and waits for the surface to enter an output. The listeners set m_configured and
 * m_onOutput, which waitFor() polls between roundtrips.
 */
#include "IdleInhibitingWindow.h"

#include "idle-inhibit-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"
#include <algorithm>
#include <chrono>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <wayland-client.h>

namespace {
// Four bytes per XRGB8888 pixel gives 256 bytes a row and 64 × 256 = 16384 bytes for the buffer.
constexpr int Side = 64;
constexpr int Stride = Side * 4;

// Answers the compositor's pings, as xdg-shell asks of every client.
const xdg_wm_base_listener wmBaseListener{
    [](void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); },
};

const xdg_toplevel_listener toplevelListener{
    [](void*, xdg_toplevel*, std::int32_t, std::int32_t, wl_array*) {},
    [](void*, xdg_toplevel*) {},
    // Bounds and capabilities come from versions 4 and 5 only; the window binds version 1.
    nullptr,
    nullptr,
};

/// The buffer's memory: an unnamed file the compositor maps too.
int sharedMemory(int size)
{
    // A failed ftruncate closes the descriptor and returns -1, the same as a failed create.
    const int fd = memfd_create("ostrel-test-window", MFD_CLOEXEC);
    if (fd >= 0 && ftruncate(fd, size) < 0) {
        close(fd);
        return -1;
    }
    return fd;
}
} // namespace

IdleInhibitingWindow::IdleInhibitingWindow()
{
    // Without every global the surface stays null, and show() returns false.
    if (!bindGlobals())
        return;
    // The enter event marks the surface as shown on an output; leave is ignored.
    static const wl_surface_listener surfaceListener{
        [](void* self, wl_surface*, wl_output*) {
            static_cast<IdleInhibitingWindow*>(self)->m_onOutput = true;
        },
        [](void*, wl_surface*, wl_output*) {},
    };
    static const xdg_surface_listener xdgSurfaceListener{
        [](void* self, xdg_surface* surface, std::uint32_t serial) {
            // The configure is acked before a buffer is attached; the flag lets show() go on.
            xdg_surface_ack_configure(surface, serial);
            static_cast<IdleInhibitingWindow*>(self)->m_configured = true;
        },
    };
    xdg_wm_base_add_listener(m_wmBase, &wmBaseListener, this);
    m_surface = wl_compositor_create_surface(m_compositor);
    wl_surface_add_listener(m_surface, &surfaceListener, this);
    m_xdgSurface = xdg_wm_base_get_xdg_surface(m_wmBase, m_surface);
    xdg_surface_add_listener(m_xdgSurface, &xdgSurfaceListener, this);
    m_toplevel = xdg_surface_get_toplevel(m_xdgSurface);
    xdg_toplevel_add_listener(m_toplevel, &toplevelListener, this);
    xdg_toplevel_set_title(m_toplevel, "idle inhibitor");
    m_inhibitor = zwp_idle_inhibit_manager_v1_create_inhibitor(m_inhibitManager, m_surface);
}

IdleInhibitingWindow::~IdleInhibitingWindow()
{
    // Children go before the objects they were made from; the last roundtrip sends the destroys
    // out before the connection closes.
    if (m_inhibitor)
        zwp_idle_inhibitor_v1_destroy(m_inhibitor);
    if (m_toplevel)
        xdg_toplevel_destroy(m_toplevel);
    if (m_xdgSurface)
        xdg_surface_destroy(m_xdgSurface);
    if (m_surface)
        wl_surface_destroy(m_surface);
    if (m_buffer)
        wl_buffer_destroy(m_buffer);
    if (m_inhibitManager)
        zwp_idle_inhibit_manager_v1_destroy(m_inhibitManager);
    if (m_wmBase)
        xdg_wm_base_destroy(m_wmBase);
    if (m_output)
        wl_output_destroy(m_output);
    if (m_shm)
        wl_shm_destroy(m_shm);
    if (m_compositor)
        wl_compositor_destroy(m_compositor);
    if (m_connection.isConnected())
        m_connection.roundtrip();
}

bool IdleInhibitingWindow::bindGlobals()
{
    m_compositor = m_connection.bind<wl_compositor>(wl_compositor_interface, 4);
    m_shm = m_connection.bind<wl_shm>(wl_shm_interface, 1);
    // Enter events name only the outputs the client has bound.
    m_output = m_connection.bind<wl_output>(wl_output_interface, 2);
    m_wmBase = m_connection.bind<xdg_wm_base>(xdg_wm_base_interface, 1);
    m_inhibitManager =
        m_connection.bind<zwp_idle_inhibit_manager_v1>(zwp_idle_inhibit_manager_v1_interface, 1);
    return m_compositor && m_shm && m_output && m_wmBase && m_inhibitManager;
}

bool IdleInhibitingWindow::show()
{
    if (!m_surface)
        return false;
    // The first commit has no buffer: the compositor answers it with the configure to ack.
    wl_surface_commit(m_surface);
    if (!waitFor(m_configured) || !attachBuffer())
        return false;
    wl_surface_commit(m_surface);
    return waitFor(m_onOutput);
}

bool IdleInhibitingWindow::attachBuffer()
{
    const int size = Stride * Side;
    const int fd = sharedMemory(size);
    if (fd < 0)
        return false;
    void* pixels = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        close(fd);
        return false;
    }
    // Fills each pixel with one opaque colour, then unmaps at once, since the compositor reads the
    // file through the pool.
    std::fill_n(static_cast<std::uint32_t*>(pixels), Side * Side, 0xff3070c0u);
    munmap(pixels, size);
    wl_shm_pool* pool = wl_shm_create_pool(m_shm, fd, size);
    m_buffer = wl_shm_pool_create_buffer(pool, 0, Side, Side, Stride, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps its memory after the pool and the descriptor are released.
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_surface_attach(m_surface, m_buffer, 0, 0);
    wl_surface_damage(m_surface, 0, 0, Side, Side);
    return true;
}

bool IdleInhibitingWindow::waitFor(const bool& condition)
{
    // The compositor answers at once; the bound only keeps a broken one from hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Each pass dispatches events through a roundtrip so the listeners can set the flag; the
    // deadline or a broken connection ends the wait with false.
    while (!condition) {
        if (std::chrono::steady_clock::now() > deadline || !m_connection.roundtrip())
            return false;
        if (!condition)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}
