/*
 * Tests the start-up of the audio devices, the choice of recording input and the sensitivity
 * slider. Most tests open the main window through MainWindowFixture over a FakeAudioBackend, whose
 * calls list records each backend call as a string, then check that list, the messages shown and
 * the widgets; the last test drives AudioDevices directly. Start-up frees both devices, checks the
 * library version, then starts recording before output, and a failure at any of these steps ends
 * the program with a message.
 */
#include "FakeAudioBackend.h"
#include "FakeMessageBoxes.h"
#include "MainWindowFixture.h"
#include "audio/AudioDevices.h"

#include <QComboBox>
#include <QSlider>
#include <QTest>

namespace {
using Inputs = std::vector<FakeAudioBackend::Input>;
constexpr std::uint32_t Off = InputFlags::Off;
constexpr std::uint32_t Mic = InputFlags::TypeMicrophone;
constexpr std::uint32_t LineType = 0x02000000;

// Returns the calls from the first occurrence of the given one onwards, so a test can check a tail
// without the calls before it.
QStringList callsFrom(const QStringList& calls, const QString& first)
{
    return calls.mid(calls.indexOf(first));
}
} // namespace

Q_DECLARE_METATYPE(Inputs)

class AudioDevicesTest : public QObject
{
    Q_OBJECT
private slots:
    void startUpReleasesChecksThenStartsRecordingBeforeOutput()
    {
        MainWindowFixture f;
        f.open();
        QVERIFY(f.created);
        // Freeing comes before the version check, and the version check before either device
        // starts; output is started with 44100.
        QCOMPARE(f.audio.calls.mid(0, 5), (QStringList{"freeOutput", "freeRecording", "version",
                                                       "initRecording", "initOutput 44100"}));
        QVERIFY(f.messages.shown.isEmpty());
    }

    void anOldLibraryEndsTheProgramBeforeAnyDeviceStarts()
    {
        MainWindowFixture f;
        f.audio.libraryVersion = f.audio.requiredVersion() - 1;
        f.open();
        QVERIFY(!f.created);
        QCOMPARE(f.messages.shown, QStringList{"DLL was not loaded!"});
        // The call list stops at the version check: neither device was started or freed again.
        QCOMPARE(f.audio.calls, (QStringList{"freeOutput", "freeRecording", "version"}));
        // Nothing after the devices ran: no input was listed, no playback was built.
        QCOMPARE(f.find<QComboBox>("cmbRecSource")->count(), 0);
        QVERIFY(!f.playback);
    }

    void aDeviceThatDoesNotStartEndsTheProgramWithTheCode_data()
    {
        QTest::addColumn<bool>("recordingFails");
        QTest::addColumn<uint>("code");
        QTest::addColumn<QStringList>("tail");
        QTest::newRow("recording")
            << true << 3u << QStringList{"initRecording", "freeRecording", "freeOutput"};
        // 0xFFFFFFFF must be formatted as the unsigned 4294967295, not as -1.
        QTest::newRow("output, code as unsigned")
            << false << 0xFFFFFFFFu
            << QStringList{"initRecording", "initOutput 44100", "freeRecording", "freeOutput"};
    }

    void aDeviceThatDoesNotStartEndsTheProgramWithTheCode()
    {
        QFETCH(bool, recordingFails);
        QFETCH(uint, code);
        QFETCH(QStringList, tail);
        MainWindowFixture f;
        (recordingFails ? f.audio.recordingInitError : f.audio.outputInitError) = code;
        f.open();
        QVERIFY(!f.created);
        QCOMPARE(f.messages.shown,
                 QStringList{QStringLiteral("Cannot start recording device! (%1)").arg(code)});
        // A recording failure frees recording and output without ever starting output; an output
        // failure frees both after both were started.
        QCOMPARE(callsFrom(f.audio.calls, "initRecording"), tail);
        QVERIFY(!f.playback);
    }

    void inputChoiceFollowsTheThreeRules_data()
    {
        QTest::addColumn<Inputs>("inputs");
        QTest::addColumn<int>("selected");
        // Line and Aux are both on and Aux is the later of them, so index 2 wins; the Mic input is
        // off.
        QTest::newRow("the last input that is on wins")
            << Inputs{{"Line", LineType}, {"CD", Off}, {"Aux", LineType}, {"Mic", Mic | Off}} << 2;
        QTest::newRow("else the first of microphone type")
            << Inputs{{"Line", LineType | Off}, {"Front", Mic | Off}, {"Rear", Mic | Off}} << 1;
        // "microPHONE" at index 1 matches before the exact "Microphone" at index 2, since case is
        // ignored.
        QTest::newRow("else the first named Microphone, in any case")
            << Inputs{{"Line", Off}, {"microPHONE", Off}, {"Microphone", Off}} << 1;
        QTest::newRow("Microphone 1 is not Microphone")
            << Inputs{{"Line", Off}, {"Microphone 1", Off}} << -1;
        QTest::newRow("no inputs at all") << Inputs{} << -1;
    }

