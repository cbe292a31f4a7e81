#pragma once

#include "alarm/AlarmStatus.h"

#include <QObject>

class QAction;
class QMenu;
class QSystemTrayIcon;

/// The icon on the desktop's panel (a StatusNotifierItem, or XEmbed where the panel has no
/// watcher): the alarm's state drawn on the program's picture, with a mark in a shape of its
/// own for each state so that a monochrome panel tells them apart too, its hint, and its menu.
/// A click on it brings the window.
class PanelIcon : public QObject
{
    Q_OBJECT
public:
    explicit PanelIcon(QObject* parent);
    ~PanelIcon() override;

    void show(bool shown);
    void showStatus(const StatusLook& look);
    /// The arm item's caption and whether it and "Report..." may be used now.
    void setArmed(bool armed);
    void setEnabled(bool arm, bool report);

    /// The picture for the look, as the panel gets it.
    static QPixmap picture(const StatusLook& look);

signals:
    void showWindowRequested();
    void armToggleRequested();
    void reportRequested();
    void exitRequested();

private:
    QSystemTrayIcon* m_icon;
    QMenu* m_menu;
    QAction* m_arm;
    QAction* m_report;
};
