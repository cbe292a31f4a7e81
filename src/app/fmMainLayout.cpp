// The main window's widgets: fixed positions and colours on a 537 x 594 client area.
#include "LedLamp.h"
#include "core/Colours.h"
#include "core/Product.h"
#include "fmMain.h"
#include "settings/TunableSpinBox.h"
#include "sounds/SoundCheckList.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

namespace {
// Every panel is built on this fixed client size; buildLayout pins the client widget to it.
constexpr int ClientWidth = 537;
constexpr int ClientHeight = 594;
// Each caption label fills the row from x 8 to 2 pixels before ControlLeft, and the slider or spin
// box starts at ControlLeft.
constexpr int ControlLeft = 124;
constexpr int ControlWidth = 112;
// Lamps sit 7 pixels right of the control column: 124 + 112 + 7 = 243, inside the 260-pixel-wide
// panels.
constexpr int LampLeft = 243;

QFrame* panel(QWidget* parent, const char* name, QRect geometry, std::uint32_t colour)
{
    // The background is painted only because auto-fill is on. The colour goes through
    // Colours::toArgb before it becomes the palette's Window colour.
    auto* frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setGeometry(geometry);
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, QColor(Colours::toArgb(colour)));
    frame->setPalette(palette);
    return frame;
}

QLabel* label(QWidget* parent, const QString& text, QRect geometry,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    // By default the text is left-aligned and vertically centred in its rectangle.
    auto* l = new QLabel(text, parent);
    l->setGeometry(geometry);
    l->setAlignment(alignment);
    return l;
}

LedLamp* lamp(QWidget* parent, const char* name, int top)
{
    // Only the position is set; the lamp keeps its own size.
    auto* led = new LedLamp(parent);
    led->setObjectName(QString::fromLatin1(name));
    led->move(LampLeft, top);
    return led;
}

QProgressBar* gauge(QWidget* parent, const char* name, int top)
{
    // The bar is inset 4 pixels on each side of the control column (x 128, width 104) and is 5
    // pixels tall. With a range of 0 to 100, QProgressBar leaves its value unchanged when asked
    // for one outside that range.
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setGeometry(ControlLeft + 4, top, ControlWidth - 8, 5);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    // A red bar on the panel's colour, whatever the style would draw.
    bar->setStyleSheet(QStringLiteral("QProgressBar { border: none; background: %1; }"
                                      " QProgressBar::chunk { background: %2; }")
                           .arg(QColor(Colours::toArgb(Colours::PanelDark)).name(),
                                QColor(Colours::toArgb(Colours::LampDetection)).name()));
    return bar;
}

/// A plain white plus or minus sign for the small buttons of the sound list's title bar.
QIcon signIcon(bool plus)
{
    // A 16 x 16 transparent picture with a 2-pixel white stroke from x 3 to 13 at y 8. A plus adds
    // the vertical stroke from y 3 to 13.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(Qt::white, 2));
    painter.drawLine(3, 8, 13, 8);
    if (plus)
        painter.drawLine(8, 3, 8, 13);
    return QIcon(pixmap);
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, QRect geometry)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(geometry);
    return b;
}
} // namespace

void TfrmMain::buildLayout()
{
    // The 11-pixel font set on the client is inherited by every widget built under it, unless a
    // widget sets its own.
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(ClientWidth, ClientHeight);
    client->setAutoFillBackground(true);
    QPalette palette = client->palette();
    palette.setColor(QPalette::Window, Qt::white);
    client->setPalette(palette);
    QFont font = client->font();
    font.setPixelSize(11);
    client->setFont(font);
    setCentralWidget(client);

    // The header goes first. Its switch buttons are placed from the header's width, and panel has
    // already set that width.
    buildHeader(client);
    buildLeftColumn(client);
    buildRightColumn(client);
    buildFooter(client);
}

