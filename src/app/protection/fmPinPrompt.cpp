/*
 * Shows the disarm PIN prompt, which never checks the PIN itself. OK emits pinEntered with the
 * typed text and leaves the prompt open, and its owner answers through showChecking, showWrongPin
 * and showWait. Cancel, Esc and the close box all end in reject(), and done() turns that into the
 * cancelled signal.
 */
#include "fmPinPrompt.h"

#include "core/Product.h"
#include "guard/Pin.h"
#include "report/WindowBars.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmPinPrompt::TfrmPinPrompt(QWidget* parent)
    : QDialog(parent), m_pin(new QLineEdit(this)), m_status(new QLabel(this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    // WindowModal blocks input to the parent window only, while the event loop keeps running.
    setWindowModality(Qt::WindowModal);
    setWindowTitle(Product::Name + QStringLiteral(" - PIN"));
    m_pin->setObjectName(QStringLiteral("edtPin"));
    m_pin->setEchoMode(QLineEdit::Password);
    m_pin->setMaxLength(Pin::MaxLength);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Enter the PIN to disarm:"), this));
    layout->addWidget(m_pin);
    layout->addWidget(m_status);
    layout->addWidget(m_buttons);
    // OK does not accept the dialog. It only hands over the text, and the owner decides whether
    // the prompt closes.
    connect(m_buttons, &QDialogButtonBox::accepted, this,
            [this] { emit pinEntered(m_pin->text()); });
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The filter is installed application-wide, so Esc is seen whichever widget has the focus.
    qApp->installEventFilter(this);
}

void TfrmPinPrompt::showWrongPin()
{
    m_pin->clear();
    m_status->setText(QStringLiteral("Wrong PIN."));
}

void TfrmPinPrompt::showWait(int seconds)
{
    // For example, showWait(30) disables the field and OK and shows "Wrong PIN. Wait 30 s.".
    // showWait(0) enables them again and clears the message.
    acceptInput(seconds == 0);
    m_status->setText(seconds == 0 ? QString()
                                   : QStringLiteral("Wrong PIN. Wait %1 s.").arg(seconds));
}

void TfrmPinPrompt::showChecking(bool checking)
{
    acceptInput(!checking);
    m_status->setText(checking ? QStringLiteral("Checking the PIN...") : QString());
}

void TfrmPinPrompt::acceptInput(bool accepting)
{
    m_pin->setEnabled(accepting);
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(accepting);
    // The focus returns to the field so that the next PIN can be typed at once.
    if (accepting)
        m_pin->setFocus();
}

bool TfrmPinPrompt::eventFilter(QObject* watched, QEvent* event)
{
    // Esc cancels when it is released, like every Esc of the program.
    switch (EscapeKeyIn(this, watched, event)) {
    case EscapeKey::Pressed:
        // Swallowing the press keeps QDialog's own Esc handling from closing the prompt before the
        // release.
        return true;
    case EscapeKey::Released:
        reject();
        return true;
    case EscapeKey::Other:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmPinPrompt::done(int result)
{
    // Only the gate closes the prompt after a right PIN; every other way out is a Cancel.
    if (result == QDialog::Rejected)
        emit cancelled();
    QDialog::done(result);
}
