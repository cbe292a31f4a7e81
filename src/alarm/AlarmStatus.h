#pragma once

#include "report/ReportEvent.h"

#include <QStringList>
#include <map>
#include <optional>

/// Where the alarm stands, as the desktop's panel shows it.
enum class AlarmPhase
{
    Disarmed,
    Counting, ///< the activation delay runs
    Armed,
    Sounding,
};

/// The panel's icon and its hint.
struct StatusLook
{
    AlarmPhase phase = AlarmPhase::Disarmed;
    /// The faults that hold now, in the report's words; any of them marks the icon.
    QStringList faults;
    QString toolTip() const;
    bool operator==(const StatusLook&) const = default;
};

/// Shows the look, on the panel.
class StatusView
{
public:
    virtual ~StatusView() = default;
    virtual void showStatus(const StatusLook& look) = 0;
};

/// Tells the owner at the desktop, with a notification of the desktop's.
class Notifier
{
public:
    virtual ~Notifier() = default;
    virtual void notify(const QString& text) = 0;
};

/// The alarm's state for the desktop's panel, and what the owner at the screen is told: that
/// the alarm is armed once the activation delay ends, and each fault that weakens it as it
/// begins and ends. Never a trigger (whoever set it off is at the screen), and nothing while
/// the alarm sounds: what came meanwhile is told when it ends. Main thread.
class AlarmStatus
{
public:
    AlarmStatus(StatusView& view, Notifier& notifier);

    /// Armed (the activation delay begins, when there is one) or disarmed by the user.
    void armedChanged(bool armed);
    /// The armed period began accepting triggers, or it ended.
    void armedPeriodActive(bool active);
    void soundingChanged(bool sounding);
    /// A line the report got, with its text.
    void reportMessage(ReportEvent event, const QString& text);
    const StatusLook& look() const { return m_look; }

private:
    /// The fault an event begins or ends, if it is one.
    struct FaultChange
    {
        int fault;
        bool begins;
    };
    static std::optional<FaultChange> faultChangeOf(ReportEvent event);
    void tell(const QString& text);
    void show();

    StatusView& m_view;
    Notifier& m_notifier;
    StatusLook m_look;
    bool m_armed = false;
    bool m_sounding = false;
    std::map<int, QString> m_faults; // by fault, its text
    QStringList m_untold;            // what came while the alarm sounded
};