void TfrmMain::addTunable(QWidget* parent, Tunable id, int top)
{
    // The caption label is 34 pixels tall, so a two-line caption still fits beside a slider.
    const TunableDefinition& d = definitionOf(id);
    label(parent, d.caption, QRect(8, top + 2, ControlLeft - 10, 34));
    if (d.isSlider) {
        auto* slider = new QSlider(Qt::Horizontal, parent);
        slider->setRange(d.minimum, d.maximum);
        slider->setValue(d.defaultValue);
        slider->setSingleStep(1);
        slider->setPageStep(d.pageStep);
        slider->setTickPosition(QSlider::TicksBelow);
        slider->setTickInterval(d.tickInterval);
        slider->setGeometry(ControlLeft, top + 2, ControlWidth, 22);
        slider->setObjectName(d.name);
        // Registering the control under its id is how value, setValue, setHint and
        // applyControlStates find it later.
        m_ui.sliders[id] = slider;
        // The end labels are a third of the slider's width: 112 / 3 = 37. Three labels sit at 0,
        // 37 and 74, aligned left, centre and right. Two labels sit at 0 and 74, so the right one
        // ends near the slider's right end.
        const int labelWidth = ControlWidth / 3;
        const QList<Qt::Alignment> alignments =
            d.endLabels.size() == 3
                ? QList<Qt::Alignment>{Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight}
                : QList<Qt::Alignment>{Qt::AlignLeft, Qt::AlignRight};
        const QList<int> lefts = d.endLabels.size() == 3 ? QList<int>{0, labelWidth, 2 * labelWidth}
                                                         : QList<int>{0, 2 * labelWidth};
        for (qsizetype i = 0; i < d.endLabels.size(); ++i)
            label(parent, d.endLabels[i], QRect(ControlLeft + lefts[i], top + 24, labelWidth, 13),
                  alignments[i]);
    } else {
        auto* spin = new TunableSpinBox(d.minimum, d.maximum, d.defaultValue, parent);
        // At top + 9, the 22-pixel box sits near the middle of a 41-pixel single-row panel (9 to
        // 31).
        spin->setGeometry(ControlLeft, top + 9, 64, 22);
        spin->setObjectName(d.name);
        m_ui.spinBoxes[id] = spin;
    }
}

void TfrmMain::buildHeader(QWidget* client)
{
    QFrame* header = panel(client, "pnlHeader", QRect(0, 0, ClientWidth, 46), Colours::LampOff);
    // The product name is drawn as large white bold text on a label kept under the name Image1.
    auto* picture = label(header, Product::Name, QRect(0, 0, 257, 46), Qt::AlignCenter);
    picture->setObjectName(QStringLiteral("Image1"));
    m_ui.Image1 = picture;
    picture->setCursor(Qt::PointingHandCursor);
    QFont font = picture->font();
    font.setPixelSize(26);
    font.setBold(true);
    picture->setFont(font);
    picture->setStyleSheet(QStringLiteral("color: white"));

    buildSwitchButtons(header);

    // The label's text and the buttons' positions are set later by setUpSystemVolumePanel,
    // according to the version class.
    QFrame* volume = panel(client, "pnlSystemVolume", QRect(5, 53, 527, 58), Colours::PanelDark);
    m_ui.lblSystemVolume = label(volume, QString(), QRect(9, 3, 328, 52), Qt::AlignCenter);
    m_ui.lblSystemVolume->setObjectName(QStringLiteral("lblSystemVolume"));
    m_ui.btnSysVolumeControl =
        button(volume, "btnSysVolumeControl", QStringLiteral("System Volume Control"),
               QRect(351, 6, 167, 22));
    m_ui.btnSysRecordingControl =
        button(volume, "btnSysRecordingControl", QStringLiteral("System Recording Control"),
               QRect(351, 31, 167, 22));
}

