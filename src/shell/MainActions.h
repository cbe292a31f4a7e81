#pragma once

#include "alarm/Switches.h"
#include "audio/AlarmPlayback.h"
#include "settings/Tunables.h"
#include "shell/SoundSettings.h"
#include "shell/WebLinks.h"
#include "sounds/SoundList.h"

#include <QObject>
#include <functional>

class MessageBoxes;
class PinGate;
class ProtectionControl;
class UrlOpener;

/// What the main window's controls do, as the window hands them on: it is given this and
/// nothing else of the logic. Gone before the window when the program ends.
class MainActions : public QObject
{
public:
    using QObject::QObject;

    /// The action of a switch: the armed switch or a trigger's.
    virtual void toggle(Switch s) = 0;
    /// A key released anywhere in the window.
    virtual void keyReleased(int key) = 0;
    virtual void tunableChanged(Tunable id, int value) = 0;
    virtual void resetSettings() = 0;
    /// "Show in the Panel".
    virtual void togglePanel() = 0;
    virtual void selectRecordingInput(int index) = 0;

    /// The list the sound list shows.
    virtual SoundList& sounds() = 0;
    virtual void addSound() = 0;
    virtual void removeSound() = 0;
    virtual void checkSounds(CheckMode mode) = 0;
    /// The user checked or unchecked sounds in the list.
    virtual void soundsChecked() = 0;
    virtual void dropSounds(const QStringList& paths) = 0;
    virtual void testPlay(PanMode pan) = 0;
    virtual void stopTestPlay() = 0;

    virtual void openLink(WebLink link) = 0;
    virtual void openSoundSettings(SoundDevices devices) = 0;
    virtual QString reportFile() const = 0;
    /// What the windows it opens need: their message boxes and link opener.
    virtual MessageBoxes& messages() = 0;
    virtual UrlOpener& urls() = 0;
    virtual ProtectionControl& protection() = 0;
    /// Where the PIN prompt's answers go.
    virtual PinGate& pinGate() = 0;

    /// Every showing of the window; only the first starts anything.
    virtual void windowShown() = 0;
    /// Closing the window while armed with a disarm PIN waits for the PIN.
    virtual bool closeNeedsPin() const = 0;
    /// Runs close after the right PIN; Cancel leaves the window open.
    virtual void askPinToClose(std::function<void()> close) = 0;
    /// The window closes: everything stops.
    virtual void windowClosed() = 0;
};
