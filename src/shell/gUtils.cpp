/*
 * Path and system-kind helpers built on QStandardPaths.
 */
#include "gUtils.h"

#include "core/Product.h"

#include <QStandardPaths>

QString GetAppDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

WinVersionClass GetWinVersionClass()
{
    return WinVersionClass::Newer;
}

QString SettingsFilePath()
{
    // Example: a config location C gives C + "/" + Product::Folder + ".ini".
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1Char('/') + Product::Folder + QStringLiteral(".ini");
}
