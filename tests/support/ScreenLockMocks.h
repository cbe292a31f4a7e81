#pragma once

// The desktop's screen lock as a test plays it: logind with the test's own session on a system
// bus of the test's, and GNOME's screen saver on a session bus of the test's.
#include "SystemBusMock.h"

/// logind whose session XDG_SESSION_ID names, locked and unlocked through its LockedHint.
class SessionLockMock
{
public:
    static inline const QString SessionId = QStringLiteral("c1");
    static inline const QString SessionPath = "/org/freedesktop/login1/session/" + SessionId;

    explicit SessionLockMock(const SystemBusMock& system)
        : m_service(system, {OSTREL_LOGIND_SESSION_TEMPLATE, "org.freedesktop.login1", SessionPath,
                             "org.freedesktop.login1.Session", "LockedHint"})
    {
        qputenv("XDG_SESSION_ID", SessionId.toUtf8());
    }

    /// Starts logind with the session in it, locked or not.
    bool start(bool locked = false)
    {
        return m_service.start(QStringLiteral("{\"SessionId\": \"%1\", \"LockedHint\": %2}")
                                   .arg(SessionId, locked ? "true" : "false"));
    }
    /// logind ends at once, as a crash ends it.
    void kill() { m_service.kill(); }
    /// The lock screen sets the hint, which logind tells with PropertiesChanged.
    bool setLocked(bool locked)
    {
        return dbus_mock::replied(m_service.call(SessionPath, "org.freedesktop.login1.Session",
                                                 "SetLockedHint", {locked}));
    }

private:
    ServiceMock m_service;
};

/// GNOME's org.gnome.ScreenSaver, which tells ActiveChanged as it starts and ends.
class ScreenSaverMock
{
public:
    explicit ScreenSaverMock(const SystemBusMock& session)
        : m_service(session, {"gnome_screensaver", Interface, Path, Interface, {}, "GetActive"})
    {
    }

    bool start() { return m_service.start(); }
    bool setActive(bool active)
    {
        return dbus_mock::replied(m_service.call(Path, Interface, "SetActive", {active}));
    }

private:
    static inline const QString Interface = QStringLiteral("org.gnome.ScreenSaver");
    static inline const QString Path = QStringLiteral("/org/gnome/ScreenSaver");
    ServiceMock m_service;
};
