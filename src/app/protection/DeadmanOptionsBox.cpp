/*
 * Builds the dead-man part of the remote alerts from DeadmanSettings and reads it back. It keeps a
 * note, worked out by DeadmanSettings::disarmNote, current as the ping URL or API key is edited.
 * It also offers a test that goes through ProtectionControl. settings() is rebuilt from the fields
 * on every call, and both the note and the test use it, so neither sees stale values.
 */
#include "DeadmanOptionsBox.h"

#include "shell/ProtectionControl.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>

DeadmanOptionsBox::DeadmanOptionsBox(const DeadmanSettings& settings, ProtectionControl& protection,
                                     QWidget* parent)
    : QGroupBox(QStringLiteral("Dead-man check (Healthchecks)"), parent), m_protection(protection),
      m_url(new QLineEdit(this)), m_apiKey(new QLineEdit(this)), m_apiBase(new QLineEdit(this)),
      m_minutes(new QSpinBox(this)), m_disarmNote(new QLabel(this)), m_testOutcome(new QLabel(this))
{
    setObjectName(QStringLiteral("grpDeadman"));
    m_url->setObjectName(QStringLiteral("edtDeadmanUrl"));
    m_url->setPlaceholderText(QStringLiteral("https://hc-ping.com/<uuid> (empty: off)"));
    m_url->setText(settings.url.toString());
    m_apiKey->setObjectName(QStringLiteral("edtDeadmanApiKey"));
    m_apiKey->setEchoMode(QLineEdit::Password);
    m_apiKey->setText(settings.apiKey);
    m_apiBase->setObjectName(QStringLiteral("edtDeadmanApiBase"));
    m_apiBase->setPlaceholderText(QStringLiteral("from the ping URL"));
    m_apiBase->setText(settings.apiBase.toString());
    m_minutes->setObjectName(QStringLiteral("spnDeadmanMinutes"));
    // The spin box clamps both the stored value and the user's entries to DeadmanSettings' bounds.
    m_minutes->setRange(DeadmanSettings::MinMinutes, DeadmanSettings::MaxMinutes);
    m_minutes->setSuffix(QStringLiteral(" min"));
    m_minutes->setValue(settings.minutes);
    m_disarmNote->setObjectName(QStringLiteral("lblDeadmanDisarm"));
    m_disarmNote->setWordWrap(true);
    m_testOutcome->setObjectName(QStringLiteral("lblDeadmanTestOutcome"));
    auto* test = new QPushButton(QStringLiteral("Send test"), this);
    test->setObjectName(QStringLiteral("btnDeadmanTest"));
    connect(test, &QPushButton::clicked, this, &DeadmanOptionsBox::sendTest);
    // The note is recomputed on every text change of the ping URL and the API key fields.
    for (QLineEdit* field : {m_url, m_apiKey})
        connect(field, &QLineEdit::textChanged, this, &DeadmanOptionsBox::showDisarmNote);

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Ping URL:"), m_url);
    form->addRow(QStringLiteral("API key:"), m_apiKey);
    form->addRow(QStringLiteral("API base:"), m_apiBase);
    form->addRow(QStringLiteral("Ping every:"), m_minutes);
    form->addRow(m_disarmNote);
    form->addRow(test, m_testOutcome);
    // The setText calls above ran before these connections existed, so the note is filled here
    // once for the initial values.
    showDisarmNote();
}

DeadmanSettings DeadmanOptionsBox::settings() const
{
    DeadmanSettings settings;
    settings.url = QUrl(m_url->text().trimmed(), QUrl::StrictMode);
    settings.apiKey = m_apiKey->text();
    // The text is trimmed and parsed strictly, as the ping URL is. An empty field gives an empty
    // QUrl, which leaves the base to the placeholder's rule.
    settings.apiBase = QUrl(m_apiBase->text().trimmed(), QUrl::StrictMode);
    settings.minutes = m_minutes->value();
    return settings;
}

void DeadmanOptionsBox::showDisarmNote()
{
    // Builds complete settings from the current fields, so the note can depend on any of them.
    m_disarmNote->setText(settings().disarmNote());
}

void DeadmanOptionsBox::sendTest()
{
    const DeadmanSettings deadman = settings();
    // Any verdict other than Saved is shown and nothing is sent.
    if (const ProtectionVerdict verdict = DeadmanVerdict(deadman);
        verdict != ProtectionVerdict::Saved) {
        m_testOutcome->setText(ProtectionVerdictText(verdict));
        return;
    }
    m_testOutcome->setText(QStringLiteral("Sending..."));
    // The label is guarded by a QPointer because the answer may arrive after the box has been
    // deleted.
    m_protection.sendDeadmanTest(deadman,
                                 [label = QPointer<QLabel>(m_testOutcome)](const QString& outcome) {
                                     if (label)
                                         label->setText(QStringLiteral("Test: ") + outcome);
                                 });
}
