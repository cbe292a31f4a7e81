/*
 * Holds the program's folder globals and derives all four from the executable's path and the data
 * folder.
 */
#include "gVars.h"

#include "core/Product.h"
#include "gUtils.h"

#include <QFileInfo>

QString AppFolder;
QString DataFolder;
QString SoundsFolder;
QString ReportsFolder;

void SetFolderGlobals(const QString& executablePath, const QString& appDataFolder)
{
    AppFolder = AddTrailingBackslash(QFileInfo(executablePath).absolutePath());
    // Example: data folder "D" with Product::Folder "P" gives DataFolder "D/P/", SoundsFolder
    // "D/P/Sounds/" and ReportsFolder "D/P/Reports/".
    DataFolder = AddTrailingBackslash(appDataFolder) + AddTrailingBackslash(Product::Folder);
    SoundsFolder = DataFolder + QStringLiteral("Sounds/");
    ReportsFolder = DataFolder + QStringLiteral("Reports/");
}
