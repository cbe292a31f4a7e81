// Importing sounds on the real window: LoadSound, the add dialog, drops onto the list and the
// limit of 9999 sounds.
#include "MainWindowFixture.h"
#include "sounds/QtSoundFileDialog.h"
#include "sounds/SoundLibrary.h"

#include <QFileDialog>
#include <QListWidget>
#include <QMimeData>
#include <QTest>

namespace {
const QString Overwrite = QStringLiteral(
    "The sound you try to import is already in the list!\r\nWould you like to overwrite it?");
const QString Limit = QStringLiteral("Maximum number of the allowed Alarm Sounds is: 9999");

// Returns the marker "<missing>" when the file cannot be opened, so comparing with an empty
// QByteArray checks that the file exists and is empty, not that it is absent.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

/// The list's items, a checked one marked with "+".
QStringList itemsOf(const MainWindowFixture& f)
{
    // Builds one string per row, for example "Alpha.wav+" for a checked item and "zulu.wav" for an
    // unchecked one, so a single comparison checks both the order and the check marks.
    auto* list = f.find<QListWidget>("chklbSounds");
    QStringList items;
    for (int row = 0; row < list->count(); ++row)
        items << list->item(row)->text() +
                     (list->item(row)->checkState() == Qt::Checked ? "+" : "");
    return items;
}

/// Drags the files onto the widget; true when the drag was taken as a copy.
bool drop(QWidget* target, const QStringList& paths)
{
    // The drag events keep only a pointer to this data, so it must stay alive until the drop has
    // been sent.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A refused enter ends the way a real drag would, with a leave event, and no drop is sent.
    if (!enter.isAccepted()) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(target, &leave);
        return false;
    }
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
    QCoreApplication::processEvents(); // the imports run once the drop has finished
    // A drop that is accepted with any other action counts as refused.
    return event.isAccepted() && event.dropAction() == Qt::CopyAction;
}
} // namespace

class SoundImportTest : public QObject
{
    Q_OBJECT
private slots:
    // Alpha.wav sorts before zulu.wav, so the new sound lands on row 0, and it is the current row
    // as well as checked.
    void newSoundComesUpCheckedSelectedAndStored()
    {
        MainWindowFixture f;
        f.addSoundFile("zulu.wav");
        f.open();
        f.logic->parts().soundLibrary->LoadSound(
            makeFile(f.env.root() + "/import/Alpha.wav", "alpha"));
        QCOMPARE(itemsOf(f), (QStringList{"Alpha.wav+", "zulu.wav"}));
        QCOMPARE(f.find<QListWidget>("chklbSounds")->currentRow(), 0);
        QCOMPARE(contentOf(SoundsFolder + "Alpha.wav"), QByteArray("alpha"));
        QCOMPARE(storedSelection(*f.store), QStringList{"Alpha.wav"});
        QVERIFY(f.messages.shown.isEmpty());
    }

    void existingSoundIsReplacedOnlyAfterYes()
    {
        MainWindowFixture f;
        f.addSoundFile("a.wav");
        f.addSoundFile("siren.wav");
        f.open();
        const QString source = makeFile(f.env.root() + "/import/siren.wav", "louder");
        // The first LoadSound takes the No, and the second takes the Yes.
        f.messages.answers = {false, true};
        f.logic->parts().soundLibrary->LoadSound(source);
        QCOMPARE(f.messages.shown, QStringList{Overwrite});
        // An empty result, not "<missing>", shows that the existing file was left as it was after
        // the No.
        QCOMPARE(contentOf(SoundsFolder + "siren.wav"), QByteArray());
        QCOMPARE(itemsOf(f), (QStringList{"a.wav", "siren.wav"}));

        f.logic->parts().soundLibrary->LoadSound(source);
        QCOMPARE(f.messages.shown, (QStringList{Overwrite, Overwrite}));
        QCOMPARE(contentOf(SoundsFolder + "siren.wav"), QByteArray("louder"));
        // Only the Yes run checks the sound and makes its row current.
        QCOMPARE(itemsOf(f), (QStringList{"a.wav", "siren.wav+"}));
        QCOMPARE(f.find<QListWidget>("chklbSounds")->currentRow(), 1);
    }

