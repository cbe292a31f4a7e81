#pragma once

#include "alert/AlertSettings.h"

#include <QGroupBox>
#include <map>

class DeadmanOptionsBox;
class ProtectionControl;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

/// The protection dialog's section for remote alerts: the address, its token and format, the
/// kinds of event to send, the heartbeat, the host name, a test that says how it went, and the
/// dead-man check.
class AlertOptionsBox : public QGroupBox
{
    Q_OBJECT
public:
    AlertOptionsBox(const AlertSettings& settings, ProtectionControl& protection, QWidget* parent);

    /// What the fields say now.
    AlertSettings settings() const;

private:
    void sendTest();

    ProtectionControl& m_protection;
    QLineEdit* m_url;
    QLineEdit* m_token;
    QComboBox* m_format;
    std::map<QString, QCheckBox*> m_events; // by kind
    QSpinBox* m_heartbeat;
    QCheckBox* m_sendHost;
    QLabel* m_testOutcome;
    DeadmanOptionsBox* m_deadman;
};
