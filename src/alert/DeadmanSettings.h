#pragma once

#include <QString>
#include <QUrl>

class SettingsStore;

/// The dead-man check on a monitoring service (Healthchecks): a ping URL that the program pings
/// while armed, and which alerts the owner through the service when the pings stop. Off until a
/// URL is set.
struct DeadmanSettings
{
    static constexpr int MinMinutes = 1;
    static constexpr int MaxMinutes = 60;
    static constexpr int DefaultMinutes = 5;

    QUrl url{};
    QString apiKey{}; ///< for the Management API, to pause the check at disarm
    QUrl apiBase{};   ///< where the Management API lives; empty: see managementBase()
    int minutes = DefaultMinutes;

    bool enabled() const { return !url.isEmpty(); }
    bool operator==(const DeadmanSettings&) const = default;
    /// The check's UUID, the ping URL's last path segment when it is one; empty for a ping URL
    /// by slug, which the Management API cannot address.
    QString checkId() const;
    /// The Management API's base: the one set, healthchecks.io for hc-ping.com, else the ping
    /// URL's scheme, host and port.
    QUrl managementBase() const;
    /// Whether a disarm can pause the check: a key, and a ping URL by UUID.
    bool canPause() const { return !apiKey.isEmpty() && !checkId().isEmpty(); }
    /// What a disarm does to the check, in words for the settings dialog; empty while off.
    QString disarmNote() const;

    static DeadmanSettings read(SettingsStore& store);
    void write(SettingsStore& store) const;
};
