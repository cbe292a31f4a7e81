/*
 * Checks a dialog's ProtectionChange and copies it into GuardSettings. Address and
 * control-character checks come first, then the PIN steps, which need the current PIN whenever one
 * is set. The settings are written only when every check passes, with numbers clamped to their
 * ranges. ProtectionVerdictText turns each refusal into the dialog's message.
 */
#include "ProtectionChange.h"

#include "Pin.h"

#include <algorithm>

ProtectionVerdict AlertsVerdict(const AlertSettings& alerts)
{
    if (!AcceptsAlerts(alerts.url))
        return ProtectionVerdict::AlertAddress;
    if (HasControlCharacter(alerts.token))
        return ProtectionVerdict::AlertToken;
    return ProtectionVerdict::Saved;
}

ProtectionVerdict DeadmanVerdict(const DeadmanSettings& deadman)
{
    // An empty API base is allowed; a set one must pass the same address rule as the URL.
    if (!AcceptsAlerts(deadman.url) ||
        (!deadman.apiBase.isEmpty() && !AcceptsAlerts(deadman.apiBase)))
        return ProtectionVerdict::DeadmanAddress;
    if (HasControlCharacter(deadman.apiKey))
        return ProtectionVerdict::DeadmanApiKey;
    return ProtectionVerdict::Saved;
}

ProtectionVerdict ApplyProtectionChange(GuardSettings& settings, const ProtectionChange& change)
{
    // Disabled alerts and dead-man checks are saved as given, without these checks.
    if (change.alerts.enabled()) {
        if (const ProtectionVerdict alerts = AlertsVerdict(change.alerts);
            alerts != ProtectionVerdict::Saved)
            return alerts;
    }
    if (change.alerts.deadman.enabled()) {
        if (const ProtectionVerdict deadman = DeadmanVerdict(change.alerts.deadman);
            deadman != ProtectionVerdict::Saved)
            return deadman;
    }
    // Any PIN field filled, or a removal asked for, counts as touching the PIN; all fields empty
    // with no removal keeps the stored hash.
    const bool touchesPin =
        change.removePin || !change.newPin.isEmpty() || !change.repeatedPin.isEmpty();
    QByteArray pinHash = settings.pinHash;
    if (touchesPin) {
        // With no PIN set, any current PIN is accepted; a Damaged check refuses just as a Wrong
        // one does.
        if (!settings.pinHash.isEmpty() &&
            Pin::verify(settings.pinHash, change.currentPin) != Pin::Check::Right)
            return ProtectionVerdict::WrongCurrentPin;
        // Removal wins over whatever the new-PIN fields hold.
        if (change.removePin) {
            pinHash.clear();
        } else {
            if (!Pin::acceptableLength(change.newPin))
                return ProtectionVerdict::PinLength;
            if (change.newPin != change.repeatedPin)
                return ProtectionVerdict::PinsDiffer;
            pinHash = Pin::hash(change.newPin);
            // An empty hash would read as no PIN, so it refuses instead.
            if (pinHash.isEmpty())
                return ProtectionVerdict::HashFailed;
        }
    }
    // Nothing is written before this point, so every refusal above leaves the settings untouched.
    settings.pinHash = pinHash;
    settings.keepSpeakersOn = change.keepSpeakersOn;
    // A volume of 200 is stored as 150, and one of 0 as 1.
    settings.speakerVolume = std::clamp(change.speakerVolume, GuardSettings::MinSpeakerVolume,
                                        GuardSettings::MaxSpeakerVolume);
    settings.alerts = change.alerts;
    // Copied whole first, then the two minute counts are replaced by clamped ones; a negative
    // heartbeat becomes 0.
    settings.alerts.heartbeatMinutes =
        std::clamp(change.alerts.heartbeatMinutes, 0, AlertSettings::MaxHeartbeatMinutes);
    settings.alerts.deadman.minutes = std::clamp(
        change.alerts.deadman.minutes, DeadmanSettings::MinMinutes, DeadmanSettings::MaxMinutes);
    return ProtectionVerdict::Saved;
}

QString ProtectionVerdictText(ProtectionVerdict verdict)
{
    switch (verdict) {
    case ProtectionVerdict::Saved:
        return {};
    case ProtectionVerdict::WrongCurrentPin:
        return QStringLiteral("The current PIN is wrong.");
    case ProtectionVerdict::PinLength:
        return QStringLiteral("A PIN has %1 to %2 characters.")
            .arg(Pin::MinLength)
            .arg(Pin::MaxLength);
    case ProtectionVerdict::PinsDiffer:
        return QStringLiteral("The new PIN and its repetition differ.");
    case ProtectionVerdict::HashFailed:
        return QStringLiteral("The PIN could not be stored.");
    case ProtectionVerdict::AlertAddress:
        return QStringLiteral(
            "The alert address must begin with https:// (http:// only to this computer).");
    case ProtectionVerdict::DeadmanAddress:
        return QStringLiteral("The dead-man check's URLs must begin with https:// (http:// only "
                              "to this computer).");
    case ProtectionVerdict::DeadmanApiKey:
        return QStringLiteral(
            "The API key must not hold control characters, such as a line break.");
    case ProtectionVerdict::AlertToken:
        return QStringLiteral(
            "The access token must not hold control characters, such as a line break.");
    }
    // Reached only for a value outside the listed verdicts, such as one cast from an integer.
    return {};
}
