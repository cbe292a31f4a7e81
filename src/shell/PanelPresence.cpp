/*
 * Keeps the "Show in the Panel" option. The flag is read from the settings store when the object
 * is built, flipped and written back by toggle, and pushed to the view by apply. Status looks and
 * notifications pass through this object and reach the view or the notifier only while the option
 * is on.
 */
#include "PanelPresence.h"

#include "settings/gRegistry.h"

namespace {
const QString ValueName = QStringLiteral("ActTrayToggle");
} // namespace

PanelPresence::PanelPresence(SettingsStore& store, PanelView& view, Notifier& notifications)
    : m_store(store), m_view(view), m_notifications(notifications),
      m_shown(store.ReadSetting(gRegistry::StateKey, ValueName) == QLatin1String("T")),
      m_status(*this, *this)
{
    apply();
}

void PanelPresence::toggle()
{
    m_shown = !m_shown;
    m_store.WriteOrDeleteSetting(gRegistry::StateKey, ValueName,
                                 m_shown ? QStringLiteral("T") : QString());
    apply();
}

void PanelPresence::hide()
{
    m_view.showInPanel(false);
}

void PanelPresence::apply()
{
    m_view.checkPanelOption(m_shown);
    // The current look is sent before the icon shows, so the icon appears with the alarm's present
    // state.
    if (m_shown)
        m_view.showStatus(m_status.look());
    m_view.showInPanel(m_shown);
}

void PanelPresence::showStatus(const StatusLook& look)
{
    if (m_shown)
        m_view.showStatus(look);
}

void PanelPresence::notify(const QString& text)
{
    if (m_shown)
        m_notifications.notify(text);
}
