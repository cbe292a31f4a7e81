/*
 * Checks the first-run thanks dialog that TfrmThanx::ShowThanx opens against a settings store in a
 * temporary environment. The helper showThanx queues a zero-delay timer before the call. The timer
 * fires inside the dialog's modal loop, records the title, both labels and the size into a Shown,
 * lets the test act on the dialog, and then closes it with done(42) if it is still open. One test
 * checks the content, that Escape answers Accepted and stores "T" under MsgThanx, and that a
 * second call then shows nothing and returns nullopt. The other deletes the mark before each way
 * out and checks that the OK button and the close box each write it back.
 */
#include "TempEnvironment.h"
#include "app/fmThanx.h"
#include "settings/gRegistry.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace gRegistry;

namespace {
/// What the greeting showed, and whether it was still open after the test's action.
struct Shown
{
    bool appeared = false;
    QString title;
    QString thanks;
    QStringList text;
    QSize size;
    bool openAfterAction = false;
};

/// Runs ShowThanx and, if the greeting appears, acts on it.
std::optional<int> showThanx(SettingsStore& store, Shown& shown,
                             const std::function<void(QDialog&)>& act)
{
    QObject whileShowing; // when the greeting does not show, the look at it must not wait for a
                          // later one
    QTimer::singleShot(0, &whileShowing, [&] {
        auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // When no modal dialog is active, ShowThanx did not show one, and appeared stays false.
        if (!window)
            return;
        shown.appeared = true;
        shown.title = window->windowTitle();
        shown.thanks = window->findChild<QLabel*>("lbl1")->text();
        // Splitting on line breaks keeps the blank lines between paragraphs as empty entries,
        // which the first test compares exactly.
        shown.text = window->findChild<QLabel*>("lbl2")->text().split('\n');
        shown.size = window->size();
        act(*window);
        // This is read before the fallback close, so it tells whether the test's own action closed
        // the dialog.
        shown.openAfterAction = window->isVisible();
        // Ending the modal loop with a code that is neither Accepted nor Rejected keeps a test
        // from hanging on a dialog its action left open.
        if (window->isVisible())
            window->done(42);
    });
    return TfrmThanx::ShowThanx(store, StateKey, QStringLiteral("MsgThanx"),
                                QStringLiteral("Ostrel"));
}
} // namespace

class GreetingTest : public QObject
{
    Q_OBJECT
private slots:
    void aFreshUserIsGreetedOnceAndEscAnswersOk()
    {
        TempEnvironment env;
        SettingsStore store(env.settingsFile());
        Shown shown;
        bool openAfterPress = false;
        // Pressing and releasing Escape in separate steps lets visibility be read in between: the
        // dialog is still open after the press and closes only on the release.
        const std::optional<int> result = showThanx(store, shown, [&](QDialog& w) {
            QTest::keyPress(&w, Qt::Key_Escape);
            openAfterPress = w.isVisible();
            QTest::keyRelease(&w, Qt::Key_Escape);
        });
        QVERIFY(shown.appeared);
        QCOMPARE(shown.title, QStringLiteral("Ostrel"));
        QCOMPARE(shown.thanks, QStringLiteral("Thank you using Ostrel!"));
        QCOMPARE(shown.text,
                 (QStringList{"We encourage you to visit our web site for more Quillmere products.",
                              "We will be happy to answer your questions or hear your concerns.",
                              "", "", "With regards, Quillmere programmers"}));
        QCOMPARE(shown.size, QSize(449, 221));
        QVERIFY(openAfterPress);
        QVERIFY(!shown.openAfterAction);
        QCOMPARE(result, std::optional<int>(QDialog::Accepted));
        // Accepting stores "T" under MsgThanx in StateKey, and this mark is what suppresses the
        // next showing.
        QCOMPARE(store.ReadSetting(StateKey, "MsgThanx"), QStringLiteral("T"));

        Shown again;
        // With the mark present, ShowThanx returns no value and no dialog ever becomes the active
        // modal widget.
        QCOMPARE(showThanx(store, again, [](QDialog&) {}), std::nullopt);
        QVERIFY(!again.appeared);
    }

    void everyWayOutMarksItSeenAndDeletingTheMarkBringsItBack()
    {
        TempEnvironment env;
        SettingsStore store(env.settingsFile());
        const QList<std::pair<const char*, std::function<void(QDialog&)>>> ways{
            {"OK button",
             [](QDialog& w) {
                 QTest::mouseClick(w.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
             }},
            {"close box", [](QDialog& w) { w.close(); }},
        };
        for (const auto& [name, way] : ways) {
            // Deleting the mark before each pass makes the greeting show again, so every way out
            // is checked to store it anew.
            store.DeleteSetting(StateKey, "MsgThanx");
            Shown shown;
            const std::optional<int> result = showThanx(store, shown, way);
            QVERIFY2(shown.appeared, name);
            QVERIFY2(!shown.openAfterAction, name);
            // Only whether a result came back is compared, since the two ways out need not give
            // the same code.
            QCOMPARE(result.has_value(), true);
            QCOMPARE(store.ReadSetting(StateKey, "MsgThanx"), QStringLiteral("T"));
        }
    }
};

QTEST_MAIN(GreetingTest)
#include "test_greeting.moc"
