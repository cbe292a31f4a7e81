/*
 * Builds the frame the program's small windows share: a white client area of fixed size, a
 * coloured title bar and a footer bar holding one button, plus key helpers for event filters. Both
 * bars and their contents take their geometry from the window's width and height when they are
 * made, so SetUpWhiteWindow has to run first, and the bars do not follow a later resize.
 * EscapeKeyIn sorts the Esc key into press and release, and CancelKeys builds on it by adding
 * Enter.
 */
#include "WindowBars.h"

#include "core/Colours.h"

#include <QDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {
// The frame is filled with its own palette colour rather than a style sheet, and it spans the
// window's width as it is at this moment.
QFrame* bar(QWidget* window, const char* name, int top, std::uint32_t bgr)
{
    auto* frame = new QFrame(window);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setGeometry(0, top, window->width(), WindowBarHeight);
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, QColor(Colours::toArgb(bgr)));
    frame->setPalette(palette);
    return frame;
}
} // namespace

void SetUpWhiteWindow(QWidget* window, int width, int height)
{
    window->setFixedSize(width, height);
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Qt::white);
    window->setPalette(palette);
}

EscapeKey EscapeKeyIn(QWidget* window, QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    // Events aimed at widgets in any other window come back as Other, so only this window's filter
    // acts on them.
    if (!widget || widget->window() != window ||
        (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return EscapeKey::Other;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Escape)
        return EscapeKey::Other;
    if (event->type() == QEvent::KeyPress)
        return EscapeKey::Pressed;
    // Holding Esc sends auto-repeat releases, which count as presses, so only the one real release
    // at the end answers the window.
    return key->isAutoRepeat() ? EscapeKey::Pressed : EscapeKey::Released;
}

bool CancelKeys(QDialog* dialog, QObject* watched, QEvent* event)
{
    switch (EscapeKeyIn(dialog, watched, event)) {
    case EscapeKey::Pressed:
        return true;
    case EscapeKey::Released:
        dialog->reject();
        return true;
    case EscapeKey::Other:
        break;
    }
    // Enter acts on its press alone, and its release returns false.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != dialog || event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    dialog->reject();
    return true;
}

void CentreOnScreen(QWidget* window)
{
    // availableGeometry leaves out the taskbar. For example, an available centre of (960, 520)
    // with a 342 × 416 window, whose rect centre is (170, 207), moves the window to (790, 313).
    window->move(window->screen()->availableGeometry().center() - window->rect().center());
}

QLabel* AddTitleBar(QWidget* window, const QString& caption, const char* captionName,
                    std::uint32_t bgr)
{
    QFrame* title = bar(window, "Panel1", 0, bgr);
    auto* label = new QLabel(caption, title);
    label->setObjectName(QString::fromLatin1(captionName));
    // The caption is inset 8 pixels at each side and fills the bar's full height.
    label->setGeometry(8, 0, window->width() - 16, WindowBarHeight);
    QFont font = label->font();
    font.setPixelSize(16);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent")
                             .arg(QColor(Colours::toArgb(Colours::TitleText)).name()));
    return label;
}

QPushButton* AddFooterButton(QWidget* window, const char* buttonName, const QString& caption,
                             std::uint32_t bgr)
{
    QFrame* footer = bar(window, "Panel2", window->height() - WindowBarHeight, bgr);
    auto* button = new QPushButton(caption, footer);
    button->setObjectName(QString::fromLatin1(buttonName));
    // For a 342-pixel-wide window the button spans x 279 to 337, leaving a 4-pixel margin at the
    // right, and y 2 to 23 inside the 25-pixel bar.
    button->setGeometry(window->width() - 59 - 4, 2, 59, 22);
    // With auto-default off, giving the button focus does not make it the dialog's default button
    // for Enter.
    button->setAutoDefault(false);
    return button;
}
