// The disarm PIN's hash, the protection options as stored, and the changes the protection
// dialog may make to them.
#include "TempEnvironment.h"
#include "WeakPinHash.h"
#include "guard/GuardSettings.h"
#include "guard/Pin.h"
#include "guard/ProtectionChange.h"
#include "settings/gRegistry.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <sys/stat.h>

using gRegistry::GuardKey;

namespace {
// Returns only the permission bits (the low nine, owner/group/other), so a file of mode 0100600
// gives 0600. A failed stat gives 0, which no expected mode equals.
unsigned fileMode(const QString& path)
{
    struct stat file;
    return ::stat(QFile::encodeName(path).constData(), &file) == 0 ? file.st_mode & 0777 : 0;
}
} // namespace

class PinProtectionTest : public QObject
{
    Q_OBJECT
private slots:
    // A hash is an "$argon2id$" string with its own salt, and verify answers Right only for the
    // exact PIN; an empty PIN is Wrong, since damage is judged on the stored string alone.
    void theHashHidesThePinAndVerifiesOnlyIt()
    {
        const QByteArray hash = Pin::hash(QStringLiteral("2468"));
        QVERIFY(hash.startsWith("$argon2id$"));
        QVERIFY(!hash.contains("2468"));
        // A fresh salt every time: the same PIN never gives the same string.
        QVERIFY(Pin::hash(QStringLiteral("2468")) != hash);
        QCOMPARE(Pin::verify(hash, QStringLiteral("2468")), Pin::Check::Right);
        QCOMPARE(Pin::verify(hash, QStringLiteral("2469")), Pin::Check::Wrong);
        QCOMPARE(Pin::verify(hash, QString()), Pin::Check::Wrong);
        // A hash just made carries the current limits, so it never asks to be redone.
        QVERIFY(!Pin::needsRehash(hash));
        // Characters beyond ASCII are hashed as UTF-8, the same at every start.
        const QByteArray umlauts = Pin::hash(QStringLiteral("Grüße"));
        QCOMPARE(Pin::verify(umlauts, QStringLiteral("Grüße")), Pin::Check::Right);
        // Without normalisation, "Grusse" is different bytes from "Grüße" and so a different PIN.
        QCOMPARE(Pin::verify(umlauts, QStringLiteral("Grusse")), Pin::Check::Wrong);
    }

    // Each row is a stored string that verify must call Damaged rather than Wrong: cut to 40
    // bytes, plain text, a bcrypt-style string, 200 bytes too long, and a NUL in place of byte 20.
    void aDamagedHashStringMatchesNoPin_data()
    {
        QTest::addColumn<QByteArray>("hash");
        const QByteArray right = Pin::hash(QStringLiteral("2468"));
        QTest::newRow("truncated") << right.left(40);
        QTest::newRow("garbage") << QByteArray("not a hash at all");
        QTest::newRow("another algorithm")
            << QByteArray("$2y$10$abcdefghijklmnopqrstuu5Ul1lfPxkXN1F1wY7YlM0d2Pnu8.8aS");
        QTest::newRow("too long") << right + QByteArray(200, 'A');
        // left(20) + NUL + mid(21) keeps the length and puts the NUL where byte 20 was.
        QTest::newRow("embedded nul") << right.left(20) + '\0' + right.mid(21);
    }
    void aDamagedHashStringMatchesNoPin()
    {
        QFETCH(QByteArray, hash);
        QCOMPARE(Pin::verify(hash, QStringLiteral("2468")), Pin::Check::Damaged);
        // needsRehash stays false for damage, so damage and weaker limits never look the same to a
        // caller.
        QVERIFY(!Pin::needsRehash(hash));
    }

