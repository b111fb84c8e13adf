// The main window on a real site: pages and navigation, the status bar, the refresh timer, the language
// buttons, and the operations that are not there yet.
#include "base/version.h"
#include "config/delphi_format.h"
#include "main_window_fixture.h"
#include "scale/fake_serial_port.h"
#include "scale/scale_module.h"
#include "ui/dialogs/timed_message.h"
#include "ui/main/home_page.h"
#include "ui/main/options_page.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace merleg;

namespace {

using MainWindow = test::MainWindowTest;

// Waits for the timed command window's command, checks what it printed and presses its OK.
void finishTimedCommand(QDialog* d, const QString& printed) {
    // The dialog must be the timed command window; if the cast fails, ASSERT_NE returns from this
    // helper before anything is clicked.
    auto* w = qobject_cast<TFTimedMess*>(d);
    ASSERT_NE(w, nullptr);
    QElapsedTimer t;
    t.start();
    // Polls in 20 ms slices for up to 20 seconds, so the command's output can reach the window. If
    // time runs out, the text check below still runs and reports what was printed so far.
    while (!w->commandFinished() && t.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(w->lMess->text().contains(printed)) << w->lMess->text().toStdString();
    // Button1 closes the window only after the label was read, because the printed text is checked
    // first.
    w->Button1->click();
}

TEST_F(MainWindow, StartsOnTheHomePageWithTheVersionInTheStatusBar) {
    open();
    show();
    // The home page is named "mlogin" and is page 0 of jobbnote; the overview test below shows the
    // list as "mview" at index 1.
    EXPECT_EQ(window->currentPage(), "mlogin");
    EXPECT_EQ(window->jobbnote->currentIndex(), 0);
    EXPECT_EQ(window->statusText(), Message("verzio") + " " + FullVersion());
    EXPECT_EQ(window->windowTitle(), Message("fmain.caption"));
    EXPECT_TRUE(window->home->btnDbSel->isHidden()); // no [db] entries
    // On the home page the window does not count as idle; the list page does, as the next test
    // shows.
    EXPECT_FALSE(window->Idle());
}

TEST_F(MainWindow, TheOverviewOpensTheListAndHomeReturns) {
    open();
    ticket(test::T("", "B", 1000, 900, QDateTime(QDate(2024, 5, 14), QTime(8, 0))));
    ticket(test::T("", "B", 2000, 1800, QDateTime(QDate(2024, 5, 15), QTime(8, 0))));
    show();
    // Both tickets lie on different days, and both must show, so the list's default range covers
    // 14 and 15 May of the test clock.
    window->btnmainview->click();
    EXPECT_EQ(window->currentPage(), "mview");
    EXPECT_EQ(window->jobbnote->currentIndex(), 1);
    EXPECT_EQ(list().rowCount(), 2);
    // After a re-read without a ticket the cursor stands on the last row.
    EXPECT_EQ(list().grmerlegview->currentIndex().row(), 1);
    EXPECT_TRUE(window->Idle());
    window->btnhome->click();
    EXPECT_EQ(window->currentPage(), "mlogin");
    // Going home puts the version text back in the status bar, whatever the list wrote there.
    EXPECT_EQ(window->statusText(), Message("verzio") + " " + FullVersion());
}

TEST_F(MainWindow, F3OnTheHomePageOpensTheListAndOnTheOptionsPageDoesNothing) {
    open();
    ticket(test::T("", "B", 1000, 900, QDateTime(QDate(2024, 5, 14), QTime(8, 0))));
    show();
    window->btnoptions->click();
    EXPECT_EQ(window->currentPage(), "mopt");
    EXPECT_EQ(window->options->pcopt->currentIndex(), 0);
    // grdopt is visible only while the options page is up; going home hides it again, as checked
    // below.
    EXPECT_FALSE(window->options->grdopt->isHidden());
    // On the options page the shortcut is ignored and the page stays "mopt".
    window->acmjfilter->trigger();
    EXPECT_EQ(window->currentPage(), "mopt");
    window->btnhome->click();
    EXPECT_TRUE(window->options->grdopt->isHidden());
    // The same action from the home page opens the list and reads the one ticket.
    window->acmjfilter->trigger();
    EXPECT_EQ(window->currentPage(), "mview");
    EXPECT_EQ(list().rowCount(), 1);
}

TEST_F(MainWindow, TheParameterGridListsTheParametersOfTheChosenSection) {
    open();
    show();
    window->btnoptions->click();
    auto* grid = window->options->parameters;
    // With the first section chosen, every row of the grid is a parameter whose key begins with
    // "prg.".
    ASSERT_GT(grid->rowCount(), 0);
    for (int r = 0; r < grid->rowCount(); ++r)
        EXPECT_TRUE(grid->item(r, 0)->text().startsWith("prg.", Qt::CaseInsensitive))
            << grid->item(r, 0)->text().toStdString();
    window->options->eszekciok->setCurrentIndex(1);
    // SectionChanged is called directly after the index is set, so the grid is refilled for
    // section 1 whatever the combo emits.
    window->options->SectionChanged(1);
    bool frissit = false;
    for (int r = 0; r < grid->rowCount(); ++r) {
        EXPECT_TRUE(grid->item(r, 0)->text().startsWith("attekint.", Qt::CaseInsensitive));
        // Besides checking the prefix of each row, the loop records whether the refresh parameter
        // itself is listed.
        frissit = frissit || grid->item(r, 0)->text() == "attekint.frissit";
    }
    EXPECT_TRUE(frissit);
}

TEST_F(MainWindow, TheRefreshIntervalComesFromMinutesWithAPointOrAComma) {
    for (const char* minutes : {"0.5", "0,5"}) {
        // Each minute value gets its own fresh window and data; both are reset at the end of the
        // loop body, before the next open().
        open({{"attekint.frissit", minutes}});
        show();
        window->btnmainview->click();
        EXPECT_TRUE(window->refreshTimerActive()) << minutes;
        // 0.5 minutes is 30 seconds, so 30000 ms, whether the decimal mark is a point or a comma.
        EXPECT_EQ(window->refreshInterval(), 30000) << minutes;
        window.reset();
        data.reset();
    }
}

TEST_F(MainWindow, TheListIsReadAgainAfterTheIntervalUnlessTheMouseMovesOverIt) {
    open({{"attekint.frissit", "0.5"}});
    ticket(test::T("", "B", 1000, 900, QDateTime(QDate(2024, 5, 14), QTime(8, 0))));
    show();
    window->btnmainview->click();
    ASSERT_EQ(list().rowCount(), 1);
    // This second ticket is added behind the list's back, so it shows only once the list is read
    // again.
    ticket(test::T("", "B", 500, 500, QDateTime(QDate(2024, 5, 15), QTime(9, 0))));
    clock.advance(20000);
    // The timer counts from this call. 20000 ms go by after it, so only 20000 of the 30000 ms
    // interval have passed and the list still has one row.
    window->NemTetlen(); // mouse movement over the grid
    clock.advance(20000);
    EXPECT_EQ(list().rowCount(), 1);
    // These 10000 ms make 30000 since the mouse moved, and the list is read again with both
    // tickets.
    clock.advance(10000);
    EXPECT_EQ(list().rowCount(), 2);
    // A dialog of a list operation suspends the timer; nothing is read then.
    window->TetlensegFelfuggeszt();
    // Once suspended, the window is no longer idle; even 60000 ms, two whole intervals, bring in
    // no third ticket.
    EXPECT_FALSE(window->Idle());
    ticket(test::T("", "B", 700, 700, QDateTime(QDate(2024, 5, 15), QTime(9, 10))));
    clock.advance(60000);
    EXPECT_EQ(list().rowCount(), 2);
}

TEST_F(MainWindow, WithoutARefreshParameterTheTimerStaysOff) {
    // "soon" is not a number of minutes, so no interval can be read from it.
    open({{"attekint.frissit", "soon"}});
    show();
    window->btnmainview->click();
    EXPECT_FALSE(window->refreshTimerActive());
    // The list still counts as idle; only the timer is off.
    EXPECT_TRUE(window->Idle());
}

TEST_F(MainWindow, ALanguageButtonTranslatesTheWindowAtOnceTheStatusBarIncluded) {
    open();
    show();
    window->btlangen->click();
    // A language click changes the window, its radio buttons and the list page, all without
    // reopening anything.
    EXPECT_EQ(window->windowTitle(), "Weighbridge");
    EXPECT_EQ(window->btnmainnew->text(), "&New ticket");
    EXPECT_EQ(window->statusText(), "Version: " + FullVersion());
    EXPECT_EQ(window->rgtipus->title(), "Type");
    EXPECT_EQ(window->rgtipusButtons->button(1)->text(), "closed");
    // The list's buttons are translated too, not just the main window's.
    EXPECT_EQ(list().rgmnemButtons->button(2)->text(), "intake");
    EXPECT_EQ(list().lmcikk->text(), "Article:");
    // Romanian and then Hungarian are checked as well, so switching back restores the Hungarian
    // texts.
    window->btlangro->click();
    EXPECT_EQ(window->windowTitle(), "Cântar");
    EXPECT_EQ(window->statusText(), "Versiune: " + FullVersion());
    window->btlanghu->click();
    EXPECT_EQ(window->btnmainnew->text(), "&Új mérlegjegy");
}

TEST_F(MainWindow, TheCameraButtonOpensTheTicketViewAndChangesNothing) {
    open();
    const int id = ticket(test::T("", "B", 1000, 900, QDateTime(QDate(2024, 5, 14), QTime(8, 0))));
    show();
    window->btnmainview->click();
    // The status bar is cleared first, so any text written while the ticket view is open would
    // show up.
    window->setStatusText(QString());
    QString shown;
    onNextDialog([&shown](QDialog* d) {
        shown = d->objectName();
        // The ticket view is rejected at once; only its object name is kept, to check which dialog
        // opened.
        d->reject();
    });
    list().btnView->click();
    EXPECT_EQ(shown, "fmerlegview");
    // An empty flag means the ticket is still open: viewing it did not close or change it.
    EXPECT_EQ(flagOf(id), "");
    EXPECT_TRUE(window->Idle());
}

TEST_F(MainWindow, WithIndicatorNoneTheGrossAndTareButtonsAreHiddenButTheShortcutStillAnswers) {
    open();
    const int id = ticket(test::T("", "B", 1000, 900, QDateTime(QDate(2024, 5, 14), QTime(8, 0))));
    // A gross weight is written straight into the row, so the gross weighing below finds one and
    // has to ask.
    ExecSql(data->mkSQL(), QStringLiteral("UPDATE TMERLEG SET BTTO=16000 WHERE MERLEGID=%1").arg(id), true);
    data->settings().setValue("merleg", "type", "NINCS");
    auto port = std::make_unique<FakeSerialPort>();
    // The window gets its own scale, built after the indicator type is set in the settings, so the
    // type is read from them.
    Tserial scale(clock, std::move(port), site.folder());
    window = std::make_unique<Tfmerlegmain>(data.get(), &scale, clock);
    window->setAsker(&asker);
    // Prepare() replaces show() here, because the window is built by hand with this local scale.
    ASSERT_TRUE(window->Prepare());
    window->btnmainview->click();
    EXPECT_TRUE(list().btnbtto->isHidden());
    EXPECT_TRUE(list().btntara->isHidden());
    // The gross weighing starts: the ticket has a gross weight, so it asks first.
    window->acmjbtto->trigger();
    EXPECT_EQ(asker.captions, QStringList{Message("merlegeles")});
    EXPECT_EQ(asker.texts, QStringList{Message("marmertelbtto")});
    // The window holds a pointer to the local scale, so it is destroyed before the scale goes out
    // of scope.
    window.reset();
}

TEST_F(MainWindow, ThePositionInputShowsTheStateAndMayLeaveDrivesTheOutput) {
    open();
    data->settings().setValue("merleg", "type", "RINSTRUM");
    // The position is read from the CTS line and the leave signal goes out on DTR.
    data->settings().setValue("merleg", "sorompoin", "CTS");
    data->settings().setValue("merleg", "sorompoout", "DTR");
    auto port = std::make_unique<FakeSerialPort>();
    FakeSerialPort* lines = port.get();
    Tserial scale(clock, std::move(port), site.folder());
    window = std::make_unique<Tfmerlegmain>(data.get(), &scale, clock);
    // No asker is set here: no question is expected.
    ASSERT_TRUE(window->Prepare());
    window->show();
    // Raising CTS on the fake port at once changes both the scale's state and the window's labels.
    lines->setLine(ModemCts, true);
    EXPECT_TRUE(scale.InPosition());
    // lpozicio and lpozicioNincs are opposites: exactly one of them is shown for each state of the
    // line.
    EXPECT_FALSE(window->lpozicio->isHidden());
    EXPECT_TRUE(window->lpozicioNincs->isHidden());
    EXPECT_FALSE(window->btnTavozhat->isHidden());
    window->btnTavozhat->click();
    EXPECT_TRUE(window->btnTavozhat->isChecked());
    // Checking the button sets the scale's output, so MayLeave turns true.
    EXPECT_TRUE(scale.MayLeave());
    lines->setLine(ModemCts, false);
    EXPECT_TRUE(window->lpozicio->isHidden());
    EXPECT_FALSE(window->lpozicioNincs->isHidden());
    EXPECT_TRUE(window->btnTavozhat->isHidden());
    EXPECT_FALSE(window->btnTavozhat->isChecked()); // raised when it goes
    // Destroyed before the local scale it points to.
    window.reset();
}

TEST_F(MainWindow, ShiftRightClickOnExitSkipsTheClosingCommandAndKeepsTheDatabaseForTheStopTime) {
    // The closing command is set, so the test can show that the shift right-click skips it: no
    // timed window is expected.
    open({{"export.zkp-parancs", "echo never"}});
    show();
    QTest::mouseClick(window->btnexit, Qt::RightButton, Qt::ShiftModifier);
    // The database stays open after this kind of exit.
    EXPECT_TRUE(data->dbmerleg().isOpen());
    window.reset();
    fb::Statement st(data->dbmerleg());
    // The stop time is compared with a fixed value, so it comes from the fixture's clock and not
    // from the system time.
    EXPECT_EQ(ReadSystemValue(st, "lastrunstop"), "2024-05-15 09:30:00");
}

TEST_F(MainWindow, AnOrdinaryCloseDisconnectsAndRunsTheClosingCommand) {
    open({{"export.zkp-parancs", "echo leaving"}, {"export.zkp-formcim", "Closing"}});
    show();
    // close() waits on the timed window, so its handler has to be queued before the call.
    onNextDialog([](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Closing");
        finishTimedCommand(d, "leaving");
    });
    window->close();
    // An ordinary close runs the command and then disconnects the weighing database.
    EXPECT_FALSE(data->dbmerleg().isOpen());
}

TEST_F(MainWindow, TheCommandButtonRunsItsCommandAndReopensTheWeighingDatabase) {
    open({{"export.ikp-parancs", "echo exported"}, {"export.ikp-gombnev", "Export now"}});
    ticket(test::T("", "B", 1000, 900, QDateTime(QDate(2024, 5, 14), QTime(8, 0))));
    show();
    // The command button is shown only because the command is set, and the set button name becomes
    // its label.
    EXPECT_FALSE(window->runBtn->isHidden());
    EXPECT_EQ(window->runBtn->text(), "Export now");
    window->btnmainview->click();
    // Showing the list and going back home reads the list before the command runs.
    window->btnhome->click();
    onNextDialog([this](QDialog* d) {
        // Checked while the timed window is up: the database is closed for as long as the command
        // runs.
        EXPECT_FALSE(data->dbmerleg().isOpen()); // the command runs without the database
        finishTimedCommand(d, "exported");
    });
    window->runBtn->click();
    // After the window closes, the weighing database is open again, and the list can still read
    // its one ticket.
    EXPECT_TRUE(data->dbmerleg().isOpen());
    window->btnmainview->click();
    EXPECT_EQ(list().rowCount(), 1) << window->statusText().toStdString();
}

TEST_F(MainWindow, TheBackupButtonBacksUpBothDatabasesAndReopensThem) {
    // The real backup tool beside the program, writing into a folder of the test.
    const QString tool = QDir(MERLEG_PROGRAM_DIR).filePath("merleg-backup");
    // The copy has to succeed, or the backup button would have no tool to run; the message names
    // the source path.
    ASSERT_TRUE(QFile::copy(tool, QDir(site.programFolder()).filePath("merleg-backup"))) << tool.toStdString();
    test::TempDir backups;
    site.setSetting("prg", "backupdir", backups.path());
    // prg.mentesmegtart is 1 and prg.biztonsagimentes is empty; with these, the two runs below
    // leave one backup per database.
    open({{"prg.mentesmegtart", "1"}, {"prg.biztonsagimentes", ""}});
    ticket(test::T("", "B", 1000, 900, QDateTime(QDate(2024, 5, 14), QTime(8, 0))));
    show();
    // Two runs, one right after the other, check that the second backup replaces the first and
    // does not pile up beside it.
    for (int run = 0; run < 2; ++run) {
        onNextDialog([this](QDialog* d) {
            // The embedded engine lets only one process open a database: the program lets both go meanwhile.
            EXPECT_FALSE(data->dbmerleg().isOpen());
            EXPECT_FALSE(data->dbvk().isOpen());
            finishTimedCommand(d, "backup complete");
        });
        window->home->btnsave->click();
        // Both databases are open again as soon as the button returns.
        EXPECT_TRUE(data->dbmerleg().isOpen());
        EXPECT_TRUE(data->dbvk().isOpen());
    }
    // One backup of each database is kept: the newer one, even within the same second.
    EXPECT_EQ(QDir(backups.path()).entryList({"*.fbk"}, QDir::Files).size(), 2);
    window->btnmainview->click();
    // The list still reads, which shows the reopened weighing database works.
    EXPECT_EQ(list().rowCount(), 1) << window->statusText().toStdString();
}

TEST_F(MainWindow, ShiftRightClickOnOptionsOpensTheServiceMenu) {
    open();
    show();
    // The shift right-click opens the service menu instead of the options page, which stays
    // closed.
    QTest::mouseClick(window->btnoptions, Qt::RightButton, Qt::ShiftModifier);
    EXPECT_TRUE(window->MenuSrv->isVisible());
    // The serial-log entry shows its message followed by the on text, so logging is on at start.
    EXPECT_EQ(window->mnuseriallog->text(), Message("fmain.mnuseriallog") + OnOffText(true));
    // The menu is closed by hand before checking that the page did not change.
    window->MenuSrv->hide();
    EXPECT_EQ(window->currentPage(), "mlogin");
}

TEST_F(MainWindow, TheDatabaseMenuListsTheSitesCompaniesAndSwitchesTheCaption) {
    site.setSetting("db", "Alfa", site.weighingDatabase());
    // Both entries point at the same weighing database, so switching between them changes only the
    // name in the caption.
    site.setSetting("db", "Béta", site.weighingDatabase());
    open();
    show();
    // With [db] entries the selector button shows; the first test checks it is hidden without
    // them.
    EXPECT_FALSE(window->home->btnDbSel->isHidden());
    const QList<QAction*> items = window->home->MnuDbSel->actions();
    ASSERT_EQ(items.size(), 2);
    // Menu items are named mnudbsel plus their index, in the order of the settings.
    EXPECT_EQ(items.at(0)->objectName(), "mnudbsel0");
    items.at(1)->trigger();
    // The caption joins the translated title and the company name with an en dash, U+2013.
    EXPECT_EQ(window->windowTitle(), Message("fmain.caption") + QString::fromUtf8(" \u2013 Béta"));
    items.at(0)->trigger();
    EXPECT_EQ(window->windowTitle(), Message("fmain.caption") + QString::fromUtf8(" \u2013 Alfa"));
    // A language switch keeps the company names as they are, in the menu and in the caption.
    window->btlangen->click();
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Weighbridge \u2013 Alfa"));
    // The company names stay as written in the settings; only the title part is translated.
    EXPECT_EQ(window->home->MnuDbSel->actions().at(1)->text(), QString::fromUtf8("Béta"));
}

} // namespace
