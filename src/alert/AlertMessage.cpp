/*
 * Builds the HTTP request for one alert event. Common headers come first, then either a compact
 * JSON body or an ntfy-style plain-text body whose priority and tags depend on the alert kind.
 */
#include "AlertMessage.h"

#include "core/Product.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace {
struct NtfyLook
{
    const char* priority;
    const char* tags;
};

NtfyLook lookOf(const QString& kind)
{
    if (kind == AlertKind::Trigger || kind == AlertKind::Tamper)
        return {"urgent", "rotating_light"};
    if (kind == AlertKind::Pin)
        return {"high", "warning"};
    if (kind == AlertKind::Heartbeat)
        return {"min", "heartbeat"};
    if (kind == AlertKind::Simulation)
        return {"low", "test_tube"};
    // Kinds not listed above, arming among them, get the default priority with the lock tag.
    return {"default", "lock"};
}

/// A header value: as it is when plain ASCII, else encoded as RFC 2047 says.
QByteArray headerText(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // Every byte of a non-ASCII UTF-8 character, and any control character such as a tab, fails
    // this test whether char is signed or not. A title with an accented letter is therefore sent
    // as an encoded word.
    const bool plain =
        std::all_of(utf8.begin(), utf8.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
    return plain ? utf8 : "=?UTF-8?B?" + utf8.toBase64() + "?=";
}
} // namespace

AlertRequest AlertMessage(const AlertEvent& event, const AlertSettings& settings,
                          const QString& hostName, int dropped)
{
    QString detail = event.detail;
    // With detail "x" and dropped 3, the detail becomes "x (3 earlier alerts were dropped
    // unsent)".
    if (dropped > 0)
        detail += QStringLiteral(" (%1 earlier alerts were dropped unsent)").arg(dropped);
    // An empty host leaves the ntfy title without its " on host" part.
    const QString host = settings.sendHost ? hostName : QString();

    AlertRequest request{settings.url, {{"X-Ostrel-Event-Id", event.id.toUtf8()}}, {}};
    if (!settings.token.isEmpty())
        request.headers.emplaceBack("Authorization", "Bearer " + settings.token.toUtf8());
    if (settings.format == AlertSettings::Format::Json) {
        request.headers.emplaceBack("Content-Type", "application/json");
        const QJsonObject object{{QStringLiteral("event"), event.kind},
                                 {QStringLiteral("time"), event.time.toString(Qt::ISODateWithMs)},
                                 {QStringLiteral("host"), host},
                                 {QStringLiteral("detail"), detail},
                                 {QStringLiteral("id"), event.id}};
        request.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
        return request;
    }
    const NtfyLook look = lookOf(event.kind);
    QString title =
        Product::Name + QStringLiteral(": ") + (event.name.isEmpty() ? event.kind : event.name);
    if (!host.isEmpty())
        title += QStringLiteral(" on ") + host;
    request.headers.emplaceBack("Content-Type", "text/plain; charset=utf-8");
    request.headers.emplaceBack("Title", headerText(title));
    request.headers.emplaceBack("Priority", look.priority);
    // For a Pin kind, the Tags header is "warning," followed by the kind's text.
    request.headers.emplaceBack("Tags", look.tags + QByteArray(",") + event.kind.toUtf8());
    // The plain body carries the time to the second, while the JSON one carries it to the
    // millisecond.
    request.body = (event.time.toString(Qt::ISODate) + QLatin1Char(' ') + detail).toUtf8();
    return request;
}