    void filesInTheDataFolderAreRefusedButLookalikeFoldersAreNot()
    {
        MainWindowFixture f;
        f.addSoundFile("kept.wav");
        f.open();
        const QString refusal =
            "You cannot import already imported files.\r\n\r\nYou must browse outside the " +
            DataFolder +
            " working directory.\r\n\r\nThe file you are trying to import it resides "
            "in the working directory mentioned above.";
        // Both a file directly in the sounds folder and one several levels below the data folder
        // get the same refusal.
        f.logic->parts().soundLibrary->LoadSound(SoundsFolder + "kept.wav");
        f.logic->parts().soundLibrary->LoadSound(makeFile(DataFolder + "deeper/below/other.wav"));
        QCOMPARE(f.messages.shown, (QStringList{refusal, refusal}));
        QVERIFY(!QFile::exists(SoundsFolder + "other.wav"));

        f.messages.shown.clear();
        // This path has the data folder's path inside it, below another prefix, so it lies outside
        // the data folder and is imported.
        f.logic->parts().soundLibrary->LoadSound(
            makeFile(f.env.root() + "/backup" + DataFolder + "old.wav"));
        QVERIFY(f.messages.shown.isEmpty());
        QCOMPARE(itemsOf(f), (QStringList{"kept.wav", "old.wav+"}));
    }

    void failedFolderOrCopyImportsNothingSilently()
    {
        MainWindowFixture f;
        f.open();
        const QString source = makeFile(f.env.root() + "/import/song.wav");
        // A plain file at the sounds folder's own path, without its trailing separator, stops the
        // folder from being created, and the import then gives up without any message.
        makeFile(SoundsFolder.chopped(1), "a file where the folder belongs");
        f.logic->parts().soundLibrary->LoadSound(source);
        QVERIFY(f.messages.shown.isEmpty());

        // A folder of the sound's name makes the copy fail after the overwrite question.
        QVERIFY(QFile::remove(SoundsFolder.chopped(1)));
        QVERIFY(QDir().mkpath(SoundsFolder + "song.wav"));
        f.logic->parts().soundLibrary->LoadSound(source);
        QCOMPARE(f.messages.shown, QStringList{Overwrite});
        QVERIFY(QFileInfo(SoundsFolder + "song.wav").isDir());
        // The failed copy leaves nothing selected.
        QVERIFY(f.logic->parts().selectedSounds.isEmpty());
    }

    void fileTheListCouldNeverShowIsRefusedWithAMessage()
    {
        MainWindowFixture f;
        f.open();
        // The add dialog's "All" filter also offers *.au, as the dialog test below shows, so this
        // refusal is what stops such a file from being imported.
        f.logic->parts().soundLibrary->LoadSound(makeFile(f.env.root() + "/import/bell.au"));
        QCOMPARE(
            f.messages.shown,
            QStringList{
                "Only .wav and .mp3 files can be alarm sounds.\r\n\r\nbell.au was not imported."});
        QVERIFY(!QFile::exists(SoundsFolder + "bell.au"));
    }

