/*
 * Finds and starts the system's sound settings tool. pavucontrol is tried first. Otherwise each
 * name in the colon-separated desktop list is matched, case-insensitively, against a fixed table
 * of desktops with their playback and recording commands. The first match whose program is
 * installed is used.
 */
#include "SoundSettings.h"

#include "core/ProgramLauncher.h"

namespace {
struct DesktopTool
{
    const char* desktop; // as XDG_CURRENT_DESKTOP names it
    ProgramCommand playback;
    ProgramCommand recording;
};

const ProgramCommand GnomeSound{QStringLiteral("gnome-control-center"), {QStringLiteral("sound")}};
const ProgramCommand PlasmaSound{QStringLiteral("systemsettings"),
                                 {QStringLiteral("kcm_pulseaudio")}};
const ProgramCommand CinnamonSound{QStringLiteral("cinnamon-settings"), {QStringLiteral("sound")}};
const ProgramCommand BudgieSound{QStringLiteral("budgie-control-center"),
                                 {QStringLiteral("sound")}};

// Most desktops open the same page for both sides. MATE and LXQt take a different argument for
// playback and for recording.
const DesktopTool DesktopTools[] = {
    {"GNOME", GnomeSound, GnomeSound},
    {"Unity", GnomeSound, GnomeSound},
    {"KDE", PlasmaSound, PlasmaSound},
    {"X-Cinnamon", CinnamonSound, CinnamonSound},
    {"Budgie", BudgieSound, BudgieSound},
    {"MATE",
     {QStringLiteral("mate-volume-control"), {QStringLiteral("--page=output")}},
     {QStringLiteral("mate-volume-control"), {QStringLiteral("--page=input")}}},
    {"LXQt",
     {QStringLiteral("pavucontrol-qt"), {QStringLiteral("--tab=3")}},
     {QStringLiteral("pavucontrol-qt"), {QStringLiteral("--tab=4")}}},
};
} // namespace

std::optional<ProgramCommand> SoundSettingsCommand(SoundDevices devices, const QString& desktops,
                                                   const ProgramLauncher& launcher)
{
    const bool playback = devices == SoundDevices::Playback;
    // pavucontrol's tabs: 3 the output devices, 4 the input devices.
    const ProgramCommand pavucontrol{
        QStringLiteral("pavucontrol"),
        {playback ? QStringLiteral("--tab=3") : QStringLiteral("--tab=4")}};
    if (launcher.isInstalled(pavucontrol.program))
        return pavucontrol;
    // Desktop order decides, not table order. Example: "ubuntu:GNOME" skips "ubuntu", which no row
    // names, and returns "gnome-control-center sound" when that program is installed. An empty
    // list gives nullopt once pavucontrol is missing.
    for (const QString& desktop : desktops.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        for (const DesktopTool& tool : DesktopTools) {
            const ProgramCommand& command = playback ? tool.playback : tool.recording;
            // A desktop that matches but whose tool is not installed does not end the search;
            // later rows and later desktops are still tried.
            if (desktop.compare(QLatin1String(tool.desktop), Qt::CaseInsensitive) == 0 &&
                launcher.isInstalled(command.program))
                return command;
        }
    }
    return std::nullopt;
}

void OpenSoundSettings(ProgramLauncher& launcher, SoundDevices devices, const QString& desktops)
{
    if (const auto command = SoundSettingsCommand(devices, desktops, launcher))
        launcher.startDetached(command->program, command->arguments);
}
