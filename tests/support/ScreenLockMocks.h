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
    /// The session is found only by the program's process, as outside a desktop's session.
    bool findOnlyByProcess()
    {
        qunsetenv("XDG_SESSION_ID");
        return dbus_mock::replied(
            m_service.call("/org/freedesktop/login1", dbus_mock::MockInterface, "AddMethod",
                           {"org.freedesktop.login1.Manager", "GetSessionByPID", "u", "o",
                            QStringLiteral("ret = '%1'").arg(SessionPath)}));
    }
    /// The lock screen sets the hint, which logind tells with PropertiesChanged.
    bool setLocked(bool locked)
    {
        return dbus_mock::replied(m_service.call(SessionPath, "org.freedesktop.login1.Session",
                                                 "SetLockedHint", {locked}));
    }

private:
    ServiceMock m_service;
};

/// A screen saver, which tells ActiveChanged as it starts and ends: GNOME's org.gnome.ScreenSaver
/// (dbusmock's template), or the org.freedesktop.ScreenSaver of KDE Plasma and Xfce.
class ScreenSaverMock
{
public:
    enum class Kind
    {
        Gnome,
        Freedesktop,
    };
    explicit ScreenSaverMock(const SystemBusMock& session, Kind kind = Kind::Gnome)
        : m_interface(kind == Kind::Gnome ? "org.gnome.ScreenSaver"
                                          : "org.freedesktop.ScreenSaver"),
          m_path("/" + QString(m_interface).replace('.', '/')),
          m_service(session, {kind == Kind::Gnome ? "gnome_screensaver"
                                                  : OSTREL_FREEDESKTOP_SCREENSAVER_TEMPLATE,
                              m_interface,
                              m_path,
                              m_interface,
                              {},
                              "GetActive"})
    {
    }

    /// Starts the saver, active or not; GNOME's starts inactive.
    bool start(bool active = false)
    {
        return m_service.start(active ? "{\"Active\": true}" : QString());
    }
    void kill() { m_service.kill(); }
    bool setActive(bool active)
    {
        return dbus_mock::replied(m_service.call(m_path, m_interface, "SetActive", {active}));
    }

private:
    QString m_interface;
    QString m_path;
    ServiceMock m_service;
};
