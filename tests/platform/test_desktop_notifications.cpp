// Notifications to the desktop's notification server, as dbusmock plays it on a bus of the
// test's own: what a notification carries, and that none waits or fails aloud without a server.
#include "platform/dbus/DesktopNotifications.h"

#include "NotificationServerMock.h"
#include "core/Product.h"

#include <QElapsedTimer>
#include <QTest>

using namespace notification_server;

class DesktopNotificationsTest : public QObject
{
    Q_OBJECT
private slots:
    void aNotificationCarriesTheProgramsNameIconAndText()
    {
        SystemBusMock bus;
        QVERIFY(bus.startBus());
        ServiceMock server(bus, Template);
        QVERIFY(server.start());
        DesktopNotifications notifications(bus.bus());
        notifications.notify(QStringLiteral("Audio device lost"));
        QTRY_COMPARE_WITH_TIMEOUT(notifyCalls(server).size(), 1, 3000);
        const QVariantList call = notifyCalls(server).constFirst();
        QCOMPARE(call.value(0).toString(), Product::Name);
        QCOMPARE(call.value(2).toString(), Product::ApplicationId);
        QCOMPARE(call.value(3).toString(), Product::Name);
        QCOMPARE(call.value(4).toString(), QStringLiteral("Audio device lost"));
    }

    void withoutAServerNothingWaits()
    {
        SystemBusMock bus;
        QVERIFY(bus.startBus());
        DesktopNotifications notifications(bus.bus());
        QElapsedTimer took;
        took.start();
        for (int i = 0; i < 20; ++i)
            notifications.notify(QStringLiteral("Ostrel is armed"));
        QVERIFY2(took.elapsed() < 1000, qPrintable(QString::number(took.elapsed())));
    }
};

QTEST_GUILESS_MAIN(DesktopNotificationsTest)
#include "test_desktop_notifications.moc"
