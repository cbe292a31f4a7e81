// The speakers kept on while the alarm sounds and the microphone tamper trigger, on the
// virtual clock against a sound server that answers late and in steps.
#include "AlarmFixture.h"
#include "FakeAlarmStream.h"
#include "FakeVolumeControl.h"
#include "alarm/SoundingWatch.h"
#include "alarm/SpeakerGuard.h"
#include "detect/MicrophoneTamper.h"

#include <QTest>

namespace {
const QString MutedRestored = QStringLiteral("Speakers muted - restored");
const QString LoweredRestored = QStringLiteral("Volume lowered - restored");
const QString StreamRestored = QStringLiteral("Alarm sound muted - restored");
const QString SpeakersChanged = QStringLiteral("Speakers changed - restored");
// The state the guard holds while sounding: sink "sink" at volume 120, unmuted.
const VolumeState Held{QStringLiteral("sink"), 120, false};
const AlarmStreamState StreamHeld{QStringLiteral("sink"), AlarmStreamState::Full, false};

/// Armed, with two sounds of 1 s to each alarm and no trigger delay.
void prepare(AlarmFixture& f)
{
    // No delays, and persistence 1 with no random extra, so each alarm plays two sounds.
    f.tunables.set(Tunable::spnActivationDelay, 0);
    f.tunables.set(Tunable::spnTriggerDelay, 0);
    f.tunables.set(Tunable::trkPersistence, 1);
    f.tunables.set(Tunable::trkPersistenceRandom, 0);
    f.switches.setTag(Switch::ActMouDetectToggle, 1);
    f.addSound("siren.wav");
    f.armAndWait();
}

/// The alarm's logic with the watch of its sounding that a speaker guard follows.
struct GuardFixture : AlarmFixture
{
    // Built from the fixture's clock, queue and playback; base-class members are constructed
    // before this member, so they already exist.
    SoundingWatch sounding{clock, queue, playback};
};

/// Sets the alarm off and lets its first sound start.
void soundAlarm(AlarmFixture& f)
{
    f.controller.ActivateAlarm(ReportEvent::MouseDetected);
    // The first sound starts one clock turn after the trigger.
    f.clock.advance(1);
    QVERIFY(f.playback.IsPlaying());
}

/// Until the sounds have ended and the guard has looked once more.
void letItEnd(AlarmFixture& f)
{
    // Covers both sounds, the two 250 ms waits and one more poll of the watch.
    f.clock.advance(2 * f.playback.soundMs + 2 * 250 + SoundingWatch::EndPollMs);
    QVERIFY(f.queue.isEmpty());
    QVERIFY(!f.playback.IsPlaying());
}
} // namespace

class SpeakerProtectionTest : public QObject
{
    Q_OBJECT
private slots:
    void theSpeakersAreHeldWhileItSoundsAndGivenBackAfter()
    {
        GuardFixture f;
        FakeVolumeControl server;
        // The guard follows the sounding watch and holds the speakers at Held.volume while it
        // sounds.
        SpeakerGuard guard({&server, f.report, f.sounding}, Held.volume);
        prepare(f);
        // Nothing is asked of the server before the alarm sounds.
        QVERIFY(server.asked.empty());

        soundAlarm(f);
        QVERIFY(guard.engaged());
        // The held state is seen only after the server has answered the pending requests.
        QVERIFY(server.serve());
        QCOMPARE(server.speakers, Held);
        // The steps the server took on the way were its own answers, nobody's interference.
        QVERIFY(!f.messages().contains(MutedRestored));
        QVERIFY(!f.messages().contains(LoweredRestored));

        // Still held between the two sounds of the burst.
        f.clock.advance(f.playback.soundMs);
        QVERIFY(guard.engaged());
        letItEnd(f);
        QVERIFY(!guard.engaged());
        QVERIFY(server.serve());
        // Afterwards the speakers are given back as they were found.
        QCOMPARE(server.speakers, (VolumeState{QStringLiteral("sink"), 40, true}));

        // The user's own change after the alarm stays.
        server.changeSpeakers({QStringLiteral("sink"), 5, true});
        QVERIFY(server.serve());
        QCOMPARE(server.speakers.volume, 5);
    }

