// The real program on the rig's X server with "Show in the Panel", on a session bus of the
// test's own where a small StatusNotifierWatcher plays the panel and dbusmock the notification
// server: the item's hint and picture follow the alarm, its menu arms over dbusmenu (and asks
// for the PIN to stop), the owner is told of the arming and of a fault but not of a trigger;
// and with neither on the bus, the program arms as before.
#include "ArmedProgram.h"
#include "NotificationServerMock.h"
#include "PrivateSoundServer.h"
#include "StatusNotifierWatcher.h"
#include "TempEnvironment.h"
#include "guard/Pin.h"

#include <QDBusArgument>
#include <QDBusVariant>

using namespace gRegistry;

namespace {
const MockTemplate NotificationServer{"notification_daemon",
                                      "org.freedesktop.Notifications",
                                      "/org/freedesktop/Notifications",
                                      "org.freedesktop.Notifications",
                                      {},
                                      "GetServerInformation"};
const QString ItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString MenuInterface = QStringLiteral("com.canonical.dbusmenu");

/// One entry of a dbusmenu layout, with those below it.
struct MenuEntry
{
    int id = 0;
    QString label;
    QList<MenuEntry> children;
};

MenuEntry readEntry(const QDBusArgument& argument)
{
    MenuEntry entry;
    QVariantMap properties;
    argument.beginStructure();
    argument >> entry.id >> properties;
    entry.label = properties.value("label").toString().remove('&');
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        entry.children << readEntry(child.variant().value<QDBusArgument>());
    }
    argument.endArray();
    argument.endStructure();
    return entry;
}

/// The panel: the session bus, its watcher and its notification server.
struct Panel
{
    /// What failed to start, or nothing.
    QString start(bool withServers = true)
    {
        if (!session.startBus())
            return "the session bus";
        if (!withServers)
            return {};
        if (!watcher.serve(session.bus()))
            return "the watcher";
        return notifications.start() ? QString() : "the notification server";
    }

    /// The registered item's service and path.
    std::pair<QString, QString> item() const
    {
        const QString registered = watcher.items.value(0);
        const qsizetype slash = registered.indexOf('/');
        return slash < 0 ? std::pair{registered, QStringLiteral("/StatusNotifierItem")}
                         : std::pair{registered.left(slash), registered.mid(slash)};
    }
    QVariant itemProperty(const QString& name) const
    {
        const auto [service, path] = item();
        QDBusMessage get =
            QDBusMessage::createMethodCall(service, path, "org.freedesktop.DBus.Properties", "Get");
        get << ItemInterface << name;
        const QDBusMessage reply = session.bus().call(get, QDBus::Block, 3000);
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }
    /// The hint's title and text together.
    QString toolTip() const
    {
        const QDBusArgument tip = itemProperty("ToolTip").value<QDBusArgument>();
        QString icon, title, text;
        tip.beginStructure();
        tip >> icon;
        tip.beginArray();
        while (!tip.atEnd()) {
            int width = 0, height = 0;
            QByteArray bytes;
            tip.beginStructure();
            tip >> width >> height >> bytes;
            tip.endStructure();
        }
        tip.endArray();
        tip >> title >> text;
        tip.endStructure();
        return title + '\n' + text;
    }
    /// The largest of the icon's pixmaps.
    QByteArray iconPixmap() const
    {
        const QDBusArgument pixmaps = itemProperty("IconPixmap").value<QDBusArgument>();
        QByteArray largest;
        pixmaps.beginArray();
        while (!pixmaps.atEnd()) {
            int width = 0, height = 0;
            QByteArray bytes;
            pixmaps.beginStructure();
            pixmaps >> width >> height >> bytes;
            pixmaps.endStructure();
            if (bytes.size() > largest.size())
                largest = bytes;
        }
        pixmaps.endArray();
        return largest;
    }
    /// Clicks the menu's entry with the label; false when there is none.
    bool click(const QString& label) const
    {
        const auto [service, path] = item();
        const QString menu = itemProperty("Menu").value<QDBusObjectPath>().path();
        QDBusMessage layout =
            QDBusMessage::createMethodCall(service, menu, MenuInterface, "GetLayout");
        layout << 0 << -1 << QStringList();
        const QDBusMessage reply = session.bus().call(layout, QDBus::Block, 3000);
        if (reply.arguments().size() < 2)
            return false;
        const MenuEntry root = readEntry(reply.arguments().at(1).value<QDBusArgument>());
        for (const MenuEntry& entry : root.children) {
            if (entry.label != label)
                continue;
            QDBusMessage event =
                QDBusMessage::createMethodCall(service, menu, MenuInterface, "Event");
            event << entry.id << QStringLiteral("clicked")
                  << QVariant::fromValue(QDBusVariant(QString())) << uint(0);
            return session.bus().call(event, QDBus::Block, 3000).type() ==
                   QDBusMessage::ReplyMessage;
        }
        return false;
    }
    QStringList notified() const { return notification_server::notified(notifications); }

