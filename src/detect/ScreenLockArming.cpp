/*
 * Arms the alarm when either lock source first tells a lock. On the session's unlock, it disarms
 * only a period that the lock armed. That fact is kept in the settings store so it outlives a
 * restart, and setLockArmed keeps the member and the stored value in step. Each source's Watch
 * calls told, which compares the combined lock state before and after the update.
 */
#include "ScreenLockArming.h"

#include "alarm/AlarmController.h"
#include "settings/gRegistry.h"

#include <utility>

namespace {
// Survives a restart, so that the unlock after it still disarms.
const QString LockArmedValue = QStringLiteral("LockArmed");
} // namespace

QString ScreenLockArming::hint()
{
    return QStringLiteral("Arms the alarm when the screen locks and disarms it without the PIN "
                          "when you unlock the screen. Armed this way, a trigger waits at least "
                          "%1 s, so that you can unlock before anything sounds.")
        .arg(MinimumTriggerDelaySeconds);
}

ScreenLockArming::ScreenLockArming(Collaborators with)
    : m_with(std::move(with)),
      m_lockArmed(!m_with.store.ReadSetting(gRegistry::StateKey, LockArmedValue).isEmpty())
{
    if (!m_lockArmed)
        return;
    // A period the lock armed before a restart goes on as one.
    if (m_with.alarm.armed())
        m_with.alarm.keepMinimumTriggerDelay(MinimumTriggerDelaySeconds);
    else
        setLockArmed(false);
}

ScreenLockArming::~ScreenLockArming()
{
    stop();
}

void ScreenLockArming::start()
{
    m_with.session.start(m_session);
    m_with.screenSaver.start(m_screenSaver);
}

void ScreenLockArming::stop()
{
    m_with.session.stop();
    m_with.screenSaver.stop();
    // The told states are forgotten, so a later start begins as if neither source had told, and a
    // stale lock cannot keep the next lock from arming.
    m_session.locked.reset();
    m_screenSaver.locked.reset();
}

void ScreenLockArming::armedChanged(bool armed)
{
    if (!armed && m_lockArmed)
        setLockArmed(false);
}

bool ScreenLockArming::anySourceLocked() const
{
    return m_session.locked == true || m_screenSaver.locked == true;
}

void ScreenLockArming::told(Watch& source, bool locked)
{
    // Read before the update: if the session has already told true and the saver then tells true,
    // screenWasLocked is true and nothing arms twice.
    const bool screenWasLocked = anySourceLocked();
    const std::optional<bool> before = std::exchange(source.locked, locked);
    if (locked && !screenWasLocked)
        armOnLock();
    else if (!locked && before == true && source.provesUnlock)
        disarmOnUnlock();
}

void ScreenLockArming::armOnLock()
{
    // Armed by hand, the period stays the owner's; with nothing to sound it cannot arm at all.
    if (m_with.alarm.armed() || !m_with.canArm())
        return;
    m_with.alarm.armBy(ReportEvent::ArmedByScreenLock, MinimumTriggerDelaySeconds);
    setLockArmed(true);
}

void ScreenLockArming::disarmOnUnlock()
{
    if (m_lockArmed)
        m_with.alarm.disarmBy(ReportEvent::DisarmedByScreenUnlock);
}

void ScreenLockArming::setLockArmed(bool on)
{
    m_lockArmed = on;
    // Off writes an empty value, which the constructor reads as not lock-armed.
    m_with.store.WriteOrDeleteSetting(gRegistry::StateKey, LockArmedValue,
                                      on ? QStringLiteral("T") : QString());
}
