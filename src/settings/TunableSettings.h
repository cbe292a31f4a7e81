#pragma once

#include "Tunables.h"

#include <optional>

class SettingsStore;

/// Keeps the tunable controls and their stored values in step.
class TunableSettings
{
public:
    TunableSettings(SettingsStore& store, TunableControls& controls);

    /// The stored value name: the main window's name followed by the control's name.
    static QString valueName(Tunable id);

    /// Every real change of a control's value, by the user or the program, lands here. While
    /// locked it is refused: the control gets its stored value back.
    void valueChanged(Tunable id, int value);
    /// Locked, nothing changes the stored values or the controls: the alarm keeps the values it
    /// was armed with.
    void setLocked(bool locked) { m_locked = locked; }

    /// Applies the stored values; texts that are not whole numbers are ignored.
    void LoadResetableSettings();

    /// Forgets every stored value and puts the defaults back; only the controls that change
    /// store their value again. Nothing happens while locked.
    void ResetToDefaults();

private:
    /// The stored value; nothing when it is absent or no whole number.
    std::optional<int> storedValue(Tunable id);

    SettingsStore& m_store;
    TunableControls& m_controls;
    bool m_locked = false;
};
