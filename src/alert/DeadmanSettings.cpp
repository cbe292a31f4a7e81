/*
 * Holds and stores the dead-man check's settings and derives from the ping URL what the Management
 * API needs: the check's UUID, the API's base, and a note on what a disarm will do. read() checks
 * each stored value the way the alert settings do, and write() deletes the ones that are empty.
 */
#include "DeadmanSettings.h"

#include "alert/AlertSettings.h"
#include "settings/gRegistry.h"

#include <QUuid>
#include <algorithm>

namespace {
const QString DeadmanUrlValue = QStringLiteral("DeadmanUrl");
const QString DeadmanApiKeyValue = QStringLiteral("DeadmanApiKey");
const QString DeadmanApiBaseValue = QStringLiteral("DeadmanApiBase");
const QString DeadmanMinutesValue = QStringLiteral("DeadmanMinutes");
} // namespace

QString DeadmanSettings::checkId() const
{
    // Only the last non-empty segment counts, so a trailing slash is ignored; a segment that does
    // not parse as a UUID, such as a slug, gives an empty id.
    const QString last = url.path().section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
    return QUuid::fromString(last).isNull() ? QString() : last;
}

QUrl DeadmanSettings::managementBase() const
{
    // A base that was set wins over any derived one.
    if (!apiBase.isEmpty())
        return apiBase;
    if (url.host() == QLatin1String("hc-ping.com"))
        return QUrl(QStringLiteral("https://healthchecks.io"));
    QUrl base;
    base.setScheme(url.scheme());
    base.setHost(url.host());
    base.setPort(url.port());
    return base;
}

QString DeadmanSettings::disarmNote() const
{
    if (!enabled())
        return {};
    // The slug note comes first: a key cannot help a check that the API cannot address.
    if (checkId().isEmpty())
        return QStringLiteral("This ping URL names its check by slug, which cannot be paused: the "
                              "check will go down after a disarm. Its UUID ping URL can be.");
    if (apiKey.isEmpty())
        return QStringLiteral("Without an API key the check will go down after a disarm: the "
                              "project's API key lets a disarm pause it.");
    return QStringLiteral("A disarm pauses the check; the next arming resumes it.");
}

DeadmanSettings DeadmanSettings::read(SettingsStore& store)
{
    using gRegistry::GuardKey;
    DeadmanSettings settings;
    // The ping URL and the API base pass the same acceptance test as the alert address; a refused
    // URL reads back empty, which turns the check off, and a refused base falls back to the
    // derived one.
    settings.url = AcceptedAlertUrl(store.ReadSetting(GuardKey, DeadmanUrlValue));
    settings.apiKey = store.ReadSetting(GuardKey, DeadmanApiKeyValue);
    // A key that could end its header is not sent: the check then goes down at a disarm.
    if (HasControlCharacter(settings.apiKey))
        settings.apiKey.clear();
    settings.apiBase = AcceptedAlertUrl(store.ReadSetting(GuardKey, DeadmanApiBaseValue));
    const QString minutes = store.ReadSetting(GuardKey, DeadmanMinutesValue);
    // Absent gives 5; "0" and non-numeric text give 1 through toInt's 0, and "120" gives 60.
    settings.minutes =
        minutes.isEmpty() ? DefaultMinutes : std::clamp(minutes.toInt(), MinMinutes, MaxMinutes);
    return settings;
}

void DeadmanSettings::write(SettingsStore& store) const
{
    using gRegistry::GuardKey;
    store.WriteOrDeleteSetting(GuardKey, DeadmanUrlValue, url.toString());
    store.WriteOrDeleteSetting(GuardKey, DeadmanApiKeyValue, apiKey);
    store.WriteOrDeleteSetting(GuardKey, DeadmanApiBaseValue, apiBase.toString());
    // Minutes are always written, even at the default.
    store.WriteSetting(GuardKey, DeadmanMinutesValue, QString::number(minutes));
}
