#pragma once

// systemd-logind as python-dbusmock plays it on a test's own system bus: the locks it holds,
// its notices before a suspend or a shutdown, and locks of other programs.
#include "SystemBusMock.h"

#include <QDBusArgument>
#include <QDBusUnixFileDescriptor>

class LogindMock
{
public:
    static inline const QString Path = QStringLiteral("/org/freedesktop/login1");
    static inline const QString Manager = QStringLiteral("org.freedesktop.login1.Manager");

    /// A lock as ListInhibitors tells it.
    struct Inhibitor
    {
        QString what, who, mode;
        bool operator==(const Inhibitor&) const = default;
    };

    explicit LogindMock(const SystemBusMock& system)
        : m_service(system,
                    {"logind", "org.freedesktop.login1", Path, Manager, "PreparingForSleep"})
    {
    }

    bool start() { return m_service.start(); }
    /// The manager ends at once, as a crash ends it.
    void kill() { m_service.kill(); }

    /// Every lock held now; nothing when the manager does not answer.
    QList<Inhibitor> inhibitors() const
    {
        const QDBusMessage reply = m_service.call(Path, Manager, "ListInhibitors");
        QList<Inhibitor> held;
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return held;
        const QDBusArgument list = reply.arguments().constFirst().value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            Inhibitor inhibitor;
            QString why;
            uint uid = 0, pid = 0;
            list.beginStructure();
            list >> inhibitor.what >> inhibitor.who >> why >> inhibitor.mode >> uid >> pid;
            list.endStructure();
            held << inhibitor;
        }
        list.endArray();
        return held;
    }
    /// Whether the program named holds a lock of that what and mode.
    bool holds(const Inhibitor& inhibitor) const { return inhibitors().contains(inhibitor); }

    /// A lock of another program's, held while the descriptor lives; invalid when refused.
    QDBusUnixFileDescriptor inhibitAs(const QString& who, const QString& what, const QString& mode)
    {
        const QDBusMessage reply =
            m_service.call(Path, Manager, "Inhibit", {what, who, QStringLiteral("test"), mode});
        if (!dbus_mock::replied(reply) || reply.arguments().isEmpty())
            return {};
        return reply.arguments().constFirst().value<QDBusUnixFileDescriptor>();
    }

    /// Sends PrepareForSleep or PrepareForShutdown with its argument.
    bool prepareFor(const QString& signal, bool start)
    {
        using namespace dbus_mock;
        return replied(m_service.call(Path, MockInterface, "EmitSignal",
                                      {Manager, signal, "b", QVariantList{variant(start)}}));
    }

private:
    ServiceMock m_service;
};
