#pragma once

#include "report/ReportEvent.h"

#include <QString>
#include <array>
#include <optional>
#include <span>

class SettingsStore;

/// The switches of the main window, held as the Tag of their actions: 1 = on, 0 = off. The
/// armed switch, every trigger's switch and the screen lock's arming are one of these.
enum class Switch
{
    ActActivateToggle,
    ActMicDetectToggle,
    ActMouDetectToggle,
    ActSimToggle,
    ActKeyDetectToggle,
    ActPowerDetectToggle,
    ActLidDetectToggle,
    ActSleepDetectToggle,
    ActUsbDetectToggle,
    ActLockArmToggle
};
constexpr std::size_t SwitchCount = 10;

/// Where a switch's control sits: a picture button in the header, or a checkable item of the
/// "Options" menu.
enum class SwitchPlace
{
    Header,
    OptionsMenu
};

/// Everything about a switch that is the same for every switch: its names, where its control
/// sits, the words of its hint and its pictures. The window builds the controls from these.
struct SwitchRow
{
    Switch which;
    const char* actionName;
    const char* valueName; // under StateKey
    SwitchPlace place;
    const char* caption;    // the menu item's, or the button's while no picture is drawn
    const char* buttonName; // Header only
    int offset;             // Header only: from the left of the buttons' area
    const char* offWord;    // the hint: the word for the state it turns to, then the ending
    const char* onWord;
    const char* ending;
    const char* offPicture;
    const char* onPicture;
    /// The line that heads an armed period's report while the switch is on; a trigger's switch
    /// has one, the others none.
    std::optional<ReportEvent> enabled;
};

/// Every switch, in the order the window creates and draws them.
std::span<const SwitchRow> SwitchRows();
const SwitchRow& RowOf(Switch s);

class Switches
{
public:
    int Tag(Switch s) const { return m_tags[index(s)]; }
    bool isOn(Switch s) const { return Tag(s) == 1; }
    void setTag(Switch s, int tag) { m_tags[index(s)] = tag; }
    /// Turns the switch over and returns its new state.
    bool toggle(Switch s);
    /// True while a trigger's switch is on.
    bool anyTriggerOn() const;

    /// The action's object name.
    static QString actionName(Switch s);
    /// The value under StateKey that persists the switch ("Alarm Active" for the armed switch).
    static QString valueName(Switch s);

    /// Sets every switch whose stored value is non-empty.
    void readFrom(SettingsStore& store);
    /// Stores "T" for a switch that is on and deletes the value of one that is off.
    void writeTo(SettingsStore& store, Switch s) const;

private:
    static std::size_t index(Switch s) { return static_cast<std::size_t>(s); }
    std::array<int, SwitchCount> m_tags{};
};
