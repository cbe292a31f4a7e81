/*
 * Checks SettingsStore, a store of text values kept in one file under backslash-separated key
 * paths, each holding named values. Values are set with WriteSetting, read with ReadSetting or
 * ReadSettingNames, and removed with DeleteSetting or with DeleteSettingsKey for a whole subtree.
 * They reach the file on flush or when the store is destroyed. When a save fails, the store keeps
 * the changes in memory, and a later write saves them, possibly after a delay. The cases cover
 * deep new keys, empty and missing values, text cut at NUL, names and values of any characters,
 * files written directly with QSettings, full disks, damaged files and an unwritable folder.
 */
#include "FileSizeLimit.h"
#include "TempEnvironment.h"
#include "settings/gRegistry.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSettings>
#include <QTest>

using namespace gRegistry;

class SettingsStoreTest : public QObject
{
    Q_OBJECT
private slots:
    void valuesSurviveAReopenUnderDeepNewKeys()
    {
        TempEnvironment env;
        {
            SettingsStore store(env.settingsFile());
            // All four levels are new, and this one write creates them.
            store.WriteSetting(QStringLiteral("\\A\\B\\C\\D"), QStringLiteral("v"),
                               QStringLiteral("deep"));
            store.WriteSetting(StateKey, QStringLiteral("Alarm Active"), QStringLiteral("T"));
        }
        // The first store's scope ended above, so its values were saved before this reopen.
        SettingsStore reopened(env.settingsFile());
        QCOMPARE(reopened.ReadSetting(QStringLiteral("\\A\\B\\C\\D"), QStringLiteral("v")),
                 QStringLiteral("deep"));
        QCOMPARE(reopened.ReadSetting(StateKey, QStringLiteral("Alarm Active")),
                 QStringLiteral("T"));
    }

    void missingAndEmptyValuesReadAsEmpty()
    {
        TempEnvironment env;
        SettingsStore store(env.settingsFile());
        // A value never written reads as an empty QString, the same as one written empty; only
        // DeleteSetting's return tells the two apart.
        QCOMPARE(store.ReadSetting(StateKey, QStringLiteral("never")), QString());
        store.WriteSetting(StateKey, QStringLiteral("blank"), QString());
        QCOMPARE(store.ReadSetting(StateKey, QStringLiteral("blank")), QString());
        // false when there is nothing to delete, true when a value was removed, even an empty one.
        QVERIFY(!store.DeleteSetting(StateKey, QStringLiteral("never")));
        QVERIFY(store.DeleteSetting(StateKey, QStringLiteral("blank")));
        QCOMPARE(store.ReadSetting(StateKey, QStringLiteral("blank")), QString());
    }

