#pragma once

#include "ProtectionControl.h"

#include <QObject>
#include <memory>

class AudioBackend;
class MicrophoneTamper;
class SettingsStore;
class SpeakerGuard;
class TimerEngine;
struct Subsystems;

/// The protection options at work: the PIN in the controller's gate, the speakers kept on with
/// the microphone's tamper trigger, and the remote alerts, each as stored and as the dialog
/// changes them. Main thread.
class Protection : public QObject, public ProtectionControl
{
public:
    Protection(SettingsStore& store, TimerEngine& timers, AudioBackend& audio, Subsystems& parts);
    ~Protection() override;

    GuardSettings current() const override;
    ProtectionVerdict change(const ProtectionChange& change) override;
    void sendTestAlert(const AlertSettings& settings,
                       std::function<void(const QString&)> told) override;
    void sendDeadmanTest(const DeadmanSettings& settings,
                         std::function<void(const QString&)> told) override;

    /// The window closes: no tamper is heard and the speakers are given back.
    void release();

private:
    /// Every option at work as the settings say.
    void apply(const GuardSettings& settings);
    /// The speakers kept on and the microphone tamper trigger, as the options say.
    void applySpeakerProtection(const GuardSettings& settings);

    SettingsStore& m_store;
    TimerEngine& m_timers;
    AudioBackend& m_audio;
    Subsystems& m_parts;
    std::unique_ptr<SpeakerGuard> m_speakerGuard;
    std::unique_ptr<MicrophoneTamper> m_tamper;
};