    void interferenceIsUndoneAtOnceAndReportedOncePerAlarm()
    {
        GuardFixture f;
        FakeVolumeControl server;
        SpeakerGuard guard({&server, f.report, f.sounding}, Held.volume);
        prepare(f);

        for (int alarm = 1; alarm <= 2; ++alarm) {
            soundAlarm(f);
            QVERIFY(server.serve());
            for (int attempt = 0; attempt < 3; ++attempt) {
                // Muting at the held volume, then lowering to 10 unmuted: each is undone at once,
                // three times over.
                server.changeSpeakers({QStringLiteral("sink"), Held.volume, true});
                QVERIFY(server.serve());
                QCOMPARE(server.speakers, Held);
                server.changeSpeakers({QStringLiteral("sink"), 10, false});
                QVERIFY(server.serve());
                QCOMPARE(server.speakers, Held);
            }
            // Turned up is no attack, but the held volume still comes back, unreported.
            server.changeSpeakers({QStringLiteral("sink"), 150, false});
            QVERIFY(server.serve());
            QCOMPARE(server.speakers, Held);
            // Reported once per alarm, so each count equals the alarm's number.
            QCOMPARE(f.messages().count(MutedRestored), alarm);
            QCOMPARE(f.messages().count(LoweredRestored), alarm);
            letItEnd(f);
            QVERIFY(server.serve());
            QCOMPARE(server.speakers, (VolumeState{QStringLiteral("sink"), 40, true}));
            // Past the temporary mute, so the next trigger is accepted.
            f.clock.advance(1500); // past the temporary mute
        }
    }

    void disarmingClosingAndAGuardThatGoesGiveTheSpeakersBack()
    {
        GuardFixture f;
        FakeVolumeControl server;
        // Held in a unique_ptr so the guard can be destroyed partway through the test.
        auto guard = std::make_unique<SpeakerGuard>(
            SpeakerGuard::Collaborators{&server, f.report, f.sounding}, Held.volume);
        prepare(f);
        soundAlarm(f);
        QVERIFY(server.serve());
        f.controller.ActActivateToggleExecute();
        // Disarming stops the sound; within one watch poll the guard lets go.
        f.clock.advance(SoundingWatch::EndPollMs);
        QVERIFY(!guard->engaged());
        QVERIFY(server.serve());
        QCOMPARE(server.speakers, (VolumeState{QStringLiteral("sink"), 40, true}));

        f.armAndWait();
        f.clock.advance(1500); // past the temporary mute
        soundAlarm(f);
        QVERIFY(server.serve());
        QCOMPARE(server.speakers, Held);
        // Releasing gives the speakers back even while the alarm still sounds.
        guard->release();
        QVERIFY(server.serve());
        QCOMPARE(server.speakers, (VolumeState{QStringLiteral("sink"), 40, true}));

        letItEnd(f);
        f.clock.advance(1500);
        soundAlarm(f);
        QVERIFY(server.serve());
        QCOMPARE(server.speakers, Held);
        // Destroying the guard gives the speakers back and stops watching them.
        guard.reset();
        QVERIFY(server.serve());
        QCOMPARE(server.speakers, (VolumeState{QStringLiteral("sink"), 40, true}));
        QVERIFY(!server.watchingSpeakers());
    }

