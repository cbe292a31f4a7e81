#pragma once

#include "detect/UsbDeviceSource.h"

/// The USB ports in a test: the test plugs devices in and pulls them out; the source holds
/// those present and counts its starts.
class FakeUsbDeviceSource : public UsbDeviceSource
{
public:
    std::optional<std::vector<UsbDevice>> start(UsbDeviceListener& listener) override
    {
        ++starts;
        if (!available)
            return std::nullopt;
        m_listener = &listener;
        return present;
    }
    void stop() override { m_listener = nullptr; }

    bool watching() const { return m_listener != nullptr; }
    void plugIn(const UsbDevice& device)
    {
        present.push_back(device);
        if (m_listener)
            m_listener->usbDeviceAdded(device);
    }
    /// Pulls out the device at that path; the removal tells the ids only when `withIds`.
    void pullOut(const QString& path, bool withIds = true)
    {
        for (auto it = present.begin(); it != present.end(); ++it) {
            if (it->path != path)
                continue;
            UsbDevice removed = withIds ? *it : UsbDevice{path, {}, {}};
            present.erase(it);
            if (m_listener)
                m_listener->usbDeviceRemoved(removed);
            return;
        }
    }

    std::vector<UsbDevice> present;
    /// False makes the next start fail, as where the system offers no watch.
    bool available = true;
    int starts = 0;

private:
    UsbDeviceListener* m_listener = nullptr;
};
