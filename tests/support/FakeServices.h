#pragma once

#include "FakeActivitySource.h"
#include "FakeAlertTransport.h"
#include "FakeAudioBackend.h"
#include "FakeAutostart.h"
#include "FakeEndSignals.h"
#include "FakeKeySource.h"
#include "FakeLoginManager.h"
#include "FakeMessageBoxes.h"
#include "FakeNotifier.h"
#include "FakePlayback.h"
#include "FakePointerSource.h"
#include "FakePowerSupply.h"
#include "FakeProgramLauncher.h"
#include "FakeScreenLock.h"
#include "FakeSoundFileDialog.h"
#include "FakeUrlOpener.h"
#include "FakeUsbDeviceSource.h"
#include "TempEnvironment.h"
#include "VirtualClock.h"
#include "core/Random.h"
#include "settings/gRegistry.h"
#include "shell/MainActions.h"
#include "shell/MainLogic.h"
#include "shell/ProtectionControl.h"

#include <memory>

/// Every collaborator of the main window's logic, faked, in a private per-user world: a
/// settings file and data folder of its own, a virtual clock, a seeded random source, scripted
/// message boxes and file dialog, a fake audio engine, start-at-logon entry, desktop pointer and
/// keyboard, USB devices, link opener and program launcher. The playback it builds plays on the
/// virtual clock.
struct FakeServices
{
    /// A Wayland session offers the desktop's activity in place of its pointer and keys.
    enum class Session
    {
        X11,
        Wayland,
    };
    explicit FakeServices(Session session = Session::X11) : session(session) {}

    Session session;
    TempEnvironment env;
    VirtualClock clock;
    SeededRandom random{1234};
    FakeMessageBoxes messages;
    FakeSoundFileDialog soundFiles;
    FakeAudioBackend audio{clock};
    FakeAutostart autostart;
    FakePointerSource pointer;
    FakeKeySource keys;
    FakeActivitySource activity;
    FakeUsbDeviceSource usb;
    FakeUrlOpener urls;
    FakeProgramLauncher programs;
    FakeEndSignals endSignals;
    FakePowerSupply power;
    FakePowerSupply lid{PowerState{false, 1, true, false}};
    FakeLoginManager lidLogin;
    FakeLoginManager sleepLogin;
    FakeNotifier notifications;
    FakeScreenLock sessionLock;
    FakeScreenLock screenSaver;
    std::unique_ptr<SettingsStore> store = std::make_unique<SettingsStore>(env.settingsFile());
    FakePlayback* playback = nullptr;                 // owned by the logic once it has built it
    std::vector<FakeAlertTransport*> alertTransports; // every one built, owned by the logic

    MainServices services()
    {
        return services(audio, [this](const TunableValues&) {
            auto fake = std::make_unique<FakePlayback>(clock);
            playback = fake.get();
            return fake;
        });
    }

    /// The same with a real audio engine and the playback built on it.
    MainServices
    services(AudioBackend& engine,
             std::function<std::unique_ptr<AlarmPlayback>(const TunableValues&)> makePlayback)
    {
        return MainServices{*store,
                            clock,
                            clock,
                            random,
                            messages,
                            QStringLiteral(":"),
                            std::move(makePlayback),
                            soundFiles,
                            engine,
                            autostart,
                            pointer,
                            keys,
                            session == Session::Wayland ? &activity : nullptr,
                            usb,
                            urls,
                            programs,
                            [this] {
                                auto fake = std::make_unique<FakeAlertTransport>();
                                alertTransports.push_back(fake.get());
                                return fake;
                            },
                            endSignals,
                            power,
                            lid,
                            lidLogin,
                            sleepLogin,
                            60 * 1000,
                            notifications,
                            sessionLock,
                            screenSaver};
    }
};
