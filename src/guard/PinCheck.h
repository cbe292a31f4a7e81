#pragma once

#include "Pin.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class QThread;

/// What a check of a typed PIN found: the check, and for a right PIN whose hash was made under
/// weaker limits than today's, the PIN's new hash.
struct PinVerdict
{
    Pin::Check check = Pin::Check::Damaged;
    QByteArray rehashed;
};

/// Checks a typed PIN against the stored hash on a short-lived worker thread, so that a slow
/// hash never stops the alarm, the detectors or the window. The worker gets copies of the hash
/// and the PIN and touches nothing else. Main thread.
class PinCheck : public QObject
{
    Q_OBJECT
public:
    explicit PinCheck(QObject* parent = nullptr);
    /// Waits for a check still under way: the worker never outlives its owner.
    ~PinCheck() override;

    /// Starts a check; false, and nothing starts, while one is under way.
    bool start(const QByteArray& hashString, const QString& pin);
    bool running() const { return m_worker != nullptr; }

signals:
    /// Main thread, once per started check.
    void finished(const PinVerdict& verdict);

private:
    QThread* m_worker = nullptr;
    PinVerdict m_verdict; // written by the worker alone until it has finished
};