    void inputChoiceFollowsTheThreeRules()
    {
        QFETCH(Inputs, inputs);
        QFETCH(int, selected);
        MainWindowFixture f;
        f.audio.inputs = inputs;
        f.open();
        auto* source = f.find<QComboBox>("cmbRecSource");
        QCOMPARE(source->count(), int(inputs.size()));
        for (int i = 0; i < int(inputs.size()); ++i)
            QCOMPARE(source->itemText(i), inputs[std::size_t(i)].name);
        QCOMPARE(source->currentIndex(), selected);
        QCOMPARE(f.messages.shown,
                 selected < 0 ? QStringList{"Microphone not found!"} : QStringList{});
        // Applying the choice switches every input off, then the chosen one on.
        QStringList applied;
        // The expected writes are an off write for every index from 0 through the input count,
        // then an on write for the selected index, -1 included; with three inputs and index 2 that
        // is indexes 0 to 3 off, then 2 on.
        for (int i = 0; i <= int(inputs.size()); ++i)
            applied << QStringLiteral("setInput %1 0x10000").arg(i);
        applied << QStringLiteral("setInput %1 0x20000").arg(selected);
        QCOMPARE(callsFrom(f.audio.calls, "setInput 0 0x10000").mid(0, applied.size()), applied);
        for (int i = 0; i < int(inputs.size()); ++i)
            QCOMPARE(bool(f.audio.inputs[std::size_t(i)].flags & Off), i != selected);
    }

    void anUnreadableInputIsReportedAndStartUpGoesOn()
    {
        MainWindowFixture f;
        f.audio.inputs = {{"Line", Off}, {"Mic", 0, false}, {"Aux", 0}};
        f.open();
        // Start-up goes on past the unreadable input instead of ending the program.
        QVERIFY(f.created);
        // The listing ends at the unreadable input; nothing before it was on.
        QCOMPARE(f.messages.shown,
                 (QStringList{"Cannot get input device! (3)", "Microphone not found!"}));
        // Only Line was listed, and it is off, not of microphone type and not named Microphone, so
        // nothing is selected.
        QCOMPARE(f.find<QComboBox>("cmbRecSource")->currentIndex(), -1);
        QVERIFY(f.playback);
    }

    void theSensitivitySliderTakesTheInputsVolumeAndWritesItBack_data()
    {
        QTest::addColumn<uint>("volume");
        QTest::addColumn<int>("position");
        QTest::newRow("40") << 40u << 40;
        // A volume of 250 puts the slider at its maximum of 100, and it is 100, not 250, that is
        // written back.
        QTest::newRow("beyond 100 is held at 100") << 250u << 100;
    }

    void theSensitivitySliderTakesTheInputsVolumeAndWritesItBack()
    {
        QFETCH(uint, volume);
        QFETCH(int, position);
        MainWindowFixture f;
        f.audio.inputs = {{"Line", Off}, {"Mic", Mic | volume}};
        f.open();
        auto* slider = f.find<QSlider>("trkMicSensivity");
        QCOMPARE(slider->value(), position);
        QCOMPARE(slider->toolTip(), QString::number(position));
        // The last call writes the slider position back as 0x40000 plus the position in lowercase
        // hex: 0x40028 for 40, 0x40064 for 100.
        QCOMPARE(f.audio.calls.last(),
                 QStringLiteral("setInput 1 0x%1").arg(0x40000 + position, 0, 16));
    }

    void anUnchangedSensitivityWritesNothing()
    {
        MainWindowFixture f;
        f.audio.inputs = {{"Mic", Mic}};
        f.open();
        // With a volume of 0 the slider lands where it already was, so no level write, whose flags
        // would contain "0x4", appears.
        QVERIFY(!f.audio.calls.join(' ').contains("0x4"));
    }

    void movingTheSensitivitySetsTheLevelAndTheHintButStoresNothing()
    {
        MainWindowFixture f;
        f.audio.inputs = {{"Line", Off}, {"Mic", Mic}};
        f.open();
        f.find<QSlider>("trkMicSensivity")->setValue(65);
        // The new level lands in the Mic input's volume bits.
        QCOMPARE(f.audio.inputs[1].flags & InputFlags::VolumeMask, 65u);
        QCOMPARE(f.find<QSlider>("trkMicSensivity")->toolTip(), QStringLiteral("65"));
        QVERIFY(f.store->ReadSetting(gRegistry::TuningKey, "frmMaintrkMicSensivity").isEmpty());
    }

    void anInputWithoutASettableLevelIsLeftAlone()
    {
        MainWindowFixture f;
        f.audio.levelsSettable = false;
        f.audio.inputs = {{"Mic", Mic | 20}};
        f.open();
        f.find<QSlider>("trkMicSensivity")->setValue(90);
        // With levels not settable the flags keep their volume of 20, yet the hint still follows
        // the slider.
        QCOMPARE(f.audio.inputs[0].flags, Mic | 20);
        QCOMPARE(f.find<QSlider>("trkMicSensivity")->toolTip(), QStringLiteral("90"));
        QVERIFY(f.messages.shown.isEmpty());
    }

    void anInputThatCannotBeReadBackIsReported()
    {
        VirtualClock clock;
        FakeAudioBackend audio(clock);
        FakeMessageBoxes messages;
        audio.inputs = {{"Mic", Mic, false}};
        AudioDevices devices(audio, messages);
        // An input that cannot be read back yields no result and a message carrying the backend's
        // code.
        QCOMPARE(devices.applyInput(0), std::nullopt);
        QCOMPARE(messages.shown, QStringList{"Cannot set input device! (3)"});
        // Nothing selected is not a failure.
        messages.shown.clear();
        QCOMPARE(devices.applyInput(-1), std::nullopt);
        QVERIFY(messages.shown.isEmpty());
    }
};

QTEST_MAIN(AudioDevicesTest)
#include "test_audio_devices.moc"
