/*
 * Applies the stored protection options to the running subsystems. Each change reads the settings
 * fresh from the store and lets ApplyProtectionChange judge it. Only a Saved verdict writes the
 * settings back, hands the PIN hash to the controller's gate, and applies the speaker protection,
 * the alerts and the exit watch again. The speaker guard and the microphone tamper trigger are
 * owned here, rebuilt on every apply and given up on release.
 */
#include "Protection.h"

#include "Subsystems.h"
#include "alarm/AlarmController.h"
#include "alarm/SpeakerGuard.h"
#include "alert/RemoteAlerts.h"
#include "audio/AudioBackend.h"
#include "detect/MicrophoneTamper.h"
#include "guard/ExitWatch.h"

Protection::Protection(SettingsStore& store, TimerEngine& timers, AudioBackend& audio,
                       Subsystems& parts)
    : m_store(store), m_timers(timers), m_audio(audio), m_parts(parts)
{
    // A PIN hashed again under today's limits replaces the stored hash.
    connect(&m_parts.controller->pinGate(), &PinGate::pinRehashed, this,
            [this](const QByteArray& hash) {
                // The other settings are read again from the store, so only the hash changes in
                // what is written.
                GuardSettings settings = current();
                settings.pinHash = hash;
                settings.write(m_store);
            });
    apply(current());
}

Protection::~Protection() = default;

GuardSettings Protection::current() const
{
    return GuardSettings::read(m_store);
}

ProtectionVerdict Protection::change(const ProtectionChange& change)
{
    GuardSettings settings = current();
    const ProtectionVerdict verdict = ApplyProtectionChange(settings, change);
    if (verdict == ProtectionVerdict::Saved) {
        settings.write(m_store);
        m_parts.controller->pinGate().setPinHash(settings.pinHash);
        apply(settings);
    }
    return verdict;
}

void Protection::sendTestAlert(const AlertSettings& settings,
                               std::function<void(const QString&)> told)
{
    m_parts.alerts->sendTest(settings, std::move(told));
}

void Protection::sendDeadmanTest(const DeadmanSettings& settings,
                                 std::function<void(const QString&)> told)
{
    m_parts.alerts->sendDeadmanTest(settings, std::move(told));
}

void Protection::apply(const GuardSettings& settings)
{
    applySpeakerProtection(settings);
    m_parts.alerts->apply(settings.alerts);
    m_parts.exitWatch->apply(settings);
}

void Protection::applySpeakerProtection(const GuardSettings& settings)
{
    // Both objects are discarded before anything is rebuilt, so turning keepSpeakersOn off leaves
    // neither of them running.
    m_tamper.reset();
    m_speakerGuard.reset();
    if (!settings.keepSpeakersOn)
        return;
    VolumeControl* volume = m_audio.volumeControl();
    m_speakerGuard = std::make_unique<SpeakerGuard>(
        SpeakerGuard::Collaborators{volume, *m_parts.report, *m_parts.sounding,
                                    m_audio.alarmStream()},
        settings.speakerVolume);
    // MicrophoneTamper needs a VolumeControl reference. Without a volume control the speakers are
    // still guarded, but no tamper is heard.
    if (volume)
        m_tamper =
            std::make_unique<MicrophoneTamper>(*m_parts.controller, m_parts.switches, *volume);
}

void Protection::release()
{
    // The tamper trigger is destroyed, while the speaker guard is only told to release. The guard
    // object stays until the next apply or until this object is destroyed.
    m_tamper.reset();
    if (m_speakerGuard)
        m_speakerGuard->release();
}