    void dropOnTheListImportsSoundsInOrderAndSkipsOtherFiles()
    {
        MainWindowFixture f;
        f.addSoundFile("two.mp3");
        TfrmMain& w = f.open();
        auto* list = f.find<QListWidget>("chklbSounds");
        const QString dir = f.env.root() + "/drop/";
        // readme.txt is skipped without a message. The upper-case ONE.WAV is accepted, and two.mp3
        // already exists, so it raises the overwrite question.
        QVERIFY(drop(list->viewport(), {makeFile(dir + "readme.txt"), makeFile(dir + "ONE.WAV"),
                                        makeFile(dir + "two.mp3", "2")}));
        QCOMPARE(f.messages.shown, QStringList{Overwrite});
        QCOMPARE(itemsOf(f), (QStringList{"ONE.WAV+", "two.mp3+"}));
        QCOMPARE(list->currentRow(), 1); // the last one imported
        // No answers are queued, and the existing two.mp3 is still replaced, as the content check
        // shows.
        QCOMPARE(contentOf(SoundsFolder + "two.mp3"), QByteArray("2"));
        QVERIFY(!QFile::exists(SoundsFolder + "readme.txt"));

        // Nothing else on the window takes files.
        QVERIFY(!drop(f.find<QWidget>("pnlSoundsTitle"), {makeFile(dir + "three.wav")}));
        // Only the list and its viewport have acceptDrops set.
        for (QWidget* widget : w.findChildren<QWidget*>())
            QVERIFY(widget->acceptDrops() == (widget == list || widget == list->viewport()));
        QCOMPARE(f.logic->parts().selectedSounds, (QStringList{"ONE.WAV", "two.mp3"}));
    }

    void addSoundOpensTheDialogAndImportsTheChoice()
    {
        MainWindowFixture f;
        f.open();
        // The empty string stands for a cancelled dialog, and the second entry is the file chosen
        // on the next opening.
        f.soundFiles.answers = {QString(), makeFile(f.env.root() + "/import/chime.mp3")};
        auto* add = f.find<QAction>("ActAddSound");
        add->trigger(); // cancelled
        QCOMPARE(f.find<QListWidget>("chklbSounds")->count(), 0);
        add->trigger();
        QCOMPARE(f.soundFiles.opened, 2);
        QCOMPARE(f.logic->parts().selectedSounds, QStringList{"chime.mp3"});

        // A real dialog is configured here but never shown, so only the settings that configure
        // applies are checked.
        QFileDialog dialog;
        QtSoundFileDialog::configure(dialog);
        QCOMPARE(dialog.nameFilters(),
                 (QStringList{"All (*.wav *.mp3 *.au)", "Wave (*.wav)", "Mpeg layer 3 (*.mp3)"}));
        QCOMPARE(dialog.selectedNameFilter(), QStringLiteral("All (*.wav *.mp3 *.au)"));
        QCOMPARE(dialog.defaultSuffix(), QStringLiteral("wav"));
        QCOMPARE(dialog.fileMode(), QFileDialog::ExistingFile);
    }

    void fullListRefusesEveryFurtherImport()
    {
        MainWindowFixture f;
        for (int i = 0; i < SoundLibrary::MaxSounds; ++i)
            f.addSoundFile(QStringLiteral("s%1.wav").arg(i));
        f.open();
        // Exactly MaxSounds files at start-up does not yet raise the limit message.
        QVERIFY(f.messages.shown.isEmpty());
        QCOMPARE(f.find<QListWidget>("chklbSounds")->count(), SoundLibrary::MaxSounds);

        // At the limit, Add shows the message without opening the file dialog.
        f.find<QAction>("ActAddSound")->trigger();
        QCOMPARE(f.messages.shown, QStringList{Limit});
        QCOMPARE(f.soundFiles.opened, 0);
        const QString dir = f.env.root() + "/drop/";
        QVERIFY(drop(
            f.find<QListWidget>("chklbSounds")->viewport(),
            {makeFile(dir + "skipped.txt"), makeFile(dir + "a.wav"), makeFile(dir + "b.wav")}));
        // The whole drop adds one limit message in total, not one per sound file, and skipped.txt
        // adds none.
        QCOMPARE(f.messages.shown, (QStringList{Limit, Limit}));
        QVERIFY(!QFile::exists(SoundsFolder + "a.wav"));
    }
};

QTEST_MAIN(SoundImportTest)
#include "test_sound_import.moc"