void TfrmMain::buildLeftColumn(QWidget* client)
{
    // Panels are stacked 7 pixels apart: 118 + 89 + 7 = 214, then 214 + 41 + 7 = 262, and so on.
    // The second row of a double panel starts 44 pixels below the first.
    QFrame* mic = panel(client, "pnlMicrophone", QRect(5, 118, 260, 89), Colours::PanelLight);
    addTunable(mic, Tunable::trkMicTriggerVolume, 0);
    // Each gauge lies just under its slider's end labels: at 38 for the first row, and at 82 (44
    // lower) for the second.
    m_ui.ggDetection = gauge(mic, "ggDetection", 38);
    addTunable(mic, Tunable::trkMicTriggerDuration, 44);
    m_ui.ggDuration = gauge(mic, "ggDuration", 82);
    m_ui.lamps[Lamp::shpLedMicDetection] = lamp(mic, "shpLedMicDetection", 39);

    QFrame* mouse = panel(client, "pnlMouse", QRect(5, 214, 260, 41), Colours::PanelDark);
    addTunable(mouse, Tunable::trkMouseSensivity, 0);
    m_ui.lamps[Lamp::shpLedMouDetection] = lamp(mouse, "shpLedMouDetection", 15);

    QFrame* trigger = panel(client, "pnlTriggerDelay", QRect(5, 262, 260, 41), Colours::PanelDark);
    addTunable(trigger, Tunable::spnTriggerDelay, 0);
    m_ui.lamps[Lamp::shpLedTriggerDelay] = lamp(trigger, "shpLedTriggerDelay", 15);

    QFrame* activation =
        panel(client, "pnlActivationDelay", QRect(5, 310, 260, 41), Colours::PanelDark);
    addTunable(activation, Tunable::spnActivationDelay, 0);
    m_ui.lamps[Lamp::shpLedActivationDelay] = lamp(activation, "shpLedActivationDelay", 15);

    QFrame* simulation = panel(client, "pnlSimulation", QRect(5, 358, 260, 89), Colours::PanelDark);
    addTunable(simulation, Tunable::spnSimulateEvery, 0);
    addTunable(simulation, Tunable::spnSimulateRandom, 44);
    m_ui.lamps[Lamp::shpLedSimulation] = lamp(simulation, "shpLedSimulation", 39);

    QFrame* speakers =
        panel(client, "pnlSpeakersTest", QRect(5, 454, 260, 108), Colours::PanelDark);
    // The three speaker buttons are 50 wide with 15-pixel gaps (40, 105, 170), so the centre
    // button is centred in the 260-pixel panel.
    label(speakers, QStringLiteral("Speakers Test"), QRect(8, 6, 244, 16), Qt::AlignCenter);
    m_ui.btnFrontLeft =
        button(speakers, "btnFrontLeft", QStringLiteral("L"), QRect(40, 32, 50, 30));
    m_ui.btnFrontLeft->setToolTip(QStringLiteral("Left Speaker"));
    m_ui.btnFrontCenter =
        button(speakers, "btnFrontCenter", QStringLiteral("C"), QRect(105, 32, 50, 30));
    m_ui.btnFrontCenter->setToolTip(QStringLiteral("Center/Both Speakers"));
    m_ui.btnFrontRight =
        button(speakers, "btnFrontRight", QStringLiteral("R"), QRect(170, 32, 50, 30));
    m_ui.btnFrontRight->setToolTip(QStringLiteral("Right Speaker"));
    m_ui.btnTestStop =
        button(speakers, "btnTestStop", QStringLiteral("Stop"), QRect(90, 72, 80, 26));

    // The recording input and its level belong to the audio set-up; the user never sees them.
    m_ui.cmbRecSource = new QComboBox(client);
    m_ui.cmbRecSource->setObjectName(QStringLiteral("cmbRecSource"));
    m_ui.cmbRecSource->hide();
    // Covers the microphone panel's rectangle but stays hidden. Its slider is still registered in
    // m_ui.sliders, so value, setValue and applyControlStates reach it like any other.
    QFrame* sensitivity =
        panel(client, "pnlMicSensivity", QRect(5, 118, 260, 41), Colours::PanelLight);
    addTunable(sensitivity, Tunable::trkMicSensivity, 0);
    sensitivity->hide();
}

void TfrmMain::buildRightColumn(QWidget* client)
{
    // The right column starts at 5 + 260 + 7 = 272, with the same 7-pixel gaps as the left column.
    QFrame* volume = panel(client, "pnlAlarmVolume", QRect(272, 118, 260, 41), Colours::PanelLight);
    addTunable(volume, Tunable::trkAlarmVolume, 0);

    QFrame* alteration =
        panel(client, "pnlAlteration", QRect(272, 166, 260, 89), Colours::PanelDark);
    addTunable(alteration, Tunable::trkGlobalAlteration, 0);
    addTunable(alteration, Tunable::trkRandomAlteration, 44);

    QFrame* duration = panel(client, "pnlDuration", QRect(272, 262, 260, 89), Colours::PanelDark);
    addTunable(duration, Tunable::trkPersistence, 0);
    addTunable(duration, Tunable::trkPersistenceRandom, 44);

    QFrame* title = panel(client, "pnlSoundsTitle", QRect(272, 358, 260, 26), Colours::LampOff);
    QLabel* caption = label(title, QStringLiteral("Alarm Sounds"), QRect(8, 0, 190, 26));
    QFont font = caption->font();
    font.setPixelSize(16);
    caption->setFont(font);
    caption->setStyleSheet(
        QStringLiteral("color: %1").arg(QColor(Colours::toArgb(Colours::TitleText)).name()));

    // The list runs from 383 to 563, just above the footer at 569.
    m_ui.chklbSounds = new SoundCheckList(client);
    m_ui.chklbSounds->setObjectName(QStringLiteral("chklbSounds"));
    m_ui.chklbSounds->setGeometry(272, 383, 260, 180);
    // Must come after the list is created, because the pop-up menu is attached to
    // m_ui.chklbSounds.
    buildSoundCommands(title);
}

