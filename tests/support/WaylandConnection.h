#pragma once

#include <cstdint>
#include <map>
#include <string>

struct wl_display;
struct wl_registry;
struct wl_interface;

/// A test client's own connection to the compositor that WAYLAND_DISPLAY names, knowing the
/// globals it offered when it connected.
class WaylandConnection
{
public:
    WaylandConnection();
    ~WaylandConnection();
    WaylandConnection(const WaylandConnection&) = delete;
    WaylandConnection& operator=(const WaylandConnection&) = delete;

    bool isConnected() const { return m_display != nullptr; }
    wl_display* display() const { return m_display; }
    /// The global of that interface at the version wanted or the offered one if lower; nullptr
    /// when it is not offered or only below `minimumVersion`.
    template <typename Proxy>
    Proxy* bind(const wl_interface& interface, std::uint32_t version,
                std::uint32_t minimumVersion = 1)
    {
        return static_cast<Proxy*>(bindGlobal(interface, version, minimumVersion));
    }
    /// Waits until the compositor has handled every request sent; false when it is gone.
    bool roundtrip();

private:
    void* bindGlobal(const wl_interface& interface, std::uint32_t version,
                     std::uint32_t minimumVersion);
    static void onGlobal(void* self, wl_registry*, std::uint32_t name, const char* interface,
                         std::uint32_t version);

    struct Global
    {
        std::uint32_t name;
        std::uint32_t version;
    };
    wl_display* m_display = nullptr;
    wl_registry* m_registry = nullptr;
    std::map<std::string, Global> m_globals;
};
