#pragma once

#include <QString>
#include <functional>
#include <memory>

class ActivitySource;
class AlarmPlayback;
class AlertTransport;
class AudioBackend;
class AutostartEntry;
class Clock;
class EndSignals;
class KeyEventSource;
class LoginManager;
class MessageBoxes;
class Notifier;
class PointerEventSource;
class PowerSupplySource;
class ProgramLauncher;
class RandomSource;
class ScreenLockSource;
class SettingsStore;
class SoundFileDialog;
class TimerEngine;
class TunableValues;
class UrlOpener;
class UsbDeviceSource;

/// What the program's logic is built on: the system's parts, or fakes in tests.
struct MainServices
{
    SettingsStore& store;
    const Clock& clock;
    TimerEngine& timers;
    RandomSource& random;
    MessageBoxes& messages;
    QString timeSeparator;
    /// Builds the playback of alarm sounds; it reads volume and pitch from the window's controls.
    std::function<std::unique_ptr<AlarmPlayback>(const TunableValues&)> makePlayback;
    SoundFileDialog& soundFiles;
    AudioBackend& audio;
    AutostartEntry& autostart;
    PointerEventSource& pointer;
    KeyEventSource& keys;
    /// The desktop's activity where the session offers no pointer or key stream (Wayland): the
    /// mouse and the keyboard switches use it in their place. Null elsewhere.
    ActivitySource* desktopActivity;
    UsbDeviceSource& usbDevices;
    UrlOpener& urls;
    ProgramLauncher& programs;
    /// Builds a way to post alerts to the owner's address.
    std::function<std::unique_ptr<AlertTransport>()> makeAlertTransport;
    EndSignals& endSignals;
    /// The machine's power: on battery or on the mains, for the power cord switch.
    PowerSupplySource& power;
    /// The same service watched once more, for the lid switch.
    PowerSupplySource& lid;
    /// The login manager, watched once for the lid switch and once for the sleep and shutdown
    /// switch.
    LoginManager& lidLogin;
    LoginManager& sleepLogin;
    /// How long a minute of the dead-man check lasts: a minute, shorter only in tests.
    int deadmanMinuteMs;
    /// The desktop's notifications, while the program shows in the panel.
    Notifier& notifications;
    /// Whether the screen is locked: as the login manager's session tells it, and as the
    /// session's screen saver does.
    ScreenLockSource& sessionLock;
    ScreenLockSource& screenSaver;
};
