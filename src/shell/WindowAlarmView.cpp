/*
 * Adapts the main view to the alarm logic's AlarmView. A switch is drawn as a header button or as
 * a menu check mark, depending on where its row is placed. Control states are derived on each call
 * from the switches, the sound list and the PIN gate. Lamp and trigger-count calls pass straight
 * through.
 */
#include "WindowAlarmView.h"

#include "MainView.h"
#include "Subsystems.h"
#include "alarm/AlarmController.h"
#include "detect/MicrophoneDetector.h"
#include "settings/TunableSettings.h"

WindowAlarmView::WindowAlarmView(MainView& view, Subsystems& parts) : m_view(view), m_parts(parts)
{
}

void WindowAlarmView::drawSwitch(Switch s)
{
    if (RowOf(s).place == SwitchPlace::Header)
        m_view.drawSwitch(s, m_parts.switches.Tag(s));
    else
        m_view.checkMenuSwitch(s, m_parts.switches.isOn(s));
}

ControlStates WindowAlarmView::states() const
{
    // pinSet is false while no controller exists, so the states can be derived before the
    // controller is built.
    return DeriveControlStates({
        .armed = m_parts.switches.isOn(Switch::ActActivateToggle),
        .anyDetectorOn = m_parts.switches.anyTriggerOn(),
        .selectedSounds = int(m_parts.selectedSounds.size()),
        .listed = m_parts.soundList.count() > 0,
        .itemSelected = m_parts.soundList.currentRow() >= 0,
        .pinSet = m_parts.controller && m_parts.controller->pinGate().guarding(),
    });
}

void WindowAlarmView::KeyState()
{
    const ControlStates states = this->states();
    // The tunables are locked whenever the alarm settings are disabled. The view then applies the
    // same states.
    m_parts.tunables->setLocked(!states.alarmSettings);
    m_view.applyControlStates(states);
}

std::uint32_t WindowAlarmView::lampColour(Lamp lamp) const
{
    return m_view.lampColour(lamp);
}

void WindowAlarmView::setLampColour(Lamp lamp, std::uint32_t bgr)
{
    m_view.setLampColour(lamp, bgr);
}

void WindowAlarmView::ResetTriggerCount()
{
    m_parts.microphone->ResetTriggerCount();
}
