// The report's events: each writes the words the report has always had, and the alerts take each
// for the kind that its words were taken for when the alerts still matched words.
#include "alert/AlertKinds.h"
#include "alert/AlertSettings.h"
#include "report/ReportEvent.h"

#include <QHash>
#include <QSet>
#include <QTest>
#include <optional>

// Registers the enum with Qt's type system so that QTest::addColumn<ReportEvent> and QFETCH can
// carry it in data rows.
Q_DECLARE_METATYPE(ReportEvent)

namespace {
/// The words each event wrote before there were events, "%1" where its argument goes. No
/// default: a new event does not compile here until its words are written down too.
std::optional<QString> wordsOf(ReportEvent event)
{
    // Every case returns, so only an integer that names no enumerator gets past the switch;
    // allEvents relies on this to tell real enumerators from gaps between them.
    switch (event) {
    case ReportEvent::ActivationWaiting:
        // QString::arg fills %1 in the test. Five events have words that carry it:
        // ActivationWaiting, DetectionUnavailable, DesktopActivityWatch, AlertDeliveryFailing and
        // AlertRefused.
        return QStringLiteral("Waiting %1 second(s) before Activation");
    case ReportEvent::MicrophoneDetectionEnabled:
        return QStringLiteral("Microphone Detection - Enabled");
    case ReportEvent::MouseDetectionEnabled:
        return QStringLiteral("Mouse Detection - Enabled");
    case ReportEvent::SimulationEnabled:
        return QStringLiteral("Simulation - Enabled");
    case ReportEvent::KeyboardDetectionEnabled:
        return QStringLiteral("Keyboard Detection - Enabled");
    case ReportEvent::AlarmActivated:
        return QStringLiteral("Alarm - Activated");
    case ReportEvent::AlarmStopped:
        // Keep this spelling letter for letter: kindOfLineWords keys on the same words, and the
        // test compares the bytes exactly.
        return QStringLiteral("Alarm - Stoped");
    case ReportEvent::ArmedByScreenLock:
        return QStringLiteral("Alarm - Armed by the screen lock");
    case ReportEvent::DisarmedByScreenUnlock:
        return QStringLiteral("Alarm - Disarmed by the screen unlock");
    case ReportEvent::TerminatedWhileArmed:
        return QStringLiteral("Alarm - Terminated while armed");
    case ReportEvent::ClosedWhileArmed:
        return QStringLiteral("Alarm - Closed while armed");
    case ReportEvent::RestartedAfterUncleanStop:
        return QStringLiteral("Alarm - Restarted after an unclean stop");
    case ReportEvent::MicrophoneDetected:
        return QStringLiteral("Microphone detected");
    case ReportEvent::MouseDetected:
        return QStringLiteral("Mouse detected");
    case ReportEvent::KeyboardDetected:
        return QStringLiteral("Keyboard detected");
    case ReportEvent::DesktopActivityDetected:
        return QStringLiteral("Desktop activity detected");
    case ReportEvent::PowerCordUnplugged:
        return QStringLiteral("Power cord unplugged");
    case ReportEvent::UsbDeviceRemoved:
        return QStringLiteral("USB device removed");
    case ReportEvent::AlarmSimulated:
        return QStringLiteral("Alarm simulated");
    case ReportEvent::MicrophoneMuted:
        return QStringLiteral("Microphone muted");
    case ReportEvent::WrongPinDisarmAttempt:
        return QStringLiteral("Disarm attempt with a wrong PIN");
    case ReportEvent::WrongPinEntered:
        return QStringLiteral("Wrong PIN entered");
    case ReportEvent::StoredPinDamaged:
        return QStringLiteral("Stored PIN damaged - no PIN can disarm");
    case ReportEvent::SpeakersMutedRestored:
        return QStringLiteral("Speakers muted - restored");
    case ReportEvent::VolumeLoweredRestored:
        return QStringLiteral("Volume lowered - restored");
    case ReportEvent::AlarmSoundMutedRestored:
        return QStringLiteral("Alarm sound muted - restored");
    case ReportEvent::SpeakersChangedRestored:
        return QStringLiteral("Speakers changed - restored");
    case ReportEvent::NoSoundServer:
        return QStringLiteral("No sound server - speakers not kept on");
    case ReportEvent::AudioDeviceLost:
        return QStringLiteral("Audio device lost");
    case ReportEvent::AudioDeviceRestored:
        return QStringLiteral("Audio device restored");
    case ReportEvent::PowerCordDetectionEnabled:
        return QStringLiteral("Power Cord Detection - Enabled");
    case ReportEvent::LidDetectionEnabled:
        return QStringLiteral("Lid Detection - Enabled");
    case ReportEvent::SleepDetectionEnabled:
        return QStringLiteral("Sleep and Shutdown Detection - Enabled");
    case ReportEvent::UsbDetectionEnabled:
        return QStringLiteral("USB Detection - Enabled");
    case ReportEvent::LidMayStillSuspend:
        return QStringLiteral("Lid Detection - the desktop may still suspend on lid close");
    case ReportEvent::LidClosed:
        return QStringLiteral("Lid closed");
    case ReportEvent::SuspendWhileArmed:
        return QStringLiteral("Suspend while armed");
    case ReportEvent::ShutdownWhileArmed:
        return QStringLiteral("Shutdown while armed");
    case ReportEvent::ResumedFromSuspend:
        return QStringLiteral("Resumed from suspend while armed");
    case ReportEvent::PowerCordOnBattery:
        return QStringLiteral("Power Cord Detection - on battery");
    case ReportEvent::DetectionUnavailable:
        // Here %1 comes first, so the argument begins the line; with "7" the text is "7 -
        // unavailable".
        return QStringLiteral("%1 - unavailable");
    case ReportEvent::DesktopActivityWatch:
        return QStringLiteral("Desktop activity detection - %1");
    case ReportEvent::DesktopActivityUnavailable:
        return QStringLiteral("Desktop activity detection unavailable in this session");
    case ReportEvent::DesktopActivityBlocked:
        return QStringLiteral(
            "Desktop activity detection blocked by an application keeping the screen awake");
    case ReportEvent::AlertDeliveryFailing:
        return QStringLiteral("Alert delivery failing (%1)");
    case ReportEvent::AlertDeliveryRestored:
        return QStringLiteral("Alert delivery restored");
    case ReportEvent::AlertRefused:
        return QStringLiteral("Alert refused by the server (HTTP %1)");
    }
    // Reached only for a cast integer that is not one of the enumerators above.
    return std::nullopt;
}

/// Every event: whatever values the enumerators have, they lie far below 256.
QList<ReportEvent> allEvents()
{
    // Each int from 0 to 255 is cast to ReportEvent, and the ones wordsOf knows are kept in rising
    // value order. An enumerator at 256 or above would not be listed.
    QList<ReportEvent> events;
    for (int value = 0; value < 256; ++value)
        if (wordsOf(ReportEvent(value)))
            events << ReportEvent(value);
    return events;
}

// The kinds as they were chosen by matching the report's words.
QString kindOfLineWords(const QString& message)
{
    // Built once, on the first call. QHash::value gives an empty QString for any words not listed,
    // so every event missing here must have an empty kind from AlertKindOfReportMessage.
    static const QHash<QString, QString> kinds{
        {QStringLiteral("Alarm - Activated"), AlertKind::Arming},
        {QStringLiteral("Alarm - Stoped"), AlertKind::Arming},
        {QStringLiteral("Alarm - Armed by the screen lock"), AlertKind::Arming},
        {QStringLiteral("Alarm - Disarmed by the screen unlock"), AlertKind::Arming},
        {QStringLiteral("Wrong PIN entered"), AlertKind::Pin},
        {QStringLiteral("Stored PIN damaged - no PIN can disarm"), AlertKind::Pin},
        {QStringLiteral("Speakers muted - restored"), AlertKind::Tamper},
        {QStringLiteral("Volume lowered - restored"), AlertKind::Tamper},
        {QStringLiteral("Alarm - Terminated while armed"), AlertKind::Tamper},
        // Tampering that came with the protection that holds.
        {QStringLiteral("Alarm sound muted - restored"), AlertKind::Tamper},
        {QStringLiteral("Speakers changed - restored"), AlertKind::Tamper},
        {QStringLiteral("Alarm - Closed while armed"), AlertKind::Tamper},
        {QStringLiteral("Alarm - Restarted after an unclean stop"), AlertKind::Tamper},
        {QStringLiteral("Audio device lost"), AlertKind::Tamper},
        {QStringLiteral("Audio device restored"), AlertKind::Tamper},
        // A suspend that went through while armed.
        {QStringLiteral("Resumed from suspend while armed"), AlertKind::Tamper},
        // What blinds the watch of a Wayland desktop.
        {QStringLiteral(
             "Desktop activity detection blocked by an application keeping the screen awake"),
         AlertKind::Tamper},
    };
    return kinds.value(message);
}

// The fallback here is Trigger, not empty. Every event except the three named ones, even one that
// is no detection, must get AlertKind::Trigger from AlertKindOfTrigger.
QString kindOfTriggerWords(const QString& message)
{
    if (message == QLatin1String("Microphone muted"))
        return AlertKind::Tamper;
    if (message == QLatin1String("Disarm attempt with a wrong PIN"))
        return AlertKind::Pin;
    if (message == QLatin1String("Alarm simulated"))
        return AlertKind::Simulation;
    return AlertKind::Trigger;
}
} // namespace

