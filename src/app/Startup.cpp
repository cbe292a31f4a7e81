#include "Startup.h"

#include "QtMessageBoxes.h"
#include "audio/AlarmSoundPlayer.h"
#include "core/Clock.h"
#include "core/Product.h"
#include "core/QtTimerEngine.h"
#include "core/Random.h"
#include "fmMain.h"
#include "fmThanx.h"
#include "platform/audio/AudioBackendChoice.h"
#include "platform/dbus/DesktopNotifications.h"
#include "platform/dbus/LogindManager.h"
#include "platform/dbus/LogindSessionLock.h"
#include "platform/dbus/ScreenSaverLock.h"
#include "platform/dbus/UPowerSupply.h"
#include "platform/desktop/DesktopUrlOpener.h"
#include "platform/desktop/SessionActivity.h"
#include "platform/desktop/SingleInstance.h"
#include "platform/desktop/SystemPrograms.h"
#include "platform/desktop/TerminationSignals.h"
#include "platform/desktop/XdgAutostart.h"
#include "platform/net/NetworkAlertTransport.h"
#include "platform/udev/UdevUsbSource.h"
#include "platform/x11/X11PointerSource.h"
#include "report/ReportLog.h"
#include "settings/gRegistry.h"
#include "shell/MainLogic.h"
#include "shell/gUtils.h"
#include "shell/gVars.h"
#include "sounds/QtSoundFileDialog.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QProxyStyle>

namespace {
/// Hints show after 500 ms; moving on to the next control while one shows is almost instant.
class HintTimingStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay)
            return 500;
        if (hint == SH_ToolTip_FallAsleepDelay)
            return 3000;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

constexpr int HintHidePauseMs = 3000;

/// A hint stays HintHidePauseMs, however long its text: each widget learns so at its first hint.
class HintDuration : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ToolTip)
            if (auto* widget = qobject_cast<QWidget*>(watched);
                widget && widget->toolTipDuration() < 0)
                widget->setToolTipDuration(HintHidePauseMs);
        return false;
    }
};
/// A minute of the dead-man check: OSTREL_TEST_DEADMAN_MINUTE_MS shortens it for the tests.
int DeadmanMinuteMs()
{
    bool set = false;
    const int ms = qEnvironmentVariableIntValue("OSTREL_TEST_DEADMAN_MINUTE_MS", &set);
    constexpr int Minute = 60 * 1000;
    return set && ms > 0 && ms <= Minute ? ms : Minute;
}
} // namespace

int RunOstrel(int argc, char** argv)
{
    // A second start only wakes the first: it touches no setting and no folder.
    SingleInstance instance(SingleInstanceFolder());
    if (!instance.claim()) {
        instance.wakeRunning(qEnvironmentVariable("XDG_ACTIVATION_TOKEN"));
        return 0;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(Product::Name);
    QApplication::setApplicationDisplayName(QString());
    // Lets the desktop match the windows to the installed entry and its icon.
    QGuiApplication::setDesktopFileName(Product::ApplicationId);
    QApplication::setStyle(new HintTimingStyle);
    // The installed icon, which an icon theme may restyle; the built-in drawing where none is.
    QApplication::setWindowIcon(
        QIcon::fromTheme(Product::ApplicationId, QIcon(QStringLiteral(":/program/ostrel.svg"))));
    app.installEventFilter(new HintDuration(&app));
    instance.listen();
    QtMessageBoxes messages;
    QtSoundFileDialog soundFiles;

    const QString appData = GetAppDataFolder();
    SetFolderGlobals(QCoreApplication::applicationFilePath(), appData);
    if (appData.isEmpty() || !QDir().mkpath(DataFolder)) {
        messages.message(QStringLiteral("Cannot establish Roaming Application Data folder!"));
        return 1;
    }

    SettingsStore store(SettingsFilePath());
    store.WriteSetting(gRegistry::LocationKey, QStringLiteral("ProgramLocation"),
                       QCoreApplication::applicationFilePath());

    SystemClock clock;
    QtTimerEngine timers;
    SeededRandom random(static_cast<unsigned>(clock.now().toMSecsSinceEpoch()));
    const std::unique_ptr<AudioBackend> audio = OpenAudioBackend();
    const auto makePlayback = [&](const TunableValues& tunables) {
        return std::make_unique<AlarmSoundPlayer>(*audio, tunables, random);
    };
    XdgAutostart autostart(QCoreApplication::applicationFilePath());
    // The pointer and the keyboard of the desktop, on one connection.
    X11PointerSource desktopInput;
    // In a Wayland session, which has no such streams, the desktop's activity in their place.
    const std::unique_ptr<ActivitySource> desktopActivity = OpenSessionActivity();
    UdevUsbSource usbDevices;
    DesktopUrlOpener urls;
    SystemPrograms programs;
    // Asked to end by a signal (a logout, kill, Ctrl+C), the program ends as if closed, so its
    // teardown runs and its settings reach the file; it listens once the window is made.
    TerminationSignals termination;
    UPowerSupply power(QDBusConnection::systemBus());
    UPowerSupply lid(QDBusConnection::systemBus());
    DesktopNotifications notifications(QDBusConnection::sessionBus());
    LogindManager lidLogin(QDBusConnection::systemBus());
    LogindManager sleepLogin(QDBusConnection::systemBus());
    LogindSessionLock sessionLock(QDBusConnection::systemBus());
    ScreenSaverLock screenSaver(QDBusConnection::sessionBus());
    TfrmMain window;
    MainLogic logic(MainServices{store,
                                 clock,
                                 timers,
                                 random,
                                 messages,
                                 LocaleTimeSeparator(),
                                 makePlayback,
                                 soundFiles,
                                 *audio,
                                 autostart,
                                 desktopInput,
                                 desktopInput,
                                 desktopActivity.get(),
                                 usbDevices,
                                 urls,
                                 programs,
                                 [] { return std::make_unique<NetworkAlertTransport>(); },
                                 termination,
                                 power,
                                 lid,
                                 lidLogin,
                                 sleepLogin,
                                 DeadmanMinuteMs(),
                                 notifications,
                                 sessionLock,
                                 screenSaver},
                    window);
    // Unusable audio devices end the program before its window is ever shown.
    window.bind(logic.actions());
    if (!logic.FormCreate())
        return 0;
    // The first-run greeting comes after the window's creation and before it shows.
    TfrmThanx::ShowThanx(store, gRegistry::StateKey, QStringLiteral("MsgThanx"), Product::Name);
    messages.setOwner(&window);
    soundFiles.setOwner(&window);
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &window, [&] {
        logic.terminationRequested();
        window.close();
        QCoreApplication::quit();
    });
    termination.listen();

    window.centreOnScreen();
    // The window manager decides whether the new window gets the focus.
    window.show();
    // A later start during the greeting or a start-up message was kept for the shown window.
    QObject::connect(&instance, &SingleInstance::restoreRequested, &window,
                     [&window](const QString& activationToken) {
                         // Qt's Wayland platform spends this token at the next activation.
                         if (!activationToken.isEmpty())
                             qputenv("XDG_ACTIVATION_TOKEN", activationToken.toLatin1());
                         window.restoreApp();
                     });
    instance.deliverWakeUps();
    const int exitCode = app.exec();
    logic.finish();
    return exitCode;
}
