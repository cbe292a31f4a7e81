#pragma once

#include "ArmedWatch.h"
#include "LoginManager.h"
#include "PowerSupplySource.h"

#include <memory>
#include <optional>

class AlarmTrigger;
class ReportLog;

/// The lid switch: while armed, the lid closing asks for the alarm. Meanwhile it holds off the
/// login manager's suspend on lid close, which would cut the alarm short. Main thread.
class LidTrigger : public ArmedWatch, public PowerSupplyListener, public LoginManagerListener
{
public:
    struct Collaborators
    {
        AlarmTrigger& alarm;
        /// The power service, which tells where the lid is; a watch of this trigger's own.
        PowerSupplySource& power;
        LoginManager& login;
        ReportLog& report;
    };
    explicit LidTrigger(Collaborators with);
    ~LidTrigger() override;
    LidTrigger(const LidTrigger&) = delete;
    LidTrigger& operator=(const LidTrigger&) = delete;

    Switch switchOf() const override { return Switch::ActLidDetectToggle; }

    void powerSupplyRead(const PowerState& state) override;
    void powerSupplyChanged(const PowerState& state) override;
    void loginManagerArrived() override;

protected:
    void beginWatch() override;
    void endWatch() override;

private:
    /// Reads where the lid is; false when the service does not know of one.
    bool takeReading(const std::optional<PowerState>& state);
    void holdLidSwitch();

    Collaborators m_with;
    std::optional<bool> m_lidClosed; // none while the service is unknown
    std::unique_ptr<InhibitLock> m_lidSwitchLock;
};