    // The hash text carries memory as m= in KiB and passes as t=. Each row swaps in a costlier or
    // malformed pair: 4194304 KiB is 4 GiB, 1048577 KiB is one KiB over 1 GiB, t=9 is one pass
    // over the accepted t=8, and t=x is no number.
    void aHashCostlierThanAnyLibsodiumMakesIsDamagedBeforeAnyCheck()
    {
        const QByteArray right = Pin::hash(QStringLiteral("2468"));
        // libsodium's limit is in bytes, and the string's m= is in KiB: 67108864 / 1024 = 65536.
        const QByteArray parameters =
            "m=" + QByteArray::number(crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024) +
            ",t=" + QByteArray::number(crypto_pwhash_OPSLIMIT_INTERACTIVE);
        // Makes sure replace() below finds its target; otherwise each row would test the untouched
        // hash.
        QVERIFY(right.contains(parameters));
        for (const QByteArray& costly : {QByteArray("m=4194304,t=2"), QByteArray("m=1048577,t=1"),
                                         QByteArray("m=65536,t=9"), QByteArray("m=65536,t=x")}) {
            QByteArray hash = right;
            hash.replace(parameters, costly);
            QElapsedTimer took;
            took.start();
            // Refusal must come before any hashing, which the two-second bound shows: a 4 GiB
            // check would take far longer.
            QCOMPARE(Pin::verify(hash, QStringLiteral("2468")), Pin::Check::Damaged);
            // Checked, 4 GiB would take many seconds; refused, it takes none.
            QVERIFY2(took.elapsed() < 2000, costly.constData());
        }
        // The strictest libsodium makes still checks.
        const QByteArray strict =
            PinHashMadeWith(QStringLiteral("2468"), 8, crypto_pwhash_MEMLIMIT_MIN);
        // The commas make sure this is the whole t field, not t=80.
        QVERIFY(strict.contains(",t=8,"));
        QCOMPARE(Pin::verify(strict, QStringLiteral("2468")), Pin::Check::Right);
    }

    // WeakPinHash uses lower limits than Pin::hash; such a hash still verifies, and needsRehash
    // reports it.
    void aHashUnderWeakerLimitsVerifiesAndAsksForARehash()
    {
        const QByteArray weak = WeakPinHash(QStringLiteral("2468"));
        QVERIFY(!weak.isEmpty());
        QCOMPARE(Pin::verify(weak, QStringLiteral("2468")), Pin::Check::Right);
        QVERIFY(Pin::needsRehash(weak));
    }

    void storedOptionsRoundTripAndOutsideValuesAreBounded()
    {
        TempEnvironment env;
        SettingsStore store(env.settingsFile());
        // Defaults with nothing stored: no hash, speakers not kept on, volume 100.
        GuardSettings none = GuardSettings::read(store);
        QVERIFY(none.pinHash.isEmpty());
        QVERIFY(!none.keepSpeakersOn);
        QCOMPARE(none.speakerVolume, 100);

        // Volume is clamped to 1..150 and a non-number falls back to 100: 400 reads 150, 0 reads
        // 1, "loud" reads 100.
        store.WriteSetting(GuardKey, "SpeakerVolume", "400");
        QCOMPARE(GuardSettings::read(store).speakerVolume, 150);
        store.WriteSetting(GuardKey, "SpeakerVolume", "0");
        QCOMPARE(GuardSettings::read(store).speakerVolume, 1);
        store.WriteSetting(GuardKey, "SpeakerVolume", "loud");
        QCOMPARE(GuardSettings::read(store).speakerVolume, 100);
        store.WriteSetting(GuardKey, "KeepSpeakersOn", "yes"); // only "T" is set, like the switches
        QVERIFY(!GuardSettings::read(store).keepSpeakersOn);

        // Aggregate order is pinHash, keepSpeakersOn, speakerVolume.
        GuardSettings set{Pin::hash(QStringLiteral("2468")), true, 80};
        set.write(store);
        // Flushed and reread through a second store, so the checks read the file rather than
        // values held in memory.
        QVERIFY(store.flush());
        SettingsStore reread(env.settingsFile());
        const GuardSettings back = GuardSettings::read(reread);
        QCOMPARE(back.pinHash, set.pinHash);
        QVERIFY(back.keepSpeakersOn);
        QCOMPARE(back.speakerVolume, 80);
        // A true switch is stored as "T".
        QCOMPARE(reread.ReadSetting(GuardKey, "KeepSpeakersOn"), QStringLiteral("T"));
        // The file holds the hash: readable by its owner alone.
        QCOMPARE(fileMode(env.settingsFile()), 0600u);

        // Opened to others from outside, it is private again at the next write.
        QFile::setPermissions(env.settingsFile(), QFile::ReadOwner | QFile::WriteOwner |
                                                      QFile::ReadGroup | QFile::ReadOther);
        // Writing defaults leaves the hash and the switch reading back as empty strings, not as
        // stored false values.
        GuardSettings{}.write(reread);
        QVERIFY(reread.flush());
        QCOMPARE(fileMode(env.settingsFile()), 0600u);
        QCOMPARE(reread.ReadSetting(GuardKey, "PinHash"), QString());
        QCOMPARE(reread.ReadSetting(GuardKey, "KeepSpeakersOn"), QString());
    }

