#pragma once

#include <QProcess>
#include <QString>
#include <QTest>

/// Fake USB devices through umockdev, for a test that runs under umockdev-wrapper: a helper
/// process holds the testbed, and this process, with the programs it starts from now on, sees
/// it through UMOCKDEV_DIR. Each call returns once the helper has done it; the failure of any
/// step is a test failure, told by failure().
class UsbTestbed
{
public:
    UsbTestbed()
    {
        if (!qEnvironmentVariable("LD_PRELOAD").contains(QLatin1String("umockdev-preload"))) {
            m_failure = QStringLiteral("the test must run under umockdev-wrapper");
            return;
        }
        m_helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_helper.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(OSTREL_USB_TESTBED)});
        const QString ready = answer();
        if (!ready.startsWith(QLatin1String("ready "))) {
            m_failure = QStringLiteral("the umockdev helper did not start: ") + ready;
            return;
        }
        qputenv("UMOCKDEV_DIR", ready.mid(6).toLocal8Bit());
    }
    ~UsbTestbed()
    {
        m_helper.closeWriteChannel();
        if (!m_helper.waitForFinished(3000))
            m_helper.kill();
        m_helper.waitForFinished(1000);
        qunsetenv("UMOCKDEV_DIR");
    }
    UsbTestbed(const UsbTestbed&) = delete;
    UsbTestbed& operator=(const UsbTestbed&) = delete;

    /// Empty when the testbed works; else why not.
    const QString& failure() const { return m_failure; }

    /// Plugs in a device; its sysfs path, or empty on failure.
    QString plugIn(const QString& name, const QString& vendor, const QString& product)
    {
        const QString path = command(QStringLiteral("add %1 %2 %3").arg(name, vendor, product));
        return path.startsWith(QLatin1String("/sys/")) ? path : QString();
    }
    /// Plugs in an interface of the device at that path, as udev shows a device's parts.
    QString plugInPart(const QString& device, const QString& name)
    {
        const QString path = command(QStringLiteral("part %1 %2").arg(device, name));
        return path.startsWith(QLatin1String("/sys/")) ? path : QString();
    }
    /// Pulls out the device at that path, telling its removal first.
    bool pullOut(const QString& path)
    {
        return command(QStringLiteral("remove ") + path) == QLatin1String("removed");
    }

private:
    QString command(const QString& line)
    {
        if (!m_failure.isEmpty())
            return {};
        m_helper.write((line + QLatin1Char('\n')).toUtf8());
        return answer();
    }
    QString answer()
    {
        while (!m_helper.canReadLine())
            if (!m_helper.waitForReadyRead(5000))
                return {};
        return QString::fromUtf8(m_helper.readLine()).trimmed();
    }

    QProcess m_helper;
    QString m_failure;
};
