/*
 * Verifies a PIN, and rehashes a right one when due, on one worker thread at a time, returning the
 * verdict through finished.
 */
#include "PinCheck.h"

#include <QThread>
#include <memory>
#include <utility>

PinCheck::PinCheck(QObject* parent) : QObject(parent) {}

PinCheck::~PinCheck()
{
    if (m_worker) {
        m_worker->wait();
        delete m_worker;
    }
}

bool PinCheck::start(const QByteArray& hashString, const QString& pin)
{
    if (m_worker)
        return false;
    // Cleared so that a verdict never carries the rehash of an earlier check.
    m_verdict = {};
    // The worker reads its own copies and writes the verdict that nobody reads until it ends.
    m_worker = QThread::create([hashString, pin, verdict = &m_verdict] {
        verdict->check = Pin::verify(hashString, pin);
        if (verdict->check == Pin::Check::Right && Pin::needsRehash(hashString))
            verdict->rehashed = Pin::hash(pin);
    });
    connect(m_worker, &QThread::finished, this, [this] {
        // m_worker is cleared before the signal, so a handler may start the next check; the old
        // thread is deleted after it.
        std::unique_ptr<QThread> done(std::exchange(m_worker, nullptr));
        emit finished(m_verdict);
    });
    m_worker->start();
    return true;
}
