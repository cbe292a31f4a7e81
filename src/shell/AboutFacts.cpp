/*
 * Gathers the facts the about window shows: the version line, the physical memory's size and load,
 * and the background's dot grid. ReadMemoryStatus reads /proc/meminfo and hands the text to
 * MemoryStatusOf, whose result MemoryText and MemoryLoadText turn into text. The functions share
 * no state and may be called in any order.
 */
#include "AboutFacts.h"

#include "shell/Version.h"

#include <QFile>

#include <algorithm>
#include <cmath>

QString GetAppVersion()
{
    return QStringLiteral(OSTREL_APP_VERSION);
}

QString VersionLine(const QString& version, const QString& systemName)
{
    return QStringLiteral("(v") + version + QStringLiteral(" for ") + systemName + QLatin1Char(')');
}

std::optional<MemoryStatus> MemoryStatusOf(const QByteArray& meminfo)
{
    std::optional<std::uint64_t> total, available;
    for (const QByteArray& line : meminfo.split('\n')) {
        // "MemAvailable:   1234567 kB"
        const QList<QByteArray> fields = line.simplified().split(' ');
        bool number = false;
        const std::uint64_t kilobytes = fields.size() > 1 ? fields[1].toULongLong(&number) : 0;
        if (!number)
            continue;
        if (fields[0] == "MemTotal:")
            total = kilobytes * 1024;
        else if (fields[0] == "MemAvailable:")
            available = kilobytes * 1024;
    }
    if (!total || !available || *total == 0)
        return std::nullopt;
    // Available is capped at the total so used never wraps below zero: a total of 8 GiB with 5 GiB
    // available gives 3 GiB used, 37.5 %, rounded to 38.
    const std::uint64_t used = *total - std::min(*available, *total);
    return MemoryStatus{*total, int(std::lround(100.0 * double(used) / double(*total)))};
}

std::optional<MemoryStatus> ReadMemoryStatus()
{
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A file of the kernel's: its size says nothing, so it is read to its end.
    return MemoryStatusOf(meminfo.readAll());
}

QString MemoryText(std::uint64_t totalBytes, const QLocale& locale)
{
    // Rounds to the nearest kilobyte: 1536 bytes gives 1.5, then 2 KB.
    const auto kilobytes = qulonglong(std::llround(double(totalBytes) / 1024.0));
    QLocale grouped = locale;
    // The group separator is forced on even when the given locale omits it.
    grouped.setNumberOptions(grouped.numberOptions() & ~QLocale::OmitGroupSeparator);
    return grouped.toString(kilobytes) + QStringLiteral(" KB");
}

QString MemoryLoadText(int percent)
{
    return QString::number(percent) + QStringLiteral(" %");
}

std::vector<Dot> CreateDotGrid(int clientWidth)
{
    // Whole columns only: a width of 400 gives 364 / 36 = 10 columns; any width under 72 gives
    // none and an empty grid.
    const int columns = (clientWidth - 36) / 36;
    std::vector<Dot> dots;
    for (int i = 0; i < columns; ++i) {
        // The grey rises by 2 a column and the last column is always 255: with 10 columns the
        // first is 237.
        const int g = 255 - 2 * (columns - 1) + 2 * i;
        for (int j = 0; j < 6; ++j)
            dots.push_back({QRect(36 * i + 4, 36 * j + 37, 9, 9), g});
    }
    return dots;
}
