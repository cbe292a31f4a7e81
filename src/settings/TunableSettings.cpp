/*
 * Keeps the tunable controls and their values under gRegistry::TuningKey in step. valueChanged
 * writes each change, or while locked pushes the stored value back into the control.
 * LoadResetableSettings copies the stored values into the controls, and ResetToDefaults clears the
 * key and puts the definitions' defaults back.
 */
#include "TunableSettings.h"

#include "gRegistry.h"

TunableSettings::TunableSettings(SettingsStore& store, TunableControls& controls)
    : m_store(store), m_controls(controls)
{
}

QString TunableSettings::valueName(Tunable id)
{
    return QStringLiteral("frmMain") + definitionOf(id).name;
}

void TunableSettings::valueChanged(Tunable id, int value)
{
    if (id == Tunable::trkMicSensivity)
        return;
    if (m_locked) {
        // When no whole number is stored, the control falls back to its definition's default.
        m_controls.setValue(id, storedValue(id).value_or(definitionOf(id).defaultValue));
        return;
    }
    m_store.WriteSetting(gRegistry::TuningKey, valueName(id), QString::number(value));
}

void TunableSettings::LoadResetableSettings()
{
    for (const TunableDefinition& d : TunableDefinitions())
        if (const std::optional<int> value = storedValue(d.id))
            m_controls.setValue(d.id, *value);
}

std::optional<int> TunableSettings::storedValue(Tunable id)
{
    bool isNumber = false;
    // Absent or empty text fails toInt as well, so it gives nothing rather than 0.
    const int value = m_store.ReadSetting(gRegistry::TuningKey, valueName(id)).toInt(&isNumber);
    return isNumber ? std::optional(value) : std::nullopt;
}

void TunableSettings::ResetToDefaults()
{
    if (m_locked)
        return;
    // The key is cleared before the defaults go back, so a control already at its default runs no
    // change handler and stays unstored.
    m_store.DeleteSettingsKey(gRegistry::TuningKey);
    // The spin boxes go back in this order: trigger delay before activation delay.
    static const Tunable order[] = {
        Tunable::trkMicTriggerVolume, Tunable::trkMicTriggerDuration, Tunable::trkMouseSensivity,
        Tunable::trkAlarmVolume,      Tunable::trkGlobalAlteration,   Tunable::trkRandomAlteration,
        Tunable::trkPersistence,      Tunable::trkPersistenceRandom,  Tunable::spnTriggerDelay,
        Tunable::spnActivationDelay,  Tunable::spnSimulateEvery,      Tunable::spnSimulateRandom,
    };
    for (Tunable id : order)
        m_controls.setValue(id, definitionOf(id).defaultValue);
}
