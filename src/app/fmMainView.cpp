// What the main window's logic shows in its controls.
#include "LedLamp.h"
#include "PanelIcon.h"
#include "fmMain.h"
#include "settings/TunableSpinBox.h"
#include "sounds/SoundCheckList.h"

#include <QAction>
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>

int TfrmMain::value(Tunable id) const
{
    // Slider ids are looked up first; any other id must be a spin box, and at() throws
    // std::out_of_range for an id in neither map.
    if (const auto slider = m_ui.sliders.find(id); slider != m_ui.sliders.end())
        return slider->second->value();
    return m_ui.spinBoxes.at(id)->value();
}

void TfrmMain::setValue(Tunable id, int value)
{
    if (const auto slider = m_ui.sliders.find(id); slider != m_ui.sliders.end())
        slider->second->setValue(value);
    else
        m_ui.spinBoxes.at(id)->setValue(value);
}

void TfrmMain::setHint(Tunable id, const QString& hint)
{
    if (const auto slider = m_ui.sliders.find(id); slider != m_ui.sliders.end())
        slider->second->setToolTip(hint);
    else
        m_ui.spinBoxes.at(id)->setToolTip(hint);
}

void TfrmMain::setDetectionGauge(int value)
{
    m_ui.ggDetection->setValue(value);
}

void TfrmMain::setDurationGauge(int value)
{
    m_ui.ggDuration->setValue(value);
}

void TfrmMain::showInputs(const QStringList& names, int selected)
{
    // Cleared first so the list holds only the given names. An index of −1 leaves no entry
    // selected.
    m_ui.cmbRecSource->clear();
    m_ui.cmbRecSource->addItems(names);
    m_ui.cmbRecSource->setCurrentIndex(selected);
}

std::uint32_t TfrmMain::lampColour(Lamp lamp) const
{
    return m_ui.lamps.at(lamp)->colour();
}

void TfrmMain::setLampColour(Lamp lamp, std::uint32_t bgr)
{
    m_ui.lamps.at(lamp)->setColour(bgr);
}

void TfrmMain::applyControlStates(const ControlStates& states)
{
    // The activate switch has its own flag; every other switch action follows detectorSwitches.
    for (const auto& [s, action] : m_ui.switchActions)
        action->setEnabled(s == Switch::ActActivateToggle ? states.activateToggle
                                                          : states.detectorSwitches);
    m_ui.ActViewReport->setEnabled(states.viewReport);
    // The panel icon gets the same activate and report states as the window.
    m_panel->setEnabled(states.activateToggle, states.viewReport);
    m_ui.chklbSounds->setEnabled(states.soundList);
    for (QAction* check : {m_ui.ActChkLbAlarmSndChecktAll, m_ui.ActChkLbAlarmSndUnCheckAll,
                           m_ui.ActChkLbAlarmSndCheckInverse})
        check->setEnabled(states.checkCommands);
    m_ui.ActAddSound->setEnabled(states.addSound);
    m_ui.ActRemoveSound->setEnabled(states.removeSound);
    for (QPushButton* speaker : {m_ui.btnFrontLeft, m_ui.btnFrontCenter, m_ui.btnFrontRight})
        speaker->setEnabled(states.speakerTest);
    m_ui.btnTestStop->setEnabled(states.testStop);
    m_ui.mnuProtection->setEnabled(states.protection);
    // alarmSettings also governs the spin boxes, the two system buttons and the reset item below.
    for (const auto& [id, slider] : m_ui.sliders)
        slider->setEnabled(states.alarmSettings);
    for (const auto& [id, spin] : m_ui.spinBoxes)
        spin->setEnabled(states.alarmSettings);
    for (QPushButton* button : {m_ui.btnSysVolumeControl, m_ui.btnSysRecordingControl})
        button->setEnabled(states.alarmSettings);
    m_ui.mnuResetSettingToDefault->setEnabled(states.alarmSettings);
}

void TfrmMain::checkMenuSwitch(Switch s, bool on)
{
    // The action's checked state is set here, for switches that appear as checkable items.
    m_ui.switchActions.at(s)->setChecked(on);
}
