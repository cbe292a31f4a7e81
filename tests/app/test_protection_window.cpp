// The protection dialog and the PIN prompt as widgets, on Qt's offscreen platform.
#include "MainWindowFixture.h"
#include "alarm/AlarmController.h"
#include "alert/RemoteAlerts.h"
#include "app/protection/fmPinPrompt.h"
#include "guard/Pin.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

using namespace gRegistry;

namespace {
// The same digits are hashed into the store and later typed or submitted, so each test can reach
// the Right outcome.
const QString ThePin = QStringLiteral("2468");

/// Runs the step on the modal window that shows next, from inside its event loop.
void onNextModal(QObject* context, std::function<void(QWidget*)> step)
{
    QTimer::singleShot(0, context, [step = std::move(step)] {
        QWidget* modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        step(modal);
    });
}

// Looks the line edit up by object name among all of the dialog's descendants.
void fill(QWidget* dialog, const char* field, const QString& text)
{
    dialog->findChild<QLineEdit*>(field)->setText(text);
}

// Clicks the standard button of the first button box in the dialog, so Ok goes through the
// dialog's own accept checks.
void press(QWidget* dialog, QDialogButtonBox::StandardButton which)
{
    dialog->findChild<QDialogButtonBox*>()->button(which)->click();
}

// An empty result means no PIN is set.
QString storedPinHash(MainWindowFixture& f)
{
    return f.store->ReadSetting(GuardKey, "PinHash");
}
} // namespace

