// The weighing list read lean from its query record: only what the grid, the totals and the list's actions
// need comes with the rows, and every other column of a ticket still reads exactly as the full statement
// (a.*) gives it, on a real weighing database.
#include "config/message_table.h"
#include "data/extra_fields.h"
#include "data/firebird.h"
#include "data/list_queries.h"
#include "data/sql_helpers.h"
#include "support/site_fixture.h"
#include "weighing/list_columns.h"
#include "weighing/ticket_list_model.h"

#include "support/qstring_printer.h"

#include <gtest/gtest.h>
#include <memory>

using namespace merleg;

namespace {

class LeanList : public ::testing::Test {
protected:
    void SetUp() override {
        db.open(site.weighingDatabase());
        const int wheat = insert("INSERT INTO TCIKK (CIKKNEV, MEGYS) VALUES ('Búza', 't') RETURNING CIKKID");
        const int inbound = insert("INSERT INTO TMNEM (ROVIDNEV, HOSSZUNEV, TIPUS, SZALLMINTA) VALUES ('FELV', "
                                   "'Felvásárlás', 'B', 'SZ-%d') RETURNING MNEMID");
        const int outbound =
            insert("INSERT INTO TMNEM (ROVIDNEV, HOSSZUNEV, TIPUS) VALUES ('ELAD', 'Eladás', 'K') RETURNING MNEMID");
        const int farm = insert("INSERT INTO TPARTNER (PARTNERNEV) VALUES ('Agro Kft.') RETURNING PARTNERID");
        const int haulier = insert("INSERT INTO TPARTNER (PARTNERNEV) VALUES ('Fuvar Bt.') RETURNING PARTNERID");
        // Every column filled on the first tickets, the blobs too; the last one mostly empty.
        for (int i = 1; i <= 6; ++i) {
            const bool out = i % 3 == 0;
            ids.push_back(insert(
                QStringLiteral(
                    "INSERT INTO TMERLEG (PRE, MEV, MSRSZ, FLAG, FRSZ, CIKK, MNEM, MNEMTIPUS, PARTNER, FUVAR, DB, "
                    "BTTO, TARA, LEVONAS, LEVOK, NETTO, SZARITALG, VIZ, SZEMET, ELOROSTA, ROSTA, VIZELVONAS, TISZTA, "
                    "BTTOIDO, TARAIDO, KEZIBTTO, KEZITARA, MEGJ, BIMG, TIMG, DEF, CRIDO, PRINTIDO, SZALLIDC, "
                    "SZALLIDO, SZINKRON) VALUES ('K', 2024, %1, 'C', 'ABC-%1', %2, %3, '%4', %5, %6, %7, "
                    "%8, 15000, 120, 1, %9, 2, 16.25, 3.5, 40, 80, 300, %10, "
                    "'2024-03-05 08:00', '2024-03-05 09:00', 0, 1, 'megjegyzés %1', 'b%1.jpg|b%1b.jpg', "
                    "'t%1.jpg', 'nedv=%1|szin=sárga', '2024-03-05 0%1:00', '2024-03-06 0%1:30', 'SZ-%1', "
                    "'2024-03-06 10:00', 1) RETURNING MERLEGID")
                    .arg(i)
                    .arg(wheat)
                    .arg(out ? outbound : inbound)
                    .arg(out ? "K" : "B")
                    .arg(farm)
                    .arg(haulier)
                    .arg(i * 10)
                    .arg(25000 + i * 1000)
                    .arg(10000 + i * 1000)
                    .arg(9000 + i * 1000)));
        }
        ids.push_back(
            insert("INSERT INTO TMERLEG (MEV, MSRSZ, FLAG, NETTO, CRIDO, PRINTIDO) VALUES (2024, 7, 'C', 500, "
                   "'2024-03-05 09:30', '2024-03-06 11:00') RETURNING MERLEGID"));
    }
    void TearDown() override { db.close(); }

