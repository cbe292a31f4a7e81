/*
 * Keeps the undelivered events in a deque, with their encoded JSON lines in a second deque in step
 * with it, index by index. save() rewrites the whole file as an optional line holding the dropped
 * count, followed by one line for each event. load() rebuilds both deques and the count through
 * add(), so the capacity holds when reading too. add(), delivered() and refused() change memory
 * only: the file follows only when save() is called.
 */
#include "Outbox.h"

#include "alert/AlertSettings.h"
#include "core/AtomicFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <optional>

namespace {
const QString DroppedKey = QStringLiteral("dropped");

// One compact JSON object per line, ended by a newline; the name key is left out when the name is
// empty.
QByteArray line(const AlertEvent& event)
{
    QJsonObject object{{QStringLiteral("id"), event.id},
                       {QStringLiteral("kind"), event.kind},
                       {QStringLiteral("time"), event.time.toString(Qt::ISODateWithMs)},
                       {QStringLiteral("detail"), event.detail}};
    if (!event.name.isEmpty())
        object.insert(QStringLiteral("name"), event.name);
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<AlertEvent> eventFrom(const QJsonObject& object)
{
    // A missing field reads as an empty string, and a missing time as an invalid date.
    AlertEvent event{
        object.value(QStringLiteral("id")).toString(),
        object.value(QStringLiteral("kind")).toString(),
        QDateTime::fromString(object.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs),
        object.value(QStringLiteral("detail")).toString(),
        object.value(QStringLiteral("name")).toString()};
    // An event is rejected when its id is empty, its kind is not in AlertKind::All, or its time
    // does not parse.
    if (event.id.isEmpty() || !AlertKind::All.contains(event.kind) || !event.time.isValid())
        return std::nullopt;
    event.detail.truncate(Outbox::MaxDetailChars);
    event.name.truncate(Outbox::MaxDetailChars);
    return event;
}
} // namespace

Outbox::Outbox(QString path) : m_path(std::move(path)) {}

void Outbox::load()
{
    m_events.clear();
    m_lines.clear();
    m_dropped = 0;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    while (!file.atEnd()) {
        // A line cut off by a crash fails to parse and is skipped, without affecting the lines
        // around it.
        const QJsonDocument document = QJsonDocument::fromJson(file.readLine());
        if (!document.isObject())
            continue;
        const QJsonObject object = document.object();
        if (object.contains(DroppedKey)) {
            // The count is kept within 0 to 1000 whatever the file says.
            m_dropped = std::clamp(object.value(DroppedKey).toInt(), 0, int(Capacity));
            continue;
        }
        if (const auto event = eventFrom(object))
            add(*event);
    }
}

bool Outbox::holds(const QString& kind) const
{
    return std::any_of(m_events.begin(), m_events.end(),
                       [&](const AlertEvent& e) { return e.kind == kind; });
}

void Outbox::add(AlertEvent event)
{
    m_lines.push_back(line(event));
    m_events.push_back(std::move(event));
    // Example: adding the 1001st event pops the oldest event and its line together and raises the
    // dropped count by one.
    while (m_events.size() > Capacity) {
        m_events.pop_front();
        m_lines.pop_front();
        ++m_dropped;
    }
}

void Outbox::delivered(const QString& id, int toldDropped)
{
    // Example: with 3 dropped, delivering an event that was already pushed out gives 2, and then
    // telling 2 gives 0; the count never goes below 0.
    if (!remove(id))
        --m_dropped; // counted as pushed out, yet it arrived
    m_dropped = std::max(0, m_dropped - toldDropped);
}

void Outbox::refused(const QString& id)
{
    remove(id);
}

bool Outbox::remove(const QString& id)
{
    const auto event = std::find_if(m_events.begin(), m_events.end(),
                                    [&](const AlertEvent& e) { return e.id == id; });
    if (event == m_events.end())
        return false;
    // The same index finds the event's line because both deques are always changed together.
    m_lines.erase(m_lines.begin() + (event - m_events.begin()));
    m_events.erase(event);
    return true;
}

bool Outbox::save() const
{
    QByteArray bytes;
    // The count line is written only when the count is above 0; an empty outbox with no count
    // writes an empty file.
    if (m_dropped > 0)
        bytes +=
            QJsonDocument(QJsonObject{{DroppedKey, m_dropped}}).toJson(QJsonDocument::Compact) +
            '\n';
    for (const QByteArray& encoded : m_lines)
        bytes += encoded;
    // The events may name what happened at home: the owner's eyes only.
    return WriteFileAtomically(m_path, bytes, nullptr, 0600);
}