    SystemBusMock session{SystemBusMock::Kind::Session};
    StatusNotifierWatcher watcher;
    ServiceMock notifications{session, notification_server::Template};
};

/// Stored with the panel and the mouse switch on and a five-second activation delay.
void storePanelSettings(bool armed)
{
    QVERIFY(storeSettings(armed, {"ActMouDetectToggle", "ActTrayToggle"}, 0.3));
    SettingsStore(SettingsFilePath()).WriteSetting(TuningKey, "frmMainspnActivationDelay", "5");
}
} // namespace

class PanelRealTest : public QObject
{
    Q_OBJECT
private slots:
    void theItemFollowsTheAlarmAndTheOwnerIsToldWhatCounts()
    {
        TempEnvironment env;
        PrivateSoundServer sound;
        QVERIFY(sound.start());
        Panel panel;
        const QString failed = panel.start();
        QVERIFY2(failed.isEmpty(), qPrintable("cannot start " + failed));
        storePanelSettings(false);
        // The click that sets the alarm off lands away from the window's arm button.
        xdotool({"mousemove", "5", "5"});
        Program program;
        program.launch(); // the item registers while the test's event loop runs
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY2(waitFor([&] { return !panel.watcher.items.isEmpty(); }, 10000),
                 "no item registered");
        QVERIFY2(waitFor([&] { return panel.toolTip().contains("Ostrel - disarmed"); }, 5000),
                 qPrintable(panel.toolTip()));
        const QByteArray disarmed = panel.iconPixmap();
        QVERIFY(!disarmed.isEmpty());

        QVERIFY(panel.click("Arm"));
        QVERIFY2(waitFor([&] { return panel.toolTip().contains("arming"); }, 3000),
                 qPrintable(panel.toolTip() + " | " + reportMessages().join(" | ")));
        const QByteArray arming = panel.iconPixmap();
        QVERIFY(arming != disarmed);
        QVERIFY(panel.notified().isEmpty());
        QVERIFY2(waitFor([&] { return panel.notified() == QStringList{"Ostrel is armed"}; }, 9000),
                 qPrintable(panel.notified().join(" | ")));
        QVERIFY(waitFor([&] { return panel.toolTip().contains("Ostrel - armed"); }, 3000));
        const QByteArray armed = panel.iconPixmap();
        QVERIFY(armed != arming && armed != disarmed);

        xdotool({"click", "1"});
        QVERIFY2(waitFor([&] { return panel.toolTip().contains("the alarm sounds"); }, 3000),
                 qPrintable(panel.toolTip()));
        QVERIFY(panel.iconPixmap() != armed);
        QVERIFY(waitFor([&] { return panel.toolTip().contains("Ostrel - armed"); }, 5000));
        QCOMPARE(panel.notified(), QStringList{"Ostrel is armed"}); // never the trigger

        sound.kill();
        QVERIFY2(waitFor([&] { return panel.toolTip().contains("Audio device lost"); }, 15000),
                 qPrintable(panel.toolTip()));
        QVERIFY(waitFor([&] { return panel.notified().contains("Audio device lost"); }, 5000));
    }

    void stoppingFromTheMenuAsksForThePin()
    {
        TempEnvironment env;
        Panel panel;
        const QString failed = panel.start();
        QVERIFY2(failed.isEmpty(), qPrintable("cannot start " + failed));
        storePanelSettings(true);
        SettingsStore(SettingsFilePath())
            .WriteSetting(GuardKey, "PinHash", QString::fromUtf8(Pin::hash("2468")));
        Program program;
        program.launch();
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(waitFor([&] { return !panel.watcher.items.isEmpty(); }, 10000));
        QVERIFY(reported("Alarm - Activated", 9000));
        QVERIFY(panel.click("Stop Alarm"));
        QVERIFY2(
            !xdotool({"search", "--sync", "--onlyvisible", "--name", "^Ostrel - PIN$"}).isEmpty(),
            "no PIN prompt");
        QVERIFY(!reportMessages().contains("Alarm - Stoped"));
    }

    void withNoPanelAndNoServerItArmsAsBefore()
    {
        TempEnvironment env;
        Panel panel;
        QVERIFY(panel.start(false).isEmpty());
        QVERIFY(storeSettings(true, {"ActMouDetectToggle", "ActTrayToggle"}, 0.3));
        Program program;
        startArmed(program, "Mouse Detection - Enabled");
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(program.running());
    }
};

QTEST_MAIN(PanelRealTest)
#include "test_panel_real.moc"
