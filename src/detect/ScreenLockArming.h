#pragma once

#include "ScreenLockSource.h"
#include "Trigger.h"

#include <QString>
#include <functional>
#include <optional>

class AlarmController;
class SettingsStore;

/// "Arm When the Screen Locks": while on, the screen locking arms a disarmed alarm, and the
/// session's unlock, which the desktop's lock screen grants only to the owner, disarms a period
/// the lock armed without asking for the PIN. The login manager's session tells both; the screen
/// saver, which need not lock, may only arm. Whichever source tells a lock first acts, and the
/// other's telling of the same lock changes nothing. Main thread.
class ScreenLockArming : public Trigger
{
public:
    /// A period the lock armed gives the owner at least this long to unlock after a trigger.
    static constexpr int MinimumTriggerDelaySeconds = 15;
    /// The menu item's hint.
    static QString hint();

    struct Collaborators
    {
        AlarmController& alarm;
        /// The login manager's session, whose unlock proves the owner.
        ScreenLockSource& session;
        ScreenLockSource& screenSaver;
        SettingsStore& store;
        /// Whether the arm button may arm now: a trigger's switch on and a sound selected.
        std::function<bool()> canArm;
    };
    explicit ScreenLockArming(Collaborators with);
    ~ScreenLockArming() override;
    ScreenLockArming(const ScreenLockArming&) = delete;
    ScreenLockArming& operator=(const ScreenLockArming&) = delete;

    Switch switchOf() const override { return Switch::ActLockArmToggle; }
    void start() override;
    void stop() override;
    /// The end of an armed period, whoever ended it, ends its being armed by the lock.
    void armedChanged(bool armed);
    /// Whether the armed period now running began with the screen lock.
    bool lockArmed() const { return m_lockArmed; }

private:
    /// One source's watch and what it told last.
    struct Watch : ScreenLockListener
    {
        Watch(ScreenLockArming& owner, bool provesUnlock) : owner(owner), provesUnlock(provesUnlock)
        {
        }
        void screenLocked(bool locked) override { owner.told(*this, locked); }

        ScreenLockArming& owner;
        bool provesUnlock;
        std::optional<bool> locked; // none until the source has told
    };

    void told(Watch& source, bool locked);
    bool anySourceLocked() const;
    void armOnLock();
    void disarmOnUnlock();
    void setLockArmed(bool on);

    Collaborators m_with;
    Watch m_session{*this, true};
    Watch m_screenSaver{*this, false};
    bool m_lockArmed;
};
