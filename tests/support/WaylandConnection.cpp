/*
 * Connects to the compositor and records each global it announces, by interface name, during one
 * roundtrip. Later bind calls look up that record. If the connection or the roundtrip fails, the
 * display stays null, so every later call returns nullptr or false.
 */
#include "WaylandConnection.h"

#include <algorithm>
#include <wayland-client.h>

WaylandConnection::WaylandConnection()
{
    m_display = wl_display_connect(nullptr);
    if (!m_display)
        return;
    // Removal events are ignored, so the record keeps every global seen.
    static const wl_registry_listener listener{
        &WaylandConnection::onGlobal,
        [](void*, wl_registry*, std::uint32_t) {},
    };
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &listener, this);
    // The globals arrive only during this roundtrip. On failure the connection is dropped.
    if (!roundtrip()) {
        wl_registry_destroy(m_registry);
        wl_display_disconnect(m_display);
        m_display = nullptr;
    }
}

WaylandConnection::~WaylandConnection()
{
    // Whoever bound a global has destroyed its proxy by now: it is a member after this one.
    if (m_display) {
        wl_registry_destroy(m_registry);
        wl_display_disconnect(m_display);
    }
}

void WaylandConnection::onGlobal(void* self, wl_registry*, std::uint32_t name,
                                 const char* interface, std::uint32_t version)
{
    // emplace keeps the first global when an interface is announced twice.
    static_cast<WaylandConnection*>(self)->m_globals.emplace(interface, Global{name, version});
}

void* WaylandConnection::bindGlobal(const wl_interface& interface, std::uint32_t version,
                                    std::uint32_t minimumVersion)
{
    const auto found = m_globals.find(interface.name);
    if (!m_display || found == m_globals.end() || found->second.version < minimumVersion)
        return nullptr;
    // The version is the lower of the two: wanting 4 when 3 is offered binds 3, but a minimum of 4
    // returns nullptr.
    return wl_registry_bind(m_registry, found->second.name, &interface,
                            std::min(version, found->second.version));
}

bool WaylandConnection::roundtrip()
{
    return m_display && wl_display_roundtrip(m_display) >= 0;
}
