#pragma once

#include "ControlStates.h"
#include "alarm/AlarmContext.h"
#include "alarm/PinPrompt.h"
#include "alarm/Switches.h"
#include "audio/RecordingInput.h"
#include "detect/MicrophoneDetector.h"
#include "settings/Tunables.h"
#include "shell/PanelPresence.h"
#include "shell/gUtils.h"

/// The main window's widgets as its logic uses them: what they show, never what they decide.
class MainView : public TunableControls,
                 public LampView,
                 public MicrophoneView,
                 public RecordingInputView,
                 public PinPrompt,
                 public PanelView
{
public:
    /// The header button's hint and picture for the switch's tag.
    virtual void drawSwitch(Switch s, int tag) = 0;
    /// The check mark of a switch that is an item of the "Options" menu.
    virtual void checkMenuSwitch(Switch s, bool on) = 0;
    virtual void applyControlStates(const ControlStates& states) = 0;
    /// The system-volume panel's text and buttons for the kind of sound settings the system has.
    virtual void setUpSystemVolumePanel(WinVersionClass versionClass) = 0;
};
