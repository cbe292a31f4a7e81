/*
 * Stands in for the main window seen by its logic, keeping every value the logic pushes in public
 * fields for tests to inspect. Tunable values are stored in a private FakeTunables, so whatever
 * setValue writes is what value reads back. PIN prompt calls are passed on to the embedded
 * FakePinPrompt, which holds that state. Fields that are optional stay empty until their setter is
 * first called.
 */
#pragma once

#include "FakePinPrompt.h"
#include "FakeTunables.h"
#include "core/Colours.h"
#include "shell/MainView.h"

#include <QStringList>
#include <map>
#include <optional>

/// The main window as its logic sees it, without a widget: controls that hold their values,
/// lamps and gauges that remember what they show, and a log of the switch drawings.
class FakeMainView : public MainView
{
public:
    int value(Tunable id) const override { return m_tunables.value(id); }
    void setValue(Tunable id, int value) override { m_tunables.set(id, value); }
    void setHint(Tunable id, const QString& hint) override { hints[id] = hint; }
    void setDetectionGauge(int value) override { detectionGauge = value; }
    void setDurationGauge(int value) override { durationGauge = value; }
    void showInputs(const QStringList& names, int selected) override
    {
        inputs = names;
        selectedInput = selected;
    }
    // A lamp that was never set reads as Colours::LampOff.
    std::uint32_t lampColour(Lamp lamp) const override
    {
        const auto it = lamps.find(lamp);
        return it == lamps.end() ? Colours::LampOff : it->second;
    }
    void setLampColour(Lamp lamp, std::uint32_t bgr) override { lamps[lamp] = bgr; }
    // Each drawing is appended together with its tag, so tests can check both the order of
    // drawings and the tags passed.
    void drawSwitch(Switch s, int tag) override
    {
        drawn << QStringLiteral("%1 %2").arg(Switches::actionName(s)).arg(tag);
    }
    // Only the keyboard detection switch keeps its check mark; calls for any other switch are
    // ignored.
    void checkMenuSwitch(Switch s, bool on) override
    {
        if (s == Switch::ActKeyDetectToggle)
            keyboardDetection = on;
    }
    void applyControlStates(const ControlStates& applied) override { states = applied; }
    void showInPanel(bool shown) override { inPanel = shown; }
    void checkPanelOption(bool on) override { panelOptionChecked = on; }
    void showStatus(const StatusLook& look) override { panelLook = look; }
    bool inPanel = false;
    bool panelOptionChecked = false;
    StatusLook panelLook;
    void setUpSystemVolumePanel(WinVersionClass versionClass) override
    {
        volumePanel = versionClass;
    }
    void openPinPrompt() override { prompt.openPinPrompt(); }
    void closePinPrompt() override { prompt.closePinPrompt(); }
    void showWrongPin() override { prompt.showWrongPin(); }
    void showPinWait(int seconds) override { prompt.showPinWait(seconds); }
    void showPinChecking(bool checking) override { prompt.showPinChecking(checking); }
    // The prompt counts as focused exactly while it is shown, since FakePinPrompt answers from its
    // shown flag.
    bool pinPromptHasFocus() const override { return prompt.pinPromptHasFocus(); }

    int detectionGauge = 0;
    int durationGauge = 0;
    QStringList inputs;
    // Stays at -1 until showInputs is first called.
    int selectedInput = -1;
    std::map<Lamp, std::uint32_t> lamps;
    std::map<Tunable, QString> hints;
    QStringList drawn; // "ActionName tag", in the order drawn
    // Stays empty until applyControlStates is called, so tests can tell whether states were ever
    // applied.
    std::optional<ControlStates> states;
    std::optional<WinVersionClass> volumePanel;
    FakePinPrompt prompt;
    bool keyboardDetection = false; // the menu item's check mark

private:
    FakeTunables m_tunables;
};
