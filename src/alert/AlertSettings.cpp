/*
 * Reads and writes the alert settings under one registry key, checks each stored value as it comes
 * back, and decides which addresses may take alerts. read() passes the address through
 * AcceptedAlertUrl, drops a token holding a control character, keeps only kinds the user can
 * choose, and clamps the heartbeat. write() deletes what is empty or at its default, so that
 * read() yields the defaults again. The dead-man settings are read and written alongside through
 * DeadmanSettings.
 */
#include "AlertSettings.h"

#include "settings/gRegistry.h"

#include <algorithm>

namespace {
// The value names under GuardKey; read() and write() must use the same ones, or a setting written
// is never read back.
const QString UrlValue = QStringLiteral("AlertUrl");
const QString TokenValue = QStringLiteral("AlertToken");
const QString FormatValue = QStringLiteral("AlertFormat");
const QString EventsValue = QStringLiteral("AlertEvents");
const QString HeartbeatValue = QStringLiteral("HeartbeatMinutes");
const QString SendHostValue = QStringLiteral("AlertSendHost");
// Any stored format other than "json", an absent one included, reads back as ntfy.
const QString JsonName = QStringLiteral("json");
const QString NtfyName = QStringLiteral("ntfy");

/// This computer: "localhost", ::1, or an IPv4 address written out in 127.0.0.0/8.
bool isLoopback(const QString& host)
{
    // "::1" is compared as written, with no brackets around it.
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
        host == QLatin1String("::1"))
        return true;
    // Only a dotted quad starting with 127 passes this point: "127.1" has two parts and fails, and
    // an IPv6 address other than "::1" has no dots and fails.
    const QStringList parts = host.split(QLatin1Char('.'));
    if (parts.size() != 4 || parts.front() != QLatin1String("127"))
        return false;
    return std::all_of(parts.begin(), parts.end(), [](const QString& part) {
        bool number = false;
        const int value = part.toInt(&number);
        return number && part.size() <= 3 && !part.startsWith(QLatin1Char('+')) && value >= 0 &&
               value <= 255;
    });
}
} // namespace

AlertSettings AlertSettings::read(SettingsStore& store)
{
    using gRegistry::GuardKey;
    AlertSettings settings;
    // An address written from outside that may not take alerts leaves them off; a token that
    // could end its header is not sent, and the server's refusal shows in the report.
    settings.url = AcceptedAlertUrl(store.ReadSetting(GuardKey, UrlValue));
    settings.token = store.ReadSetting(GuardKey, TokenValue);
    if (HasControlCharacter(settings.token))
        settings.token.clear();
    settings.format =
        store.ReadSetting(GuardKey, FormatValue) == JsonName ? Format::Json : Format::Ntfy;
    const QString events = store.ReadSetting(GuardKey, EventsValue);
    // An absent value keeps Default. Example: "pin, trigger,pin,heartbeat" gives [pin, trigger]:
    // each part is trimmed, a repeat is skipped, and heartbeat is not among the chosen kinds. The
    // stored word "none" matches no kind, so the list ends empty.
    if (!events.isEmpty()) {
        settings.events.clear();
        for (const QString& kind : events.split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (AlertKind::Chosen.contains(kind.trimmed()) &&
                !settings.events.contains(kind.trimmed()))
                settings.events << kind.trimmed();
    }
    // An absent or non-numeric value gives 0, no heartbeat; "90" becomes 60.
    settings.heartbeatMinutes =
        std::clamp(store.ReadSetting(GuardKey, HeartbeatValue).toInt(), 0, MaxHeartbeatMinutes);
    // Only the exact text "T" turns it on.
    settings.sendHost = store.ReadSetting(GuardKey, SendHostValue) == QLatin1String("T");
    settings.deadman = DeadmanSettings::read(store);
    return settings;
}

void AlertSettings::write(SettingsStore& store) const
{
    using gRegistry::GuardKey;
    store.WriteOrDeleteSetting(GuardKey, UrlValue, url.toString());
    store.WriteOrDeleteSetting(GuardKey, TokenValue, token);
    // The format and the heartbeat are always written, even at their defaults.
    store.WriteSetting(GuardKey, FormatValue, format == Format::Json ? JsonName : NtfyName);
    // Absent means the default kinds; an empty choice is written as a word that names none.
    if (events == AlertKind::Default)
        store.DeleteSetting(GuardKey, EventsValue);
    else
        store.WriteSetting(GuardKey, EventsValue,
                           events.isEmpty() ? QStringLiteral("none")
                                            : events.join(QLatin1Char(',')));
    store.WriteSetting(GuardKey, HeartbeatValue, QString::number(heartbeatMinutes));
    store.WriteOrDeleteSetting(GuardKey, SendHostValue, sendHost ? QStringLiteral("T") : QString());
    deadman.write(store);
}

QUrl AcceptedAlertUrl(const QString& text)
{
    // In strict mode a malformed address comes out invalid instead of repaired, so AcceptsAlerts
    // turns it down.
    const QUrl url(text, QUrl::StrictMode);
    // Either check failing gives an empty QUrl, which leaves enabled() false.
    return AcceptsAlerts(url) && !HasControlCharacter(text) ? url : QUrl();
}

bool HasControlCharacter(const QString& text)
{
    // Below 0x20 covers tab, line feed and carriage return; 0x7f is DEL.
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

bool AcceptsAlerts(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    return url.scheme() == QLatin1String("https") ||
           (url.scheme() == QLatin1String("http") && isLoopback(url.host()));
}
