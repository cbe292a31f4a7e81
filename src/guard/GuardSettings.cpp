/*
 * Moves GuardSettings to and from the store's guard key, passing the alert part to AlertSettings.
 * Absent or malformed values leave the defaults.
 */
#include "GuardSettings.h"

#include "settings/gRegistry.h"

#include <algorithm>

namespace {
const QString PinHashValue = QStringLiteral("PinHash");
const QString KeepSpeakersOnValue = QStringLiteral("KeepSpeakersOn");
const QString SpeakerVolumeValue = QStringLiteral("SpeakerVolume");
} // namespace

GuardSettings GuardSettings::read(SettingsStore& store)
{
    using gRegistry::GuardKey;
    GuardSettings settings;
    settings.pinHash = store.ReadSetting(GuardKey, PinHashValue).toUtf8();
    // Only exactly "T" turns it on; any other text, or none, leaves it off.
    settings.keepSpeakersOn =
        store.ReadSetting(GuardKey, KeepSpeakersOnValue) == QLatin1String("T");
    bool number = false;
    const int volume = store.ReadSetting(GuardKey, SpeakerVolumeValue).toInt(&number);
    // A value that is no number keeps the default of 100. A number is held in range, so 500 reads
    // as 150 and 0 as 1.
    if (number)
        settings.speakerVolume = std::clamp(volume, MinSpeakerVolume, MaxSpeakerVolume);
    settings.alerts = AlertSettings::read(store);
    return settings;
}

void GuardSettings::write(SettingsStore& store) const
{
    using gRegistry::GuardKey;
    // Like the switches: a value while set, absent otherwise.
    if (pinHash.isEmpty())
        store.DeleteSetting(GuardKey, PinHashValue);
    else
        store.WriteSetting(GuardKey, PinHashValue, QString::fromUtf8(pinHash));
    if (keepSpeakersOn)
        store.WriteSetting(GuardKey, KeepSpeakersOnValue, QStringLiteral("T"));
    else
        store.DeleteSetting(GuardKey, KeepSpeakersOnValue);
    // The volume is written even at its default, unlike the values above.
    store.WriteSetting(GuardKey, SpeakerVolumeValue, QString::number(speakerVolume));
    alerts.write(store);
}
