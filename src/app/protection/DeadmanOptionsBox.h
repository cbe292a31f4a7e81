#pragma once

#include "alert/DeadmanSettings.h"

#include <QGroupBox>

class ProtectionControl;
class QLabel;
class QLineEdit;
class QSpinBox;

/// The remote alerts' part for the dead-man check on a monitoring service: its ping URL, the
/// Management API's key and base, the period, what a disarm does to the check, and a test.
class DeadmanOptionsBox : public QGroupBox
{
    Q_OBJECT
public:
    DeadmanOptionsBox(const DeadmanSettings& settings, ProtectionControl& protection,
                      QWidget* parent);

    /// What the fields say now.
    DeadmanSettings settings() const;

private:
    void sendTest();
    void showDisarmNote();

    ProtectionControl& m_protection;
    QLineEdit* m_url;
    QLineEdit* m_apiKey;
    QLineEdit* m_apiBase;
    QSpinBox* m_minutes;
    QLabel* m_disarmNote;
    QLabel* m_testOutcome;
};
