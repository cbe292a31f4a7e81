/*
 * Builds the remote-alert section of the protection dialog from stored AlertSettings, reads it
 * back as AlertSettings, and lets the user test what is typed. The constructor fills each field
 * from the settings and lays them out in one form. It adds one check box per kind in
 * AlertKind::Chosen, kept in m_events, and nests the dead-man box at the end. settings() reads
 * every field afresh, so both the test and the dialog's OK see the current entries rather than the
 * stored ones. The test runs the verdict check first and only then hands the settings to
 * ProtectionControl, whose answer arrives later through a callback.
 */
#include "AlertOptionsBox.h"

#include "DeadmanOptionsBox.h"
#include "shell/ProtectionControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>

namespace {
QString labelOf(const QString& kind)
{
    // Built once, on the first call. A kind missing from this table gets an empty string from
    // value(), so its check box would show no text.
    static const QHash<QString, QString> labels{
        {AlertKind::Trigger, QStringLiteral("Accepted triggers")},
        {AlertKind::Arming, QStringLiteral("Arming and disarming")},
        {AlertKind::Pin, QStringLiteral("Wrong PINs")},
        {AlertKind::Tamper, QStringLiteral("Tampering")},
        {AlertKind::Simulation, QStringLiteral("Simulated alarms")},
    };
    return labels.value(kind);
}

QString capitalised(const QString& word)
{
    // Upper-cases only the first character, so "pin" gives "Pin". An empty word stays empty. The
    // result completes the check boxes' object names.
    return word.left(1).toUpper() + word.mid(1);
}
} // namespace

AlertOptionsBox::AlertOptionsBox(const AlertSettings& settings, ProtectionControl& protection,
                                 QWidget* parent)
    : QGroupBox(QStringLiteral("Remote alerts"), parent), m_protection(protection),
      m_url(new QLineEdit(this)), m_token(new QLineEdit(this)), m_format(new QComboBox(this)),
      m_heartbeat(new QSpinBox(this)),
      m_sendHost(new QCheckBox(QStringLiteral("Send this computer's name"), this)),
      m_testOutcome(new QLabel(this)),
      m_deadman(new DeadmanOptionsBox(settings.deadman, protection, this))
{
    setObjectName(QStringLiteral("grpAlerts"));
    m_url->setObjectName(QStringLiteral("edtAlertUrl"));
    m_url->setPlaceholderText(QStringLiteral("https://ntfy.example.org/my-topic (empty: off)"));
    m_url->setText(settings.url.toString());
    m_token->setObjectName(QStringLiteral("edtAlertToken"));
    m_token->setEchoMode(QLineEdit::Password);
    m_token->setText(settings.token);
    m_format->setObjectName(QStringLiteral("cmbAlertFormat"));
    m_format->addItem(QStringLiteral("ntfy (plain text)"));
    m_format->addItem(QStringLiteral("JSON"));
    // Index 1 means JSON and every other format shows as index 0. settings() maps the index back
    // the same way, so the items must stay in the order they are added above.
    m_format->setCurrentIndex(settings.format == AlertSettings::Format::Json ? 1 : 0);
    m_heartbeat->setObjectName(QStringLiteral("spnHeartbeat"));
    // The minimum, 0, is shown as "Off" through the special value text rather than as "0 min".
    m_heartbeat->setRange(0, AlertSettings::MaxHeartbeatMinutes);
    m_heartbeat->setSpecialValueText(QStringLiteral("Off"));
    m_heartbeat->setSuffix(QStringLiteral(" min"));
    m_heartbeat->setValue(settings.heartbeatMinutes);
    m_sendHost->setObjectName(QStringLiteral("chkAlertSendHost"));
    m_sendHost->setChecked(settings.sendHost);
    m_testOutcome->setObjectName(QStringLiteral("lblTestOutcome"));
    auto* test = new QPushButton(QStringLiteral("Send test"), this);
    test->setObjectName(QStringLiteral("btnSendTest"));
    connect(test, &QPushButton::clicked, this, &AlertOptionsBox::sendTest);

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Address:"), m_url);
    form->addRow(QStringLiteral("Access token:"), m_token);
    form->addRow(QStringLiteral("Format:"), m_format);
    // m_events gets an entry for every kind in Chosen. settings() looks each one up with at() over
    // the same list, which throws for a missing kind, so both loops must walk the same list.
    for (const QString& kind : AlertKind::Chosen) {
        auto* box = new QCheckBox(labelOf(kind), this);
        box->setObjectName(QStringLiteral("chkAlert") + capitalised(kind));
        box->setChecked(settings.events.contains(kind));
        m_events[kind] = box;
        form->addRow(box);
    }
    form->addRow(QStringLiteral("Heartbeat while armed:"), m_heartbeat);
    form->addRow(m_sendHost);
    form->addRow(test, m_testOutcome);
    form->addRow(m_deadman);
}

AlertSettings AlertOptionsBox::settings() const
{
    AlertSettings settings;
    // The text is trimmed and parsed in strict mode, so malformed text gives an invalid QUrl
    // rather than a repaired one. An empty field gives an empty URL.
    settings.url = QUrl(m_url->text().trimmed(), QUrl::StrictMode);
    settings.token = m_token->text();
    settings.format =
        m_format->currentIndex() == 1 ? AlertSettings::Format::Json : AlertSettings::Format::Ntfy;
    // Cleared so that only the ticked kinds remain, whatever a default-made AlertSettings holds.
    settings.events.clear();
    for (const QString& kind : AlertKind::Chosen)
        if (m_events.at(kind)->isChecked())
            settings.events << kind;
    settings.heartbeatMinutes = m_heartbeat->value();
    settings.sendHost = m_sendHost->isChecked();
    settings.deadman = m_deadman->settings();
    return settings;
}

void AlertOptionsBox::sendTest()
{
    const AlertSettings alerts = settings();
    // This is the same verdict check as saving. Any result other than Saved shows its text and
    // sends nothing.
    if (const ProtectionVerdict verdict = AlertsVerdict(alerts);
        verdict != ProtectionVerdict::Saved) {
        m_testOutcome->setText(ProtectionVerdictText(verdict));
        return;
    }
    m_testOutcome->setText(QStringLiteral("Sending..."));
    // The answer can arrive after the dialog has closed and deleted the label. The QPointer then
    // reads as null, and the update is skipped instead of touching a deleted widget.
    m_protection.sendTestAlert(alerts,
                               [label = QPointer<QLabel>(m_testOutcome)](const QString& outcome) {
                                   if (label)
                                       label->setText(QStringLiteral("Test: ") + outcome);
                               });
}
