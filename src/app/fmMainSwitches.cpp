// The header's buttons: the four switches with their pictures and hints, and the report button.
#include "ImageList.h"
#include "PanelIcon.h"
#include "fmMain.h"

#include <QAction>
#include <QToolButton>

// The pictures live in this static library: its resources are registered by hand.
static void registerSwitchPictures()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, which is why it sits in a file-scope
    // function.
    Q_INIT_RESOURCE(switches);
}

namespace {
// Buttons are placed from the header's right edge: x = width − 277 + offset. For the 537-pixel
// header and the report's offset of 234, that gives 260 + 234 = 494.
constexpr int ButtonAreaWidth = 277;

/// A flat 42 x 42 button of the header that shows its action.
QToolButton* headerButton(QWidget* header, const QString& actionName, const char* buttonName,
                          const char* caption, int offset)
{
    // The action belongs to the header. The button shows it, and setEnabled on the action also
    // disables the button.
    auto* action = new QAction(QString::fromLatin1(caption), header);
    action->setObjectName(actionName);
    auto* button = new QToolButton(header);
    button->setObjectName(QString::fromLatin1(buttonName));
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setGeometry(header->width() - ButtonAreaWidth + offset, 2, 42, 42);
    button->setIconSize(QSize(40, 40));
    return button;
}
} // namespace

void TfrmMain::buildSwitchButtons(QWidget* header)
{
    registerSwitchPictures();
    // Only header rows get a button here. Their actions are stored with the Options-menu ones, so
    // applyControlStates and drawSwitch reach both through one map.
    for (const SwitchRow& row : SwitchRows()) {
        if (row.place != SwitchPlace::Header)
            continue;
        QToolButton* button = headerButton(header, QString::fromLatin1(row.actionName),
                                           row.buttonName, row.caption, row.offset);
        m_ui.switchButtons[row.which] = button;
        m_ui.switchActions[row.which] = button->defaultAction();
    }
    m_ui.btnReport =
        headerButton(header, QStringLiteral("ActViewReport"), "btnReport", "Report", 234);
    m_ui.ActViewReport = m_ui.btnReport->defaultAction();
    m_ui.ActViewReport->setToolTip(QStringLiteral("View Report"));
    // The report button has a single picture, at index 0.
    DrawButton(ImageList({":/switches/report.svg"}), m_ui.btnReport, 0);
}

void TfrmMain::drawSwitch(Switch s, int tag)
{
    // A tag of 1 means on; any other tag means off. The tooltip is the on or off word followed by
    // the row's ending.
    const SwitchRow& row = RowOf(s);
    m_ui.switchActions.at(s)->setToolTip(QString::fromLatin1(tag == 1 ? row.onWord : row.offWord) +
                                         QString::fromLatin1(row.ending));
    // The pictures are listed off then on. switchButtons.at throws for a switch that has no header
    // button.
    DrawButton(ImageList({row.offPicture, row.onPicture}), m_ui.switchButtons.at(s), tag);
    if (s == Switch::ActActivateToggle)
        m_panel->setArmed(tag == 1);
}