// Each private slot is one QTest case. A slot ending in _data feeds rows to the slot of the same
// name without that suffix.
class ReportEventTest : public QObject
{
    Q_OBJECT
private slots:
    // Two events must never render the same text, or the alerts and the report could not tell them
    // apart.
    void everyEventHasWordsOfItsOwn()
    {
        const QList<ReportEvent> events = allEvents();
        QSet<QString> texts;
        for (const ReportEvent event : events) {
            // The same argument is used for every event, so events that differ only in where %1
            // goes still give different texts.
            const QString text = ReportEventText(event, QStringLiteral("7"));
            // On failure the message shows the event's expected words, which names the enumerator
            // that broke.
            QVERIFY2(!text.isEmpty(), qPrintable(*wordsOf(event)));
            texts.insert(text);
        }
        // Without this check, an empty event list would pass the size comparison with zero against
        // zero.
        QVERIFY(!events.isEmpty());
        // The set drops duplicates, so equal sizes mean every rendered text is unique.
        QCOMPARE(texts.size(), events.size());
    }

    // Each row is named after its event's words, so a failing row shows which event it was.
    void eachEventWritesTheOldWordsAndIsTheOldKind_data()
    {
        QTest::addColumn<ReportEvent>("event");
        QTest::addColumn<QString>("words");
        for (const ReportEvent event : allEvents())
            QTest::newRow(qPrintable(*wordsOf(event))) << event << *wordsOf(event);
    }

    void eachEventWritesTheOldWordsAndIsTheOldKind()
    {
        QFETCH(ReportEvent, event);
        QFETCH(QString, words);
        // Byte for byte, the argument in its place and ignored by an event that takes none.
        const QString argument = QStringLiteral("Connection refused");
        // Worked example: AlertDeliveryFailing gives "Alert delivery failing (Connection
        // refused)". Words with no %1 are used as they are, because calling arg on them would only
        // give a warning.
        const QString written = words.contains(QLatin1String("%1")) ? words.arg(argument) : words;
        QCOMPARE(ReportEventText(event, argument).toUtf8(), written.toUtf8());
        // true is passed for every row. The new kind must equal what the old table gives the
        // rendered words, including an empty kind for words the table lacks.
        QCOMPARE(AlertKindOfReportMessage(event, true), kindOfLineWords(written));
        // Only Microphone muted, the wrong-PIN disarm attempt and Alarm simulated may map to a
        // kind other than Trigger.
        QCOMPARE(AlertKindOfTrigger(event), kindOfTriggerWords(written));
    }
};

// Runs the cases under a QCoreApplication; nothing here needs widgets.
QTEST_GUILESS_MAIN(ReportEventTest)
#include "test_report_event.moc"
