#pragma once

#include "guard/GuardSettings.h"
#include "guard/ProtectionChange.h"

#include <functional>

/// What the protection dialog may do with the protection options.
class ProtectionControl
{
public:
    virtual ~ProtectionControl() = default;
    /// The options as stored now.
    virtual GuardSettings current() const = 0;
    /// Stores the dialog's change when it is allowed; it takes effect at once.
    virtual ProtectionVerdict change(const ProtectionChange& change) = 0;
    /// Posts a test alert with these settings, outside the outbox; `told` hears the outcome in
    /// words, later.
    virtual void sendTestAlert(const AlertSettings& settings,
                               std::function<void(const QString&)> told) = 0;
    /// Logs a test line with the dead-man check, as sendTestAlert.
    virtual void sendDeadmanTest(const DeadmanSettings& settings,
                                 std::function<void(const QString&)> told) = 0;
};
