/*
 * Shows the modal protection options. It snapshots the guard settings once and fills the PIN
 * fields, the speaker options and the nested alert box from that snapshot. On OK it gathers every
 * field into one ProtectionChange and lets ProtectionControl judge it. Only a Saved verdict closes
 * the dialog; any other verdict is shown in the status label and the entries are kept.
 */
#include "fmProtection.h"

#include "AlertOptionsBox.h"
#include "core/Product.h"
#include "guard/Pin.h"
#include "shell/ProtectionControl.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

int TfrmProtection::ShowProtection(ProtectionControl& protection, QWidget* parent)
{
    TfrmProtection dialog(protection, parent);
    // exec() runs a nested event loop. It returns Accepted only when accept() reached
    // QDialog::accept after a Saved verdict.
    return dialog.exec();
}

TfrmProtection::TfrmProtection(ProtectionControl& protection, QWidget* parent)
    : QDialog(parent), m_protection(protection), m_settings(protection.current()),
      m_currentPin(pinField("edtCurrentPin")), m_newPin(pinField("edtNewPin")),
      m_repeatedPin(pinField("edtRepeatedPin")),
      m_removePin(new QCheckBox(QStringLiteral("Remove the PIN"), this)),
      m_keepSpeakersOn(
          new QCheckBox(QStringLiteral("Keep the speakers on while the alarm sounds"), this)),
      m_speakerVolume(new QSpinBox(this)),
      m_alerts(new AlertOptionsBox(m_settings.alerts, protection, this)), m_status(new QLabel(this))
{
    setWindowTitle(Product::Name + QStringLiteral(" - Protection"));
    // An empty hash means no PIN is set. The current PIN and Remove are then disabled, since there
    // is nothing to verify or remove.
    const bool pinSet = !m_settings.pinHash.isEmpty();
    m_currentPin->setEnabled(pinSet);
    m_removePin->setEnabled(pinSet);
    m_removePin->setObjectName(QStringLiteral("chkRemovePin"));
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_keepSpeakersOn->setObjectName(QStringLiteral("chkKeepSpeakersOn"));
    m_keepSpeakersOn->setChecked(m_settings.keepSpeakersOn);
    m_speakerVolume->setObjectName(QStringLiteral("spnSpeakerVolume"));
    m_speakerVolume->setRange(GuardSettings::MinSpeakerVolume, GuardSettings::MaxSpeakerVolume);
    m_speakerVolume->setSuffix(QStringLiteral(" %"));
    m_speakerVolume->setValue(m_settings.speakerVolume);
    // The volume only matters while the speakers are kept on. The toggled connection below keeps
    // this enabled state following the check box.
    m_speakerVolume->setEnabled(m_settings.keepSpeakersOn);
    connect(m_keepSpeakersOn, &QCheckBox::toggled, m_speakerVolume, &QWidget::setEnabled);

    auto* form = new QFormLayout(this);
    form->addRow(
        new QLabel(pinSet ? QStringLiteral("A PIN is needed to disarm and to close while armed.")
                          : QStringLiteral("No PIN: Esc disarms."),
                   this));
    form->addRow(QStringLiteral("Current PIN:"), m_currentPin);
    form->addRow(
        QStringLiteral("New PIN (%1 to %2 characters):").arg(Pin::MinLength).arg(Pin::MaxLength),
        m_newPin);
    form->addRow(QStringLiteral("Repeat the new PIN:"), m_repeatedPin);
    form->addRow(m_removePin);
    form->addRow(m_keepSpeakersOn);
    form->addRow(QStringLiteral("Speaker volume while it sounds:"), m_speakerVolume);
    form->addRow(m_alerts);
    form->addRow(m_status);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    // The signal goes to the override so that the verdict check runs. Connecting it to
    // QDialog::accept would close the dialog without saving.
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmProtection::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QLineEdit* TfrmProtection::pinField(const char* name)
{
    auto* field = new QLineEdit(this);
    field->setObjectName(QString::fromLatin1(name));
    field->setEchoMode(QLineEdit::Password);
    field->setMaxLength(Pin::MaxLength);
    return field;
}

void TfrmProtection::accept()
{
    // Every field is passed, including the PIN fields that may be empty or disabled.
    // ProtectionControl decides from their contents what is changed.
    const ProtectionVerdict verdict = m_protection.change(ProtectionChange{
        .currentPin = m_currentPin->text(),
        .newPin = m_newPin->text(),
        .repeatedPin = m_repeatedPin->text(),
        .removePin = m_removePin->isChecked(),
        .keepSpeakersOn = m_keepSpeakersOn->isChecked(),
        .speakerVolume = m_speakerVolume->value(),
        .alerts = m_alerts->settings(),
    });
    // For a verdict other than Saved, the text is shown and the dialog stays open, so the user can
    // correct the entries.
    if (verdict != ProtectionVerdict::Saved) {
        m_status->setText(ProtectionVerdictText(verdict));
        return;
    }
    QDialog::accept();
}