    // Lengths of 3 and 33 are refused and 4 is accepted; the length is checked even when both
    // entries agree, and PinsDiffer needs two well-sized entries.
    void theDialogsChangeNeedsTheOldPinAndAWellFormedNewOne()
    {
        GuardSettings settings;
        // No PIN yet: a new one needs no old one, but a length in bounds and its repetition.
        QCOMPARE(ApplyProtectionChange(settings, {.newPin = "123", .repeatedPin = "123"}),
                 ProtectionVerdict::PinLength);
        QCOMPARE(ApplyProtectionChange(
                     settings, {.newPin = QString(33, 'x'), .repeatedPin = QString(33, 'x')}),
                 ProtectionVerdict::PinLength);
        QCOMPARE(ApplyProtectionChange(settings, {.newPin = "1234", .repeatedPin = "1243"}),
                 ProtectionVerdict::PinsDiffer);
        // The refused requests left no hash behind.
        QVERIFY(settings.pinHash.isEmpty());
        QCOMPARE(ApplyProtectionChange(
                     settings, {.newPin = "1234", .repeatedPin = "1234", .speakerVolume = 120}),
                 ProtectionVerdict::Saved);
        QCOMPARE(Pin::verify(settings.pinHash, "1234"), Pin::Check::Right);
        QCOMPARE(settings.speakerVolume, 120);

        // Set: changing or removing it takes the current one; a refusal changes nothing at all.
        const QByteArray first = settings.pinHash;
        QCOMPARE(ApplyProtectionChange(settings, {.currentPin = "9999",
                                                  .newPin = "5678",
                                                  .repeatedPin = "5678",
                                                  .keepSpeakersOn = true}),
                 ProtectionVerdict::WrongCurrentPin);
        QCOMPARE(ApplyProtectionChange(settings, {.currentPin = "9999", .removePin = true}),
                 ProtectionVerdict::WrongCurrentPin);
        QCOMPARE(settings.pinHash, first);
        QVERIFY(!settings.keepSpeakersOn);
        // The other options change without the PIN.
        QCOMPARE(ApplyProtectionChange(settings, {.keepSpeakersOn = true, .speakerVolume = 150}),
                 ProtectionVerdict::Saved);
        // A request with no PIN fields leaves the hash as it was.
        QCOMPARE(settings.pinHash, first);
        QVERIFY(settings.keepSpeakersOn);
        QCOMPARE(ApplyProtectionChange(settings, {.currentPin = "1234",
                                                  .newPin = "5678",
                                                  .repeatedPin = "5678",
                                                  .keepSpeakersOn = true}),
                 ProtectionVerdict::Saved);
        QCOMPARE(Pin::verify(settings.pinHash, "5678"), Pin::Check::Right);
        QCOMPARE(ApplyProtectionChange(
                     settings, {.currentPin = "5678", .removePin = true, .keepSpeakersOn = true}),
                 ProtectionVerdict::Saved);
        // Removal leaves an empty hash, the same state as never having set a PIN.
        QVERIFY(settings.pinHash.isEmpty());
    }
};

// Runs under a QCoreApplication, with no GUI needed.
QTEST_GUILESS_MAIN(PinProtectionTest)
#include "test_pin_protection.moc"
