// The main window: its creation, its events, and the wiring of its controls to the logic.
#include "fmMain.h"

#include "LinkClick.h"
#include "PanelIcon.h"
#include "core/Product.h"
#include "report/fmReport.h"
#include "settings/TunableSpinBox.h"
#include "shell/MainActions.h"
#include "sounds/SoundCheckList.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSlider>

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent), m_panel(new PanelIcon(this))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(Product::Name);
    buildLayout();
    buildMenus();
    // A fixed window with a close box alone: no minimise or maximise box, no resize handle (the
    // window manager is told the same minimum and maximum size).
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // The window sees every key before the focused control does.
    qApp->installEventFilter(this);
}

TfrmMain::~TfrmMain()
{
    qApp->removeEventFilter(this);
}

void TfrmMain::bind(MainActions& actions)
{
    m_actions = &actions;
    connectSwitches();
    connectTunables();
    connectSoundList();
    connectSpeakerTest();
    connectLinks();
    connectProtection();
    connectPanel();
    connect(m_ui.btnSysVolumeControl, &QPushButton::clicked, &actions,
            [&actions] { actions.openSoundSettings(SoundDevices::Playback); });
    connect(m_ui.btnSysRecordingControl, &QPushButton::clicked, &actions,
            [&actions] { actions.openSoundSettings(SoundDevices::Recording); });
    connect(m_ui.cmbRecSource, &QComboBox::activated, &actions,
            [&actions](int index) { actions.selectRecordingInput(index); });
}

void TfrmMain::connectSwitches()
{
    MainActions& actions = *m_actions;
    for (const auto& [s, action] : m_ui.switchActions)
        connect(action, &QAction::triggered, &actions, [&actions, s = s] { actions.toggle(s); });
    connect(m_ui.ActViewReport, &QAction::triggered, &actions, [this, &actions] {
        TfrmReport::ShowReport(actions.messages(), actions.reportFile(), this);
    });
    connect(this, &TfrmMain::keyReleased, &actions,
            [&actions](int key) { actions.keyReleased(key); });
}

void TfrmMain::connectPanel()
{
    MainActions& actions = *m_actions;
    connect(m_ui.ActTrayToggle, &QAction::triggered, &actions,
            [&actions] { actions.togglePanel(); });
    connect(m_panel, &PanelIcon::showWindowRequested, this, &TfrmMain::restoreApp);
    connect(m_panel, &PanelIcon::armToggleRequested, &actions,
            [&actions] { actions.toggle(Switch::ActActivateToggle); });
    connect(m_panel, &PanelIcon::reportRequested, m_ui.ActViewReport, &QAction::trigger);
    connect(m_panel, &PanelIcon::exitRequested, this, &QWidget::close);
}

void TfrmMain::showInPanel(bool shown)
{
    m_panel->show(shown);
}

void TfrmMain::checkPanelOption(bool on)
{
    m_ui.ActTrayToggle->setChecked(on);
}

void TfrmMain::showStatus(const StatusLook& look)
{
    m_panel->showStatus(look);
}

void TfrmMain::connectTunables()
{
    MainActions& actions = *m_actions;
    // trkTrackChange: store the position and show it as the slider's hint.
    for (const auto& [id, slider] : m_ui.sliders) {
        connect(slider, &QSlider::valueChanged, &actions,
                [&actions, id = id, slider = slider](int position) {
                    actions.tunableChanged(id, position);
                    slider->setToolTip(QString::number(position));
                });
    }
    // spnSpinChange: store the value; the hint stays as it is.
    for (const auto& [id, spin] : m_ui.spinBoxes)
        connect(spin, &TunableSpinBox::valueChanged, &actions,
                [&actions, id = id](int value) { actions.tunableChanged(id, value); });
    connect(m_ui.mnuResetSettingToDefault, &QAction::triggered, &actions,
            [&actions] { actions.resetSettings(); });
}

void TfrmMain::connectSoundList()
{
    MainActions& actions = *m_actions;
    SoundCheckList* list = m_ui.chklbSounds;
    list->bind(actions.sounds());
    connect(m_ui.ActAddSound, &QAction::triggered, &actions, [&actions] { actions.addSound(); });
    connect(m_ui.ActRemoveSound, &QAction::triggered, &actions,
            [&actions] { actions.removeSound(); });
    for (const auto& [action, mode] :
         {std::pair{m_ui.ActChkLbAlarmSndChecktAll, CheckMode::CheckAll},
          std::pair{m_ui.ActChkLbAlarmSndCheckInverse, CheckMode::CheckInverse},
          std::pair{m_ui.ActChkLbAlarmSndUnCheckAll, CheckMode::UncheckAll}})
        connect(action, &QAction::triggered, &actions,
                [&actions, mode = mode] { actions.checkSounds(mode); });

    const auto recreate = [&actions] { actions.soundsChecked(); };
    connect(list, &SoundCheckList::userChanged, &actions, recreate);
    connect(list, &SoundCheckList::characterTyped, &actions, recreate);
    connect(list, &SoundCheckList::keyUp, this, [this](int key) {
        QAction* keyAction = key == Qt::Key_Delete   ? m_ui.ActRemoveSound
                             : key == Qt::Key_Insert ? m_ui.ActAddSound
                                                     : nullptr;
        if (keyAction && keyAction->isEnabled())
            keyAction->trigger();
    });
    // Imports ask questions: they run once the drop itself has finished.
    connect(
        list, &SoundCheckList::filesDropped, &actions,
        [&actions](const QStringList& paths) { actions.dropSounds(paths); }, Qt::QueuedConnection);
}

void TfrmMain::connectSpeakerTest()
{
    MainActions& actions = *m_actions;
    for (const auto& [button, pan] :
         {std::pair{m_ui.btnFrontLeft, PanLeft}, std::pair{m_ui.btnFrontCenter, PanCentre},
          std::pair{m_ui.btnFrontRight, PanRight}})
        connect(button, &QPushButton::clicked, &actions,
                [&actions, pan = pan] { actions.testPlay(pan); });
    connect(m_ui.btnTestStop, &QPushButton::clicked, &actions,
            [&actions] { actions.stopTestPlay(); });
}

void TfrmMain::restoreApp()
{
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    // The header picture is a link to the product page.
    if (watched == m_ui.Image1 && m_actions && IsLinkClick(m_ui.Image1, event))
        m_actions->openLink(WebLink::ProductPage);
    // A key event travels from the focused control up its parents: take it at its first stop.
    QWidget* firstStop = QApplication::focusWidget() ? QApplication::focusWidget() : this;
    if (event->type() == QEvent::KeyRelease && watched == firstStop &&
        firstStop->window() == this) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat())
            emit keyReleased(key->key());
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::centreOnScreen()
{
    ensurePolished();
    adjustSize();
    move(screen()->availableGeometry().center() - rect().center());
}

void TfrmMain::showEvent(QShowEvent* event)
{
    // The first showing starts the detectors, whether or not the window manager gives the new
    // window the focus: a window manager that prevents focus stealing never would.
    if (m_actions)
        m_actions->windowShown();
    QMainWindow::showEvent(event);
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    // Armed with a PIN, the window closes only after the PIN; otherwise closing is never refused.
    if (m_actions && m_actions->closeNeedsPin()) {
        event->ignore();
        m_actions->askPinToClose([this] { close(); });
        return;
    }
    if (m_actions)
        m_actions->windowClosed();
    event->accept();
}
