// The weighing operations started from the main window on a real site: quick weighing by shortcut and key,
// closing, printing, clones, the delivery note, the drying recalculation and a refused write.
#include "config/delphi_format.h"
#include "main_window_fixture.h"
#include "ui/main/weighing_actions.h"
#include "weighing/ticket.h"

#include <QAction>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <deque>

using namespace merleg;

namespace {

class WeighingActionsTest : public test::MainWindowTest {
protected:
    void start(const QMap<QString, QString>& params = {}) {
        QMap<QString, QString> p = params;
        // The season start is always set, on top of any given parameters, so every ticket below
        // from May 2024 falls in the season.
        p.insert("attekint.szezon", "2024.05.01");
        open(p);
        farmer = partner("Kovács Kft");
        wheat = article("Búza", "kg");
        // The movement type has the delivery-note pattern 'SZ-####/A'; the first note numbered
        // from it reads SZ-0001/A.
        intake = static_cast<int>(ExecSqlReturning(data->mkSQL(),
                                                   "INSERT INTO TMNEM (ROVIDNEV, HOSSZUNEV, TIPUS, SZALLMINTA) "
                                                   "VALUES ('Bevét', 'Bevételezés', 'B', 'SZ-####/A') RETURNING MNEMID",
                                                   "MNEMID", true));
    }
    void showList() {
        show();
        // The weighing hook records each label and takes the next weight from the queue; an empty
        // queue gives 0.
        window->weighing().measure = [this](const QString& label) {
            labels << label;
            if (weights.empty())
                return 0;
            const int w = weights.front();
            weights.pop_front();
            return w;
        };
        // Printing is recorded as "id kind" and nothing is printed for real.
        window->weighing().print = [this](int id, const QString& kind) { prints << QString::number(id) + " " + kind; };
        // The hooks are set before the list opens, so the first read already uses them.
        window->btnmainview->click();
    }
    // A ticket with everything but the weights that are 0.
    int weighingTicket(int btto, int tara, const QString& flag = QString(), int day = 14) {
        RowBuilder row;
        row.AddValue("FLAG", flag);
        row.AddValue("FRSZ", "ABC-123");
        row.AddValue("MNEM", intake);
        row.AddValue("MNEMTIPUS", "B");
        row.AddValue("CIKK", wheat);
        row.AddValue("PARTNER", farmer);
        row.AddValue("BTTO", btto);
        row.AddValue("TARA", tara);
        // NETTO and TISZTA are both gross minus tare, with no deduction.
        row.AddValue("NETTO", btto - tara);
        row.AddValue("TISZTA", btto - tara);
        // A weighing time is written only for a weight that is there, so a 0 weight counts as
        // missing.
        if (btto > 0)
            row.AddValue("BTTOIDO", QDateTime(QDate(2024, 5, day), QTime(7, 0)));
        if (tara > 0)
            row.AddValue("TARAIDO", QDateTime(QDate(2024, 5, day), QTime(7, 20)));
        row.AddValue("CRIDO", QDateTime(QDate(2024, 5, day), QTime(7, 0)));
        // A flagged ticket also gets a year, the next serial number and a print time, as a ticket
        // closed by the program would.
        if (!flag.isEmpty()) {
            row.AddValue("MEV", 2024);
            row.AddValue("MSRSZ", ++lastSerial);
            row.AddValue("PRINTIDO", QDateTime(QDate(2024, 5, day), QTime(7, 30)));
        }
        return static_cast<int>(ExecSqlReturning(
            data->mkSQL(), row.BuildStatement(RowBuilder::Kind::Insert, "TMERLEG", "RETURNING MERLEGID"), "MERLEGID",
            true));
    }
    Tmerlegjegy load(int id) {
        Tmerlegjegy t;
        EXPECT_TRUE(LoadTicket(data->mkSQL(), t, id));
        return t;
    }
    // The radio buttons are reached by their ids, such as ClosedList and DeletedList.
    void state(int index) { window->rgtipusButtons->button(index)->click(); }
    // A clone is stamped with the server's time, which the test's clock does not follow: the list's range
    // is widened to reach it.
    void reachServerTime() {
        // The end of the range is moved to tomorrow's midnight, by the system date, so a clone
        // stamped now is inside it.
        list().end = QDateTime(QDate::currentDate().addDays(1), QTime(0, 0));
        list().SetFilter();
    }

