/*
 * Draws and runs the program's panel icon. The constructor builds a menu whose items only re-emit
 * the class's signals, and keeps the arm and report items so that setArmed and setEnabled can
 * change them later. showStatus repaints the icon through picture, which lays the alarm phase's
 * mark and any fault triangle over the program's drawing. show only hides or reveals the icon and
 * leaves its picture and menu as they are.
 */
#include "PanelIcon.h"

#include <QMenu>
#include <QPainter>
#include <QSvgRenderer>
#include <QSystemTrayIcon>

namespace {
// Every shape below is placed as a fraction of this 64-pixel square, so changing Size scales the
// whole picture.
constexpr int Size = 64;
const QColor Mark(0xd0, 0x20, 0x20);
} // namespace

// The menu is made without a parent and is deleted by the destructor.
PanelIcon::PanelIcon(QObject* parent)
    : QObject(parent), m_icon(new QSystemTrayIcon(this)), m_menu(new QMenu()), m_arm(nullptr),
      m_report(nullptr)
{
    m_menu->setObjectName(QStringLiteral("popPanel"));
    QAction* showWindow = m_menu->addAction(QStringLiteral("Show Ostrel"));
    m_arm = m_menu->addAction(QStringLiteral("Arm"));
    m_report = m_menu->addAction(QStringLiteral("Report..."));
    m_menu->addSeparator();
    QAction* exit = m_menu->addAction(QStringLiteral("Exit"));
    connect(showWindow, &QAction::triggered, this, &PanelIcon::showWindowRequested);
    connect(m_arm, &QAction::triggered, this, &PanelIcon::armToggleRequested);
    connect(m_report, &QAction::triggered, this, &PanelIcon::reportRequested);
    connect(exit, &QAction::triggered, this, &PanelIcon::exitRequested);
    m_icon->setContextMenu(m_menu);
    connect(m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Only a plain activation brings the window. A context click opens the menu and is
                // not handled here, and any other activation reason is ignored.
                if (reason == QSystemTrayIcon::Trigger)
                    emit showWindowRequested();
            });
}

PanelIcon::~PanelIcon()
{
    // The menu has no parent: a panel's menu must not be a child of any window.
    delete m_menu;
}

void PanelIcon::show(bool shown)
{
    m_icon->setVisible(shown);
}

void PanelIcon::showStatus(const StatusLook& look)
{
    m_icon->setIcon(QIcon(picture(look)));
    m_icon->setToolTip(look.toolTip());
}

void PanelIcon::setArmed(bool armed)
{
    m_arm->setText(armed ? QStringLiteral("Stop Alarm") : QStringLiteral("Arm"));
}

void PanelIcon::setEnabled(bool arm, bool report)
{
    m_arm->setEnabled(arm);
    m_report->setEnabled(report);
}

QPixmap PanelIcon::picture(const StatusLook& look)
{
    QPixmap pixmap(Size, Size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QSvgRenderer(QStringLiteral(":/program/ostrel.svg")).render(&painter);
    // The state's mark in the lower right corner: none, a ring, a disc, a disc in a ring.
    const QRectF corner(Size * 0.55, Size * 0.55, Size * 0.4, Size * 0.4);
    // A 3.84-pixel pen draws the ring outlines and also outlines the fault triangle.
    painter.setPen(QPen(Mark, Size * 0.06));
    switch (look.phase) {
    case AlarmPhase::Disarmed:
        break;
    case AlarmPhase::Counting:
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(corner);
        break;
    case AlarmPhase::Armed:
        painter.setBrush(Mark);
        painter.drawEllipse(corner);
        break;
    case AlarmPhase::Sounding:
        painter.setBrush(Mark);
        // The disc is inset by 5.12 on every side, which leaves a 15.36-wide disc inside the
        // 25.6-wide ring.
        painter.drawEllipse(corner.adjusted(Size * 0.08, Size * 0.08, -Size * 0.08, -Size * 0.08));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(corner);
        break;
    }
    // A fault: a triangle in the upper left corner.
    if (!look.faults.isEmpty()) {
        painter.setBrush(Mark);
        // At Size 64 the points are (14.08, 1.92), (26.88, 25.6) and (1.28, 25.6), which keeps the
        // triangle clear of the corner box that starts at 35.2.
        const QPolygonF triangle{QPointF(Size * 0.22, Size * 0.03),
                                 QPointF(Size * 0.42, Size * 0.4),
                                 QPointF(Size * 0.02, Size * 0.4)};
        painter.drawPolygon(triangle);
    }
    return pixmap;
}
