// What every trigger's switch does alike, and the order triggers start and stop in, with
// triggers that only log what they are told.
#include "FakeAlarmView.h"
#include "TempEnvironment.h"
#include "detect/Triggers.h"
#include "settings/gRegistry.h"

#include <QSet>
#include <QTest>

namespace {
/// Logs "<name> start", "<name> stop" and "<name> timers" into a shared log.
class LoggingTrigger : public Trigger
{
public:
    // Passing last as true marks a trigger that the closing order stops after everything else.
    LoggingTrigger(Switch s, QString name, QStringList& log, bool last = false)
        : m_switch(s), m_name(std::move(name)), m_log(log), m_last(last)
    {
    }
    Switch switchOf() const override { return m_switch; }
    void start() override { m_log << m_name + " start"; }
    void stop() override { m_log << m_name + " stop"; }
    void stopTimers() override { m_log << m_name + " timers"; }
    bool stopsLast() const override { return m_last; }

private:
    Switch m_switch;
    QString m_name;
    // This is a reference into the rig's log, which is declared before the triggers. So the log
    // exists while the triggers are built, and it outlives them when they are destroyed.
    QStringList& m_log;
    bool m_last;
};

struct TriggerRig
{
    TempEnvironment env;
    SettingsStore store{env.settingsFile()};
    Switches switches;
    FakeAlarmView view;
    QStringList log;
    // Triggers takes the switches, view and store in its initializer, so those members must be
    // declared above it.
    Triggers triggers{switches, view, store};

    TriggerRig()
    {
        // The triggers are added in the order mic, mouse, keys. Starting and stopping follow this
        // order, and only mic stops last.
        triggers.add(
            std::make_unique<LoggingTrigger>(Switch::ActMicDetectToggle, "mic", log, true));
        triggers.add(std::make_unique<LoggingTrigger>(Switch::ActMouDetectToggle, "mouse", log));
        triggers.add(std::make_unique<LoggingTrigger>(Switch::ActKeyDetectToggle, "keys", log));
    }
    QString stored(Switch s)
    {
        // The stored value of a switch is read under the value name of its row. It is "T" when the
        // switch is on and empty when it is off.
        return store.ReadSetting(gRegistry::StateKey, Switches::valueName(s));
    }
};
} // namespace

class TriggersTest : public QObject
{
    Q_OBJECT
private slots:
    void aSwitchTurnsOverRedrawsStartsOrStopsItsTriggerAndIsStored()
    {
        TriggerRig r;
        r.triggers.toggle(Switch::ActMouDetectToggle);
        QVERIFY(r.switches.isOn(Switch::ActMouDetectToggle));
        // Turning a switch over redraws only its own button and the key state, in that order.
        QCOMPARE(r.view.calls, (QStringList{"DrawMouDetectBtnState", "KeyState"}));
        QCOMPARE(r.log, QStringList{"mouse start"});
        QCOMPARE(r.stored(Switch::ActMouDetectToggle), QStringLiteral("T"));

        r.triggers.toggle(Switch::ActMouDetectToggle);
        QVERIFY(!r.switches.isOn(Switch::ActMouDetectToggle));
        QCOMPARE(r.log, (QStringList{"mouse start", "mouse stop"}));
        QCOMPARE(r.stored(Switch::ActMouDetectToggle), QString());
        // The other switches are left alone.
        QVERIFY(!r.switches.isOn(Switch::ActKeyDetectToggle));
        QCOMPARE(r.stored(Switch::ActKeyDetectToggle), QString());
    }

    void aSwitchWithoutATriggerIsNotTurnedOver()
    {
        TriggerRig r;
        // The simulation switch has no trigger in this rig, so the toggle changes nothing: no
        // redraw and no stored value.
        r.triggers.toggle(Switch::ActSimToggle);
        QVERIFY(!r.switches.isOn(Switch::ActSimToggle));
        QVERIFY(r.view.calls.isEmpty());
        QCOMPARE(r.stored(Switch::ActSimToggle), QString());
    }

    void resumeStartsOnlyTheSwitchedOnInTheirOrder()
    {
        TriggerRig r;
        // Setting the tag turns a switch on without calling its trigger, as if it had been read
        // from the store.
        r.switches.setTag(Switch::ActKeyDetectToggle, 1);
        r.switches.setTag(Switch::ActMicDetectToggle, 1);
        r.triggers.resume();
        // Resume starts only the switches that are on, in the order they were added, so keys,
        // added last, starts after mic.
        QCOMPARE(r.log, (QStringList{"mic start", "keys start"}));
        r.log.clear();
        // Resuming a single switch starts its trigger only if it is on, so the mouse, which is
        // off, logs nothing.
        r.triggers.resume(Switch::ActMouDetectToggle);
        r.triggers.resume(Switch::ActMicDetectToggle);
        QCOMPARE(r.log, QStringList{"mic start"});
        // Resuming writes nothing: the stored switches are what it read.
        QCOMPARE(r.stored(Switch::ActMicDetectToggle), QString());
    }

    void closingStopsTheOthersThenEveryTimerThenThoseThatStopLast()
    {
        TriggerRig r;
        // The closing order is: the triggers that do not stop last are stopped in added order,
        // then the given callback runs, then every trigger's timers are stopped in added order,
        // then mic, the one that stops last.
        r.triggers.stop([&r] { r.log << "other timers"; });
        QCOMPARE(r.log, (QStringList{"mouse stop", "keys stop", "other timers", "mic timers",
                                     "mouse timers", "keys timers", "mic stop"}));
    }

    void everySwitchHasOneRowWithNamesOfItsOwn()
    {
        QSet<Switch> switches;
        QSet<QString> actions, values, buttons;
        for (const SwitchRow& row : SwitchRows()) {
            switches << row.which;
            actions << QString::fromLatin1(row.actionName);
            values << QString::fromLatin1(row.valueName);
            // RowOf must return this very row, not a copy or another row with the same switch.
            QCOMPARE(&RowOf(row.which), &row);
            if (row.place == SwitchPlace::Header) {
                buttons << QString::fromLatin1(row.buttonName);
                // Header rows need both pictures, both words and an ending. Other rows are not
                // checked for these.
                QVERIFY(row.offPicture && row.onPicture && row.offWord && row.onWord && row.ending);
            }
        }
        QCOMPARE(switches.size(), qsizetype(SwitchCount));
        QCOMPARE(actions.size(), qsizetype(SwitchCount));
        QCOMPARE(values.size(), qsizetype(SwitchCount));
        // Exactly four rows sit in the header, each with a button name of its own.
        QCOMPARE(buttons.size(), qsizetype(4));
        QCOMPARE(Switches::valueName(Switch::ActActivateToggle), QStringLiteral("Alarm Active"));
    }
};

QTEST_GUILESS_MAIN(TriggersTest)
#include "test_triggers.moc"