void TfrmMain::buildSoundCommands(QWidget* title)
{
    // The actions' captions are the pop-up menu's items; the buttons show only a sign.
    struct ListButton
    {
        // A pointer to a MainWidgets member lets one loop store each new action in its own field
        // of m_ui.
        QAction* MainWidgets::*action;
        const char* name;
        const char* button;
        const char* text;
        bool plus;
        int left;
    };
    for (const ListButton& b : {ListButton{&MainWidgets::ActAddSound, "ActAddSound", "btnAddSound",
                                           "Add Sound", true, 207},
                                ListButton{&MainWidgets::ActRemoveSound, "ActRemoveSound",
                                           "btnRemoveSound", "Remove Sound", false, 233}}) {
        // The action is parented to the window. Because the tool button uses it as its default
        // action, applyControlStates enables or disables the button through the action.
        auto* action = new QAction(signIcon(b.plus), QString::fromLatin1(b.text), this);
        action->setObjectName(QString::fromLatin1(b.name));
        action->setIconVisibleInMenu(false);
        m_ui.*b.action = action;
        auto* toolButton = new QToolButton(title);
        toolButton->setObjectName(QString::fromLatin1(b.button));
        toolButton->setDefaultAction(action);
        toolButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
        // The two 25-pixel buttons sit at 207 and 233 in the title bar.
        toolButton->setAutoRaise(true);
        toolButton->setGeometry(b.left, 0, 25, 25);
    }

    QMenu* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("popAlarmSounds"));
    menu->addAction(m_ui.ActAddSound);
    // The default action is drawn emphasised in the menu.
    menu->setDefaultAction(m_ui.ActAddSound);
    menu->addAction(m_ui.ActRemoveSound);
    menu->addSeparator();
    struct CheckCommand
    {
        QAction* MainWidgets::*action;
        const char* name;
        const char* caption;
        const char* hint;
    };
    // The check commands exist only in the menu, with a tooltip each.
    for (const CheckCommand& c :
         {CheckCommand{&MainWidgets::ActChkLbAlarmSndChecktAll, "ActChkLbAlarmSndChecktAll",
                       "Check All", "Check all"},
          CheckCommand{&MainWidgets::ActChkLbAlarmSndCheckInverse, "ActChkLbAlarmSndCheckInverse",
                       "Check Inverse", "Check inverse"},
          CheckCommand{&MainWidgets::ActChkLbAlarmSndUnCheckAll, "ActChkLbAlarmSndUnCheckAll",
                       "Uncheck All", "Uncheck all"}}) {
        auto* action = new QAction(QString::fromLatin1(c.caption), this);
        action->setObjectName(QString::fromLatin1(c.name));
        action->setToolTip(QString::fromLatin1(c.hint));
        m_ui.*c.action = action;
        menu->addAction(action);
    }
    m_ui.popAlarmSounds = menu;
    SoundCheckList* list = m_ui.chklbSounds;
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The requested position is in the viewport's coordinates, so it is mapped to the screen
    // through the viewport, not the list.
    connect(list, &QWidget::customContextMenuRequested, menu,
            [list, menu](QPoint at) { menu->popup(list->viewport()->mapToGlobal(at)); });
}

void TfrmMain::buildFooter(QWidget* client)
{
    QFrame* footer = panel(client, "pnlFooter", QRect(0, 569, ClientWidth, 25), Colours::LampOff);
    // Right-aligned with a 6-pixel margin: 537 − 59 − 6 = 472.
    m_ui.btnExit =
        button(footer, "btnExit", QStringLiteral("Exit"), QRect(ClientWidth - 59 - 6, 2, 59, 22));
    // Closing this way goes through closeEvent, the same as the menu's Exit item.
    connect(m_ui.btnExit, &QPushButton::clicked, this, &QWidget::close);
}

void TfrmMain::setUpSystemVolumePanel(WinVersionClass versionClass)
{
    // Each branch sets both the text and both buttons. A later call with the other class therefore
    // fully undoes an earlier one.
    if (versionClass == WinVersionClass::Newer) {
        m_ui.lblSystemVolume->setText(
            QStringLiteral("If your system allows microphone boosting,\r\n"
                           "you can achieve better alarm sensitivity."));
        // With the recording button hidden, the single button moves to y 18, roughly midway
        // between the two button rows (6 and 31).
        m_ui.btnSysVolumeControl->move(351, 18);
        m_ui.btnSysRecordingControl->hide();
        return;
    }
    // The doubled and tripled blanks are the text's own.
    m_ui.lblSystemVolume->setText(QStringLiteral(
        "Set the microphone as  Recording device by selecting microphone\r\n"
        "in Recording control.  If your system allows  microphone advanced\r\n"
        "settings,   you  can  boost  it  to  achieve   better  alarm   sensitivity.\r\n"
        "Reduce feedback by muting the microphone in the Volume Control."));
    m_ui.btnSysVolumeControl->move(351, 6);
    m_ui.btnSysRecordingControl->show();
}