// Each slot builds its own MainWindowFixture, so settings and alert transports never carry over
// from one slot to the next.
class ProtectionWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void theDialogSetsAPinAndKeepsItWhenTheCurrentOneIsWrong()
    {
        MainWindowFixture f;
        f.open();
        QVERIFY(f.created);
        QAction* menu = f.find<QAction>("mnuProtection");
        QVERIFY(menu->isEnabled());
        QObject context;

        // With no PIN stored, the current-PIN field is disabled and a new PIN needs only the two
        // matching entries.
        onNextModal(&context, [](QWidget* dialog) {
            QVERIFY(!dialog->findChild<QLineEdit*>("edtCurrentPin")->isEnabled());
            fill(dialog, "edtNewPin", ThePin);
            fill(dialog, "edtRepeatedPin", ThePin);
            press(dialog, QDialogButtonBox::Ok);
        });
        menu->trigger();
        // The stored hash is checked with Pin::verify, not by comparing strings.
        QCOMPARE(Pin::verify(storedPinHash(f).toUtf8(), ThePin), Pin::Check::Right);
        // This is kept so the refused removal below can be shown to leave the stored hash
        // unchanged.
        const QString hash = storedPinHash(f);

        QString said;
        // The wrong current PIN with removal ticked must be refused, so Ok leaves the dialog open.
        onNextModal(&context, [&said](QWidget* dialog) {
            fill(dialog, "edtCurrentPin", "1357");
            dialog->findChild<QCheckBox*>("chkRemovePin")->setChecked(true);
            press(dialog, QDialogButtonBox::Ok);
            // Refused: the dialog stays and says why.
            said = dialog->findChild<QLabel*>("lblStatus")->text();
            QVERIFY(dialog->isVisible());
            press(dialog, QDialogButtonBox::Cancel);
        });
        menu->trigger();
        QCOMPARE(said, QStringLiteral("The current PIN is wrong."));
        QCOMPARE(storedPinHash(f), hash);
    }

    void theSpeakerOptionIsStoredWithItsVolume()
    {
        MainWindowFixture f;
        f.open();
        QVERIFY(f.created);
        QObject context;
        // The volume starts at 100 and stays disabled until the keep-on box is ticked.
        onNextModal(&context, [](QWidget* dialog) {
            auto* keep = dialog->findChild<QCheckBox*>("chkKeepSpeakersOn");
            auto* volume = dialog->findChild<QSpinBox*>("spnSpeakerVolume");
            QVERIFY(!keep->isChecked());
            QVERIFY(!volume->isEnabled());
            QCOMPARE(volume->value(), 100);
            keep->setChecked(true);
            QVERIFY(volume->isEnabled());
            // The spin box caps 999 at its maximum, so 150 is what gets stored and shown again on
            // reopening.
            volume->setValue(999); // held to its range
            press(dialog, QDialogButtonBox::Ok);
        });
        f.find<QAction>("mnuProtection")->trigger();
        QCOMPARE(f.store->ReadSetting(GuardKey, "KeepSpeakersOn"), QStringLiteral("T"));
        QCOMPARE(f.store->ReadSetting(GuardKey, "SpeakerVolume"), QStringLiteral("150"));
        QVERIFY(storedPinHash(f).isEmpty());

        onNextModal(&context, [](QWidget* dialog) {
            QCOMPARE(dialog->findChild<QSpinBox*>("spnSpeakerVolume")->value(), 150);
            dialog->findChild<QCheckBox*>("chkKeepSpeakersOn")->setChecked(false);
            press(dialog, QDialogButtonBox::Ok);
        });
        f.find<QAction>("mnuProtection")->trigger();
        // Unticking stores an empty value rather than keeping "T".
        QVERIFY(f.store->ReadSetting(GuardKey, "KeepSpeakersOn").isEmpty());
    }

    void theAlertOptionsAreStoredOnlyWithAnAddressThatMayTakeThem()
    {
        MainWindowFixture f;
        f.open();
        QVERIFY(f.created);
        QVERIFY(f.alertTransports.empty()); // off until an address is set: nothing is built
        QObject context;
        QString refused;
        QString refusedToken;
        QString tested;
        // Three saves happen in one dialog: a plain http address is refused, then a token holding
        // CR/LF is refused, then the full set is accepted.
        onNextModal(&context, [&](QWidget* dialog) {
            fill(dialog, "edtAlertUrl", "http://alerts.example.org/t");
            press(dialog, QDialogButtonBox::Ok);
            refused = dialog->findChild<QLabel*>("lblStatus")->text();

            fill(dialog, "edtAlertUrl", "https://alerts.example.org/t");
            fill(dialog, "edtAlertToken", "s3cret\r\nX-Injected: 1");
            press(dialog, QDialogButtonBox::Ok);
            refusedToken = dialog->findChild<QLabel*>("lblStatus")->text();
            fill(dialog, "edtAlertToken", "s3cret");
            // Index 1 of the format box is stored as "json".
            dialog->findChild<QComboBox*>("cmbAlertFormat")->setCurrentIndex(1);
            // Unticking arming drops it from the stored event list, leaving "trigger,pin,tamper".
            dialog->findChild<QCheckBox*>("chkAlertArming")->setChecked(false);
            dialog->findChild<QSpinBox*>("spnHeartbeat")->setValue(15);
            dialog->findChild<QCheckBox*>("chkAlertSendHost")->setChecked(true);
            // The test goes out at once and says how it went.
            dialog->findChild<QPushButton*>("btnSendTest")->click();
            QVERIFY(!f.alertTransports.empty());
            QVERIFY(f.alertTransports.back()->answer(AlertOutcome{false, 404, {}}));
            tested = dialog->findChild<QLabel*>("lblTestOutcome")->text();
            press(dialog, QDialogButtonBox::Ok);
        });
        f.find<QAction>("mnuProtection")->trigger();
        QCOMPARE(refused, ProtectionVerdictText(ProtectionVerdict::AlertAddress));
        QCOMPARE(refusedToken, ProtectionVerdictText(ProtectionVerdict::AlertToken));
        QCOMPARE(tested, QStringLiteral("Test: HTTP status 404"));
        QCOMPARE(f.store->ReadSetting(GuardKey, "AlertUrl"),
                 QStringLiteral("https://alerts.example.org/t"));
        QCOMPARE(f.store->ReadSetting(GuardKey, "AlertToken"), QStringLiteral("s3cret"));
        QCOMPARE(f.store->ReadSetting(GuardKey, "AlertFormat"), QStringLiteral("json"));
        QCOMPARE(f.store->ReadSetting(GuardKey, "AlertEvents"),
                 QStringLiteral("trigger,pin,tamper"));
        QCOMPARE(f.store->ReadSetting(GuardKey, "HeartbeatMinutes"), QStringLiteral("15"));
        QCOMPARE(f.store->ReadSetting(GuardKey, "AlertSendHost"), QStringLiteral("T"));
        // Saved, the alerts start at once: the test's transport and the sender's.
        QCOMPARE(f.alertTransports.size(), std::size_t(2));
        // A save that leaves them as they are keeps the sender and what it is sending.
        onNextModal(&context, [](QWidget* dialog) { press(dialog, QDialogButtonBox::Ok); });
        f.find<QAction>("mnuProtection")->trigger();
        QCOMPARE(f.alertTransports.size(), std::size_t(2));

        // Turned off, the undelivered events go with them.
        QVERIFY(QDir().mkpath(DataFolder));
        QFile outbox(DataFolder + AlertOutboxFileName);
        QVERIFY(outbox.open(QIODevice::Append));
        outbox.close();
        onNextModal(&context, [](QWidget* dialog) {
            QCOMPARE(dialog->findChild<QLineEdit*>("edtAlertUrl")->text(),
                     QStringLiteral("https://alerts.example.org/t"));
            QVERIFY(!dialog->findChild<QCheckBox*>("chkAlertArming")->isChecked());
            // An empty address turns alerts off; the saved token is left in place.
            fill(dialog, "edtAlertUrl", "");
            press(dialog, QDialogButtonBox::Ok);
        });
        f.find<QAction>("mnuProtection")->trigger();
        QVERIFY(f.store->ReadSetting(GuardKey, "AlertUrl").isEmpty());
        QVERIFY(!outbox.exists());
        // Alerts are off; the token stays for when an address is set again.
        QCOMPARE(f.store->ReadSetting(GuardKey, "AlertToken"), QStringLiteral("s3cret"));
    }

    void theDeadManCheckIsSetBesideTheAlertsAndTestedWithALogLine()
    {
        MainWindowFixture f;
        f.open();
        QObject context;
        const QString url =
            QStringLiteral("https://hc-ping.com/5a1c0f0e-3b8d-4f61-9c34-2d7e6a0b9f12");
        QString withoutKey, withKey, refused, tested;
        QUrl testedUrl;
        // The disarm note changes once an API key is filled in; a key holding a newline is refused
        // before the valid one is entered.
        onNextModal(&context, [&](QWidget* dialog) {
            fill(dialog, "edtDeadmanUrl", url);
            withoutKey = dialog->findChild<QLabel*>("lblDeadmanDisarm")->text();
            fill(dialog, "edtDeadmanApiKey", "k3y\nX-Injected: 1");
            press(dialog, QDialogButtonBox::Ok);
            refused = dialog->findChild<QLabel*>("lblStatus")->text();
            fill(dialog, "edtDeadmanApiKey", "k3y");
            withKey = dialog->findChild<QLabel*>("lblDeadmanDisarm")->text();
            dialog->findChild<QSpinBox*>("spnDeadmanMinutes")->setValue(2);
            dialog->findChild<QPushButton*>("btnDeadmanTest")->click();
            QVERIFY(!f.alertTransports.empty());
            // The test request goes to the check address with "/log" appended, and a delivered
            // answer with status 200 reads "Test: delivered".
            testedUrl = f.alertTransports.back()->posted.back().url;
            QVERIFY(f.alertTransports.back()->answer(AlertOutcome{true, 200, {}}));
            tested = dialog->findChild<QLabel*>("lblDeadmanTestOutcome")->text();
            press(dialog, QDialogButtonBox::Ok);
        });
        f.find<QAction>("mnuProtection")->trigger();
        QVERIFY2(withoutKey.contains("will go down after a disarm"), qPrintable(withoutKey));
        QCOMPARE(withKey, QStringLiteral("A disarm pauses the check; the next arming resumes it."));
        QCOMPARE(refused, ProtectionVerdictText(ProtectionVerdict::DeadmanApiKey));
        QCOMPARE(testedUrl, QUrl(url + "/log"));
        QCOMPARE(tested, QStringLiteral("Test: delivered"));
        QCOMPARE(f.store->ReadSetting(GuardKey, "DeadmanUrl"), url);
        QCOMPARE(f.store->ReadSetting(GuardKey, "DeadmanApiKey"), QStringLiteral("k3y"));
        QCOMPARE(f.store->ReadSetting(GuardKey, "DeadmanMinutes"), QStringLiteral("2"));
    }

    void armedWithAPinNothingThatChangesTheAlarmCanBeTouched()
    {
        // Both cases run in one slot, each with a fresh fixture, so the stored volume of 80 is the
        // starting point both times.
        for (const bool withPin : {false, true}) {
            MainWindowFixture f;
            if (withPin)
                f.store->WriteSetting(GuardKey, "PinHash", QString::fromUtf8(Pin::hash(ThePin)));
            f.store->WriteSetting(StateKey, "ActSimToggle", "T");
            f.store->WriteSetting(SoundSelectionKey, "siren.wav", "T");
            f.store->WriteSetting(TuningKey, "frmMaintrkAlarmVolume", "80");
            MainWindowFixture::addSoundFile("siren.wav");
            TfrmMain& w = f.open();
            auto* volume = f.find<QSlider>("trkAlarmVolume");
            const QList<QWidget*> settings{
                volume, f.find<QWidget>("spnActivationDelay"), f.find<QWidget>("spnSimulateEvery"),
                f.find<QWidget>("btnSysVolumeControl"), f.find<QWidget>("btnSysRecordingControl")};
            auto* reset = f.find<QAction>("mnuResetSettingToDefault");
            // enabled requires every control and the reset action to be on, and disabled requires
            // all of them to be off; a mix fails both checks.
            const auto enabled = [&] {
                return std::all_of(settings.begin(), settings.end(),
                                   [](QWidget* widget) { return widget->isEnabled(); }) &&
                       reset->isEnabled();
            };
            const auto disabled = [&] {
                return std::none_of(settings.begin(), settings.end(),
                                    [](QWidget* widget) { return widget->isEnabled(); }) &&
                       !reset->isEnabled();
            };
            QVERIFY(enabled());

            f.find<QAction>("ActActivateToggle")->trigger();
            QVERIFY(f.logic->parts().controller->armed());
            // Without a PIN everything stays as it always was.
            QCOMPARE(disabled(), withPin);
            QCOMPARE(enabled(), !withPin);
            // Whatever still reaches the controls changes neither them nor what is stored.
            volume->setValue(0);
            reset->trigger();
            const QString stored = f.store->ReadSetting(TuningKey, "frmMaintrkAlarmVolume");
            QCOMPARE(stored, withPin ? QStringLiteral("80") : QStringLiteral("50"));
            if (withPin)
                QCOMPARE(volume->value(), 80);

            // With a PIN, disarming opens the prompt. The PIN goes straight to the gate, and the
            // check finishes later, so the result is polled.
            if (withPin) {
                f.find<QAction>("ActActivateToggle")->trigger();
                QTRY_VERIFY(w.findChild<TfrmPinPrompt*>());
                f.logic->parts().controller->pinGate().submit(ThePin);
                QTRY_VERIFY(!f.logic->parts().controller->armed());
            } else {
                f.find<QAction>("ActActivateToggle")->trigger();
            }
            QVERIFY(enabled());
        }
    }

    void armedWithAPinTheWindowStaysUntilThePromptHasTheRightPin()
    {
        MainWindowFixture f;
        f.store->WriteSetting(GuardKey, "PinHash", QString::fromUtf8(Pin::hash(ThePin)));
        // A stored "Alarm Active" with a zero activation delay leaves the window armed as soon as
        // it opens.
        f.store->WriteSetting(StateKey, "Alarm Active", "T");
        f.store->WriteSetting(StateKey, "ActSimToggle", "T");
        f.store->WriteSetting(SoundSelectionKey, "siren.wav", "T");
        f.store->WriteSetting(TuningKey, "frmMainspnActivationDelay", "0");
        MainWindowFixture::addSoundFile("siren.wav");
        TfrmMain& w = f.open();
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QVERIFY(f.logic->parts().controller->armed());
        QVERIFY(!f.find<QAction>("mnuProtection")->isEnabled());

        // While armed with a PIN, close() returns false and opens the prompt instead.
        QVERIFY(!w.close());
        auto* prompt = w.findChild<TfrmPinPrompt*>();
        QVERIFY(prompt);
        QTRY_VERIFY(prompt->isVisible());
        prompt->findChild<QLineEdit*>("edtPin")->setText("1357");
        press(prompt, QDialogButtonBox::Ok);
        // The prompt takes no input while the PIN is checked, off the window's thread.
        QVERIFY(!prompt->findChild<QLineEdit*>("edtPin")->isEnabled());
        QTRY_VERIFY(!f.logic->parts().controller->pinGate().checking());
        QVERIFY(prompt->findChild<QLineEdit*>("edtPin")->isEnabled());
        QVERIFY(w.isVisible());
        // The wrong PIN counts one failure in a row, and the field is emptied for the next try.
        QCOMPARE(f.logic->parts().controller->pinGate().wrongInARow(), 1);
        QVERIFY(prompt->findChild<QLineEdit*>("edtPin")->text().isEmpty());

        prompt->findChild<QLineEdit*>("edtPin")->setText(ThePin);
        press(prompt, QDialogButtonBox::Ok);
        // The right PIN closes the window without disarming, so "Alarm Active" stays stored for
        // the next start.
        QTRY_VERIFY(!w.isVisible());
        QCOMPARE(f.store->ReadSetting(StateKey, "Alarm Active"), QStringLiteral("T"));
    }
};

QTEST_MAIN(ProtectionWindowTest)
#include "test_protection_window.moc"
