#pragma once

#include "detect/ActivitySource.h"

/// The activity of a Wayland desktop in a test: the test sends input and idling and cancels
/// the watch; the source counts its starts and stops.
class FakeActivitySource : public ActivitySource
{
public:
    std::optional<ActivityWatch> start(ActivityListener& listener) override
    {
        ++starts;
        if (!watch)
            return std::nullopt;
        m_listener = &listener;
        return watch;
    }
    void stop() override
    {
        ++stops;
        m_listener = nullptr;
    }

    bool watching() const { return m_listener != nullptr; }
    void input()
    {
        if (m_listener)
            m_listener->activityDetected();
    }
    void idle()
    {
        if (m_listener)
            m_listener->idleStarted();
    }
    /// The system ends the watch.
    void cancel()
    {
        ActivityListener* listener = m_listener;
        m_listener = nullptr;
        if (listener)
            listener->activityWatchCancelled();
    }

    /// What the next start watches with; nothing makes it fail.
    std::optional<ActivityWatch> watch = ActivityWatch::ExtIdleNotify;
    int starts = 0;
    int stops = 0;

private:
    ActivityListener* m_listener = nullptr;
};