    int insert(const QString& sql) {
        fb::Statement st(db);
        st.execute(sql);
        const int id = st.next() ? static_cast<int>(st.integer(0)) : 0;
        st.close();
        db.defaultTransaction().commit();
        return id;
    }
    std::unique_ptr<TicketListModel> model(const std::vector<Tmezodef>& extraFields = {}) {
        auto m = std::make_unique<TicketListModel>(db);
        m->setColumns(WeighingListColumns(extraFields, true, messages));
        m->setMintaszam(QStringLiteral("M%d|BK"));
        return m;
    }

    test::TestSite site;
    MessageTable messages;
    fb::Connection db;
    std::vector<int> ids;
};

TEST_F(LeanList, TheRowsCarryOnlyWhatTheGridTheTotalsAndTheActionsNeed) {
    auto list = model();
    list->open(QueryDef{WeighingListBaseSql(), QStringLiteral("FLAG='C'"), QStringLiteral("CRIDO"), true});
    const QStringList fetched = list->fetchedFields();
    for (const char* needed :
         {"MERLEGID", "PRE",     "MEV",        "MSRSZ",    "FLAG",  "MNEMTIPUS",  "NETTO", "TISZTA",   "DB",
          "MEGYS",    "CIKK",    "PARTNER",    "MNEM",     "FUVAR", "SZALLMINTA", "CRIDO", "PRINTIDO", "FRSZ",
          "CIKKNEV",  "MNEMNEV", "PARTNERNEV", "FUVARNEV", "BTTO",  "TARA",       "MEGJ",  "SZALLIDC"})
        EXPECT_TRUE(fetched.contains(QLatin1String(needed))) << needed;
    // No blob (a round trip per row and column through a server) and none of the hidden columns.
    for (const char* left : {"BIMG", "TIMG", "DEF", "VIZ", "SZEMET", "LEVONAS", "ROSTA", "BTTOIDO", "SZALLIDO"})
        EXPECT_FALSE(fetched.contains(QLatin1String(left))) << left;
    EXPECT_FALSE(list->sql().contains(QStringLiteral("a.*")));
    EXPECT_EQ(list->rowCount(), 7);
    // A record on another statement runs as it stands.
    list->open(QueryDef{QStringLiteral("SELECT a.* FROM TMERLEG a"), QStringLiteral("FLAG='C'"),
                        QStringLiteral("MSRSZ"), true});
    EXPECT_TRUE(list->fetchedFields().contains(QStringLiteral("BIMG")));
    EXPECT_EQ(list->value(0, QStringLiteral("BIMG")).toString(), QStringLiteral("b1.jpg|b1b.jpg"));

    // Shown extra fields need DEF with the rows; its text is read only for the cells asked.
    Tmezodef moisture;
    moisture.name = QStringLiteral("nedv");
    moisture.label = QStringLiteral("Nedv");
    auto withExtra = model({moisture});
    withExtra->open(QueryDef{WeighingListBaseSql(), QStringLiteral("FLAG='C'"), QStringLiteral("CRIDO"), true});
    EXPECT_TRUE(withExtra->fetchedFields().contains(QStringLiteral("DEF")));
    EXPECT_EQ(withExtra->value(1, QStringLiteral("nedv")).toString(), QStringLiteral("2"));
}

// The extra-field texts of the rows on screen come in one statement; a text too long for it comes from its
// blob, and a ticket without one shows empty cells.
TEST_F(LeanList, ExtraFieldTextsComeTogetherAndALongOneFromItsBlob) {
    const QString longText = QStringLiteral("szin=zöld|nedv=11|megj=") + QString(9000, QLatin1Char('x'));
    fb::Statement st(db);
    st.prepare(QStringLiteral("UPDATE TMERLEG SET DEF=:def WHERE MERLEGID=:id"));
    st.bind(QStringLiteral("def"), longText);
    st.bind(QStringLiteral("id"), ids[0]);
    st.execute();
    db.defaultTransaction().commit();
    Tmezodef moisture;
    moisture.name = QStringLiteral("nedv");
    moisture.label = QStringLiteral("Nedv");
    Tmezodef colour;
    colour.name = QStringLiteral("szin");
    colour.label = QStringLiteral("Szín");
    auto list = model({moisture, colour});
    list->open(QueryDef{WeighingListBaseSql(), QStringLiteral("FLAG='C'"), QStringLiteral("MSRSZ"), true});
    ASSERT_EQ(list->rowCount(), 7);
    EXPECT_EQ(list->value(0, QStringLiteral("nedv")).toString(), QStringLiteral("11"));
    EXPECT_EQ(list->value(0, QStringLiteral("szin")).toString(), QStringLiteral("zöld"));
    for (int r = 1; r < 6; ++r) {
        EXPECT_EQ(list->value(r, QStringLiteral("nedv")).toString(), QString::number(r + 1)) << r;
        EXPECT_EQ(list->value(r, QStringLiteral("szin")).toString(), QStringLiteral("sárga")) << r;
    }
    EXPECT_EQ(list->value(6, QStringLiteral("nedv")).toString(), QString());
}

struct ListCase {
    const char* where;
    const char* orderBy;
    bool ascending;
};

class LeanListCases : public LeanList, public ::testing::WithParamInterface<ListCase> {};

TEST_P(LeanListCases, EveryColumnReadsAsTheFullStatementGivesIt) {
    Tmezodef moisture;
    moisture.name = QStringLiteral("nedv");
    moisture.label = QStringLiteral("Nedv");
    const QueryDef def{WeighingListBaseSql(), QString::fromUtf8(GetParam().where), QLatin1String(GetParam().orderBy),
                       GetParam().ascending};
    auto lean = model({moisture});
    lean->open(def);
    auto full = model({moisture});
    // The lean list breaks ties of its order by the ticket's key; the full statement is given the same.
    full->open(BuildQuery(def) + QStringLiteral(", a.MERLEGID"));
    ASSERT_EQ(lean->rowCount(), full->rowCount());
    ASSERT_GT(lean->rowCount(), 0);
    ASSERT_EQ(lean->columnCount(), full->columnCount());
    for (int c = 0; c < full->columnCount(); ++c) {
        const ListColumn& column = full->columns()[static_cast<size_t>(c)];
        ASSERT_EQ(lean->columns()[static_cast<size_t>(c)].field, column.field);
        for (int r = 0; r < full->rowCount(); ++r) {
            EXPECT_EQ(lean->value(r, column.field), full->value(r, column.field))
                << qPrintable(column.field) << " row " << r;
            EXPECT_EQ(lean->displayText(r, c), full->displayText(r, c)) << qPrintable(column.field) << " row " << r;
        }
    }
    const ListTotals a = lean->totals();
    const ListTotals b = full->totals();
    EXPECT_EQ(a.net, b.net);
    EXPECT_EQ(a.clean, b.clean);
    EXPECT_EQ(a.quantity, b.quantity);
    EXPECT_EQ(a.unit, b.unit);
}

INSTANTIATE_TEST_SUITE_P(
    Filters, LeanListCases,
    ::testing::Values(ListCase{"FLAG='C'", "CRIDO", true},
                      // Conditions on the joined names and on hidden columns, sorted by a joined name.
                      ListCase{"(UPPER(p.PARTNERNEV) LIKE UPPER('agro%'))AND(SZEMET>1)", "PARTNERNEV", false},
                      ListCase{"(MNEMTIPUS='K')OR(a.MEGJ IS NULL)", "MNEMNEV", true}, ListCase{"", "NETTO", false}));

TEST_F(LeanList, ATicketChangedOrGoneSinceTheListWasOpenedReadsAsAtTheOpening) {
    auto list = model();
    list->open(QueryDef{WeighingListBaseSql(), QStringLiteral("FLAG='C'"), QStringLiteral("CRIDO"), true});
    ASSERT_EQ(list->rowCount(), 7);
    const ListTotals before = list->totals();
    // Another workstation voids the first ticket and changes its impurity, and deletes the second; a third
    // ticket is closed meanwhile.
    {
        fb::Connection other;
        other.open(site.weighingDatabase());
        other.executeImmediate(
            QStringLiteral("UPDATE TMERLEG SET FLAG='D', SZEMET=4.75 WHERE MERLEGID=%1").arg(ids[0]));
        other.executeImmediate(QStringLiteral("DELETE FROM TMERLEG WHERE MERLEGID=%1").arg(ids[1]));
        other.executeImmediate(QStringLiteral("UPDATE TMERLEG SET NETTO=NETTO+1000 WHERE MERLEGID=%1").arg(ids[2]));
        other.close();
    }
    // Until the next opening the list is the database as it was at its opening: its rows (read now, page
    // by page), every column of them (read in a statement of its own), and its sums.
    const int voided = list->rowOfTicket(ids[0]);
    const int deleted = list->rowOfTicket(ids[1]);
    const int kept = list->rowOfTicket(ids[2]);
    ASSERT_GE(voided, 0);
    ASSERT_GE(deleted, 0);
    ASSERT_GE(kept, 0);
    EXPECT_DOUBLE_EQ(list->value(voided, QStringLiteral("SZEMET")).toDouble(), 3.5);
    EXPECT_EQ(list->value(deleted, QStringLiteral("NETTO")).toInt(), 12000);
    EXPECT_FALSE(list->value(deleted, QStringLiteral("SZEMET")).isNull());
    EXPECT_EQ(list->value(kept, QStringLiteral("BIMG")).toString(), QStringLiteral("b3.jpg|b3b.jpg"));
    EXPECT_EQ(list->value(kept, QStringLiteral("SZALLIDO")).toDateTime(), QDateTime(QDate(2024, 3, 6), QTime(10, 0)));
    const int keptNet = list->value(kept, QStringLiteral("NETTO")).toInt();
    EXPECT_EQ(list->totals().net, before.net);

    // The next opening shows what changed.
    list->open(QueryDef{WeighingListBaseSql(), QStringLiteral("FLAG='C'"), QStringLiteral("CRIDO"), true});
    EXPECT_EQ(list->rowCount(), 5);
    EXPECT_EQ(list->rowOfTicket(ids[0]), -1);
    EXPECT_EQ(list->rowOfTicket(ids[1]), -1);
    EXPECT_EQ(list->value(list->rowOfTicket(ids[2]), QStringLiteral("NETTO")).toInt(), keptNet + 1000);
}

TEST_F(LeanList, AColumnALaterSchemaAddedIsListedHiddenAndRead) {
    db.executeImmediate(QStringLiteral("ALTER TABLE TMERLEG ADD LABORSZAM VARCHAR(12)"));
    db.executeImmediate(QStringLiteral("UPDATE TMERLEG SET LABORSZAM='L-' || MSRSZ"));
    auto list = model();
    list->open(QueryDef{WeighingListBaseSql(), QStringLiteral("FLAG='C'"), QStringLiteral("MSRSZ"), true});
    const int column = list->columnOf(QStringLiteral("LABORSZAM"));
    ASSERT_GE(column, 0);
    EXPECT_FALSE(list->columns()[static_cast<size_t>(column)].visible);
    EXPECT_FALSE(list->fetchedFields().contains(QStringLiteral("LABORSZAM")));
    EXPECT_EQ(list->value(2, QStringLiteral("LABORSZAM")).toString(), QStringLiteral("L-3"));

    // A new column set (the extra fields changed) closes the lean list; the next opening reads afresh.
    list->setColumns(WeighingListColumns({}, false, messages));
    EXPECT_EQ(list->rowCount(), 0);
    list->open(QueryDef{WeighingListBaseSql(), QStringLiteral("FLAG='C'"), QStringLiteral("MSRSZ"), false});
    EXPECT_EQ(list->value(0, QStringLiteral("LABORSZAM")).toString(), QStringLiteral("L-7"));
}

// A list longer than a page, read page by page in one snapshot of the database.
class PagedList : public LeanList {
protected:
    void SetUp() override {
        LeanList::SetUp();
        // Two articles whose unit is written two ways; seven tickets to every weighing time, so the order
        // has ties across the pages' edges.
        const int corn = insert("INSERT INTO TCIKK (CIKKNEV, MEGYS) VALUES ('Kukorica', 'T') RETURNING CIKKID");
        const int barley = insert("INSERT INTO TCIKK (CIKKNEV, MEGYS) VALUES ('Árpa', 't') RETURNING CIKKID");
        const int farm = insert("INSERT INTO TPARTNER (PARTNERNEV) VALUES ('Agro Zrt.') RETURNING PARTNERID");
        fb::Statement st(db);
        st.prepare(QStringLiteral(
            "INSERT INTO TMERLEG (PRE, MEV, MSRSZ, FLAG, CIKK, MNEMTIPUS, PARTNER, DB, NETTO, TISZTA, CRIDO, "
            "PRINTIDO) VALUES ('P', 2025, :n, 'C', :cikk, :tipus, :partner, :db, :netto, :tiszta, :crido, :crido) "
            "RETURNING MERLEGID"));
        for (int n = 1; n <= 700; ++n) {
            st.bind(QStringLiteral("n"), n);
            st.bind(QStringLiteral("cikk"), n % 5 == 0 ? barley : corn);
            st.bind(QStringLiteral("tipus"), n % 4 == 0 ? QStringLiteral("K") : QStringLiteral("B"));
            st.bind(QStringLiteral("partner"), n % 3 == 0 ? QVariant(farm) : QVariant());
            st.bind(QStringLiteral("db"), n % 2);
            st.bind(QStringLiteral("netto"), 10000 + n);
            st.bind(QStringLiteral("tiszta"), 9000 + n);
            st.bind(QStringLiteral("crido"), QDateTime(QDate(2025, 7, 1), QTime(6, 0)).addSecs(3600 * ((n * 37) % 64)));
            st.execute();
            st.next();
            st.close();
        }
        db.defaultTransaction().commit();
    }

