/*
 * Checks the report window, a modal dialog that reads Report.txt from the reports folder each time
 * it opens. It shows the lines in a list, or a "nothing to report" panel when there are none.
 * ShowReport does not return until the dialog closes, so show() first queues a zero-delay timer
 * that runs inside the dialog's loop. The timer records the rows and which panel is visible, runs
 * the case's action on the dialog, and closes it itself if the action did not. FakeMessageBoxes
 * collects the messages the window passes to it, in messages.shown, so a read error can be checked
 * without a real box.
 */
#include "FakeMessageBoxes.h"
#include "TempEnvironment.h"
#include "report/ReportLog.h"
#include "report/fmReport.h"
#include "shell/gVars.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {
// If QVERIFY fails here, it returns only from this helper; the failure is still recorded for the
// calling case.
void writeReport(const QByteArray& bytes)
{
    QDir().mkpath(ReportsFolder);
    QFile file(ReportsFolder + "Report.txt");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

/// Shows the report window and hands it to the test while it is open; the test must close it.
struct Showing
{
    // -1 until ShowReport returns the dialog's result.
    int result = -1;
    QStringList items;
    bool listShown = false;
    bool nothingShown = false;
    // Set when the action left the dialog open; show then closes it so the case does not hang.
    bool stillOpenAfterTest = false;
};

Showing show(FakeMessageBoxes& messages, const std::function<void(QDialog&)>& act)
{
    Showing showing;
    // A zero-delay timer fires only once ShowReport is running the dialog's event loop, so the
    // modal widget found here is the report window. The references it captures are valid because
    // show is still on the stack while it runs.
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // If no modal dialog is found, nothing is recorded and the action is not run.
        if (!window)
            return;
        auto* list = window->findChild<QListView*>("ListBox1");
        // The first lines are enough, and reading a huge report whole would time the test.
        for (int i = 0; list->model() && i < std::min(list->model()->rowCount(), 100); ++i)
            showing.items << list->model()->index(i, 0).data().toString();
        showing.listShown = list->isVisible();
        showing.nothingShown = window->findChild<QFrame*>("pnlNothingToReport")->isVisible();
        act(*window);
        showing.stillOpenAfterTest = window->isVisible();
        // 42 is not QDialog::Rejected, so a way out that does nothing fails the result check as
        // well as stillOpenAfterTest.
        if (window->isVisible())
            window->done(42);
    });
    // The path comes from the same folder that writeReport fills.
    showing.result = TfrmReport::ShowReport(messages, ReportFilePath(ReportsFolder));
    return showing;
}

// QDialog rejects when it is closed, just as the title bar's close box does.
void closeBox(QDialog& window)
{
    window.close();
}
} // namespace

class ReportWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void showsTheFileLinesOrNothingToReport_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("no file") << false << QByteArray() << QStringList();
        QTest::newRow("empty file") << true << QByteArray() << QStringList();
        // A lone CRLF is one empty line, and it still counts as content: the list is shown, not
        // the nothing panel.
        QTest::newRow("one line break") << true << QByteArray("\r\n") << QStringList{""};
        QTest::newRow("lines")
            << true
            << QByteArray(
                   "[01.02.26 10:00] Alarm - Activated\r\n[01.02.26 10:01] Mouse detected\r\n")
            << QStringList{"[01.02.26 10:00] Alarm - Activated", "[01.02.26 10:01] Mouse detected"};
        // The last line needs no line end.
        QTest::newRow("no final line end")
            << true << QByteArray("first\r\nlast") << QStringList{"first", "last"};
    }

    void showsTheFileLinesOrNothingToReport()
    {
        QFETCH(bool, exists);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, items);
        TempEnvironment env;
        if (exists)
            writeReport(bytes);
        FakeMessageBoxes messages;
        const Showing s = show(messages, closeBox);
        QCOMPARE(s.items, items);
        QCOMPARE(s.listShown, !items.isEmpty());
        QCOMPARE(s.nothingShown, items.isEmpty());
        // A missing or empty file is not an error, so no message appears.
        QVERIFY(messages.shown.isEmpty());
    }

    void aFileThatCannotBeReadShowsAnErrorAndAnEmptyList()
    {
        TempEnvironment env;
        QDir().mkpath(ReportsFolder + "Report.txt"); // exists, but is no file
        FakeMessageBoxes messages;
        const Showing s = show(messages, closeBox);
        // Exactly one message, and it must name the path that failed.
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY2(messages.shown.first().contains(ReportsFolder + "Report.txt"),
                 qPrintable(messages.shown.first()));
        QVERIFY(s.items.isEmpty());
        // An unreadable file still shows the list, left empty, rather than the nothing-to-report
        // panel.
        QVERIFY(s.listShown);
        QVERIFY(!s.nothingShown);
    }

    void everyWayOutClosesWithCancel()
    {
        TempEnvironment env;
        FakeMessageBoxes messages;
        const auto ways = QList<std::pair<const char*, std::function<void(QDialog&)>>>{
            {"close box", closeBox},
            {"Close button",
             [](QDialog& w) {
                 QTest::mouseClick(w.findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
             }},
            {"Enter pressed",
             [](QDialog& w) {
                 QTest::keyPress(w.findChild<QListView*>("ListBox1"), Qt::Key_Return);
             }},
            {"Esc released",
             [](QDialog& w) {
                 // Only a release is sent, with no press before it, so the window must act on the
                 // release.
                 QTest::keyRelease(w.findChild<QPushButton*>("btnCancel"), Qt::Key_Escape);
             }},
        };
        // Each way opens a fresh window, and its name labels any failure.
        for (const auto& [name, way] : ways) {
            const Showing s = show(messages, way);
            QVERIFY2(!s.stillOpenAfterTest, name);
            QCOMPARE(s.result, int(QDialog::Rejected));
        }
    }

    void escapeActsOnReleaseOnly()
    {
        TempEnvironment env;
        FakeMessageBoxes messages;
        bool openAfterPress = false;
        const Showing s = show(messages, [&](QDialog& w) {
            auto* list = w.findChild<QListView*>("ListBox1");
            QTest::keyPress(list, Qt::Key_Escape);
            // Still open after the press, which shows that the press alone does nothing.
            openAfterPress = w.isVisible();
            QTest::keyRelease(list, Qt::Key_Escape);
        });
        QVERIFY(openAfterPress);
        QVERIFY(!s.stillOpenAfterTest);
        QCOMPARE(s.result, int(QDialog::Rejected));
    }

    void everyOpeningReadsTheFileAfresh()
    {
        TempEnvironment env;
        writeReport("one\r\n");
        FakeMessageBoxes messages;
        QCOMPARE(show(messages, closeBox).items, QStringList{"one"});
        writeReport("one\r\ntwo\r\n");
        // The second opening sees the line written in between, so nothing is kept from the first
        // opening.
        QCOMPARE(show(messages, closeBox).items, (QStringList{"one", "two"}));
        // Each showing's window is gone once it has closed.
        const QWidgetList alive = QApplication::allWidgets();
        // No TfrmReport widget is left alive; inherits matches by class name.
        QVERIFY(std::none_of(alive.begin(), alive.end(),
                             [](QWidget* w) { return w->inherits("TfrmReport"); }));
    }

    void aFiftyMegabyteReportOpensAtOnce()
    {
        TempEnvironment env;
        const QByteArray line = "[01.02.26 10:00] Microphone detected\r\n";
        // The line is 38 bytes, so 50,000,000 / 38 gives 1,315,789 lines, just under 50 MB.
        const qsizetype lines = 50'000'000 / line.size();
        // The last line differs from the rest, so reading the last row proves the whole file was
        // loaded.
        writeReport(line.repeated(lines - 1) + "[01.02.26 10:01] Alarm - Stoped\r\n");
        FakeMessageBoxes messages;
        QElapsedTimer opening;
        opening.start();
        qint64 openMs = -1;
        int rows = 0;
        QString last;
        show(messages, [&](QDialog& w) {
            // Taken as soon as the dialog's loop runs the timer, so the time includes reading the
            // file and setting up the list.
            openMs = opening.elapsed();
            auto* list = w.findChild<QListView*>("ListBox1");
            rows = list->model()->rowCount();
            last = list->model()->index(rows - 1, 0).data().toString();
            closeBox(w);
        });
        QCOMPARE(rows, int(lines));
        QCOMPARE(last, QStringLiteral("[01.02.26 10:01] Alarm - Stoped"));
        // Prints the time even when the bound holds.
        qInfo("a %lld-line report opened in %lld ms", qint64(lines), openMs);
        // Laying out every line took over ten seconds; the bound leaves room for slow builds.
        QVERIFY2(openMs < 5000, qPrintable(QString::number(openMs)));
    }

    void windowIsAFixedModalDialogAboveOthers()
    {
        TempEnvironment env;
        FakeMessageBoxes messages;
        // Built directly rather than shown, so its properties can be read without entering a modal
        // loop.
        TfrmReport w(messages, ReportFilePath(ReportsFolder));
        QCOMPARE(w.windowTitle(), QStringLiteral("Ostrel"));
        QCOMPARE(w.minimumSize(), QSize(342, 416));
        // Equal minimum and maximum sizes fix the window at 342 by 416.
        QCOMPARE(w.maximumSize(), QSize(342, 416));
        QVERIFY(w.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        // Long lines are cut at the right edge, never scrolled or shortened with dots.
        auto* list = w.findChild<QListView*>("ListBox1");
        QCOMPARE(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(list->textElideMode(), Qt::ElideNone);
    }
};

// Creates a full QApplication, which the widgets under test need.
QTEST_MAIN(ReportWindowTest)
#include "test_report_window.moc"