    void writeReplacesAndTextStopsAtNul()
    {
        TempEnvironment env;
        SettingsStore store(env.settingsFile());
        store.WriteSetting(TuningKey, QStringLiteral("frmMaintrkAlarmVolume"),
                           QStringLiteral("50"));
        // The second write replaces the first; "-7" is stored as plain text.
        store.WriteSetting(TuningKey, QStringLiteral("frmMaintrkAlarmVolume"),
                           QStringLiteral("-7"));
        QCOMPARE(store.ReadSetting(TuningKey, QStringLiteral("frmMaintrkAlarmVolume")),
                 QStringLiteral("-7"));
        // Everything from the embedded NUL on is dropped, so "ab", NUL, "cd" reads back as "ab".
        store.WriteSetting(TuningKey, QStringLiteral("x"),
                           QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"));
        QCOMPARE(store.ReadSetting(TuningKey, QStringLiteral("x")), QStringLiteral("ab"));
    }

    void deletingAKeyTakesEverythingBelowAndLeavesSiblings()
    {
        TempEnvironment env;
        SettingsStore store(env.settingsFile());
        store.WriteSetting(StateKey, QStringLiteral("ActSimToggle"), QStringLiteral("T"));
        store.WriteSetting(TuningKey, QStringLiteral("frmMainspnTriggerDelay"),
                           QStringLiteral("3"));
        store.WriteSetting(SoundSelectionKey, QStringLiteral("a.wav"), QStringLiteral("T"));
        // A subkey below the key about to be deleted, which must go with it.
        store.WriteSetting(SoundSelectionKey + QStringLiteral("\\deeper"), QStringLiteral("b"),
                           QStringLiteral("T"));
        store.WriteSetting(QStringLiteral("\\SoftWare\\Quillmere\\Ostrel\\S\\sndx"),
                           QStringLiteral("c"), QStringLiteral("T"));

        // Deletes the key's own values and every subkey below it.
        QVERIFY(store.DeleteSettingsKey(SoundSelectionKey));
        // The list starts non-empty to show that ReadSettingNames clears it. For the deleted key
        // it returns true with no names.
        QStringList names{QStringLiteral("stale")};
        QVERIFY(store.ReadSettingNames(SoundSelectionKey, names));
        QVERIFY(names.isEmpty());
        QCOMPARE(
            store.ReadSetting(SoundSelectionKey + QStringLiteral("\\deeper"), QStringLiteral("b")),
            QString());
        // A sibling whose name merely starts the same way stays.
        QCOMPARE(store.ReadSetting(QStringLiteral("\\SoftWare\\Quillmere\\Ostrel\\S\\sndx"),
                                   QStringLiteral("c")),
                 QStringLiteral("T"));
        QCOMPARE(store.ReadSetting(StateKey, QStringLiteral("ActSimToggle")), QStringLiteral("T"));
        QCOMPARE(store.ReadSetting(TuningKey, QStringLiteral("frmMainspnTriggerDelay")),
                 QStringLiteral("3"));

        // Deleting the same key again, or a key that never existed, returns false.
        QVERIFY(!store.DeleteSettingsKey(SoundSelectionKey));
        QVERIFY(!store.DeleteSettingsKey(QStringLiteral("\\No\\Such\\Key")));
    }

    void oddValueNamesRoundTripExactly()
    {
        // Characters an INI file gives meaning to, non-ASCII text, a name that looks
        // percent-encoded, and two names that differ only in case, which must stay two separate
        // values.
        const QStringList names{QStringLiteral("back\\slash.wav"),
                                QStringLiteral("a=b.mp3"),
                                QStringLiteral("100%.wav"),
                                QStringLiteral("\"quoted\" 'name'.wav"),
                                QStringLiteral("  spaced  out .mp3"),
                                QStringLiteral("Grüße ñ 日本.wav"),
                                QStringLiteral("semi;colon,comma.wav"),
                                QStringLiteral("#hash[x]@at.mp3"),
                                QStringLiteral("slash/like.wav"),
                                QStringLiteral("Case.wav"),
                                QStringLiteral("case.wav"),
                                QStringLiteral("%41.wav")};
        TempEnvironment env;
        {
            SettingsStore store(env.settingsFile());
            for (const QString& name : names)
                store.WriteSetting(SoundSelectionKey, name, QStringLiteral("T"));
        }
        SettingsStore store(env.settingsFile());
        QStringList read;
        // The order of names is not promised, so both lists are sorted before comparing.
        store.ReadSettingNames(SoundSelectionKey, read);
        QStringList expected = names;
        expected.sort();
        read.sort();
        QCOMPARE(read, expected);
        for (const QString& name : names)
            QCOMPARE(store.ReadSetting(SoundSelectionKey, name), QStringLiteral("T"));
    }

    void valuesOfAnyTextRoundTripExactly()
    {
        // Quotes, backslashes, a leading '@', commas, control characters with hex digits after
        // them, lone surrogate halves and text beyond the BMP; NUL ends a text and is left out.
        QStringList values{QStringLiteral("@Variant(x)"),
                           QStringLiteral("a,b"),
                           QStringLiteral(" lead"),
                           QStringLiteral("\\x41\""),
                           QString(QChar(1)) + QStringLiteral("1f"),
                           QString(QChar(0xD800)) + QStringLiteral("A"),
                           QStringLiteral("😀"),
                           QString()};
        // The fixed seed 7 makes every run check the same 200 values.
        QRandomGenerator random(7);
        for (int i = 0; i < 200; ++i) {
            QString value;
            // Each value has 0 to 11 units: half the time ASCII from 1 to 0x7F, otherwise any
            // UTF-16 unit from 1 to 0xFFFF, lone surrogates included. 0 is never drawn, since NUL
            // ends a text.
            for (int n = int(random.bounded(12)); n > 0; --n)
                value += QChar(char16_t(random.bounded(2) ? random.bounded(1, 0x80)
                                                          : random.bounded(1, 0x10000)));
            values << value;
        }
        TempEnvironment env;
        {
            SettingsStore store(env.settingsFile());
            // Value i is stored under the name "i", so each one can be read back by its index.
            for (qsizetype i = 0; i < values.size(); ++i)
                store.WriteSetting(TuningKey, QString::number(i), values[i]);
        }
        SettingsStore reopened(env.settingsFile());
        for (qsizetype i = 0; i < values.size(); ++i)
            QCOMPARE(reopened.ReadSetting(TuningKey, QString::number(i)), values[i]);
    }

    void aFileWrittenByEarlierVersionsIsStillRead()
    {
        TempEnvironment env;
        {
            // Names percent-encoded except for spaces, then set through QSettings.
            QSettings earlier(env.settingsFile(), QSettings::IniFormat);
            // QSettings takes the slashes as a path, which in SettingsStore's terms is StateKey's
            // value "Alarm Active".
            earlier.setValue(QStringLiteral("SoftWare/Quillmere/Ostrel/S/Alarm Active"),
                             QStringLiteral("T"));
            // SettingsStore reads %2F and %2C in the stored name back as "/" and ",", so the name
            // becomes "a/b,c.wav", as checked below.
            earlier.setValue(QStringLiteral("SoftWare/Quillmere/Ostrel/S/snd/a%2Fb%2Cc.wav"),
                             QStringLiteral("x, \"y\""));
            // A value beginning with "@", as QSettings stored it, reads back unchanged.
            earlier.setValue(QStringLiteral("SoftWare/Quillmere/Ostrel/V/Path"),
                             QStringLiteral("@home"));
        }
        SettingsStore store(env.settingsFile());
        QCOMPARE(store.ReadSetting(StateKey, QStringLiteral("Alarm Active")), QStringLiteral("T"));
        QCOMPARE(store.ReadSetting(SoundSelectionKey, QStringLiteral("a/b,c.wav")),
                 QStringLiteral("x, \"y\""));
        QCOMPARE(store.ReadSetting(LocationKey, QStringLiteral("Path")), QStringLiteral("@home"));
    }

    void fullDiskKeepsTheOldFileAndTheChangeIsWrittenNextTime()
    {
        TempEnvironment env;
        SettingsStore store(env.settingsFile());
        store.WriteSetting(StateKey, QStringLiteral("Alarm Active"), QStringLiteral("F"));
        // flush reports whether the save worked. Here it did, so the file holds the "F" state read
        // into before.
        QVERIFY(store.flush());
        QFile file(env.settingsFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        {
            FileSizeLimit full(0); // every write fails, as on a full disk
            store.WriteSetting(StateKey, QStringLiteral("Alarm Active"), QStringLiteral("T"));
            store.WriteSetting(TuningKey, QStringLiteral("frmMainspnTriggerDelay"),
                               QStringLiteral("30"));
            QVERIFY(!store.flush());
        }
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        file.close();
        // The store still returns the change it could not save.
        QCOMPARE(store.ReadSetting(StateKey, QStringLiteral("Alarm Active")), QStringLiteral("T"));

        store.WriteSetting(TuningKey, QStringLiteral("frmMaintrkAlarmVolume"),
                           QStringLiteral("80"));
        // The next write, with no explicit flush, also saves both earlier changes. QTRY_COMPARE
        // retries for up to five seconds in case the save is not immediate.
        QTRY_COMPARE(
            SettingsStore(env.settingsFile()).ReadSetting(StateKey, QStringLiteral("Alarm Active")),
            QStringLiteral("T"));
        SettingsStore reopened(env.settingsFile());
        QCOMPARE(reopened.ReadSetting(TuningKey, QStringLiteral("frmMainspnTriggerDelay")),
                 QStringLiteral("30"));
        QCOMPARE(reopened.ReadSetting(TuningKey, QStringLiteral("frmMaintrkAlarmVolume")),
                 QStringLiteral("80"));
    }

    void garbageOrTruncatedFileIsReadAsFarAsPossible_data()
    {
        QTest::addColumn<QByteArray>("content");
        // The explicit length 20 keeps the leading NUL and the bytes after it in the array.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe[[[\n=\n\x01\x02garbage=\n", 20);
        // Cut off in the middle of a name, with no line end.
        QTest::newRow("truncated") << QByteArray("[SoftWare]\nQuillmere%2FOstrel%2FS%2FActSimT");
        // An unclosed section header, stray quotes and an unfinished "@Variant(".
        QTest::newRow("unbalanced") << QByteArray("[SoftWare/Quillmere\n\"=\"\"\n@Variant(\n");
    }

    void garbageOrTruncatedFileIsReadAsFarAsPossible()
    {
        QFETCH(QByteArray, content);
        TempEnvironment env;
        {
            // The folder is made first, because the file is written before any store exists.
            QDir().mkpath(QFileInfo(env.settingsFile()).path());
            QFile file(env.settingsFile());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        {
            SettingsStore store(env.settingsFile());
            // Reading a damaged file must not fail; the results are not checked.
            store.ReadSetting(StateKey, QStringLiteral("Alarm Active"));
            QStringList names;
            store.ReadSettingNames(SoundSelectionKey, names);
            // A write on top of damaged content must work both in memory and, once the store is
            // gone, in the file.
            store.WriteSetting(StateKey, QStringLiteral("ActSimToggle"), QStringLiteral("T"));
            QCOMPARE(store.ReadSetting(StateKey, QStringLiteral("ActSimToggle")),
                     QStringLiteral("T"));
        }
        SettingsStore reopened(env.settingsFile());
        QCOMPARE(reopened.ReadSetting(StateKey, QStringLiteral("ActSimToggle")),
                 QStringLiteral("T"));
    }

    void valuesBeforeTheDamageAreStillRead()
    {
        TempEnvironment env;
        {
            SettingsStore store(env.settingsFile());
            store.WriteSetting(StateKey, QStringLiteral("Alarm Active"), QStringLiteral("T"));
            store.WriteSetting(TuningKey, QStringLiteral("frmMaintrkAlarmVolume"),
                               QStringLiteral("80"));
        }
        QFile file(env.settingsFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray damaged = file.readAll();
        file.close();
        damaged.chop(3); // cut into the last value
        // The explicit length 14 keeps the NUL and the rest of the appended bytes.
        damaged += QByteArray("\n\x00\xff[[broken\n=\n", 14);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
        file.close();

        SettingsStore store(env.settingsFile());
        // Only the earlier value is checked, since the cut reached into the last one.
        QCOMPARE(store.ReadSetting(StateKey, QStringLiteral("Alarm Active")), QStringLiteral("T"));
    }

    void unwritableLocationFailsSilently()
    {
        TempEnvironment env;
        // A regular file sits where the settings folder should be, so the folder can never be
        // made.
        QFile blocker(env.root() + QStringLiteral("/notafolder"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        SettingsStore store(env.root() + QStringLiteral("/notafolder/Ostrel.ini"));
        store.WriteSetting(StateKey, QStringLiteral("v"), QStringLiteral("T"));
        // Its result is not checked; what counts is that no file appears.
        store.flush();
        QVERIFY(!QFile::exists(env.root() + QStringLiteral("/notafolder/Ostrel.ini")));
        // The value is still served from memory.
        QCOMPARE(store.ReadSetting(StateKey, QStringLiteral("v")), QStringLiteral("T"));
    }
};

// No widgets are needed, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(SettingsStoreTest)
#include "test_settings_store.moc"
