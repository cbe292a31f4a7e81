/*
 * Drives the modal About window through TfrmAbout::ShowAbout. A zero-delay timer fires inside the
 * dialog's own event loop, finds the active modal dialog and acts on it, then closes it if it is
 * still open, so ShowAbout always returns. The tests check the window's texts and links with a
 * fake URL opener. They also check that every way of closing gives Rejected, and that no window is
 * left afterwards.
 */
#include "FakeUrlOpener.h"
#include "TempEnvironment.h"
#include "app/fmAbout.h"
#include "shell/AboutFacts.h"
#include "shell/Endpoints.h"
#include "shell/gVars.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {
struct Showing
{
    // Starts at a value that ShowAbout does not return in these tests; it is always overwritten by
    // ShowAbout's result.
    int result = -2;
    bool appeared = false;
    bool openAfterAction = false;
};

/// Shows the about window and acts on it while it is open.
Showing showAbout(FakeUrlOpener& urls, const std::function<void(QDialog&)>& act)
{
    Showing showing;
    QObject whileShowing;
    // Runs once ShowAbout's modal loop processes events. The whileShowing context object ends when
    // showAbout returns, so the lambda, which holds locals by reference, cannot run later.
    QTimer::singleShot(0, &whileShowing, [&] {
        auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // With no modal dialog open, appeared stays false, which the callers check.
        if (!window)
            return;
        showing.appeared = true;
        act(*window);
        showing.openAfterAction = window->isVisible();
        if (window->isVisible())
            window->done(42);
    });
    showing.result = TfrmAbout::ShowAbout(urls);
    return showing;
}

QString text(QDialog& w, const char* name)
{
    // Looks for a label of that name first, and otherwise a line edit.
    if (auto* label = w.findChild<QLabel*>(name))
        return label->text();
    return w.findChild<QLineEdit*>(name)->text();
}
} // namespace

class AboutWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void showsTheProductItsVersionLinksFiguresAndFolders()
    {
        TempEnvironment env;
        FakeUrlOpener urls;
        showAbout(urls, [](QDialog& w) {
            QCOMPARE(w.windowTitle(), QStringLiteral("Ostrel"));
            // The size is fixed at 492 × 394.
            QCOMPARE(w.size(), QSize(492, 394));
            QVERIFY(w.windowFlags() & Qt::WindowStaysOnTopHint);
            QCOMPARE(text(w, "lblTitle"), QStringLiteral("Ostrel"));
            QCOMPARE(text(w, "lblVersion"), "(v" + GetAppVersion() + " for Linux)");
            QCOMPARE(text(w, "lblHomePage"), Endpoints::ProductPage);
            QCOMPARE(text(w, "lblSupportMail"), Endpoints::SupportAddress);
            QCOMPARE(text(w, "lblNewsletter"), Endpoints::NewsletterPage);
            // The memory figures depend on the machine, so only their units are checked.
            QVERIFY2(text(w, "Label4").endsWith(" KB"), qPrintable(text(w, "Label4")));
            QVERIFY2(text(w, "Label5").endsWith(" %"), qPrintable(text(w, "Label5")));
            QCOMPARE(text(w, "edtAppFolder"), AppFolder);
            QCOMPARE(text(w, "edtTntRoamingAppDataFolder"), DataFolder);
            QVERIFY(w.findChild<QLineEdit*>("edtAppFolder")->isReadOnly());
        });
    }

    void theLinksOpenThePagesAndANewMessage()
    {
        TempEnvironment env;
        FakeUrlOpener urls;
        showAbout(urls, [](QDialog& w) {
            for (const char* name : {"lblHomePage", "lblNewsletter", "lblSupportMail"}) {
                auto* link = w.findChild<QLabel*>(name);
                // Neither another button nor a press dragged off the label opens anything.
                QTest::mouseClick(link, Qt::RightButton);
                QTest::mouseClick(link, Qt::MiddleButton);
                QTest::mousePress(link, Qt::LeftButton);
                QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(link->width() + 3, 5));
                QTest::mouseClick(link, Qt::LeftButton);
            }
        });
        // Each link opens exactly once, in click order. The mail link becomes a mailto with an
        // empty subject and body.
        QCOMPARE(urls.opened,
                 (QStringList{Endpoints::ProductPage, Endpoints::NewsletterPage,
                              "mailto:" + Endpoints::SupportAddress + "?subject=&Body="}));
    }

    void everyWayOutIsACancelAndASecondShowingClosesTheFirst()
    {
        TempEnvironment env;
        FakeUrlOpener urls;
        const QList<std::pair<const char*, std::function<void(QDialog&)>>> ways{
            {"Close button",
             [](QDialog& w) {
                 QTest::mouseClick(w.findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
             }},
            {"close box", [](QDialog& w) { w.close(); }},
            {"Enter pressed", [](QDialog& w) { QTest::keyPress(&w, Qt::Key_Return); }},
            {"Esc released",
             [](QDialog& w) {
                 // Pressing Esc alone leaves the window open; it closes on the release.
                 QTest::keyPress(&w, Qt::Key_Escape);
                 QVERIFY(w.isVisible());
                 QTest::keyRelease(&w, Qt::Key_Escape);
             }},
            {"second showing", [&urls](QDialog&) { QCOMPARE(TfrmAbout::ShowAbout(urls), -1); }},
        };
        for (const auto& [name, way] : ways) {
            const Showing s = showAbout(urls, way);
            QVERIFY2(s.appeared, name);
            QVERIFY2(!s.openAfterAction, name);
            QCOMPARE(s.result, int(QDialog::Rejected));
        }
        // Each showing's window is gone once it has closed.
        const QWidgetList alive = QApplication::allWidgets();
        // No TfrmAbout widget may remain after all the showings have closed.
        QVERIFY(std::none_of(alive.begin(), alive.end(),
                             [](QWidget* w) { return w->inherits("TfrmAbout"); }));
    }
};

QTEST_MAIN(AboutWindowTest)
#include "test_about_window.moc"
