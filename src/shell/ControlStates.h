#pragma once

/// Which controls the user may use, derived from the alarm state and the sound list.
struct ControlStates
{
    bool detectorSwitches; // every trigger's switch
    bool viewReport;
    bool activateToggle;
    bool soundList;
    bool checkCommands; // check all, uncheck all, check inverse
    bool addSound;
    bool removeSound;
    bool speakerTest; // btnFrontLeft, btnFrontCenter, btnFrontRight
    bool testStop;
    bool protection; // the protection options
    /// The tunables, "Reset Settings to Default" and both sound-settings buttons: whatever
    /// changes what the alarm does.
    bool alarmSettings;
};

struct ControlStateInputs
{
    bool armed;
    bool anyDetectorOn; // a trigger's switch is on
    int selectedSounds; // names in SelectedSounds
    bool listed;        // the sound list has an item
    bool itemSelected;  // an item of the sound list is the current one
    bool pinSet;        // a disarm PIN guards the armed period
};

ControlStates DeriveControlStates(const ControlStateInputs& in);
