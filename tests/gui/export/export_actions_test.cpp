// Exports, script imports and the group moisture/impurity setting started from the main window on a real
// site: the export file of a closed, voided and restored ticket, its repeat from the right-click menu, the
// list exports of the print menu, the imports of the service menu and the "levonás%" window.
#include "config/delphi_format.h"
#include "gui/mainwindow/main_window_fixture.h"
#include "support/keyboard_walk.h"
#include "support/temp_database.h"
#include "ui/main/export_actions.h"
#include "ui/main/weighing_actions.h"
#include "ui/weighing/group_deduction_dialog.h"
#include "weighing/ticket.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace merleg;

namespace {

// Opens a real site whose ticket export goes to a temporary folder, and replaces the main window's
// printing, messages and file chooser with recorders.
class ExportActionsTest : public test::MainWindowTest {
protected:
    void start(QMap<QString, QString> params = {}) {
        // Every test runs in the season set here, so the tickets of 2024 get numbers like 24/0001.
        params.insert("attekint.szezon", "2024.05.01");
        // A test can point the export somewhere else, such as a folder that does not exist.
        if (!params.contains("export.mjegy-csv"))
            params.insert("export.mjegy-csv", exchange.path());
        open(params);
        farmer = partner("Kovács Kft");
        wheat = article("Búza", "kg");
        intake = static_cast<int>(ExecSqlReturning(data->mkSQL(),
                                                   "INSERT INTO TMNEM (ROVIDNEV, HOSSZUNEV, TIPUS) "
                                                   "VALUES ('Bevét', 'Bevételezés', 'B') RETURNING MNEMID",
                                                   "MNEMID", true));
    }
    // print does nothing; inform sorts messages into errors or notes by its flag; chooseFile
    // returns chosen, so an empty chosen acts as a cancelled file dialog.
    void showList() {
        show();
        window->weighing().print = [](int, const QString&) {};
        window->exports().inform = [this](const QString& caption, const QString& text, bool error) {
            (error ? errors : notes) << caption + ": " + text;
        };
        window->exports().chooseFile = [this](const QString&, const QString&, bool) { return chosen; };
        window->btnmainview->click();
    }
    // A ticket with both weighings; flag "C" makes it closed (number 24/000n).
    int weighed(const QString& flag = QString(), double viz = 0) {
        // A ticket without a flag is open and gets no year, serial or print time, so it has no
        // number to export.
        RowBuilder row;
        row.AddValue("FLAG", flag);
        row.AddValue("FRSZ", "ABC-123");
        row.AddValue("MNEM", intake);
        row.AddValue("MNEMTIPUS", "B");
        row.AddValue("CIKK", wheat);
        row.AddValue("PARTNER", farmer);
        row.AddValue("BTTO", 30000);
        row.AddValue("TARA", 10000);
        row.AddValue("NETTO", 20000);
        row.AddValue("TISZTA", 20000);
        row.AddValue("SZARITALG", 1);
        row.AddValue("VIZ", viz);
        // Fixed times keep the exported lines the same on every run.
        row.AddValue("BTTOIDO", QDateTime(QDate(2024, 5, 14), QTime(7, 0)));
        row.AddValue("TARAIDO", QDateTime(QDate(2024, 5, 14), QTime(7, 20)));
        row.AddValue("CRIDO", QDateTime(QDate(2024, 5, 14), QTime(7, 0)));
        if (!flag.isEmpty()) {
            row.AddValue("MEV", 2024);
            row.AddValue("MSRSZ", ++lastSerial);
            row.AddValue("PRINTIDO", QDateTime(QDate(2024, 5, 14), QTime(7, 30)));
        }
        return static_cast<int>(ExecSqlReturning(
            data->mkSQL(), row.BuildStatement(RowBuilder::Kind::Insert, "TMERLEG", "RETURNING MERLEGID"), "MERLEGID",
            true));
    }
    // A file that is not there reads as "<missing>", so the comparison fails with a readable
    // value.
    QByteArray exported(const QString& name) {
        QFile f(exchange.file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Hidden files are listed too, so a leftover temporary file would also break the file-list
    // checks.
    QStringList exchangeFiles() { return QDir(exchange.path()).entryList(QDir::Files | QDir::Hidden); }
    // Switches the list by clicking the button of the given list type.
    void state(int index) { window->rgtipusButtons->button(index)->click(); }
    Tmerlegjegy load(int id) {
        Tmerlegjegy t;
        EXPECT_TRUE(LoadTicket(data->mkSQL(), t, id));
        return t;
    }
    // The "export again" item is found by its object name.
    QAction* exportAgainItem(QMenu* menu) { return menu->findChild<QAction*>("mnuexportujra"); }

    test::TempDir exchange;
    test::TempDir work;
    QString chosen;
    QStringList errors;
    QStringList notes;
    int farmer = 0;
    int wheat = 0;
    int intake = 0;
};

// Closing gives the ticket the number 24/0001, and its export file takes the name 24-0001.CSV.
TEST_F(ExportActionsTest, ClosingFromTheListWritesTheTicketsFile) {
    start();
    const int id = weighed();
    showList();
    asker.answer(2); // close without printing
    list().btnlezar->click();
    EXPECT_EQ(load(id).FLAG, "C");
    ASSERT_EQ(exchangeFiles(), QStringList{"24-0001.CSV"});
    // The closing time is the server's.
    EXPECT_TRUE(exported("24-0001.CSV").startsWith("24/0001;B;30000;10000;20000;"));
    EXPECT_TRUE(exported("24-0001.CSV").endsWith("\r\n"));
    EXPECT_TRUE(errors.isEmpty());
}

// Both closings succeed even though the folder is missing, and the folder problem is reported only
// once, both in a message and in the status line.
TEST_F(ExportActionsTest, AMissingFolderNeitherBlocksTheClosingNorAsksTwice) {
    const QString missing = exchange.file("nincs");
    start({{"export.mjegy-csv", missing}});
    const int first = weighed();
    const int second = weighed();
    showList();
    for (int i = 0; i < 2; ++i) {
        asker.answer(2);
        list().btnlezar->click();
    }
    EXPECT_EQ(load(first).FLAG, "C");
    EXPECT_EQ(load(second).FLAG, "C");
    const QString text = FormatText(Message("export.hiba.mappa"), {missing});
    EXPECT_EQ(errors, QStringList{Message("export.hiba.cim") + ": " + text});
    EXPECT_EQ(window->statusText(), text);
}

TEST_F(ExportActionsTest, VoidingAndRestoringWriteTheFileWithTheNewState) {
    // A template file with placeholders in braces decides the export's content.
    QFile templ(QDir(work.path()).filePath("minta.txt"));
    ASSERT_TRUE(templ.open(QIODevice::WriteOnly));
    templ.write("{mjegyid};{flag};{okoilstat@flag}\r\n");
    templ.close();
    start({{"export.mjegy-minta", templ.fileName()}});
    weighed("C");
    showList();
    state(ClosedList);
    ASSERT_EQ(list().rowCount(), 1);
    asker.answer(1);
    window->acdel->trigger();
    // Voiding rewrites the same file with flag D; the third field comes out S.
    EXPECT_EQ(exported("24-0001.CSV"), QByteArray("24/0001;D;S\r\n"));
    state(DeletedList);
    ASSERT_EQ(list().rowCount(), 1);
    asker.answer(1);
    list().btnmdelVissza->click();
    // Restoring writes flag C, and the third field comes out empty.
    EXPECT_EQ(exported("24-0001.CSV"), QByteArray("24/0001;C;\r\n"));
}

TEST_F(ExportActionsTest, RightClickExportAgainWritesTheSelectedTicketsFile) {
    start();
    weighed();
    weighed("C");
    showList();
    {
        // Open tickets have no number: nothing to export.
        std::unique_ptr<QMenu> menu(window->exports().gridMenu());
        ASSERT_NE(exportAgainItem(menu.get()), nullptr);
        EXPECT_FALSE(exportAgainItem(menu.get())->isEnabled());
        EXPECT_EQ(exportAgainItem(menu.get())->text(), Message("export.ujra"));
    }
    state(ClosedList);
    ASSERT_EQ(list().rowCount(), 1);
    EXPECT_TRUE(exchangeFiles().isEmpty());
    std::unique_ptr<QMenu> menu(window->exports().gridMenu());
    ASSERT_TRUE(exportAgainItem(menu.get())->isEnabled());
    exportAgainItem(menu.get())->trigger();
    EXPECT_EQ(exchangeFiles(), QStringList{"24-0001.CSV"});
    EXPECT_EQ(window->statusText(), FormatText(Message("export.ujra.kesz"), {1}));
    EXPECT_TRUE(window->Idle());
}

// Unlike closing, each explicit repeat reports the missing folder again: two triggers give two
// errors.
TEST_F(ExportActionsTest, ARepeatAskedForShowsItsProblemEveryTime) {
    start({{"export.mjegy-csv", exchange.file("nincs")}});
    weighed("C");
    showList();
    state(ClosedList);
    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<QMenu> menu(window->exports().gridMenu());
        exportAgainItem(menu.get())->trigger();
    }
    EXPECT_EQ(errors.size(), 2);
    EXPECT_TRUE(exchangeFiles().isEmpty());
}

TEST_F(ExportActionsTest, TheListExportsOfThePrintMenu) {
    start();
    weighed("C");
    weighed();
    showList();
    state(ClosedList);
    chosen = work.file("lista.csv");
    window->findChild<QAction*>("mnulisttocsv")->trigger();
    QFile listFile(chosen);
    ASSERT_TRUE(listFile.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = listFile.readAll().split('\n');
    // Splitting on newlines gives three parts: the header, the closed ticket's line and the empty
    // part after the last line break.
    EXPECT_EQ(lines.size(), 3); // header, one closed ticket, the end of the last line
    EXPECT_TRUE(lines.at(1).startsWith("\"24/0001\";")) << lines.at(1).toStdString();
    EXPECT_EQ(window->statusText(), FormatText(Message("csv.kesz"), {1, chosen}));

    chosen = work.file("minden.txt");
    // This export writes both tickets, even though the list shows only the closed one, with
    // tab-separated unquoted fields.
    window->findChild<QAction*>("mnualltocsv")->trigger();
    QFile allFile(chosen);
    ASSERT_TRUE(allFile.open(QIODevice::ReadOnly));
    const QByteArray all = allFile.readAll();
    EXPECT_EQ(all.count('\n'), 3); // both tickets whatever the list shows
    EXPECT_FALSE(all.contains('"'));
    EXPECT_TRUE(all.contains('\t'));

    // Cancelling the file dialog writes nothing.
    chosen.clear();
    window->findChild<QAction*>("mnulisttocsv")->trigger();
    // Cancelling leaves just the two files written above.
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files).size(), 2);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ExportActionsTest, AListExportIntoAFolderThatIsGoneIsReported) {
    start();
    weighed("C");
    showList();
    // The folder under the chosen path does not exist; the error has to name the full path and
    // leave the window idle.
    chosen = work.file("nincs/lista.csv");
    window->findChild<QAction*>("mnulisttocsv")->trigger();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains(work.file("nincs/lista.csv"))) << errors.first().toStdString();
    EXPECT_TRUE(window->Idle());
}

