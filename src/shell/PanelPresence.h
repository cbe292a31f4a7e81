#pragma once

#include "alarm/AlarmStatus.h"

class SettingsStore;

/// The program's place on the desktop's panel, as the window shows it.
class PanelView : public StatusView
{
public:
    /// The icon appears on the panel, or leaves it.
    virtual void showInPanel(bool shown) = 0;
    /// The check mark of "Show in the Panel".
    virtual void checkPanelOption(bool on) = 0;
};

/// "Show in the Panel": while on, the panel shows the alarm's state and the desktop's
/// notifications tell the owner what they must know; off, neither. Stored under the state key.
/// Main thread.
class PanelPresence : private StatusView, private Notifier
{
public:
    PanelPresence(SettingsStore& store, PanelView& view, Notifier& notifications);

    /// Follows the alarm whether shown or not, so that it is right the moment it shows.
    AlarmStatus& status() { return m_status; }
    bool shown() const { return m_shown; }
    /// The option's action.
    void toggle();
    /// The window closes: the icon leaves the panel.
    void hide();

private:
    void showStatus(const StatusLook& look) override;
    void notify(const QString& text) override;
    void apply();

    SettingsStore& m_store;
    PanelView& m_view;
    Notifier& m_notifications;
    bool m_shown;
    AlarmStatus m_status;
};
