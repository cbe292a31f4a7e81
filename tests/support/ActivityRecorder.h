#pragma once

#include "detect/ActivitySource.h"

#include <functional>

/// Counts what an activity source tells, and lets a test act inside a notice.
struct ActivityRecorder : ActivityListener
{
    void activityDetected() override
    {
        ++activities;
        if (onActivity)
            onActivity();
    }
    void idleStarted() override { ++idles; }
    void activityWatchCancelled() override
    {
        ++cancels;
        if (onCancel)
            onCancel();
    }
    int activities = 0;
    int idles = 0;
    int cancels = 0;
    std::function<void()> onActivity;
    std::function<void()> onCancel;
};
