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
    full->open(BuildQuery(def));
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

TEST_F(LeanList, ATicketChangedOrGoneSinceTheListWasReadKeepsItsRow) {
    auto list = model();
    list->open(QueryDef{WeighingListBaseSql(), QStringLiteral("FLAG='C'"), QStringLiteral("CRIDO"), true});
    ASSERT_EQ(list->rowCount(), 7);
    // Another workstation voids the first ticket and changes its impurity, and deletes the second.
    {
        fb::Connection other;
        other.open(site.weighingDatabase());
        other.executeImmediate(
            QStringLiteral("UPDATE TMERLEG SET FLAG='D', SZEMET=4.75 WHERE MERLEGID=%1").arg(ids[0]));
        other.executeImmediate(QStringLiteral("DELETE FROM TMERLEG WHERE MERLEGID=%1").arg(ids[1]));
        other.close();
    }
    const int voided = list->rowOfTicket(ids[0]);
    const int deleted = list->rowOfTicket(ids[1]);
    const int kept = list->rowOfTicket(ids[2]);
    ASSERT_GE(voided, 0);
    ASSERT_GE(deleted, 0);
    // The voided ticket's columns come by its key, as they stand now; a deleted ticket has none beyond its row.
    EXPECT_DOUBLE_EQ(list->value(voided, QStringLiteral("SZEMET")).toDouble(), 4.75);
    EXPECT_TRUE(list->value(deleted, QStringLiteral("SZEMET")).isNull());
    EXPECT_EQ(list->value(deleted, QStringLiteral("NETTO")).toInt(), 12000);
    EXPECT_EQ(list->value(kept, QStringLiteral("BIMG")).toString(), QStringLiteral("b3.jpg|b3b.jpg"));
    EXPECT_EQ(list->value(kept, QStringLiteral("SZALLIDO")).toDateTime(), QDateTime(QDate(2024, 3, 6), QTime(10, 0)));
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

} // namespace
