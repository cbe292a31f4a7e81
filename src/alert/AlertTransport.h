#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <functional>

/// One POST to the alert address.
struct AlertRequest
{
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
};

/// How a POST ended.
struct AlertOutcome
{
    bool delivered = false; ///< the server answered with a 2xx status
    int httpStatus = 0;     ///< 0 when no answer came
    QString error;          ///< why it failed, in words; never holds the token
    int retryAfterMs = 0;   ///< how long the server asked to be left alone, when it did

    /// What the user is told of it.
    QString text() const;
    /// The server answered that it will never take this request: trying again cannot help.
    /// A wrong token (401, 403) is not one of these, or every event would be lost to it.
    bool refused() const;
};

/// Posts alerts over the network. Main thread.
class AlertTransport
{
public:
    /// The longest a POST may take before it counts as failed.
    static constexpr int TransferTimeoutMs = 10000;

    virtual ~AlertTransport() = default;
    /// Posts the request; `done` is called once, later, on the main thread, unless cancel()
    /// comes first.
    virtual void post(const AlertRequest& request,
                      std::function<void(const AlertOutcome&)> done) = 0;
    /// Abandons every POST under way: their `done` is never called.
    virtual void cancel() = 0;
};
