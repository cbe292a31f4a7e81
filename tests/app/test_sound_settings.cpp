/*
 * Checks how the program picks a tool for the sound settings from the installed programs, the
 * desktop list and the device kind. Each row is run through SoundSettingsCommand, and then through
 * OpenSoundSettings on the same fake launcher. The test therefore ties the two together: the
 * command that is reported is the one that gets started, and when no command is chosen nothing is
 * started.
 */
#include "FakeProgramLauncher.h"
#include "shell/SoundSettings.h"

#include <QTest>

using Command = std::optional<ProgramCommand>;
// QTest columns and QFETCH need a registered metatype to carry the optional command through the
// data table.
Q_DECLARE_METATYPE(Command)

class SoundSettingsTest : public QObject
{
    Q_OBJECT
private slots:
    void theToolIsPavucontrolOrTheDesktopsOwn_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("desktops");
        QTest::addColumn<SoundDevices>("devices");
        QTest::addColumn<Command>("expected");
        const ProgramCommand gnome{"gnome-control-center", {"sound"}};
        const ProgramCommand plasma{"systemsettings", {"kcm_pulseaudio"}};
        // Pavucontrol wins even when the desktop's own tool is installed too; playback opens its
        // tab 3 and recording its tab 4.
        QTest::newRow("pavucontrol, outputs, whatever the desktop")
            << QStringList{"pavucontrol", "gnome-control-center"} << "GNOME"
            << SoundDevices::Playback << Command(ProgramCommand{"pavucontrol", {"--tab=3"}});
        QTest::newRow("pavucontrol, inputs")
            << QStringList{"pavucontrol"} << "" << SoundDevices::Recording
            << Command(ProgramCommand{"pavucontrol", {"--tab=4"}});
        // The desktop value is a colon-separated list, and a name with no known tool is passed
        // over.
        QTest::newRow("GNOME after a name we do not know")
            << QStringList{"gnome-control-center"} << "ubuntu:GNOME" << SoundDevices::Playback
            << Command(gnome);
        QTest::newRow("KDE, any case")
            << QStringList{"systemsettings"} << "kde" << SoundDevices::Recording << Command(plasma);
        QTest::newRow("MATE inputs")
            << QStringList{"mate-volume-control"} << "MATE" << SoundDevices::Recording
            << Command(ProgramCommand{"mate-volume-control", {"--page=input"}});
        // Only systemsettings is installed, so GNOME is skipped and the next name, KDE, gives the
        // command.
        QTest::newRow("the first desktop's tool is missing")
            << QStringList{"systemsettings"} << "GNOME:KDE" << SoundDevices::Playback
            << Command(plasma);
        QTest::newRow("a desktop without its tool")
            << QStringList{} << "GNOME" << SoundDevices::Playback << Command();
        // With an empty desktop list, an installed GNOME tool is still not chosen.
        QTest::newRow("no desktop named")
            << QStringList{"gnome-control-center"} << "" << SoundDevices::Playback << Command();
    }

    void theToolIsPavucontrolOrTheDesktopsOwn()
    {
        QFETCH(QStringList, installed);
        QFETCH(QString, desktops);
        QFETCH(SoundDevices, devices);
        QFETCH(Command, expected);
        FakeProgramLauncher launcher;
        launcher.installed = installed;
        QCOMPARE(SoundSettingsCommand(devices, desktops, launcher), expected);
        OpenSoundSettings(launcher, devices, desktops);
        QCOMPARE(launcher.started,
                 expected ? QList<ProgramCommand>{*expected} : QList<ProgramCommand>{});
    }
};

QTEST_GUILESS_MAIN(SoundSettingsTest)
#include "test_sound_settings.moc"
