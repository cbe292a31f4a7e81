// The main menu: "Options", "Help" and "More".
#include "fmMain.h"

#include "detect/ScreenLockArming.h"
#include "fmAbout.h"
#include "shell/MainActions.h"

#include <QMenuBar>
#include <tuple>

namespace {
QAction* item(QMenu* menu, const char* name, const QString& caption, bool isDefault = false)
{
    // The object name is what code elsewhere can find the item by.
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    // A default item is marked only by a bold font.
    if (isDefault) {
        QFont font = action->font();
        font.setBold(true);
        action->setFont(font);
    }
    return action;
}
} // namespace

void TfrmMain::buildMenus()
{
    QMenu* options = menuBar()->addMenu(QStringLiteral("Options"));
    options->setObjectName(QStringLiteral("mnuOptions"));
    m_ui.mnuResetSettingToDefault = item(options, "mnuResetSettingToDefault",
                                         QStringLiteral("Reset Settings to Default"), true);
    // Only Options-menu switch rows are added here. Header switches fill the same switchActions
    // map in buildSwitchButtons.
    for (const SwitchRow& row : SwitchRows()) {
        if (row.place != SwitchPlace::OptionsMenu)
            continue;
        QAction* action = item(options, row.actionName, QString::fromLatin1(row.caption));
        action->setCheckable(true);
        m_ui.switchActions[row.which] = action;
    }
    // at() throws std::out_of_range unless the rows above placed ActLockArmToggle in the Options
    // menu.
    m_ui.switchActions.at(Switch::ActLockArmToggle)->setToolTip(ScreenLockArming::hint());
    // Without this, the menu would not show the actions' tooltips.
    options->setToolTipsVisible(true);
    m_ui.ActTrayToggle = item(options, "ActTrayToggle", QStringLiteral("Show in the Panel"));
    m_ui.ActTrayToggle->setCheckable(true);
    m_ui.mnuProtection = item(options, "mnuProtection", QStringLiteral("Protection..."));
    options->addSeparator();
    m_ui.Exit2 = item(options, "Exit2", QStringLiteral("Exit"));
    connect(m_ui.Exit2, &QAction::triggered, this, &QWidget::close);

    QMenu* help = menuBar()->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    // Each pair ties a menu item to the link connectLinks opens for it. The order here matters
    // only for the menu.
    m_ui.links = {
        {item(help, "Programhelp1", QStringLiteral("Program Help")), WebLink::ProgramHelp},
        {item(help, "FAQ1", QStringLiteral("FAQ")), WebLink::Faq},
    };
    help->addSeparator();
    // The program compares no versions: checking for an update is a look at the product page.
    m_ui.links.push_back(
        {item(help, "Homepage1", QStringLiteral("Home Page")), WebLink::ProductPage});
    // Home Page and Check for Update both open WebLink::ProductPage.
    m_ui.links.push_back(
        {item(help, "Checkforupdate1", QStringLiteral("Check for Update")), WebLink::ProductPage});
    help->addSeparator();
    m_ui.About2 = item(help, "About2", QStringLiteral("About..."));

    QMenu* more = menuBar()->addMenu(QStringLiteral("More"));
    more->setObjectName(QStringLiteral("mnuMore"));
    // Each tuple gives the object name, caption, link and bold flag. Only the first More item is
    // bold.
    for (const auto& [name, caption, link, isDefault] :
         {std::tuple{"mniGetMoreProducts", "Get More Quillmere Products", WebLink::ProductList,
                     true},
          std::tuple{"mniRegisterToNewsletter", "Register to the Newsletter", WebLink::Newsletter,
                     false},
          std::tuple{"mniSellQuillmereProducts", "Sell Quillmere Products and Earn Money",
                     WebLink::Affiliate, false},
          std::tuple{"mniTellaFriendSendEmail", "Tell a Friend (Send e-mail)", WebLink::TellAFriend,
                     false}})
        m_ui.links.push_back({item(more, name, QString::fromLatin1(caption), isDefault), link});
}

// Must run after buildMenus has filled m_ui.links and after bind has set m_actions.
void TfrmMain::connectLinks()
{
    MainActions& actions = *m_actions;
    // The link is copied into each lambda. Each connection's context is the actions object, so it
    // ends when that object is destroyed.
    for (const auto& [action, link] : m_ui.links)
        connect(action, &QAction::triggered, &actions,
                [&actions, link = link] { actions.openLink(link); });
    connect(m_ui.About2, &QAction::triggered, &actions,
            [this, &actions] { TfrmAbout::ShowAbout(actions.urls(), this); });
}
