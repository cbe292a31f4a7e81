#pragma once

#include "MainWidgets.h"
#include "shell/MainView.h"

#include <QMainWindow>
#include <QPointer>

class MainActions;
class PanelIcon;
class TfrmPinPrompt;

/// The main window: its widgets, shown as its logic says, and the user's actions handed to the
/// logic's objects. It decides nothing itself.
class TfrmMain : public QMainWindow, public MainView
{
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    /// Wires the widgets to the logic's actions, before the logic's part of the creation.
    void bind(MainActions& actions);

    /// A second start of the program asks the running one to come back into view.
    void restoreApp();
    /// Places the window in the middle of its screen; a Wayland compositor places it itself.
    void centreOnScreen();

    int value(Tunable id) const override;
    void setValue(Tunable id, int value) override;
    void setHint(Tunable id, const QString& hint) override;
    void setDetectionGauge(int value) override;
    void setDurationGauge(int value) override;
    void showInputs(const QStringList& names, int selected) override;
    std::uint32_t lampColour(Lamp lamp) const override;
    void setLampColour(Lamp lamp, std::uint32_t bgr) override;
    void drawSwitch(Switch s, int tag) override;
    void checkMenuSwitch(Switch s, bool on) override;
    void applyControlStates(const ControlStates& states) override;
    void setUpSystemVolumePanel(WinVersionClass versionClass) override;
    void openPinPrompt() override;
    bool pinPromptHasFocus() const override;
    void closePinPrompt() override;
    void showWrongPin() override;
    void showPinWait(int seconds) override;
    void showPinChecking(bool checking) override;
    void showInPanel(bool shown) override;
    void checkPanelOption(bool on) override;
    void showStatus(const StatusLook& look) override;

signals:
    /// Every key released anywhere in the window, before the focused control sees it.
    void keyReleased(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildLayout();
    void buildHeader(QWidget* client);
    void buildSwitchButtons(QWidget* header);
    void buildLeftColumn(QWidget* client);
    void buildRightColumn(QWidget* client);
    void buildSoundCommands(QWidget* title);
    void buildFooter(QWidget* client);
    void buildMenus();
    void addTunable(QWidget* panel, Tunable id, int top);

    void connectSwitches();
    void connectTunables();
    void connectSoundList();
    void connectSpeakerTest();
    void connectLinks();
    void connectProtection();
    void connectPanel();

    MainWidgets m_ui;
    QPointer<MainActions> m_actions; // gone first when the program ends
    QPointer<TfrmPinPrompt> m_pinPrompt;
    PanelIcon* m_panel;
};
