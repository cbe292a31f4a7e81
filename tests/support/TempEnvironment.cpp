/*
 * Points the XDG config, data and runtime variables at fresh owner-only folders inside a temporary
 * directory, then sets the program's folder globals from that root.
 */
#include "TempEnvironment.h"

#include "shell/gUtils.h"
#include "shell/gVars.h"

#include <QDir>
#include <QStandardPaths>

TempEnvironment::TempEnvironment()
{
    const QString root = m_dir.path();
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
        // XDG_CONFIG_HOME becomes root/xdg_config_home.
        const QString folder = root + QLatin1Char('/') + QString::fromLatin1(name).toLower();
        QDir().mkpath(folder);
        // The mode is 0700, which the XDG standard requires for the runtime folder.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(name, folder.toLocal8Bit());
    }
    SetFolderGlobals(root + QStringLiteral("/bin/ostrel"), GetAppDataFolder());
}

QString TempEnvironment::settingsFile() const
{
    return SettingsFilePath();
}
