// The list page on a real weighing database: states, dates and filters, totals and the earlier period,
// sorting, look-ups, the further conditions, delete, void and restore with every answer.
#include "config/delphi_format.h"
#include "main_window_fixture.h"
#include "masterdata/browse_sources.h"
#include "ui/main/cumulation_dialog.h"
#include "ui/main/filter_more_dialog.h"
#include "ui/masterdata/table_browser.h"
#include "weighing/data_queries.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace merleg;

namespace {

// The day of the fixture's manual clock (2024-05-15 09:30), so the list's end defaults to this
// date.
const QDate kToday(2024, 5, 15);
// Every test ticket falls in 2024; without an hour it is created at 08:00:00, so tickets of one
// day order by the hour given.
QDateTime at(int month, int day, int hour = 8, int minute = 0, int second = 0) {
    return QDateTime(QDate(2024, month, day), QTime(hour, minute, second));
}

// Adds a ticket set that openList writes after the data module is opened and before the window is
// made, so the window's first list read already holds them.
class ListPageTest : public test::MainWindowTest {
protected:
    // The season start defaults to 2024.05.01 unless the caller passes its own; open() puts the
    // parameters into the parameter cache before show() builds the window.
    void openList(const QMap<QString, QString>& params = {}) {
        QMap<QString, QString> p = params;
        if (!p.contains("attekint.szezon"))
            p.insert("attekint.szezon", "2024.05.01");
        open(p);
        for (const auto& r : rows)
            ticket(r);
        show();
        // The list view is entered only after the window is shown, so each test starts on a list
        // running from the season start to today.
        window->btnmainview->click();
    }
    void filter() { list().btnfilter->click(); }
    // index is the button id in the state group; the tests pass 0 for open tickets, or ClosedList
    // or DeletedList.
    void state(int index) { window->rgtipusButtons->button(index)->click(); }
    std::vector<test::TicketRow> rows;
};

TEST_F(ListPageTest, TheListStartsAtTheSeasonAndEndsTodaySortedByCreation) {
    // Only three fall between 1 May 00:00 and today 23:59: the 4/30 23:59 ticket is before the
    // season and the 5/16 one is after today, so ascending CRIDO gives 200 (5/1), 300 (5/10), 400
    // (5/15).
    rows = {test::T("", "B", 300, 300, at(5, 10)), test::T("", "B", 100, 100, at(4, 30, 23, 59)),
            test::T("", "B", 200, 200, at(5, 1)), test::T("", "B", 400, 400, at(5, 15, 23, 58)),
            test::T("", "B", 500, 500, at(5, 16))};
    openList();
    EXPECT_EQ(list().start, QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
    EXPECT_EQ(list().dtig->date(), kToday);
    EXPECT_EQ(column("NETTO"), QStringList({"200", "300", "400"}));
    EXPECT_EQ(list().order().field, "CRIDO");
    EXPECT_TRUE(list().order().ascending);
}

TEST_F(ListPageTest, AnEndAtMidnightCoversTheDayUpTo2359AndNotItsLastSeconds) {
    // Both are on the end day: 23:59:00 is within the 23:59 end bound, while 23:59:30 is after it.
    rows = {test::T("", "B", 1, 1, at(5, 15, 23, 59, 0)), test::T("", "B", 2, 2, at(5, 15, 23, 59, 30))};
    openList();
    EXPECT_EQ(column("NETTO"), QStringList({"1"}));
    EXPECT_EQ(list().end, QDateTime(kToday, QTime(23, 59)));
}

TEST_F(ListPageTest, TheStateChoosesTheTicketsAndTheirDateColumn) {
    // Open tickets are dated by CRIDO, closed and voided ones by PRINTIDO: ticket 2 prints on 5/3
    // inside the period, ticket 3 prints on 4/3 before it, and ticket 4 is voided and prints on
    // 5/4.
    rows = {test::T("", "B", 1, 1, at(5, 2)), test::T("C", "B", 2, 2, at(4, 1), at(5, 3)),
            test::T("C", "B", 3, 3, at(5, 3), at(4, 3)), test::T("D", "B", 4, 4, at(4, 1), at(5, 4))};
    openList();
    EXPECT_EQ(column("NETTO"), QStringList({"1"}));
    EXPECT_FALSE(list().pnlfelkesz->isHidden());
    EXPECT_FALSE(list().btnmdel->isHidden());
    EXPECT_TRUE(list().btnmdelVissza->isHidden());
    state(ClosedList);
    EXPECT_EQ(column("NETTO"), QStringList({"2"})); // by the print time
    EXPECT_TRUE(list().pnlfelkesz->isHidden());
    EXPECT_TRUE(window->btnstat->isEnabled());
    const auto& columns = data->queries().list().columns();
    // True when the grid hides the model column of that field; the closed list hides the creation
    // time and shows the print time.
    auto hidden = [&](const char* field) {
        return list().grmerlegview->isColumnHidden(data->queries().list().columnOf(field));
    };
    EXPECT_TRUE(hidden("CRIDO"));
    EXPECT_FALSE(hidden("PRINTIDO"));
    EXPECT_FALSE(columns.empty());
    // The voided list swaps the delete button for the restore button, disables btnstat and
    // relabels the edit button with the megtekint message.
    state(DeletedList);
    EXPECT_EQ(column("NETTO"), QStringList({"4"}));
    EXPECT_TRUE(list().btnmdel->isHidden());
    EXPECT_FALSE(list().btnmdelVissza->isHidden());
    EXPECT_FALSE(window->btnstat->isEnabled());
    EXPECT_EQ(list().btnmedit->text(), Message("megtekint"));
}

TEST_F(ListPageTest, DispatchIsSubtractedFromTheTotalsAndIntakeAndForeignAreAdded) {
    const QString kg = "%1";
    // Worked totals: net 1000 - 300 + 50 + 7 = 757 and clean 900 - 250 + 40 + 7 = 697; a ticket
    // without a kind counts as added.
    rows = {test::T("", "B", 1000, 900, at(5, 2)), test::T("", "K", 300, 250, at(5, 3)),
            test::T("", "X", 50, 40, at(5, 4)), test::T("", "", 7, 7, at(5, 5))};
    openList();
    EXPECT_EQ(data->queries().TotalNet, 757);
    EXPECT_EQ(data->queries().TotalClean, 697);
    EXPECT_EQ(list().lsumnetto->text(), SummaText("sumnetto", 757));
    EXPECT_EQ(list().lsumtiszta->text(), SummaText("sumtiszta", 697));
    list().rgmnemButtons->button(3)->click(); // dispatch
    // With only dispatch listed, the total is its net negated: -300.
    EXPECT_EQ(data->queries().TotalNet, -300);
    EXPECT_EQ(list().lsumnetto->text(), SummaText("sumnetto", -300));
}

TEST_F(ListPageTest, TheQuantityTotalIsShownForOneUnitOnly) {
    open({{"attekint.szezon", "2024.05.01"}});
    const int wheat = article("Búza", "t");
    const int bags = article("Zsák", "db");
    test::TicketRow a = test::T("", "B", 100, 100, at(5, 2));
    a.article = wheat;
    a.quantity = 1500;
    // b copies a's article and weights and changes only its time and quantity, so both are wheat
    // in tonnes: 1500 + 500 = 2000 t.
    test::TicketRow b = a;
    b.created = at(5, 3);
    b.quantity = 500;
    ticket(a);
    ticket(b);
    show();
    window->btnmainview->click();
    EXPECT_FALSE(list().lsummenny->isHidden());
    EXPECT_TRUE(list().lsummenny->text().contains(FormatThousands(2000) + " t"))
        << list().lsummenny->text().toStdString();
    // c is written after the list was read and shows only after the filter click; its second unit
    // (db) hides the quantity total.
    test::TicketRow c = a;
    c.created = at(5, 4);
    c.article = bags;
    ticket(c);
    list().btnfilter->click();
    EXPECT_TRUE(list().lsummenny->isHidden());
}

TEST_F(ListPageTest, TheHeaderStripShowsTheEarlierPeriodOverTheSameConditions) {
    // gongyolites set to 1 shows the earlier-period strip, and the 5/1 season start splits the
    // tickets into earlier and listed.
    open({{"attekint.szezon", "2024.05.01"}, {"attekint.gongyolites", "1"}});
    const int kis = partner("Kis Kft");
    const int nagy = partner("Nagy Zrt");
    auto row = [&](int p, const char* kind, int net, QDateTime created) {
        test::TicketRow t = test::T("", kind, net, net, created);
        t.partner = p;
        ticket(t);
    };
    row(kis, "B", 1000, at(3, 1));                                  // earlier
    row(kis, "K", 200, at(4, 30));                                  // earlier, subtracted
    row(nagy, "B", 5000, at(4, 1));                                 // earlier, another partner
    row(kis, "B", 300, at(5, 2));                                   // listed
    row(kis, "B", 77, QDateTime(QDate(1999, 12, 31), QTime(0, 0))); // before the cumulation start
    show();
    window->btnmainview->click();
    EXPECT_FALSE(list().pnListHeader->isHidden());
    // Earlier period over all partners: 1000 - 200 + 5000 = 5800; the 1999 ticket lies before the
    // default cumulation start, and the 5/2 ticket is listed, not earlier.
    EXPECT_EQ(data->queries().SeasonNet, 5800);
    list().empartner->setText("Kis");
    list().btnfilter->click();
    // With the partner prefix "Kis" the earlier period keeps only 1000 - 200 = 800, and the
    // overall total adds the listed 300 to give 1100.
    EXPECT_EQ(data->queries().SeasonNet, 800);
    EXPECT_EQ(data->queries().TotalNet, 300);
    EXPECT_EQ(list().lPrevNetto->text(), SummaText("prevnetto", 800));
    EXPECT_EQ(list().ltotalnetto->text(), SummaText("totalnetto", 1100));
}

TEST_F(ListPageTest, TheCumulationStartIsStoredAndNarrowsTheEarlierPeriod) {
    open({{"attekint.szezon", "2024.05.01"}, {"attekint.gongyolites", "1"}});
    ticket(test::T("", "B", 1000, 1000, at(3, 1)));
    ticket(test::T("", "B", 10, 10, at(4, 20)));
    show();
    window->btnmainview->click();
    // Before the change the earlier period is 1000 (3/1) + 10 (4/20) = 1010.
    EXPECT_EQ(data->queries().SeasonNet, 1010);
    // The dialog opens modally on the click below, so its handling is queued first; it starts at
    // 2000-01-01, the default cumulation start.
    onNextDialog([](QDialog* d) {
        auto* dialog = qobject_cast<TfTeremtesEdit*>(d);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->dtTeremtes->date(), QDate(2000, 1, 1));
        dialog->dtTeremtes->setDate(QDate(2024, 4, 1));
        dialog->btnok->click();
    });
    QTest::mouseClick(list().lPrevNetto, Qt::LeftButton);
    EXPECT_EQ(list().CumulationStart, QDateTime(QDate(2024, 4, 1), QTime(0, 0)));
    // From 2024-04-01 only the 4/20 ticket remains in the earlier period, giving 10; the new start
    // is also written to the system values as an ISO date.
    EXPECT_EQ(data->queries().SeasonNet, 10);
    fb::Statement st(data->dbmerleg());
    EXPECT_EQ(ReadSystemValue(st, "gongyoliteskezdete"), "2024-04-01");
}

TEST_F(ListPageTest, ATypedPartnerWithAnApostropheMatchesAndAPickedOneFiltersByIdentifier) {
    open({{"attekint.szezon", "2024.05.01"}});
    const int obrien = partner("O'Brien Kft");
    const int obrienTwo = partner("O'Brien Bt");
    test::TicketRow a = test::T("", "B", 1, 1, at(5, 2));
    a.partner = obrien;
    test::TicketRow b = test::T("", "B", 2, 2, at(5, 3));
    b.partner = obrienTwo;
    ticket(a);
    ticket(b);
    ticket(test::T("", "B", 3, 3, at(5, 4)));
    show();
    window->btnmainview->click();
    // A lowercase name with an apostrophe matches both O'Brien partners by prefix; the third
    // ticket has no partner and drops out, and the status text quotes the filter as typed.
    list().empartner->setText("o'brien");
    filter();
    EXPECT_EQ(column("NETTO"), QStringList({"1", "2"}));
    EXPECT_TRUE(window->statusText().contains("o'brien"));

    // A partner chosen through the look-up filters by its identifier ...
    onNextDialog([](QDialog* d) {
        auto* browser = qobject_cast<Tftblview*>(d);
        ASSERT_NE(browser, nullptr);
        // Typing narrows the browser to O'Brien Kft; pressing OK fills the box and sets SelPartner
        // to that partner's identifier.
        QTest::keyClicks(browser->ceflt, "O'Brien K");
        browser->btnok->click();
    });
    list().lmpartner->click();
    EXPECT_EQ(list().empartner->text(), "O'Brien Kft");
    EXPECT_EQ(list().SelPartner, obrien);
    filter();
    EXPECT_EQ(column("NETTO"), QStringList({"1"}));
    // ... and one more letter typed turns it back into a name prefix.
    list().empartner->setText("O'Brien ");
    // Editing the text after a pick drops the identifier (SelPartner 0), so the filter falls back
    // to the name prefix and lists both again.
    EXPECT_EQ(list().SelPartner, 0);
    filter();
    EXPECT_EQ(column("NETTO"), QStringList({"1", "2"}));
}

TEST_F(ListPageTest, PlateRemarkAndExtraFieldFilters) {
    open({{"attekint.szezon", "2024.05.01"}});
    // defcount announces one extra field and def00 describes it; its code silo appears in each
    // ticket's DEF text, and its caption Siló appears in the status line.
    ExecSql(data->mkSQL(), "UPDATE OR INSERT INTO TS (KOD, ERTEK) VALUES ('defcount', '1')", true);
    ExecSql(data->mkSQL(), "UPDATE OR INSERT INTO TS (KOD, ERTEK) VALUES ('def00', 'silo|Siló|S|10||K|')", true);
    test::TicketRow a = test::T("", "B", 1, 1, at(5, 2));
    a.plate = "ABC-123";
    a.remark = "nedves";
    // DEF stores extra field values as code=value| pairs: ticket a has silo 3 and ticket b has
    // silo 4.
    a.def = "silo=3|";
    test::TicketRow b = test::T("", "B", 2, 2, at(5, 3));
    b.plate = "XYZ-999";
    b.remark = "száraz";
    b.def = "silo=4|";
    ticket(a);
    ticket(b);
    // The extra fields are read at start-up: open the data module again.
    data.reset();
    open({{"attekint.szezon", "2024.05.01"}});
    show();
    window->btnmainview->click();
    ASSERT_EQ(list().extraFilterControls().size(), 1u);
    // The plate box is trimmed on filtering: "  xyz " becomes "xyz" and finds XYZ-999 though typed
    // in lowercase.
    list().emfrsz->setText("  xyz ");
    filter();
    EXPECT_EQ(list().emfrsz->text(), "xyz");
    EXPECT_EQ(column("NETTO"), QStringList({"2"}));
    // Each box is cleared before the next one is tried because the filters combine: plate xyz with
    // remark ned would find no ticket.
    list().emfrsz->clear();
    list().emj->setEditText("ned");
    filter();
    EXPECT_EQ(column("NETTO"), QStringList({"1"}));
    list().emj->setEditText("");
    // The extra field's box is built from the definition and named emj plus the field code.
    auto* silo = qobject_cast<QLineEdit*>(list().extraFilterControls().front().value);
    ASSERT_NE(silo, nullptr);
    EXPECT_EQ(silo->objectName(), "emjsilo");
    silo->setText("4");
    filter();
    EXPECT_EQ(column("NETTO"), QStringList({"2"}));
    EXPECT_TRUE(window->statusText().contains("Siló 4")) << window->statusText().toStdString();
    // The reset empties the boxes and the extra fields but keeps the remark and the start.
    list().emj->setEditText("ned");
    // The reset empties the silo box but keeps the remark "ned", so the list shows ticket 1 again.
    list().btnfilternull->click();
    EXPECT_TRUE(silo->text().isEmpty());
    EXPECT_EQ(list().emj->currentText(), "ned");
    EXPECT_EQ(column("NETTO"), QStringList({"1"}));
}

TEST_F(ListPageTest, TheFurtherConditionsSetTimesAndTheDeliveryNote) {
    // With prt.szallev set, the more button and the delivery-note box are shown.
    open({{"attekint.szezon", "2024.05.01"}, {"prt.szallev", "x"}});
    test::TicketRow a = test::T("", "B", 1, 1, at(5, 2, 10));
    test::TicketRow b = test::T("", "B", 2, 2, at(5, 2, 14));
    ticket(a);
    const int second = ticket(b);
    // Only the 14:00 ticket gets the delivery note SZ-0042.
    ExecSql(data->mkSQL(), "UPDATE TMERLEG SET SZALLIDC='SZ-0042' WHERE MERLEGID=" + QString::number(second), true);
    show();
    window->btnmainview->click();
    EXPECT_FALSE(list().btnfiltermore->isHidden());
    onNextDialog([](QDialog* d) {
        auto* more = qobject_cast<TfFilterMore*>(d);
        ASSERT_NE(more, nullptr);
        // The dialog's end time matches the list's 23:59 end.
        EXPECT_EQ(more->dtIg->time(), QTime(23, 59));
        EXPECT_FALSE(more->eSzallIdc->isHidden());
        // Moving the start to 12:00 leaves out the 10:00 ticket; the typed note is upper-cased and
        // acts as a prefix of SZ-0042.
        more->dtTol->setDateTime(at(5, 2, 12));
        QTest::keyClicks(more->eSzallIdc, "sz-00");
        EXPECT_EQ(more->eSzallIdc->text(), "SZ-00");
        more->btnok->click();
    });
    list().btnfiltermore->click();
    EXPECT_EQ(list().DeliveryNoteFilter, "SZ-00");
    EXPECT_EQ(list().start, at(5, 2, 12));
    EXPECT_EQ(column("NETTO"), QStringList({"2"}));
    // Cancelling with btnvissza discards the edits, so the delivery-note filter stays SZ-00.
    onNextDialog([](QDialog* d) {
        qobject_cast<TfFilterMore*>(d)->eSzallIdc->setText("NOPE");
        qobject_cast<TfFilterMore*>(d)->btnvissza->click();
    });
    list().btnfiltermore->click();
    EXPECT_EQ(list().DeliveryNoteFilter, "SZ-00");
}

TEST_F(ListPageTest, TitleClicksSortDescendingThenAscendingAndTheSortedTitleIsBold) {
    // Created on 5/2, 5/3 and 5/4, so the creation order lists nets 300, 100, 200.
    rows = {test::T("", "B", 300, 300, at(5, 2)), test::T("", "B", 100, 100, at(5, 3)),
            test::T("", "B", 200, 200, at(5, 4))};
    openList();
    auto& model = data->queries().list();
    const int crido = model.columnOf("CRIDO");
    const int netto = model.columnOf("NETTO");
    QHeaderView* header = list().grmerlegview->horizontalHeader();
    auto bold = [&](int c) {
        return list().grmerlegview->model()->headerData(c, Qt::Horizontal, Qt::FontRole).value<QFont>().bold();
    };
    // A click on the column already sorted flips it to descending (200, 100, 300) and a second
    // click turns it back to ascending; a new column keeps the current direction.
    emit header->sectionClicked(crido);
    EXPECT_EQ(column("NETTO"), QStringList({"200", "100", "300"}));
    EXPECT_TRUE(bold(crido));
    emit header->sectionClicked(crido);
    EXPECT_EQ(column("NETTO"), QStringList({"300", "100", "200"}));
    emit header->sectionClicked(netto);
    EXPECT_EQ(column("NETTO"), QStringList({"100", "200", "300"})); // the current direction: ascending
    EXPECT_TRUE(bold(netto));
    EXPECT_FALSE(bold(crido));
    // A calculated column does not sort.
    emit header->sectionClicked(model.columnOf("mjegyid"));
    // The order stays on NETTO after the click on the calculated column.
    EXPECT_EQ(list().order().field, "NETTO");
}

TEST_F(ListPageTest, SortingByAJoinedNameWorks) {
    open({{"attekint.szezon", "2024.05.01"}});
    test::TicketRow a = test::T("", "B", 1, 1, at(5, 2));
    // Inserted as Zeta then Alfa, so the creation order and the name order disagree.
    a.partner = partner("Zeta");
    test::TicketRow b = test::T("", "B", 2, 2, at(5, 3));
    b.partner = partner("Alfa");
    ticket(a);
    ticket(b);
    show();
    window->btnmainview->click();
    emit list().grmerlegview->horizontalHeader()->sectionClicked(data->queries().list().columnOf("PARTNERNEV"));
    EXPECT_EQ(column("PARTNERNEV"), QStringList({"Alfa", "Zeta"}));
}

// A list of many pages: the refresh shows its end with the cursor on the newest ticket and reads only the
// rows on screen; a refresh keeping a ticket in the middle finds its row.
TEST_F(ListPageTest, ALongListOpensAtItsEndAndKeepsATicketInTheMiddle) {
    open({{"attekint.szezon", "2024.05.01"}});
    // More than two pages of tickets, so the list cannot hold them all from one page read.
    const int count = 2 * TicketListModel::PageRows + 50;
    std::vector<int> ids;
    qint64 net = 0;
    for (int i = 0; i < count; ++i) {
        // Ticket i is created on May 2 + i/100 at hour 6 + (i%100)/10, minute (i%10)*5; for
        // example, i = 123 gives May 3 08:15. Times rise with i, so ids.back() is the newest
        // ticket as long as the last day is not after May 15.
        ids.push_back(ticket(test::T("", i % 4 == 0 ? "K" : "B", 1000 + i, 900 + i,
                                     at(5, 2 + i / 100, 6 + (i % 100) / 10, (i % 10) * 5))));
        // Every fourth ticket is dispatch, so the expected total subtracts its net: i = 0 gives
        // -1000 and i = 1 gives +1001.
        net += i % 4 == 0 ? -(1000 + i) : 1000 + i;
    }
    show();
    window->btnmainview->click();
    auto& model = data->queries().list();
    QTableView* grid = list().grmerlegview;
    ASSERT_EQ(grid->model()->rowCount(), count);
    EXPECT_EQ(grid->currentIndex().row(), count - 1);
    EXPECT_EQ(list().currentTicket(), ids.back());
    EXPECT_EQ(data->queries().TotalNet, net);
    // Fewer rows have been read than are listed, so the refresh has not fetched every page.
    EXPECT_LT(model.rowsRead(), count);
    // Lets the view ask for the visible rows' data before the last cell is read.
    QApplication::processEvents();
    // The net 1000 + count - 1 has four digits while count stays below 9001, so a single group
    // separator follows its first digit: 1249 becomes "1,249" in an English locale.
    EXPECT_EQ(grid->model()->data(grid->model()->index(count - 1, model.columnOf("NETTO"))).toString(),
              QString::number(1000 + count - 1).insert(1, QLocale().groupSeparator()));

    // Sorting by the net keeps the selected ticket: a ticket in the middle of the descending order.
    grid->setCurrentIndex(grid->model()->index(TicketListModel::PageRows + 7, 0));
    const int middle = list().currentTicket();
    // The first click on NETTO keeps ascending and the second turns it to descending; NETTO rises
    // with i, so row j moves to count - 1 - j.
    emit grid->horizontalHeader()->sectionClicked(model.columnOf("NETTO"));
    emit grid->horizontalHeader()->sectionClicked(model.columnOf("NETTO"));
    EXPECT_FALSE(list().order().ascending);
    EXPECT_EQ(list().currentTicket(), middle);
    EXPECT_EQ(grid->currentIndex().row(), count - 1 - (TicketListModel::PageRows + 7));
    EXPECT_LT(model.rowsRead(), count);
}

TEST_F(ListPageTest, DeletingAnOpenTicketAsksAndOnlyTheFirstAnswerDeletes) {
    rows = {test::T("", "B", 1, 1, at(5, 2)), test::T("", "B", 2, 2, at(5, 3))};
    openList();
    const int id = list().currentTicket();
    // Answers are numbered from 1: here 2 leaves the ticket open, and only 1 deletes it.
    asker.answer(2);
    window->acdel->trigger();
    EXPECT_EQ(flagOf(id), "");
    EXPECT_EQ(asker.captions.last(), Message("mjegytorles"));
    EXPECT_TRUE(window->Idle());
    window->acdel->trigger(); // no prepared answer: as Esc
    EXPECT_EQ(flagOf(id), "");
    asker.answer(1);
    list().btnmdel->click();
    // flagOf reports "<gone>", so an open ticket is removed from the table rather than flagged.
    EXPECT_EQ(flagOf(id), "<gone>");
    EXPECT_EQ(list().rowCount(), 1);
    EXPECT_TRUE(window->Idle());
}

TEST_F(ListPageTest, VoidingAClosedTicketWithEachAnswer) {
    rows = {test::T("C", "B", 1, 1, at(5, 2), at(5, 2)), test::T("C", "B", 2, 2, at(5, 3), at(5, 3))};
    openList();
    state(ClosedList);
    ASSERT_EQ(list().rowCount(), 2);
    const int last = list().currentTicket();
    // On a closed ticket, answer 3 changes nothing, 2 voids the ticket and issues a copy, and 1
    // voids it.
    asker.answer(3);
    window->acdel->trigger();
    EXPECT_EQ(flagOf(last), "C");
    asker.answer(2);
    window->acdel->trigger();
    EXPECT_EQ(flagOf(last), "D");
    // Issued again: the voided ticket's full copy is a new open ticket, outside the closed list.
    {
        fb::Statement st(data->dbmerleg());
        // Counts open tickets next to the voided one; no open ticket was written, so the single
        // row is the copy, and it carries the same net.
        st.execute("SELECT COUNT(*), MAX(C.NETTO), MAX(V.NETTO) FROM TMERLEG C JOIN TMERLEG V ON V.MERLEGID=" +
                   QString::number(last) + " WHERE C.FLAG=''");
        ASSERT_TRUE(st.next());
        EXPECT_EQ(st.value(0).toInt(), 1);
        EXPECT_EQ(st.value(1).toInt(), st.value(2).toInt());
        st.close();
        // Ends the read transaction that the statement used.
        data->dbmerleg().defaultTransaction().commit();
    }
    // After the void, the closed list keeps only the other ticket.
    EXPECT_EQ(list().rowCount(), 1);
    const int first = list().currentTicket();
    asker.answer(1);
    window->acdel->trigger();
    EXPECT_EQ(flagOf(first), "D");
    EXPECT_EQ(list().rowCount(), 0);
    state(DeletedList);
    // Both voided tickets now appear on the deleted list.
    EXPECT_EQ(list().rowCount(), 2);
    asker.answer(3);
    window->acdel->trigger(); // Delete on the deleted list asks the void question again
    EXPECT_EQ(asker.captions.last(), Message("mjegylerontas"));
}

TEST_F(ListPageTest, RestoringAVoidedTicketWithEachAnswer) {
    rows = {test::T("D", "B", 1, 1, at(5, 2), at(5, 2))};
    openList();
    state(DeletedList);
    const int id = list().currentTicket();
    // On restore, answer 2 keeps the ticket voided and 1 returns it to closed, which takes it off
    // the deleted list.
    asker.answer(2);
    list().btnmdelVissza->click();
    EXPECT_EQ(flagOf(id), "D");
    asker.answer(1);
    list().btnmdelVissza->click();
    EXPECT_EQ(flagOf(id), "C");
    EXPECT_EQ(list().rowCount(), 0);
}

TEST_F(ListPageTest, ARefusedDeleteIsToldToTheOperatorWithTheDatabasesMessage) {
    rows = {test::T("", "B", 1, 1, at(5, 2))};
    openList();
    // The trigger raises this exception on every delete from TMERLEG, so the database refuses the
    // delete after the first answer.
    ExecSql(data->mkSQL(), "CREATE EXCEPTION KEEP_IT 'Tickets of this site are kept for the audit'", true);
    ExecSql(data->mkSQL(), "CREATE TRIGGER TMERLEG_KEEP FOR TMERLEG BEFORE DELETE AS BEGIN EXCEPTION KEEP_IT; END",
            true);
    const int id = list().currentTicket();
    asker.answer(1);
    window->acdel->trigger();
    EXPECT_EQ(flagOf(id), "");
    // The refusal reaches the write failure sink once, as caption: text carrying the exception's
    // message; the row stays and the window returns to idle.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.at(0).startsWith(Message("irashiba.cim") + ": "));
    EXPECT_TRUE(failures.at(0).contains("kept for the audit")) << failures.at(0).toStdString();
    EXPECT_EQ(list().rowCount(), 1);
    EXPECT_TRUE(window->Idle());
}

TEST_F(ListPageTest, AnEmptyListHasZeroTotalsAndItsRowOperationsDoNothing) {
    openList();
    EXPECT_EQ(list().rowCount(), 0);
    EXPECT_EQ(list().lsumnetto->text(), SummaText("sumnetto", 0));
    // With no current ticket, delete asks no question.
    window->acdel->trigger();
    EXPECT_TRUE(asker.captions.isEmpty());
}

} // namespace
