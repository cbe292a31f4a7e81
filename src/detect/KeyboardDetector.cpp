#include "KeyboardDetector.h"

#include "alarm/AlarmTrigger.h"

KeyboardDetector::KeyboardDetector(Collaborators with) : m_with(std::move(with)) {}

KeyboardDetector::~KeyboardDetector()
{
    // No event may reach a destroyed detector.
    m_with.keys.stopKeys();
}

void KeyboardDetector::start()
{
    // A failed start is silent, as the mouse's is: the switch stays on and nothing is heard.
    if (!m_watching)
        m_watching = m_with.keys.startKeys(*this);
}

void KeyboardDetector::stop()
{
    m_watching = false;
    m_with.keys.stopKeys();
}

void KeyboardDetector::KeyHookProc()
{
    if (m_with.promptTakesKeys && m_with.promptTakesKeys())
        return;
    m_with.alarm.ActivateAlarm(ReportEvent::KeyboardDetected);
}

void KeyboardDetector::keySubscriptionCancelled()
{
    if (m_watching)
        m_watching = m_with.keys.startKeys(*this);
}
