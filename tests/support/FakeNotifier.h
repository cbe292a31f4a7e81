#pragma once

#include "alarm/AlarmStatus.h"

#include <QStringList>

/// The desktop's notification server in a test: it keeps what it was told.
class FakeNotifier : public Notifier
{
public:
    void notify(const QString& text) override { told << text; }
    QStringList told;
};