    void theAlarmsStreamIsKeptOnItsSinkUnmutedAndAtFullVolumeWhileItSounds()
    {
        GuardFixture f;
        FakeVolumeControl server;
        FakeAlarmStream stream;
        SpeakerGuard guard({&server, f.report, f.sounding, &stream}, Held.volume);
        prepare(f);
        // Before the alarm, the stream is nobody's business.
        stream.change({QStringLiteral("sink"), 10, true});
        QVERIFY(stream.asked.empty());
        QVERIFY(server.kept.isEmpty());

        for (int alarm = 1; alarm <= 2; ++alarm) {
            soundAlarm(f);
            // While sounding, the server is asked to keep "sink" as the output.
            QCOMPARE(server.kept, QStringLiteral("sink"));
            QVERIFY(server.serve());
            stream.change(StreamHeld); // a new stream, as it opens
            // Muted, lowered, silenced and moved to "decoy": each is put back to full volume on
            // "sink", unmuted.
            for (const AlarmStreamState& intruder :
                 {AlarmStreamState{QStringLiteral("sink"), 100, true},
                  AlarmStreamState{QStringLiteral("sink"), 10, false},
                  AlarmStreamState{QStringLiteral("sink"), 0, true},
                  AlarmStreamState{QStringLiteral("decoy"), 100, false},
                  AlarmStreamState{QStringLiteral("decoy"), 5, true}}) {
                stream.change(intruder);
                QVERIFY(stream.serve());
                QCOMPARE(stream.stream, StreamHeld);
            }
            // Louder harms nobody and stays.
            stream.change({QStringLiteral("sink"), 150, false});
            QVERIFY(stream.serve());
            QCOMPARE(stream.stream.volume, 150);
            // Restoring the stream and moving it back from "decoy" are each reported once per
            // alarm.
            QCOMPARE(f.messages().count(StreamRestored), alarm);
            QCOMPARE(f.messages().count(SpeakersChanged), alarm);

            letItEnd(f);
            // When the alarm ends, the kept sink is dropped and later stream changes are not
            // answered.
            QVERIFY(server.kept.isEmpty());
            const std::size_t asked = stream.asked.size();
            stream.change({QStringLiteral("decoy"), 0, true});
            QCOMPARE(stream.asked.size(), asked);
            f.clock.advance(1500); // past the temporary mute
        }
        // The sink's own interference reports are not the stream's.
        QVERIFY(!f.messages().contains(MutedRestored));
    }

    void aSinkBalancePushedToOneSideIsUndoneAndTheOwnBalanceComesBackAfter()
    {
        GuardFixture f;
        FakeVolumeControl server;
        // Channels at 30 and 50, which average 40.
        server.speakers = {QStringLiteral("sink"), 40, false, {30, 50}};
        SpeakerGuard guard({&server, f.report, f.sounding}, Held.volume);
        prepare(f);
        soundAlarm(f);
        QVERIFY(server.serve());
        QVERIFY(server.speakers.heldAt(Held.volume));
        // Bringing the level up to the held volume is not reported as lowering.
        QVERIFY(!f.messages().contains(LoweredRestored));

        // The average stays where it was held; one side is silent.
        server.changeSpeakers({QStringLiteral("sink"), 120, false, {0, 240}});
        QVERIFY(server.serve());
        QVERIFY(server.speakers.heldAt(Held.volume));
        QCOMPARE(f.messages().count(LoweredRestored), 1);

        letItEnd(f);
        QVERIFY(server.serve());
        // The owner's own balance comes back exactly.
        QCOMPARE(server.speakers, (VolumeState{QStringLiteral("sink"), 40, false, {30, 50}}));
    }

    void whenTheKeptSinkGoesTheAlarmIsKeptOnTheDefaultAndThatIsReported()
    {
        GuardFixture f;
        FakeVolumeControl server;
        FakeAlarmStream stream;
        SpeakerGuard guard({&server, f.report, f.sounding, &stream}, Held.volume);
        prepare(f);
        soundAlarm(f);
        QVERIFY(server.serve());
        stream.change(StreamHeld);

        // The server tells the default once the kept sink is gone, and moves the stream there.
        const VolumeState other{QStringLiteral("other"), 30, true};
        // When the server announces another default, the kept sink follows it.
        server.changeSpeakers(other);
        QCOMPARE(server.kept, other.device);
        stream.change({other.device, 100, false});
        QVERIFY(stream.serve());
        QVERIFY(server.serve());
        QCOMPARE(stream.stream.sink, other.device);
        // The new default is held at Held.volume and unmuted, even though it was muted before.
        QCOMPARE(server.speakers, (VolumeState{other.device, Held.volume, false}));
        // Reported once as a change of speakers, not as muting.
        QCOMPARE(f.messages().count(SpeakersChanged), 1);
        QVERIFY(!f.messages().contains(MutedRestored));

        letItEnd(f);
        QVERIFY(server.serve());
        // The new default is given back as it was found.
        QCOMPARE(server.speakers, other);
        QVERIFY(server.kept.isEmpty());
    }

