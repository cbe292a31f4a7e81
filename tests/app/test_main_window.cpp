/*
 * Drives the real main window TfrmMain through MainWindowFixture, which opens it against a
 * settings store and recorders for opened links (f.urls), started programs (f.programs) and shown
 * messages (f.messages). The tests check the fixed size and window flags and each panel's place
 * and palette colour. They check each control's parent panel and bounds, the tunables against
 * TunableDefinitions, and the menu order and link targets. They also check what creation reads
 * from the report file and settings, both layouts of the volume panel and the commands they start,
 * and restore, Escape and Exit. Each test builds its own fixture, so whatever it writes to f.store
 * or to files before f.open() is what creation reads.
 */
#include "MainWindowFixture.h"
#include "app/LedLamp.h"
#include "core/Colours.h"
#include "report/ReportLog.h"
#include "settings/TunableSpinBox.h"
#include "shell/Endpoints.h"
#include "shell/gVars.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace gRegistry;

class MainWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void windowHasItsNameTitleAndFixedClientArea()
    {
        MainWindowFixture f;
        TfrmMain& w = f.open();
        QCOMPARE(w.objectName(), QStringLiteral("frmMain"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Ostrel"));
        // The client area is 537 x 594, and the panel rows below are placed inside it: the footer
        // at y 569 with height 25 ends exactly at 594.
        QCOMPARE(w.centralWidget()->size(), QSize(537, 594));
    }

    void theWindowHasAFixedSizeAndOnlyACloseBox()
    {
        MainWindowFixture f;
        TfrmMain& w = f.open();
        w.show();
        // Sizes and flags are read only after the window is exposed, once it has really been
        // mapped.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The window manager is told min = max: no resize handle, no maximising.
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QCOMPARE(w.size(), w.minimumSize());
        // The height is the menu bar plus the fixed 594 client area; a 25-pixel menu bar, for
        // example, gives 619.
        QCOMPARE(w.height(), w.menuBar()->height() + 594);
        const Qt::WindowFlags flags = w.windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));

        // Opened in the middle of the screen.
        TfrmMain other;
        // A second, unshown window is centred by hand. The one-pixel tolerance allows for
        // QRect::center rounding on odd widths and heights.
        other.centreOnScreen();
        const QRect screen = other.screen()->availableGeometry();
        QVERIFY2(std::abs(other.geometry().center().x() - screen.center().x()) <= 1 &&
                     std::abs(other.geometry().center().y() - screen.center().y()) <= 1,
                 qPrintable(QStringLiteral("%1,%2").arg(other.x()).arg(other.y())));
    }

    void theGaugesShowARedBarOnThePanelColour()
    {
        MainWindowFixture f;
        TfrmMain& w = f.open();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        for (const char* name : {"ggDetection", "ggDuration"}) {
            auto* gauge = f.find<QProgressBar>(name);
            // At 50 the bar fills about half its width, so the sample at a quarter lies in the red
            // filled part and the one at three quarters in the empty part.
            gauge->setValue(50);
            const QImage bar = gauge->grab().toImage();
            const int middle = bar.height() / 2;
            QCOMPARE(bar.pixelColor(bar.width() / 4, middle), QColor(Qt::red));
            QCOMPARE(bar.pixelColor(bar.width() * 3 / 4, middle), QColor(125, 154, 189));
        }
    }

    // Each row gives a panel's name, its geometry in its parent and its colour as an unsigned
    // integer that Colours::toArgb converts. Rows in a column are 7 pixels apart: the system
    // volume panel ends at 53 + 58 = 111 and the microphone panel starts at 118.
    void panelsStandAtTheirPlacesInTheirColours_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<uint>("colour");
        QTest::newRow("header") << "pnlHeader" << QRect(0, 0, 537, 46) << 9199360u;
        QTest::newRow("system volume") << "pnlSystemVolume" << QRect(5, 53, 527, 58) << 12425853u;
        QTest::newRow("microphone") << "pnlMicrophone" << QRect(5, 118, 260, 89) << 14073773u;
        QTest::newRow("mouse") << "pnlMouse" << QRect(5, 214, 260, 41) << 12425853u;
        QTest::newRow("trigger delay") << "pnlTriggerDelay" << QRect(5, 262, 260, 41) << 12425853u;
        QTest::newRow("activation delay")
            << "pnlActivationDelay" << QRect(5, 310, 260, 41) << 12425853u;
        QTest::newRow("simulation") << "pnlSimulation" << QRect(5, 358, 260, 89) << 12425853u;
        QTest::newRow("speakers test") << "pnlSpeakersTest" << QRect(5, 454, 260, 108) << 12425853u;
        QTest::newRow("alarm volume") << "pnlAlarmVolume" << QRect(272, 118, 260, 41) << 14073773u;
        QTest::newRow("alteration") << "pnlAlteration" << QRect(272, 166, 260, 89) << 12425853u;
        QTest::newRow("duration") << "pnlDuration" << QRect(272, 262, 260, 89) << 12425853u;
        QTest::newRow("sounds title") << "pnlSoundsTitle" << QRect(272, 358, 260, 26) << 9199360u;
        QTest::newRow("footer") << "pnlFooter" << QRect(0, 569, 537, 25) << 9199360u;
    }

    void panelsStandAtTheirPlacesInTheirColours()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(uint, colour);
        MainWindowFixture f;
        f.open();
        auto* panel = f.find<QFrame>(name);
        // find gives null for a wrong name or type, and QVERIFY stops the row before the pointer
        // is used.
        QVERIFY(panel);
        QCOMPARE(panel->geometry(), geometry);
        // This compares the palette's Window role, not rendered pixels.
        QCOMPARE(panel->palette().color(QPalette::Window), QColor(Colours::toArgb(colour)));
    }

    void everyNamedControlIsPresentWhereItBelongs()
    {
        MainWindowFixture f;
        f.open();
        // Each pair names a control and the panel that must be its direct parent. pnlMicSensivity
        // is hidden, as checked below, yet still holds its slider.
        const QList<std::pair<const char*, const char*>> controls{
            {"btnMicDetect", "pnlHeader"},
            {"btnMouDetect", "pnlHeader"},
            {"btnSimulation", "pnlHeader"},
            {"btnActivate", "pnlHeader"},
            {"btnReport", "pnlHeader"},
            {"Image1", "pnlHeader"},
            {"lblSystemVolume", "pnlSystemVolume"},
            {"btnSysVolumeControl", "pnlSystemVolume"},
            {"trkMicTriggerVolume", "pnlMicrophone"},
            {"ggDetection", "pnlMicrophone"},
            {"trkMicTriggerDuration", "pnlMicrophone"},
            {"ggDuration", "pnlMicrophone"},
            {"shpLedMicDetection", "pnlMicrophone"},
            {"trkMouseSensivity", "pnlMouse"},
            {"shpLedMouDetection", "pnlMouse"},
            {"spnTriggerDelay", "pnlTriggerDelay"},
            {"shpLedTriggerDelay", "pnlTriggerDelay"},
            {"spnActivationDelay", "pnlActivationDelay"},
            {"shpLedActivationDelay", "pnlActivationDelay"},
            {"spnSimulateEvery", "pnlSimulation"},
            {"spnSimulateRandom", "pnlSimulation"},
            {"shpLedSimulation", "pnlSimulation"},
            {"btnFrontLeft", "pnlSpeakersTest"},
            {"btnFrontCenter", "pnlSpeakersTest"},
            {"btnFrontRight", "pnlSpeakersTest"},
            {"btnTestStop", "pnlSpeakersTest"},
            {"trkAlarmVolume", "pnlAlarmVolume"},
            {"trkGlobalAlteration", "pnlAlteration"},
            {"trkRandomAlteration", "pnlAlteration"},
            {"trkPersistence", "pnlDuration"},
            {"trkPersistenceRandom", "pnlDuration"},
            {"btnAddSound", "pnlSoundsTitle"},
            {"btnRemoveSound", "pnlSoundsTitle"},
            {"btnExit", "pnlFooter"},
            {"trkMicSensivity", "pnlMicSensivity"}};
        for (const auto& [control, panel] : controls) {
            auto* widget = f.find<QWidget>(control);
            QVERIFY2(widget, control);
            QCOMPARE(widget->parentWidget()->objectName(), QString::fromLatin1(panel));
            // QRect's right() and bottom() are x + width - 1 and y + height - 1, so the strict
            // comparison means the control lies wholly inside its parent. For example, x 200 and
            // width 60 in a 260-wide panel gives right 259, which passes.
            QVERIFY2(widget->geometry().right() < widget->parentWidget()->width() &&
                         widget->geometry().bottom() < widget->parentWidget()->height(),
                     control);
        }
        // The sound list is placed by its geometry in the window, not by a parent panel.
        QCOMPARE(f.find<QListWidget>("chklbSounds")->geometry(), QRect(272, 383, 260, 180));
        QVERIFY(f.find<QComboBox>("cmbRecSource")->isHidden());
        QVERIFY(f.find<QFrame>("pnlMicSensivity")->isHidden());
        QCOMPARE(f.find<QPushButton>("btnExit")->text(), QStringLiteral("Exit"));
        QCOMPARE(f.find<QPushButton>("btnExit")->size(), QSize(59, 22));
        for (const char* header :
             {"btnMicDetect", "btnMouDetect", "btnSimulation", "btnActivate", "btnReport"})
            QCOMPARE(f.find<QToolButton>(header)->size(), QSize(42, 42));
        for (const char* lamp : {"shpLedMicDetection", "shpLedMouDetection", "shpLedTriggerDelay",
                                 "shpLedActivationDelay", "shpLedSimulation"}) {
            QCOMPARE(f.find<LedLamp>(lamp)->size(), QSize(11, 11));
            // Every lamp starts in the off colour and both gauges start at 0.
            QCOMPARE(f.find<LedLamp>(lamp)->colour(), Colours::LampOff);
        }
        for (const char* gauge : {"ggDetection", "ggDuration"})
            QCOMPARE(f.find<QProgressBar>(gauge)->value(), 0);
    }

    void tunablesHoldTheirRangesAndDefaults()
    {
        MainWindowFixture f;
        f.open();
        // isSlider decides whether the definition's name is looked up as a QSlider or a
        // TunableSpinBox. Only sliders carry a page step and tick interval to compare.
        for (const TunableDefinition& d : TunableDefinitions()) {
            if (d.isSlider) {
                auto* slider = f.find<QSlider>(d.name);
                QVERIFY2(slider, qPrintable(d.name));
                QCOMPARE(slider->minimum(), d.minimum);
                QCOMPARE(slider->maximum(), d.maximum);
                QCOMPARE(slider->value(), d.defaultValue);
                QCOMPARE(slider->pageStep(), d.pageStep);
                QCOMPARE(slider->tickInterval(), d.tickInterval);
            } else {
                auto* spin = f.find<TunableSpinBox>(d.name);
                QVERIFY2(spin, qPrintable(d.name));
                QCOMPARE(spin->minimum(), d.minimum);
                QCOMPARE(spin->maximum(), d.maximum);
                QCOMPARE(spin->value(), d.defaultValue);
            }
        }
        // The loop compares the widgets against the same table they were built from. Pinning a few
        // values directly catches a change to the table itself.
        QCOMPARE(definitionOf(Tunable::trkGlobalAlteration).minimum, -100);
        QCOMPARE(definitionOf(Tunable::spnSimulateEvery).minimum, 5);
        QCOMPARE(definitionOf(Tunable::spnSimulateRandom).maximum, 1440);
    }

    void menusHoldTheirItemsInOrder()
    {
        MainWindowFixture f;
        TfrmMain& w = f.open();
        // The one item whose hint says what it does beyond its caption, shown in its menu.
        auto* lockArming = f.find<QAction>("ActLockArmToggle");
        QVERIFY(lockArming->toolTip().contains("at least 15 s"));
        // The parent menu must show tool tips, or the hint about the 15 s would never be seen.
        QVERIFY(qobject_cast<QMenu*>(lockArming->parent())->toolTipsVisible());
        QStringList seen;
        // Each top-level menu's title is followed by its items, with separators written as "-", in
        // one flat list compared in order.
        for (QAction* menu : w.menuBar()->actions()) {
            seen << menu->text();
            for (QAction* item : menu->menu()->actions())
                seen << (item->isSeparator() ? QStringLiteral("-") : item->text());
        }
        QCOMPARE(seen, (QStringList{"Options",
                                    "Reset Settings to Default",
                                    "Keyboard Detection",
                                    "Power Cord Detection",
                                    "Lid Detection",
                                    "Sleep and Shutdown Detection",
                                    "USB Detection",
                                    "Arm When the Screen Locks",
                                    "Show in the Panel",
                                    "Protection...",
                                    "-",
                                    "Exit",
                                    "Help",
                                    "Program Help",
                                    "FAQ",
                                    "-",
                                    "Home Page",
                                    "Check for Update",
                                    "-",
                                    "About...",
                                    "More",
                                    "Get More Quillmere Products",
                                    "Register to the Newsletter",
                                    "Sell Quillmere Products and Earn Money",
                                    "Tell a Friend (Send e-mail)"}));
        QVERIFY(w.findChild<QAction*>("mnuResetSettingToDefault")->font().bold());
        QVERIFY(w.findChild<QAction*>("mniGetMoreProducts")->font().bold());
    }

    void helpAndMoreItemsAndTheHeaderPictureOpenTheirLinks()
    {
        MainWindowFixture f;
        TfrmMain& w = f.open();
        const QString page = Endpoints::ProductPage;
        // Each action is paired with the single address it must open. Clearing the record before
        // each trigger checks exactly one opening per action.
        const QList<std::pair<const char*, QString>> items{
            {"Programhelp1", page + "#help"},
            {"FAQ1", page + "#faq"},
            {"Homepage1", page},
            {"Checkforupdate1", page},
            {"mniGetMoreProducts", Endpoints::ProductListPage},
            {"mniRegisterToNewsletter", Endpoints::NewsletterPage},
            {"mniSellQuillmereProducts", Endpoints::AffiliatePage},
            {"mniTellaFriendSendEmail", "mailto:?subject=Ostrel...&Body=" + page},
        };
        for (const auto& [name, target] : items) {
            f.urls.opened.clear();
            w.findChild<QAction*>(name)->trigger();
            QCOMPARE(f.urls.opened, QStringList{target});
        }
        // "About..." shows the about window.
        bool aboutShown = false;
        QObject whileShowing;
        // The same zero-delay timer runs inside the about window's modal loop. Closing it there
        // ends the loop, so trigger() returns.
        QTimer::singleShot(0, &whileShowing, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            aboutShown = modal && modal->inherits("TfrmAbout");
            if (modal)
                modal->close();
        });
        w.findChild<QAction*>("About2")->trigger();
        QVERIFY(aboutShown);

        f.urls.opened.clear();
        auto* picture = f.find<QLabel>("Image1");
        QCOMPARE(picture->cursor().shape(), Qt::PointingHandCursor);
        // A right click on the header picture opens nothing.
        QTest::mouseClick(picture, Qt::RightButton);
        QVERIFY(f.urls.opened.isEmpty());
        // A press dragged off the picture before its release opens nothing.
        QTest::mousePress(picture, Qt::LeftButton);
        // The release at (-5, 10) lies outside the label, so press and release are not both on the
        // picture.
        QTest::mouseRelease(picture, Qt::LeftButton, {}, QPoint(-5, 10));
        QVERIFY(f.urls.opened.isEmpty());
        // Only a full left click on the picture opens the product page.
        QTest::mouseClick(picture, Qt::LeftButton);
        QCOMPARE(f.urls.opened, QStringList{page});
    }

    void creationReadsReportSwitchesAndSelection()
    {
        MainWindowFixture f;
        // The two CRLF-ended lines in Report.txt are the two report lines that creation is
        // expected to load.
        makeFile(ReportsFolder + "Report.txt",
                 "[01.01.26 10:00] Alarm - Activated\r\n[01.01.26 10:05] Mouse detected\r\n");
        f.store->WriteSetting(StateKey, "Alarm Active", "T");
        // The test expects "yes" to count as on and an empty value as off. ActMicDetectToggle is
        // never written and stays off.
        f.store->WriteSetting(StateKey, "ActSimToggle", "yes");
        f.store->WriteSetting(StateKey, "ActMouDetectToggle", "");
        f.store->WriteSetting(SoundSelectionKey, "siren one.wav", "T");
        // The selection setting and the file both exist, so the sound appears in selectedSounds.
        f.addSoundFile("siren one.wav");
        f.open();
        QCOMPARE(f.logic->parts().report->ReportLines().size(), 2);
        QVERIFY(f.logic->parts().switches.isOn(Switch::ActActivateToggle));
        QVERIFY(f.logic->parts().switches.isOn(Switch::ActSimToggle));
        QVERIFY(!f.logic->parts().switches.isOn(Switch::ActMouDetectToggle));
        QVERIFY(!f.logic->parts().switches.isOn(Switch::ActMicDetectToggle));
        QCOMPARE(f.logic->parts().selectedSounds, QStringList{"siren one.wav"});
        QCOMPARE(f.find<QLabel>("lblSystemVolume")->text(),
                 QStringLiteral("If your system allows microphone boosting,\r\nyou can achieve "
                                "better alarm sensitivity."));
        // In the default layout the recording button is hidden and the label has two lines; the
        // Older layout below changes both.
        QVERIFY(f.find<QPushButton>("btnSysRecordingControl")->isHidden());
    }

    void theVolumePanelFitsTheSoundSettingsAndItsButtonsOpenThem()
    {
        MainWindowFixture f;
        TfrmMain& w = f.open();
        auto* volume = f.find<QPushButton>("btnSysVolumeControl");
        auto* recording = f.find<QPushButton>("btnSysRecordingControl");
        QCOMPARE(volume->y(), 18);
        // Only pavucontrol counts as installed. The volume button starts it on --tab=3, and the
        // recording button below on --tab=4.
        f.programs.installed = {"pavucontrol"};
        QTest::mouseClick(volume, Qt::LeftButton);
        QCOMPARE(f.programs.started, (QList<ProgramCommand>{{"pavucontrol", {"--tab=3"}}}));

        // The layout is switched at run time: four label lines, the volume button moved up to y 6
        // and the recording button shown at y 31.
        w.setUpSystemVolumePanel(WinVersionClass::Older);
        QCOMPARE(f.find<QLabel>("lblSystemVolume")->text().split("\r\n").size(), 4);
        QVERIFY(f.find<QLabel>("lblSystemVolume")
                    ->text()
                    .contains("Set the microphone as  Recording device"));
        QCOMPARE(volume->y(), 6);
        QCOMPARE(recording->y(), 31);
        QVERIFY(!recording->isHidden());
        QTest::mouseClick(recording, Qt::LeftButton);
        QCOMPARE(f.programs.started.last(), (ProgramCommand{"pavucontrol", {"--tab=4"}}));
        // No tool at all: nothing starts, nothing is said.
        f.programs.installed.clear();
        f.programs.started.clear();
        QTest::mouseClick(volume, Qt::LeftButton);
        QVERIFY(f.programs.started.isEmpty());
        QVERIFY(f.messages.shown.isEmpty());
    }

    void restoreRequestBringsAMinimisedWindowBack()
    {
        MainWindowFixture f;
        TfrmMain& w = f.open();
        w.show();
        w.setWindowState(Qt::WindowMinimized);
        QVERIFY(w.isMinimized());
        // restoreApp must both un-minimise the window and leave it visible.
        w.restoreApp();
        QVERIFY(!w.isMinimized());
        QVERIFY(w.isVisible());
    }

    void escapeReachesTheWindowWhateverHasFocusAndExitCloses()
    {
        MainWindowFixture f;
        TfrmMain& w = f.open();
        w.show();
        // The window must be active so the key releases go to the focused child.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QSignalSpy released(&w, &TfrmMain::keyReleased);
        // The focus is put in turn on a spin box, a slider and the sound list. Each Escape release
        // must reach the window's keyReleased signal, with the key code as its first argument.
        for (const char* focus : {"spnTriggerDelay", "trkAlarmVolume", "chklbSounds"}) {
            auto* widget = f.find<QWidget>(focus);
            widget->setFocus();
            QTest::keyRelease(widget, Qt::Key_Escape);
        }
        QCOMPARE(released.count(), 3);
        QCOMPARE(released.at(0).at(0).toInt(), int(Qt::Key_Escape));

        QTest::mouseClick(f.find<QPushButton>("btnExit"), Qt::LeftButton);
        QVERIFY(!w.isVisible());
        // The window is shown again so the Exit2 check cannot pass on the Exit button's earlier
        // close.
        w.show();
        w.findChild<QAction*>("Exit2")->trigger();
        QVERIFY(!w.isVisible());
    }
};

QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
