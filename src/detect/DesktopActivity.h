#pragma once

#include "ActivitySource.h"
#include "alarm/Switches.h"
#include "core/Lamps.h"

#include <functional>
#include <set>

class AlarmTrigger;
class ReportLog;

/// The mouse and the keyboard switches where the desktop offers only a sign of activity (a
/// Wayland session): any input on the desktop while the armed period is active asks for the
/// alarm, whichever of the two switches is on, except input while the program's own PIN prompt
/// has the focus, so that the owner can disarm. The watch exists only while the armed period is
/// active and a switch wants it. Main thread only.
class DesktopActivity : public ActivityListener
{
public:
    /// How long after the watch is made the desktop must have gone idle once; longer, something
    /// holds the screen awake and no input can be seen.
    static constexpr int IdleExpectedMs = 3000;
    /// The mouse sensitivity's hint: there is no movement to measure.
    static constexpr const char* SensitivityHint =
        "In a Wayland session any key or pointer input sets the alarm off: the sensitivity does "
        "not apply";

    struct Collaborators
    {
        AlarmTrigger& alarm;
        ActivitySource& source;
        ReportLog& report;
        TimerEngine& timers;
        LampView& lamps;
        /// True while the PIN prompt has the focus.
        std::function<bool()> promptHasFocus;
    };
    explicit DesktopActivity(Collaborators with);
    ~DesktopActivity() override;
    DesktopActivity(const DesktopActivity&) = delete;
    DesktopActivity& operator=(const DesktopActivity&) = delete;

    /// A switch that drives the watch was started or stopped.
    void want(Switch s, bool on);
    /// The armed period began accepting triggers (true) or ended (false).
    void setArmedPeriodActive(bool active);
    bool watching() const { return m_watching; }
    void stopTimers();

    void activityDetected() override;
    void idleStarted() override;
    void activityWatchCancelled() override;

private:
    /// Watches exactly while the armed period is active and a switch wants it.
    void follow();
    /// Makes the watch; false, with the report told once, when the session offers none.
    bool startWatch();

    Collaborators m_with;
    DetectionLamp m_lamp;
    Timer m_idleExpected;
    std::set<Switch> m_wanted;
    bool m_armedPeriodActive = false;
    bool m_watching = false;
    bool m_unavailableReported = false;
    bool m_blockedReported = false;
};