TEST_F(ExportActionsTest, TheImportsOfTheServiceMenu) {
    start();
    showList();
    const auto script = [&](const QByteArray& text) {
        chosen = work.file("import.sql");
        QFile f(chosen);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    // A valid script ends with a success note and leaves a log file in the program folder.
    script("INSERT INTO TPARTNER (PARTNERNEV) VALUES ('Importált Kft');");
    window->findChild<QAction*>("mnuacimport")->trigger();
    EXPECT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes.first().endsWith(Message("import.kesz")));
    EXPECT_TRUE(QFile::exists(QDir(data->ProgramFolder).filePath("!adatimport.log")));

    // The second statement names a column that TPAR does not have; the error quotes that
    // statement.
    script("UPDATE TPAR SET ERTEK='1' WHERE KOD='nincs-ilyen';\r\nUPDATE TPAR SET ERTEKK='1';\r\n");
    window->findChild<QAction*>("mnuacvkimport")->trigger();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains("UPDATE TPAR SET ERTEKK='1';")) << errors.first().toStdString();
    EXPECT_TRUE(window->Idle());
}

TEST_F(ExportActionsTest, GroupWindowEnablesEachKindByItsBoxAndFollowsReadingOrder) {
    // Each value box and its label stay disabled until their kind's checkbox is ticked.
    TFCsopLevon dialog;
    EXPECT_FALSE(dialog.eszemet->isEnabled());
    EXPECT_FALSE(dialog.chkviznulla->isEnabled());
    dialog.chkvizon->setChecked(true);
    EXPECT_TRUE(dialog.eviz->isEnabled());
    EXPECT_TRUE(dialog.lviz->isEnabled());
    EXPECT_TRUE(dialog.chkviznulla->isEnabled());
    EXPECT_FALSE(dialog.eszemet->isEnabled());
    EXPECT_EQ(dialog.eviz->value(), 0);
    EXPECT_EQ(dialog.eviz->decimals(), 2);
    dialog.chkszemeton->setChecked(true);
    QList<QWidget*> order;
    // Follows the focus chain from chkszemeton, keeping widgets that take Tab focus and have no
    // focus proxy, until eight are collected.
    for (QWidget* w = dialog.chkszemeton; order.size() < 8; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
            order << w;
    EXPECT_EQ(order, (QList<QWidget*>{dialog.chkszemeton, dialog.chkszemetnulla, dialog.eszemet, dialog.chkvizon,
                                      dialog.chkviznulla, dialog.eviz, dialog.btnvissza, dialog.btnok}));
    dialog.eviz->setValue(14.5);
    dialog.chkviznulla->setChecked(true);
    // settings() reads back the ticked boxes and the values: moisture set to 14.5 and overwritten,
    // impurity set but not overwritten.
    const GroupDeductionSettings s = dialog.settings();
    EXPECT_TRUE(s.setMoisture && s.overwriteMoisture && s.setImpurity && !s.overwriteImpurity);
    EXPECT_DOUBLE_EQ(s.moisture, 14.5);
    EXPECT_TRUE(dialog.btnok->isDefault());
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_LE(dialog.sizeHint().width(), 1024);
    EXPECT_LE(dialog.sizeHint().height(), 700);
}

// Tab walks the group window in reading order, both ways, once both kinds are switched on; while a kind is
// off its boxes are skipped.
TEST_F(ExportActionsTest, GroupWindowIsWalkedWithTabInReadingOrder) {
    TFCsopLevon dialog;
    dialog.show();
    // With both kinds off, Tab goes only through the two checkboxes and the two buttons.
    EXPECT_TRUE(test::TabOrderIs(&dialog, {"chkszemeton", "chkvizon", "btnvissza", "btnok"}, dialog.chkszemeton));
    dialog.chkszemeton->setChecked(true);
    dialog.chkvizon->setChecked(true);
    EXPECT_TRUE(test::TabOrderIs(
        &dialog, {"chkszemeton", "chkszemetnulla", "eszemet", "chkvizon", "chkviznulla", "eviz", "btnvissza", "btnok"},
        dialog.chkszemeton));
}

// The group setting gets only setMoisture and 14.5, so only the ticket without moisture changes;
// the one measured at 16 keeps its value.
TEST_F(ExportActionsTest, LevonasButtonSetsTheListedTicketsAndReadsTheListAgain) {
    start({{"prg.termenyszaritas", "1"}});
    const int dry = weighed("C");
    const int measured = weighed("C", 16);
    showList();
    state(ClosedList);
    list().rgmnemButtons->button(2)->click(); // "bevétel": the action is enabled
    ASSERT_TRUE(window->avizszemet->isEnabled());
    window->exports().askGroupDeduction = [](GroupDeductionSettings* s) {
        s->setMoisture = true;
        s->moisture = 14.5;
        return true;
    };
    window->avizszemet->trigger();
    EXPECT_DOUBLE_EQ(load(dry).VIZ, 14.5);
    // Setting the moisture lowers the clean weight below the net 20000.
    EXPECT_LT(load(dry).TISZTA, 20000);
    EXPECT_DOUBLE_EQ(load(measured).VIZ, 16);
    EXPECT_EQ(window->statusText(), FormatText(Message("csoplevon.kesz"), {1}));
    // The list is read again, so its VIZ column shows the new 14.5 beside the unchanged 16.
    QStringList shown = column("VIZ");
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"14.5", "16"}));
    EXPECT_TRUE(window->Idle());

    // "Vissza" changes nothing.
    window->exports().askGroupDeduction = [](GroupDeductionSettings*) { return false; };
    // The dialog's refusal leaves every ticket as it was.
    window->avizszemet->trigger();
    EXPECT_DOUBLE_EQ(load(measured).VIZ, 16);
}

} // namespace
