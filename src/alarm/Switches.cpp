/*
 * Holds the table that describes every switch and the tag array behind Switches. Lookups by Switch
 * search the table, the trigger check scans it for rows with an enabled event, and persistence
 * reads and writes each switch's value under StateKey.
 */
#include "Switches.h"

#include "settings/gRegistry.h"

#include <algorithm>

namespace {
// Ordered as the window creates the controls, not as the enum, with exactly one row per Switch
// value, which RowOf depends on.
constexpr SwitchRow Rows[] = {
    {Switch::ActMicDetectToggle, "ActMicDetectToggle", "ActMicDetectToggle", SwitchPlace::Header,
     "Mic", "btnMicDetect", 0, "Use", "Disable", " Microphone Detection",
     ":/switches/micdetect_off.svg", ":/switches/micdetect_on.svg",
     ReportEvent::MicrophoneDetectionEnabled},
    {Switch::ActMouDetectToggle, "ActMouDetectToggle", "ActMouDetectToggle", SwitchPlace::Header,
     "Mouse", "btnMouDetect", 44, "Use", "Disable", " Mouse Detection",
     ":/switches/moudetect_off.svg", ":/switches/moudetect_on.svg",
     ReportEvent::MouseDetectionEnabled},
    {Switch::ActSimToggle, "ActSimToggle", "ActSimToggle", SwitchPlace::Header, "Sim",
     "btnSimulation", 88, "Use", "Disable", " Alarm Simulation", ":/switches/simulation_off.svg",
     ":/switches/simulation_on.svg", ReportEvent::SimulationEnabled},
    {Switch::ActActivateToggle, "ActActivateToggle", "Alarm Active", SwitchPlace::Header, "Arm",
     "btnActivate", 190, "Activate", "Stop", " Alarm", ":/switches/activate_off.svg",
     ":/switches/activate_on.svg", std::nullopt},
    {Switch::ActKeyDetectToggle, "ActKeyDetectToggle", "ActKeyDetectToggle",
     SwitchPlace::OptionsMenu, "Keyboard Detection", nullptr, 0, nullptr, nullptr, nullptr, nullptr,
     nullptr, ReportEvent::KeyboardDetectionEnabled},
    {Switch::ActPowerDetectToggle, "ActPowerDetectToggle", "ActPowerDetectToggle",
     SwitchPlace::OptionsMenu, "Power Cord Detection", nullptr, 0, nullptr, nullptr, nullptr,
     nullptr, nullptr, ReportEvent::PowerCordDetectionEnabled},
    {Switch::ActLidDetectToggle, "ActLidDetectToggle", "ActLidDetectToggle",
     SwitchPlace::OptionsMenu, "Lid Detection", nullptr, 0, nullptr, nullptr, nullptr, nullptr,
     nullptr, ReportEvent::LidDetectionEnabled},
    {Switch::ActSleepDetectToggle, "ActSleepDetectToggle", "ActSleepDetectToggle",
     SwitchPlace::OptionsMenu, "Sleep and Shutdown Detection", nullptr, 0, nullptr, nullptr,
     nullptr, nullptr, nullptr, ReportEvent::SleepDetectionEnabled},
    {Switch::ActUsbDetectToggle, "ActUsbDetectToggle", "ActUsbDetectToggle",
     SwitchPlace::OptionsMenu, "USB Detection", nullptr, 0, nullptr, nullptr, nullptr, nullptr,
     nullptr, ReportEvent::UsbDetectionEnabled},
    {Switch::ActLockArmToggle, "ActLockArmToggle", "ActLockArmToggle", SwitchPlace::OptionsMenu,
     "Arm When the Screen Locks", nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr,
     std::nullopt},
};
} // namespace

std::span<const SwitchRow> SwitchRows()
{
    return Rows;
}

const SwitchRow& RowOf(Switch s)
{
    // The match is dereferenced without a check, so a Switch value added to the enum needs its row
    // here.
    return *std::find_if(std::begin(Rows), std::end(Rows),
                         [s](const SwitchRow& row) { return row.which == s; });
}

bool Switches::toggle(Switch s)
{
    // A tag of 0 becomes 1 and any other becomes 0, so a stray tag such as 2, which isOn reads as
    // off, still turns to off.
    setTag(s, Tag(s) == 0 ? 1 : 0);
    return isOn(s);
}

bool Switches::anyTriggerOn() const
{
    // Counts rows that have an enabled event, which includes the simulation switch but not the
    // armed switch or the screen lock's arming.
    return std::any_of(std::begin(Rows), std::end(Rows),
                       [this](const SwitchRow& row) { return row.enabled && isOn(row.which); });
}

QString Switches::actionName(Switch s)
{
    return QString::fromLatin1(RowOf(s).actionName);
}

QString Switches::valueName(Switch s)
{
    return QString::fromLatin1(RowOf(s).valueName);
}

void Switches::readFrom(SettingsStore& store)
{
    for (const SwitchRow& row : Rows) {
        // Any non-empty stored text turns the switch on, and nothing here turns one off, so
        // switches already on stay on whatever is stored.
        if (!store.ReadSetting(gRegistry::StateKey, valueName(row.which)).isEmpty())
            setTag(row.which, 1);
    }
}

void Switches::writeTo(SettingsStore& store, Switch s) const
{
    // Deleting rather than storing an empty value matches readFrom, which treats only non-empty
    // text as on.
    if (isOn(s))
        store.WriteSetting(gRegistry::StateKey, valueName(s), QStringLiteral("T"));
    else
        store.DeleteSetting(gRegistry::StateKey, valueName(s));
}