    // The tickets of the full statement (every column, ties broken by the key), in its order.
    std::vector<int> reference(const QueryDef& def, ListTotals* totals = nullptr) {
        auto full = model();
        full->open(BuildQuery(def) + QStringLiteral(", a.MERLEGID"));
        full->fetchAll();
        std::vector<int> order;
        for (int r = 0; r < full->rowCount(); ++r)
            order.push_back(full->value(r, QStringLiteral("MERLEGID")).toInt());
        if (totals)
            *totals = full->totals();
        return order;
    }
    static int idAt(TicketListModel& list, int r) { return list.value(r, QStringLiteral("MERLEGID")).toInt(); }
};

struct PagedCase {
    const char* where;
    const char* orderBy;
    bool ascending;
};

class PagedListCases : public PagedList, public ::testing::WithParamInterface<PagedCase> {};

TEST_P(PagedListCases, PagesReadInAnyOrderGiveTheFullStatementsRowsAndTotals) {
    const QueryDef def{WeighingListBaseSql(), QString::fromUtf8(GetParam().where), QLatin1String(GetParam().orderBy),
                       GetParam().ascending};
    ListTotals expected;
    const std::vector<int> order = reference(def, &expected);
    const int rows = static_cast<int>(order.size());
    ASSERT_GT(rows, 2 * TicketListModel::PageRows);

    // Opened as a grid opens it: the first page, and the rest counted when the view scrolls beyond it.
    auto list = model();
    list->open(def);
    EXPECT_TRUE(list->paged());
    EXPECT_EQ(list->rowCount(), TicketListModel::PageRows);
    ASSERT_TRUE(list->canFetchMore({}));
    list->fetchMore({});
    EXPECT_FALSE(list->canFetchMore({}));
    ASSERT_EQ(list->rowCount(), rows);
    // From the last row up: every page read on its own holds its own rows.
    for (int r = rows - 1; r >= 0; --r)
        ASSERT_EQ(idAt(*list, r), order[static_cast<size_t>(r)]) << "row " << r;
    const ListTotals t = list->totals();
    EXPECT_EQ(t.net, expected.net);
    EXPECT_EQ(t.clean, expected.clean);
    EXPECT_EQ(t.quantity, expected.quantity);
    EXPECT_EQ(t.unit, expected.unit);

    // Opened as the refresh opens it: totals and the number of rows, no row read until one is asked for.
    list->open(def, TicketListModel::Reading::WithTotals);
    EXPECT_EQ(list->rowCount(), rows);
    // Where the unit is written two ways, it is named as the first row writes it, from the first page.
    EXPECT_LE(list->rowsRead(), TicketListModel::PageRows);
    const ListTotals refreshed = list->totals();
    EXPECT_EQ(refreshed.net, expected.net);
    EXPECT_EQ(refreshed.quantity, expected.quantity);
    EXPECT_EQ(refreshed.unit, expected.unit);
    // A ticket far down is found by its place, reading only its page.
    const int far = rows - TicketListModel::PageRows / 2;
    EXPECT_EQ(list->rowOfTicket(order[static_cast<size_t>(far)]), far);
    // (A joined column the condition names in a way its text does not show: every row is read.)
    const int farPageRows =
        std::min(TicketListModel::PageRows, rows - far / TicketListModel::PageRows * TicketListModel::PageRows);
    if (QByteArray(GetParam().where).contains('"')) {
        EXPECT_EQ(list->rowsRead(), rows);
    } else {
        EXPECT_GE(list->rowsRead(), farPageRows);
        EXPECT_LE(list->rowsRead(), farPageRows + TicketListModel::PageRows);
    }
    EXPECT_EQ(list->rowOfTicket(ids[0]), -1); // a ticket of another year
    // Every row at once (a printout), around the page already read.
    list->fetchAll();
    EXPECT_EQ(list->rowsRead(), rows);
    for (int r = 0; r < rows; ++r)
        ASSERT_EQ(idAt(*list, r), order[static_cast<size_t>(r)]) << "row " << r;
}

INSTANTIATE_TEST_SUITE_P(Orders, PagedListCases,
                         ::testing::Values(PagedCase{"MEV=2025", "CRIDO", true}, PagedCase{"MEV=2025", "CRIDO", false},
                                           PagedCase{"(MEV=2025)AND(MNEMTIPUS='B')", "NETTO", false},
                                           // Conditions and orders on joined names: the page is cut after the joins.
                                           PagedCase{"(MEV=2025)AND(UPPER(c.CIKKNEV) LIKE 'KUK%')", "CIKKNEV", true},
                                           PagedCase{"(MEV=2025)AND(p.PARTNERNEV IS NULL)", "PARTNERNEV", true},
                                           // A joined column named in a way the condition's text does not show.
                                           PagedCase{"(MEV=2025)AND(\"CIKKNEV\" > '')", "CRIDO", true}));

TEST_F(PagedList, TheListStaysTheDatabaseOfItsOpeningUntilTheNextOne) {
    const QueryDef def{WeighingListBaseSql(), QStringLiteral("MEV=2025"), QStringLiteral("CRIDO"), true};
    const std::vector<int> order = reference(def);
    auto list = model();
    list->open(def);
    ASSERT_EQ(idAt(*list, 0), order[0]);
    // Another workstation closes a ticket that sorts first, and deletes one from a page not read yet.
    {
        fb::Connection other;
        other.open(site.weighingDatabase());
        other.executeImmediate(QStringLiteral("INSERT INTO TMERLEG (MEV, MSRSZ, FLAG, NETTO, CRIDO) VALUES (2025, 999, "
                                              "'C', 1, '2020-01-01 00:00')"));
        other.executeImmediate(QStringLiteral("DELETE FROM TMERLEG WHERE MERLEGID=%1").arg(order[300]));
        other.close();
    }
    list->fetchMore({});
    ASSERT_EQ(list->rowCount(), static_cast<int>(order.size()));
    EXPECT_EQ(idAt(*list, 300), order[300]);
    EXPECT_EQ(list->rowOfTicket(order[300]), 300);
    list->open(def);
    list->fetchAll();
    EXPECT_EQ(list->rowCount(), static_cast<int>(order.size()));
    EXPECT_EQ(list->value(0, QStringLiteral("MSRSZ")).toInt(), 999);
    EXPECT_EQ(list->rowOfTicket(order[300]), -1);
}

} // namespace