    void withoutASoundServerItSaysSoOnce()
    {
        GuardFixture f;
        // With no server the guard never engages, and the message appears once across two alarms.
        SpeakerGuard guard({nullptr, f.report, f.sounding}, Held.volume);
        prepare(f);
        soundAlarm(f);
        letItEnd(f);
        f.clock.advance(1500);
        soundAlarm(f);
        QCOMPARE(f.messages().count("No sound server - speakers not kept on"), 1);
        QVERIFY(!guard.engaged());
    }

    void aSilencedMicrophoneIsATriggerWhileItsSwitchIsOn()
    {
        GuardFixture f;
        FakeVolumeControl server;
        prepare(f);
        {
            // Scoped so that the destructor's effect can be checked after the block.
            MicrophoneTamper tamper(f.controller, f.switches, server);
            // The microphone switch is off: nothing.
            server.changeMicrophone({QStringLiteral("mic"), 80, true});
            QVERIFY(!f.messages().contains("Microphone muted"));
            server.changeMicrophone({QStringLiteral("mic"), 80, false});

            f.switches.setTag(Switch::ActMicDetectToggle, 1);
            server.changeMicrophone({QStringLiteral("mic"), 80, true});
            QCOMPARE(f.messages().count("Microphone muted"), 1);
            // Disarm and then arm again; the earlier line is gone from the new report.
            f.controller.ActActivateToggleExecute(); // disarmed
            server.changeMicrophone({QStringLiteral("mic"), 80, false});
            f.armAndWait();        // the report starts afresh
            f.clock.advance(1500); // past the temporary mute
            server.changeMicrophone({QStringLiteral("mic"), 0, false});
            // A volume of 0 counts as silenced: this is the new period's single line.
            QCOMPARE(f.messages().count("Microphone muted"), 1);
            // Turned further down while silenced is not a new act.
            f.clock.advance(5000);
            server.changeMicrophone({QStringLiteral("mic"), 0, true});
            QCOMPARE(f.messages().count("Microphone muted"), 1);
        }
        QVERIFY(!server.watchingMicrophone());
    }

    void aMicrophoneTurnedDownTillItHearsNextToNothingIsATrigger()
    {
        GuardFixture f;
        FakeVolumeControl server;
        prepare(f);
        f.switches.setTag(Switch::ActMicDetectToggle, 1);
        MicrophoneTamper tamper(f.controller, f.switches, server);
        server.changeMicrophone({QStringLiteral("mic"), 80, false});
        // 10 still counts as listening; 9 falls below the limit.
        server.changeMicrophone({QStringLiteral("mic"), 10, false}); // quiet, still listening
        QVERIFY(!f.messages().contains("Microphone muted"));
        server.changeMicrophone({QStringLiteral("mic"), 9, false});
        QCOMPARE(f.messages().count("Microphone muted"), 1);
    }

    void aMicrophoneSilencedBeforeItWasWatchedIsNoTrigger()
    {
        GuardFixture f;
        FakeVolumeControl server;
        server.microphone.muted = true;
        prepare(f);
        f.switches.setTag(Switch::ActMicDetectToggle, 1);
        MicrophoneTamper tamper(f.controller, f.switches, server);
        // Already muted before the tamper watch began, so staying muted is no change and no
        // trigger.
        server.changeMicrophone({QStringLiteral("mic"), 50, true});
        QVERIFY(!f.messages().contains("Microphone muted"));
    }
};

QTEST_GUILESS_MAIN(SpeakerProtectionTest)
#include "test_speaker_protection.moc"
