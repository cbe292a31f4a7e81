#pragma once

#include "FakeMainView.h"
#include "FakeServices.h"
#include "SoundTestFiles.h"
#include "alarm/AlarmController.h"
#include "report/ReportLog.h"
#include "shell/gVars.h"

/// The main window's logic created and activated with one sound and no delays, the given
/// values stored under the state key before its start, with the PIN and the alert address
/// given, if any; what the test prepares of the services, before the creation.
struct StartedLogic : FakeServices
{
    FakeMainView view;
    MainLogic logic{services(), view};
    bool created = false;

    explicit StartedLogic(const QStringList& stateValues = {}, const QByteArray& pinHash = {},
                          const QString& alertUrl = {}, Session session = Session::X11,
                          const std::function<void(FakeServices&)>& prepare = {})
        : FakeServices(session)
    {
        using namespace gRegistry;
        if (!pinHash.isEmpty())
            store->WriteSetting(GuardKey, "PinHash", QString::fromUtf8(pinHash));
        if (!alertUrl.isEmpty())
            store->WriteSetting(GuardKey, "AlertUrl", alertUrl);
        for (const QString& name : stateValues)
            store->WriteSetting(StateKey, name, "T");
        store->WriteSetting(SoundSelectionKey, "siren.wav", "T");
        store->WriteSetting(TuningKey, "frmMainspnActivationDelay", "0");
        store->WriteSetting(TuningKey, "frmMainspnTriggerDelay", "0");
        makeFile(SoundsFolder + "siren.wav");
        if (prepare)
            prepare(*this);
        created = logic.FormCreate();
        logic.FormActivate();
    }

    AlarmController& alarm() { return *logic.parts().controller; }
    void arm() { alarm().ActActivateToggleExecute(); }
    void disarm() { alarm().FormKeyUp(Qt::Key_Escape); }
    /// Lets a raised alarm's sound and its mute pass, so that the next trigger counts.
    void quieten() { clock.advance(60000); }
    /// Whether an alarm sound has played by a second from now.
    bool sounded()
    {
        clock.advance(1000);
        return !playback->played.isEmpty();
    }
    /// How often the report has the message.
    int count(const QString& message) { return int(reportMessages().count(message)); }

    /// The report's messages without their time stamps.
    QStringList reportMessages()
    {
        QStringList messages;
        for (const QString& line : logic.parts().report->ReportLines())
            messages << line.mid(line.indexOf("] ") + 2);
        return messages;
    }
};
