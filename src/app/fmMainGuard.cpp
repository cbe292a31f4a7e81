// The main window's protection: the options dialog and the PIN prompt the PIN gate drives.
#include "fmMain.h"

#include "alarm/PinGate.h"
#include "app/protection/fmPinPrompt.h"
#include "app/protection/fmProtection.h"
#include "shell/MainActions.h"

// Dereferences m_actions, so bind must have run first. The connection's context is the actions
// object, so it is dropped when that object is destroyed. Each time the item fires, the dialog
// gets the current protection object.
void TfrmMain::connectProtection()
{
    MainActions& actions = *m_actions;
    connect(m_ui.mnuProtection, &QAction::triggered, &actions,
            [this, &actions] { TfrmProtection::ShowProtection(actions.protection(), this); });
}

void TfrmMain::openPinPrompt()
{
    // The prompt is made once and kept. The QPointer turns null if the prompt is destroyed, and
    // then a new prompt is made. Connecting only at creation keeps submit and cancel from being
    // connected twice to one prompt.
    if (!m_pinPrompt) {
        m_pinPrompt = new TfrmPinPrompt(this);
        PinGate& gate = m_actions->pinGate();
        connect(m_pinPrompt, &TfrmPinPrompt::pinEntered, &gate, &PinGate::submit);
        connect(m_pinPrompt, &TfrmPinPrompt::cancelled, &gate, &PinGate::cancel);
    }
    // Shown, raised and activated in turn, so a prompt that is already open comes to the front and
    // takes the focus.
    m_pinPrompt->show();
    m_pinPrompt->raise();
    m_pinPrompt->activateWindow();
}

void TfrmMain::closePinPrompt()
{
    // Closing with no prompt open does nothing.
    if (m_pinPrompt)
        m_pinPrompt->accept();
}

void TfrmMain::showWrongPin()
{
    if (m_pinPrompt)
        m_pinPrompt->showWrongPin();
}

void TfrmMain::showPinWait(int seconds)
{
    if (m_pinPrompt)
        m_pinPrompt->showWait(seconds);
}

void TfrmMain::showPinChecking(bool checking)
{
    if (m_pinPrompt)
        m_pinPrompt->showChecking(checking);
}

bool TfrmMain::pinPromptHasFocus() const
{
    // True only when the prompt exists, is visible and is the active window.
    return m_pinPrompt && m_pinPrompt->isVisible() && m_pinPrompt->isActiveWindow();
}