    int farmer = 0;
    int wheat = 0;
    int intake = 0;
    std::deque<int> weights;
    QStringList labels;
    QStringList prints;
};

TEST_F(WeighingActionsTest, CtrlBThenTheTKeyWeighAndCloseTheTicket) {
    start();
    const int id = weighingTicket(0, 0);
    showList();
    ASSERT_EQ(list().currentTicket(), id);
    // The first weighing takes 32000 and the second 12000, giving a net of 20000.
    weights = {32000, 12000};
    window->acmjbtto->trigger();
    EXPECT_EQ(labels, QStringList{Message("abruttomeres")});
    EXPECT_EQ(load(id).BTTO, 32000);
    // The ticket has no tare yet, so it is not offered for closing.
    EXPECT_TRUE(asker.captions.isEmpty()); // the tare is still missing
    EXPECT_EQ(list().currentTicket(), id);
    EXPECT_TRUE(window->Idle());

    // The answer is queued before the key press, because the close question comes during the
    // weighing.
    asker.answer(2); // close without printing
    QTest::keyClick(list().grmerlegview, Qt::Key_T);
    EXPECT_EQ(labels.last(), Message("atarameres"));
    EXPECT_EQ(asker.captions, QStringList{Message("mjegyzarasa")});
    const Tmerlegjegy t = load(id);
    EXPECT_EQ(t.TARA, 12000);
    EXPECT_EQ(t.NETTO, 20000);
    EXPECT_EQ(t.FLAG, "C");
    // No ticket was closed before this one, so it gets serial number 1.
    EXPECT_EQ(t.MSRSZ, 1);
    EXPECT_TRUE(prints.isEmpty());
    // The open list drops the ticket as soon as it is closed.
    EXPECT_EQ(list().rowCount(), 0); // the closed ticket left the open list
    EXPECT_TRUE(window->Idle());
}

TEST_F(WeighingActionsTest, QuickWeighingWorksOnlyOnTheOpenList) {
    start();
    weighingTicket(30000, 10000, "C");
    showList();
    // The closed ticket shows only on the closed list, which is chosen here.
    state(ClosedList);
    ASSERT_EQ(list().rowCount(), 1);
    weights = {5000};
    window->acmjtara->trigger();
    // Both the shortcut and the list's button are tried; neither weighs nor asks on the closed
    // list.
    list().btntara->click();
    EXPECT_TRUE(labels.isEmpty());
    EXPECT_TRUE(asker.captions.isEmpty());
}

TEST_F(WeighingActionsTest, ClosingReportsTheMissingDataAndPrintClosesAnOpenTicket) {
    start();
    const int id = weighingTicket(30000, 0);
    showList();
    // The ticket has a gross weight but no tare, so closing is refused with a message that names
    // the missing tare.
    list().btnlezar->click();
    ASSERT_EQ(asker.captions, QStringList{Message("mjegyzarasa")});
    EXPECT_EQ(asker.texts.at(0), Message("mjegyhiba") + Message("mjegyhibatara"));
    EXPECT_EQ(load(id).FLAG, "");

    // The tare is written straight into the row, so printing below finds a ticket that can be
    // closed.
    ExecSql(data->mkSQL(),
            QStringLiteral("UPDATE TMERLEG SET TARA=10000, TARAIDO='2024-05-14 07:20' WHERE MERLEGID=%1").arg(id),
            true);
    asker.answer(1); // close and print
    list().btnprint->click();
    EXPECT_EQ(load(id).FLAG, "C");
    // The print records the ticket id with the ticket's print kind.
    EXPECT_EQ(prints, QStringList{QString::number(id) + " prt.merlegjegy"});
}

TEST_F(WeighingActionsTest, F7PrintsAClosedTicketAndNothingOnTheDeletedList) {
    start();
    const int closed = weighingTicket(30000, 10000, "C");
    // The deleted ticket is dated a day earlier; it is on the deleted list only.
    weighingTicket(30000, 10000, "D", 13);
    showList();
    state(ClosedList);
    window->acmjprint->trigger();
    EXPECT_EQ(prints, QStringList{QString::number(closed) + " prt.merlegjegy"});
    state(DeletedList);
    window->acmjprint->trigger();
    // On the deleted list the shortcut neither prints nor asks.
    EXPECT_EQ(prints.size(), 1);
    EXPECT_TRUE(asker.captions.isEmpty());
}

TEST_F(WeighingActionsTest, ACloneOfAClosedTicketShowsTheOpenList) {
    start();
    const int closed = weighingTicket(30000, 10000, "C");
    showList();
    state(ClosedList);
    ASSERT_EQ(list().currentTicket(), closed);
    // The range has to reach the clone's server time before the clone is made, or the clone would
    // fall outside the list.
    reachServerTime();
    // The clone is made from the closed ticket, and the list switches to the open list where the
    // clone is.
    list().btnmklon->click();
    EXPECT_EQ(list().listState(), OpenList);
    ASSERT_EQ(list().rowCount(), 1);
    const Tmerlegjegy copy = load(list().currentTicket());
    EXPECT_NE(copy.MERLEGID, closed);
    EXPECT_EQ(copy.FLAG, "");
    // The clone keeps the partner but not the flag or the weights.
    EXPECT_EQ(copy.BTTO, 0);
    EXPECT_EQ(copy.PARTNER, farmer);
}

TEST_F(WeighingActionsTest, TheRightButtonOnNewTicketOffersAFullClone) {
    start();
    const int id = weighingTicket(30000, 10000);
    showList();
    reachServerTime();
    // The first right click is declined with answer 2: nothing is cloned and the list keeps its
    // one row.
    asker.answer(2);
    QTest::mouseClick(window->btnmainnew, Qt::RightButton);
    EXPECT_EQ(asker.captions, QStringList{Message("klonozas")});
    EXPECT_EQ(list().rowCount(), 1);
    asker.answer(1);
    QTest::mouseClick(window->btnmainnew, Qt::RightButton);
    ASSERT_EQ(list().rowCount(), 2);
    EXPECT_NE(list().currentTicket(), id);
    // The full clone also copies the weights, so the new ticket has the same net of 20000.
    EXPECT_EQ(load(list().currentTicket()).NETTO, 20000);
}

TEST_F(WeighingActionsTest, TheDeliveryNoteEntryNumbersAndPrints) {
    start({{"prt.szallev", "1"}});
    const int id = weighingTicket(30000, 10000, "C");
    showList();
    state(ClosedList);
    QAction* entry = nullptr;
    // The entry is found by its object name; the last match wins if there are several.
    for (QAction* a : window->MenuPrint->actions())
        if (a->objectName() == "mnuol_szallitolevelnyomtat_")
            entry = a;
    ASSERT_NE(entry, nullptr);
    asker.answer(1);
    // The entry first asks, then numbers the ticket from the movement type's pattern and prints
    // the note.
    entry->trigger();
    EXPECT_EQ(asker.captions, QStringList{Message("szallevnyomtat")});
    // The #### of 'SZ-####/A' is filled with the first number, 0001.
    EXPECT_EQ(load(id).SZALLIDC, "SZ-0001/A");
    EXPECT_EQ(prints, QStringList{QString::number(id) + " prt.szallito"});
    EXPECT_EQ(list().currentTicket(), id);
}

TEST_F(WeighingActionsTest, TheRecalculationAsksWritesAndKeepsTheCursor) {
    start({{"prg.termenyszaritas", "1"}});
    // A base moisture of 14 for the article, without a factor, is what the expected 456 and 9344
    // below rest on.
    ExecSql(data->mkSQL(), QStringLiteral("UPDATE TCIKK SET VIZ=14, VIZFAKTOR=0 WHERE CIKKID=%1").arg(wheat), true);
    const int first = weighingTicket(25000, 15000, "C", 13);
    const int second = weighingTicket(25000, 15000, "C", 14);
    // Both tickets get 18% moisture, 2% impurity and drying on, with a net of 25000 − 15000 =
    // 10000.
    for (int id : {first, second})
        ExecSql(data->mkSQL(),
                QStringLiteral("UPDATE TMERLEG SET SZARITALG=1, VIZ=18, SZEMET=2 WHERE MERLEGID=%1").arg(id), true);
    showList();
    state(ClosedList);
    // Row 0 is the first ticket, which is a day older; the cursor has to be back on it after the
    // recalculation.
    list().grmerlegview->selectRow(0);
    asker.answer(2);
    window->findChild<QAction*>("mnuacrecalc")->trigger();
    EXPECT_EQ(asker.captions, QStringList{Message("fmain.mnuacrecalc")});
    // The question gives the number of tickets, 2, both on the closed list.
    EXPECT_EQ(asker.texts.at(0), FormatText(Message("recalc.kerdes"), {2}));
    // Answer 2 declines: nothing is written and the ticket keeps its net of 10000 as clean weight.
    EXPECT_EQ(load(first).TISZTA, 10000);
    asker.answer(1);
    window->findChild<QAction*>("mnuacrecalc")->trigger();
    // The same numbers as the quality server's answer: 10000 − 200 − 456 = 9344.
    EXPECT_EQ(load(first).TISZTA, 9344);
    EXPECT_EQ(load(second).VIZELVONAS, 456);
    EXPECT_EQ(window->statusText(), FormatText(Message("recalc.kesz"), {2}));
    EXPECT_EQ(list().currentTicket(), first);
    EXPECT_TRUE(window->Idle());
}

TEST_F(WeighingActionsTest, ARefusedWeighingIsToldWithTheDatabasesMessageAndChangesNothing) {
    start();
    const int id = weighingTicket(0, 0);
    showList();
    // The exception and the trigger make every update of TMERLEG fail with the database's own
    // text.
    ExecSql(data->mkSQL(), "CREATE EXCEPTION NO_WEIGHING 'The scale is being calibrated'", true);
    ExecSql(data->mkSQL(),
            "CREATE TRIGGER TMERLEG_CALIBRATION FOR TMERLEG BEFORE UPDATE AS BEGIN EXCEPTION NO_WEIGHING; END", true);
    weights = {32000};
    window->acmjbtto->trigger();
    // The refusal is told once, through the failures collected by the fixture, and carries the
    // exception's text.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.at(0).contains("being calibrated")) << failures.at(0).toStdString();
    // The gross weight stays 0, so the failed weighing wrote nothing.
    EXPECT_EQ(load(id).BTTO, 0);
    EXPECT_TRUE(window->Idle());
}

TEST_F(WeighingActionsTest, ATicketClosedElsewhereIsNotWeighedAndLeavesTheList) {
    start();
    const int id = weighingTicket(30000, 0);
    showList();
    ASSERT_EQ(list().rowCount(), 1);
    // The ticket is closed in the database after the list read it, as another workstation would.
    ExecSql(data->mkSQL(),
            QStringLiteral("UPDATE TMERLEG SET FLAG='C', MEV=2024, MSRSZ=7, PRINTIDO='2024-05-15 09:00' WHERE "
                           "MERLEGID=%1")
                .arg(id),
            true);
    weights = {12000};
    window->acmjtara->trigger();
    // The ticket is read again before weighing; finding it closed, the window does not call the
    // weighing at all.
    EXPECT_TRUE(labels.isEmpty());
    EXPECT_EQ(load(id).TARA, 0);
    // The re-read list no longer has the closed ticket.
    EXPECT_EQ(list().rowCount(), 0);
}

} // namespace
