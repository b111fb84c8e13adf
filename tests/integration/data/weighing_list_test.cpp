// The weighing list model, its calculated columns, the totals walk, the season totals and the other
// statements of the data module, on a real weighing database.
#include "data/list_queries.h"
#include "weighing/data_queries.h"
#include "weighing/ticket_calculation.h"
#include "weighing_fixture.h"

#include <QVariantMap>

using namespace merleg;

namespace {

// Fixture for the weighing list tests: SetUp adds five articles with the units "t", " T ", none,
// "m3" and "db", movement kinds B, K and X, and one partner, keeping their ids in the fields
// below.
class WeighingList : public test::WeighingDatabaseTest {
protected:
    void SetUp() override {
        WeighingDatabaseTest::SetUp();
        wheat = article(QStringLiteral("Búza"), QStringLiteral("t"));
        // The unit is stored padded and upper-case so the totals cases can show that it still
        // counts as the same unit as "t".
        corn = article(QStringLiteral("Kukorica"), QStringLiteral(" T "));
        lime = article(QStringLiteral("Mész"));
        sand = article(QStringLiteral("Homok"), QStringLiteral("m3"));
        bags = article(QStringLiteral("Vetőmag"), QStringLiteral("db"));
        inbound = moveType(QStringLiteral("FELV"), QStringLiteral("B"));
        outbound = moveType(QStringLiteral("ERTEK"), QStringLiteral("K"));
        foreign = moveType(QStringLiteral("IDEGEN"), QStringLiteral("X"));
        customer = partner(QStringLiteral("Agro-Mező Kft."));
    }

    // A ticket inserted as it stands in the database; unnamed columns keep their defaults.
    int addTicket(const QVariantMap& values) {
        QStringList names;
        QStringList params;
        for (auto it = values.begin(); it != values.end(); ++it) {
            names << it.key();
            params << QLatin1Char(':') + it.key();
        }
        fb::Statement st(db);
        st.prepare(QStringLiteral("INSERT INTO TMERLEG (%1) VALUES (%2) RETURNING MERLEGID")
                       .arg(names.join(','), params.join(',')));
        for (auto it = values.begin(); it != values.end(); ++it)
            st.bind(it.key(), it.value());
        st.execute();
        // The result of next() is not checked, so the statement must return a row through its
        // RETURNING clause.
        st.next();
        const int id = static_cast<int>(st.integer(0));
        st.close();
        db.defaultTransaction().commit();
        return id;
    }
    // A closed ticket (FLAG C) of year 2024 with a 15000 tare and a print time one hour after
    // CRIDO; with the default time that is printed at 09:07:09 on 5 March 2024.
    int closed(int serial, const QString& kind, int mnem, int cikk, int netto, int tiszta, int db = 0,
               const QString& def = {}, const QDateTime& when = QDateTime(QDate(2024, 3, 5), QTime(8, 7, 9))) {
        QVariantMap v{{"PRE", QString()},
                      {"MEV", 2024},
                      {"MSRSZ", serial},
                      {"FLAG", QStringLiteral("C")},
                      {"FRSZ", QStringLiteral("ABC-%1").arg(serial)},
                      {"NETTO", netto},
                      {"TISZTA", tiszta},
                      {"BTTO", netto + 15000},
                      {"TARA", 15000},
                      {"DB", db},
                      {"CRIDO", when},
                      {"PRINTIDO", when.addSecs(3600)}};
        // Only a null kind leaves MNEMTIPUS at its column default; an empty kind is stored as an
        // empty string, which the totals cases use to tell "" from NULL.
        if (!kind.isNull())
            v.insert(QStringLiteral("MNEMTIPUS"), kind);
        // Zero ids and an empty definition are left out of the insert, so those columns also keep
        // their defaults.
        if (mnem)
            v.insert(QStringLiteral("MNEM"), mnem);
        if (cikk)
            v.insert(QStringLiteral("CIKK"), cikk);
        if (!def.isEmpty())
            v.insert(QStringLiteral("DEF"), def);
        return addTicket(v);
    }

    std::unique_ptr<TicketListModel> openList(const QString& where, const std::vector<Tmezodef>& fields = {},
                                              const QString& mintaszam = {}) {
        auto model = std::make_unique<TicketListModel>(db);
        // The mintaszam column is requested only when a pattern is given.
        model->setColumns(WeighingListColumns(fields, !mintaszam.isEmpty(), messages));
        model->setMintaszam(mintaszam);
        model->open(BuildQuery(QueryDef{WeighingListBaseSql(), where, QStringLiteral("CRIDO"), true}));
        return model;
    }

    int wheat = 0, corn = 0, lime = 0, sand = 0, bags = 0, inbound = 0, outbound = 0, foreign = 0, customer = 0;
};

// Checks the columns the model computes per row rather than reads: ticket number, signed weights,
// quantity with unit, sample number, extra fields and joined names.
TEST_F(WeighingList, CalculatedColumnsOfEachRow) {
    messages.set(QStringLiteral("flag_lezaratlan"), QStringLiteral("lezáratlan"));
    std::vector<Tmezodef> fields{ParseExtraFieldDef(QStringLiteral("tabla|Tábla|L|40||K"))};
    const QString longValue = QStringLiteral("Harminc karakter hosszú érték!");
    // The stored value is 30 characters, so comparing against its first 20 below shows that the
    // list cuts it.
    ASSERT_EQ(longValue.size(), 30);
    const int in =
        closed(15, QStringLiteral("B"), inbound, bags, 24560, 23000, 1500, QStringLiteral("tabla=") + longValue);
    const int out = closed(16, QStringLiteral("K"), outbound, wheat, 1000, 990);
    const int open = addTicket({{"PRE", QStringLiteral("A")},
                                {"FLAG", QString()},
                                {"NETTO", 0},
                                {"CRIDO", QDateTime(QDate(2024, 3, 6), QTime(7, 0))}});
    auto model = openList(QString(), fields, QStringLiteral("S-%d|B"));
    ASSERT_EQ(model->rowCount(), 3);
    const int r0 = model->rowOfTicket(in);
    const int r1 = model->rowOfTicket(out);
    const int r2 = model->rowOfTicket(open);
    // Year 2024 and serial 15 become "24/0015": the last two digits of the year, a slash, and the
    // serial padded to four digits.
    EXPECT_EQ(model->value(r0, QStringLiteral("mjegyid")).toString(), QStringLiteral("24/0015"));
    // The open ticket has no flag, so it shows its prefix and the message text set for
    // flag_lezaratlan instead of a number.
    EXPECT_EQ(model->value(r2, QStringLiteral("mjegyid")).toString(), QStringLiteral("A-lezáratlan"));
    EXPECT_EQ(model->value(r0, QStringLiteral("nettopm")).toLongLong(), 24560);
    // An outbound (K) row negates its weights: net 1000 becomes -1000 and clean 990 becomes -990.
    EXPECT_EQ(model->value(r1, QStringLiteral("nettopm")).toLongLong(), -1000);
    EXPECT_EQ(model->value(r1, QStringLiteral("tisztapm")).toLongLong(), -990);
    // The quantity 1500 is written in Hungarian format without decimals, followed by the article
    // unit "db"; the outbound row has quantity 0 and gets an empty text.
    EXPECT_EQ(model->value(r0, QStringLiteral("dbmegys")).toString(),
              QLocale(QLocale::Hungarian, QLocale::Hungary).toString(1500.0, 'f', 0) + QStringLiteral(" db"));
    EXPECT_EQ(model->value(r1, QStringLiteral("dbmegys")).toString(), QString());
    // Pattern "S-%d|B": %d is replaced by the ticket id and only kind B rows get a number, so the
    // K row and the row with no kind stay empty.
    EXPECT_EQ(model->value(r0, QStringLiteral("mintaszam")).toString(), QStringLiteral("S-%1").arg(in));
    EXPECT_EQ(model->value(r1, QStringLiteral("mintaszam")).toString(), QString());
    EXPECT_EQ(model->value(r2, QStringLiteral("mintaszam")).toString(), QString()); // no movement kind
    EXPECT_EQ(model->value(r0, QStringLiteral("tabla")).toString(), longValue.left(20));
    EXPECT_EQ(model->value(r1, QStringLiteral("tabla")).toString(), QString());
    // Names of what the ticket refers to, empty where it refers to nothing.
    EXPECT_EQ(model->value(r0, QStringLiteral("CIKKNEV")).toString(), QStringLiteral("Vetőmag"));
    EXPECT_EQ(model->value(r0, QStringLiteral("MNEMNEV")).toString(), QStringLiteral("FELV"));
    EXPECT_TRUE(model->value(r2, QStringLiteral("CIKKNEV")).isNull());
    EXPECT_TRUE(model->value(r2, QStringLiteral("PARTNERNEV")).isNull());
}

// Checks the display text, alignment, header and edit value the model gives for one closed ticket.
TEST_F(WeighingList, CellsShowTheListFormats) {
    const int id = closed(7, QStringLiteral("B"), inbound, wheat, 24560, 23000);
    exec(QStringLiteral("UPDATE TMERLEG SET VIZ=18.5, SZEMET=0 WHERE MERLEGID=%1").arg(id));
    auto model = openList(QString());
    ASSERT_EQ(model->rowCount(), 1);
    auto cell = [&](const char* field) {
        return model->data(model->index(0, model->columnOf(QLatin1String(field)))).toString();
    };
    // Grouped as Hungarian writes thousands (a no-break space), as the totals under the grid are.
    EXPECT_EQ(cell("BTTO"), QStringLiteral("39\u00a0560"));
    EXPECT_EQ(cell("NETTO"), QStringLiteral("24\u00a0560"));
    EXPECT_EQ(cell("VIZ"), QStringLiteral("18,5"));
    // A stored impurity of 0 is shown as an empty cell rather than "0".
    EXPECT_EQ(cell("SZEMET"), QString());
    // CRIDO 2024-03-05 08:07:09 is shown as "24-03-05 8:07": two-digit year, hour without padding,
    // no seconds.
    EXPECT_EQ(cell("CRIDO"), QStringLiteral("24-03-05 8:07"));
    EXPECT_EQ(cell("mjegyid"), QStringLiteral("24/0007"));
    EXPECT_EQ(model->data(model->index(0, model->columnOf(QStringLiteral("NETTO"))), Qt::TextAlignmentRole)
                      .value<Qt::Alignment>() &
                  Qt::AlignRight,
              Qt::AlignRight);
    EXPECT_EQ(model->headerData(model->columnOf(QStringLiteral("FRSZ")), Qt::Horizontal).toString(),
              QStringLiteral("Gépjármű"));
    // The edit role keeps the raw number while the display role shows the grouped text.
    EXPECT_EQ(model->data(model->index(0, model->columnOf(QStringLiteral("NETTO"))), Qt::EditRole).toInt(), 24560);
}

// One parameterised totals case: the rows to insert, then the expected net, clean and quantity
// totals and the expected unit.
struct TotalsCase {
    const char* name;
    // A null kind stores NULL MNEMTIPUS, while "" stores an empty string.
    std::vector<std::tuple<const char*, int, int, int, const char*>> rows; // kind, net, clean, quantity, unit
    qint64 net;
    qint64 clean;
    qint64 quantity;
    const char* unit; // "*" for the mixed marker
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const TotalsCase& c, std::ostream* os) {
    *os << c.name;
}

class ListTotalsCases : public WeighingList, public ::testing::WithParamInterface<TotalsCase> {};

TEST_P(ListTotalsCases, WalkTheRows) {
    int serial = 0;
    for (const auto& [kind, net, clean, quantity, unit] : GetParam().rows) {
        const QString u = QString::fromUtf8(unit);
        // The unit picks the article: "t" wheat, "T" corn (stored as " T "), "m3" sand, and
        // anything else lime, which has no unit.
        const int cikk = u == QLatin1String("t")    ? wheat
                         : u == QLatin1String("T")  ? corn
                         : u == QLatin1String("m3") ? sand
                                                    : lime;
        // No movement type is linked, so only MNEMTIPUS decides whether a row adds or subtracts.
        closed(++serial, kind ? QString::fromUtf8(kind) : QString(), 0, cikk, net, clean, quantity);
    }
    auto model = openList(QStringLiteral("(FLAG='C')"));
    const ListTotals t = model->totals();
    EXPECT_EQ(t.net, GetParam().net);
    EXPECT_EQ(t.clean, GetParam().clean);
    EXPECT_EQ(t.quantity, GetParam().quantity);
    // A "*" in the case stands for MixedUnitsMarker(); any other text is compared as it is.
    EXPECT_EQ(t.unit, QString::fromUtf8(GetParam().unit) == QLatin1String("*") ? MixedUnitsMarker()
                                                                               : QString::fromUtf8(GetParam().unit));
}

// Traced: OutboundSubtracts gives 5000-1000=4000 and 4800-1000=3800; EmptyAndForeign adds all
// three, 100+10+1=111 and 90+9+1=100; in UnitsDifferingOnlyInCase the quantity is 2+3-1=4, with
// the unitless outbound row still subtracting and the unit staying "t"; DifferentUnitsAreMixed
// adds 2+3+3=8 under the mixed marker.
INSTANTIATE_TEST_SUITE_P(
    Totals, ListTotalsCases,
    ::testing::Values(
        TotalsCase{"Empty", {}, 0, 0, 0, ""},
        TotalsCase{"OutboundSubtracts", {{"B", 5000, 4800, 0, ""}, {"K", 1000, 1000, 0, ""}}, 4000, 3800, 0, ""},
        TotalsCase{"EmptyAndForeignKindsAdd",
                   {{"", 100, 90, 0, ""}, {nullptr, 10, 9, 0, ""}, {"X", 1, 1, 0, ""}},
                   111,
                   100,
                   0,
                   ""},
        TotalsCase{"LowerCaseKIsNotOutbound", {{"k", 100, 100, 0, ""}}, 100, 100, 0, ""},
        TotalsCase{"UnitsDifferingOnlyInCaseAreOne",
                   {{"B", 1, 1, 2, "t"}, {"B", 1, 1, 3, "T"}, {"K", 1, 1, 1, ""}},
                   1,
                   1,
                   4,
                   "t"},
        TotalsCase{
            "DifferentUnitsAreMixed", {{"B", 1, 1, 2, "t"}, {"B", 1, 1, 3, "m3"}, {"B", 1, 1, 3, "t"}}, 3, 3, 8, "*"}),
    [](const ::testing::TestParamInfo<TotalsCase>& info) { return std::string(info.param.name); });

// With 700 tickets, net i at minute i, the model loads FirstFetch rows at open and FetchStep more
// on each fetchMore.
TEST_F(WeighingList, RowsComeAsTheViewAsksForThem) {
    for (int i = 1; i <= 700; ++i)
        closed(i, QStringLiteral("B"), 0, 0, i, i, 0, {}, QDateTime(QDate(2024, 3, 5), QTime(0, 0)).addSecs(i * 60));
    auto model = openList(QStringLiteral("(FLAG='C')"));
    EXPECT_EQ(model->rowCount(), TicketListModel::FirstFetch);
    EXPECT_TRUE(model->canFetchMore({}));
    model->fetchMore({});
    EXPECT_EQ(model->rowCount(), TicketListModel::FirstFetch + TicketListModel::FetchStep);
    EXPECT_EQ(model->value(0, QStringLiteral("NETTO")).toInt(), 1); // CRIDO ascending
    const int last = scalar(QStringLiteral("SELECT MAX(MERLEGID) FROM TMERLEG"));
    // Looking up the newest ticket gives its row 699, and after the lookup all 700 rows are loaded
    // with nothing left to fetch.
    EXPECT_EQ(model->rowOfTicket(last), 699);
    EXPECT_EQ(model->rowCount(), 700);
    EXPECT_FALSE(model->canFetchMore({}));
    EXPECT_EQ(model->rowOfTicket(123456), -1);
    // The totals cover all rows: 1+2+…+700 = 700*701/2 = 245350.
    EXPECT_EQ(model->totals().net, 700 * 701 / 2);
}

// A reopen with the same statement reads the tickets added since; a statement naming an unknown
// column throws fb::Error and leaves the model closed and empty, yet still usable for the next
// open.
TEST_F(WeighingList, AReopenSeesNewTicketsAndABadConditionFailsCleanly) {
    closed(1, QStringLiteral("B"), 0, 0, 10, 10);
    auto model = openList(QStringLiteral("(FLAG='C')"));
    EXPECT_EQ(model->rowCount(), 1);
    closed(2, QStringLiteral("B"), 0, 0, 10, 10);
    model->open(model->sql());
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_THROW(model->open(QStringLiteral("SELECT * FROM TMERLEG WHERE NINCS=1")), fb::Error);
    EXPECT_FALSE(model->isOpen());
    EXPECT_EQ(model->rowCount(), 0);
    model->open(BuildQuery(QueryDef{WeighingListBaseSql(), QString(), QStringLiteral("CRIDO"), true}));
    EXPECT_EQ(model->rowCount(), 2);
}

// The season window 2024-01-01 to 2024-04-01 takes tickets 1–4 (printed 5 March) and leaves out
// ticket 5 (printed 1 April, 01:00).
TEST_F(WeighingList, SeasonTotalsCountInboundPlusOutboundMinusAndNothingElse) {
    closed(1, QStringLiteral("B"), inbound, wheat, 5000, 4800);
    closed(2, QStringLiteral("K"), outbound, wheat, 1000, 990);
    closed(3, QStringLiteral("X"), foreign, corn, 700, 700);
    closed(4, QString(), 0, 0, 300, 300);
    closed(5, QStringLiteral("B"), inbound, corn, 2000, 1900, 0, {}, QDateTime(QDate(2024, 4, 1), QTime(0, 0)));
    DataQueries queries(db);
    queries.Build(*mkSQL, params, messages);
    queries.totalsQuery.where =
        QStringLiteral("(FLAG='C')AND(PRINTIDO>='2024-01-01 00:00')AND(PRINTIDO<'2024-04-01 00:00')");
    queries.RunSeasonTotals();
    // Only B adds and K subtracts: 5000-1000=4000 and 4800-990=3810. The X ticket and the one
    // without a kind are left out, whereas the list totals add them.
    EXPECT_EQ(queries.SeasonNet, 4000);
    EXPECT_EQ(queries.SeasonClean, 3810);
    // A condition on a joined table keeps the joins and gives what the full statement gives.
    queries.totalsQuery.where += QStringLiteral(" AND (UPPER(c.CIKKNEV) LIKE UPPER('k%'))");
    queries.RunSeasonTotals();
    // Both "Kukorica" tickets miss: one is kind X and the other falls outside the window.
    EXPECT_EQ(queries.SeasonNet, 0);
    queries.totalsQuery.where = QStringLiteral("(FLAG='C') AND (UPPER(c.CIKKNEV) LIKE UPPER('k%'))");
    queries.RunSeasonTotals();
    // Without the date condition, the B corn ticket 5 alone gives 2000 and 1900.
    EXPECT_EQ(queries.SeasonNet, 2000);
    EXPECT_EQ(queries.SeasonClean, 1900);
    queries.totalsQuery.where = QStringLiteral("(FLAG='D')");
    queries.RunSeasonTotals();
    EXPECT_EQ(queries.SeasonNet, 0);
}

// Cross-checks the season totals statement built without joins against the full statement: 60
// tickets cycle through kinds B, K, X and NULL, two of every three have wheat, and the print days
// run from 1 January.
TEST_F(WeighingList, SeasonTotalsWithoutJoinsEqualTheFullStatement) {
    const int types[] = {inbound, outbound, foreign, 0};
    const char* kinds[] = {"B", "K", "X", nullptr};
    for (int i = 0; i < 60; ++i)
        closed(i + 1, kinds[i % 4] ? QString::fromUtf8(kinds[i % 4]) : QString(), types[i % 4], i % 3 ? wheat : 0,
               1000 + i * 37, 900 + i * 31, 0, {}, QDateTime(QDate(2024, 1, 1), QTime(8, 0)).addDays(i));
    const TicketColumnNames names = ReadTicketColumnNames(db);
    EXPECT_TRUE(names.all.contains(QStringLiteral("NETTO")));
    // MEGJ is named by the ticket table but not listed as unambiguous, while PRINTIDO is.
    EXPECT_FALSE(names.unambiguous.contains(QStringLiteral("MEGJ")));
    EXPECT_TRUE(names.unambiguous.contains(QStringLiteral("PRINTIDO")));
    for (const QString& where :
         {QStringLiteral("(FLAG='C')AND(PRINTIDO>='2024-01-10 00:00')AND(PRINTIDO<'2024-02-15 00:00')"),
          QStringLiteral("(FLAG='C') AND (MNEMTIPUS<>'X') AND (UPPER(FRSZ) LIKE UPPER('ABC-1%'))"),
          QStringLiteral("(FLAG='C') AND (CIKK='%1')").arg(wheat)}) {
        const QueryDef def{TotalsBaseSql(), where, QString(), true};
        // The two statements must differ, otherwise the comparison below would check nothing.
        ASSERT_NE(SeasonTotalsSql(def, names), BuildQuery(def));
        fb::Statement fast(db);
        const SeasonTotals t = RunSeasonTotals(fast, def, names);
        fb::Statement full(db);
        full.execute(BuildQuery(def));
        ASSERT_TRUE(full.next());
        // NULL sums from the full statement are read as 0 before being compared with nb, nk, tb
        // and tk.
        EXPECT_EQ(full.isNull(0) ? 0 : full.integer(0), t.nb) << where.toStdString();
        EXPECT_EQ(full.isNull(1) ? 0 : full.integer(1), t.nk);
        EXPECT_EQ(full.isNull(2) ? 0 : full.integer(2), t.tb);
        EXPECT_EQ(full.isNull(3) ? 0 : full.integer(3), t.tk);
        // Each condition must select some inbound tickets, so a match of zeros cannot pass.
        EXPECT_NE(t.nb, 0);
        full.close();
        db.defaultTransaction().commit();
    }
}

// Three extra field definitions are stored, including def01 with an empty name, which is still
// kept as a field.
TEST_F(WeighingList, RequeryFillsAllTotalsAndBuildKeepsTheExtraFields) {
    exec(QStringLiteral("UPDATE OR INSERT INTO TS (KOD, ERTEK) VALUES ('defcount', '3')"));
    exec(QStringLiteral("UPDATE OR INSERT INTO TS (KOD, ERTEK) VALUES ('def00', 'tabla|Tábla|L|30||K')"));
    exec(QStringLiteral("UPDATE OR INSERT INTO TS (KOD, ERTEK) VALUES ('def01', '|névtelen')"));
    exec(QStringLiteral("UPDATE OR INSERT INTO TS (KOD, ERTEK) VALUES ('def02', 'minoseg|Minőség|V|10|I.,II.|')"));
    params.setCached(QStringLiteral("prt.mintaszam"), QStringLiteral("M%d|BK"));
    // Ticket 1 is printed on 1 December 2023, inside the season window; ticket 2 is printed in
    // March 2024, inside the list window.
    closed(1, QStringLiteral("B"), inbound, wheat, 5000, 4800, 10, QStringLiteral("tabla=Alsó|minoseg=II."),
           QDateTime(QDate(2023, 12, 1), QTime(8, 0)));
    closed(2, QStringLiteral("K"), outbound, wheat, 1000, 990, 2);
    DataQueries queries(db);
    queries.Build(*mkSQL, params, messages);
    ASSERT_EQ(queries.extraFields().size(), 3u);
    EXPECT_EQ(queries.extraFields()[1].name, QString());
    EXPECT_EQ(queries.mintaszam(), QStringLiteral("M%d|BK"));
    queries.listQuery.where =
        QStringLiteral("(FLAG='C')AND(PRINTIDO>='2024-01-01 00:00')AND(PRINTIDO<='2024-12-31 23:59')");
    queries.totalsQuery.where =
        QStringLiteral("(FLAG='C')AND(PRINTIDO>='2023-01-01 00:00')AND(PRINTIDO<'2024-01-01 00:00')");
    queries.Requery(true);
    // The season gets only ticket 1 (5000/4800), while the list has only the outbound ticket 2:
    // -1000, -990, quantity -2, unit "t" from wheat.
    EXPECT_EQ(queries.SeasonNet, 5000);
    EXPECT_EQ(queries.SeasonClean, 4800);
    EXPECT_EQ(queries.TotalNet, -1000);
    EXPECT_EQ(queries.TotalClean, -990);
    EXPECT_EQ(queries.TotalQuantity, -2);
    EXPECT_EQ(queries.QuantityUnit, QStringLiteral("t"));
    TicketListModel& list = queries.list();
    EXPECT_GE(list.columnOf(QStringLiteral("tabla")), 0);
    EXPECT_GE(list.columnOf(QStringLiteral("minoseg")), 0);
    EXPECT_TRUE(list.columns()[static_cast<size_t>(list.columnOf(QStringLiteral("mintaszam")))].visible);
    // The "|BK" pattern gives outbound rows a sample number too.
    EXPECT_EQ(list.value(0, QStringLiteral("mintaszam")).toString(),
              QStringLiteral("M%1").arg(list.value(0, QStringLiteral("MERLEGID")).toInt()));
    queries.listQuery.where = QStringLiteral("(FLAG='C')");
    queries.Requery(false);
    // The list totals are now 5000-1000=4000.
    EXPECT_EQ(queries.SeasonNet, 5000); // not computed again without the header
    EXPECT_EQ(queries.TotalNet, 4000);
    EXPECT_EQ(list.value(list.rowOfTicket(list.value(0, QStringLiteral("MERLEGID")).toInt()), QStringLiteral("minoseg"))
                  .toString(),
              QStringLiteral("II."));
}

// With no defcount entry, and with defcount 0, Build produces no extra fields.
TEST_F(WeighingList, MissingDefinitionCountMeansNoExtraFields) {
    DataQueries queries(db);
    queries.Build(*mkSQL, params, messages);
    EXPECT_TRUE(queries.extraFields().empty());
    exec(QStringLiteral("UPDATE OR INSERT INTO TS (KOD, ERTEK) VALUES ('defcount', '0')"));
    queries.Build(*mkSQL, params, messages);
    EXPECT_TRUE(queries.extraFields().empty());
}

// Of the five declarations only E1 (STAT B) and E2 (STAT V, MERLEG 0) are offered. E3 is left out
// although its STAT is B because MERLEG is 17, E4 because its STAT is T, and the one with an empty
// code as well.
TEST_F(WeighingList, RoadFreightStatementOffersOnlyWaitingDeclarations) {
    const int seller = partner(QStringLiteral("Eladó Kft."));
    exec(QStringLiteral("INSERT INTO TTELEP (TELEPNEV) VALUES ('Hajdúszoboszló telep')"));
    exec(QStringLiteral("INSERT INTO TEKAER (EKAER, STAT, ELADO, FELRAKO, CIKK) VALUES ('E1', 'B', %1, 1, %2)")
             .arg(seller)
             .arg(wheat));
    exec(QStringLiteral("INSERT INTO TEKAER (EKAER, STAT, MERLEG) VALUES ('E2', 'V', 0)"));
    exec(QStringLiteral("INSERT INTO TEKAER (EKAER, STAT, MERLEG) VALUES ('E3', 'B', 17)"));
    exec(QStringLiteral("INSERT INTO TEKAER (EKAER, STAT) VALUES ('E4', 'T')"));
    exec(QStringLiteral("INSERT INTO TEKAER (EKAER, STAT) VALUES ('', 'B')"));
    DataQueries queries(db);
    fb::Statement st(db);
    st.execute(queries.ekaerSql() + QStringLiteral(" ORDER BY i.EKAER"));
    QStringList seen;
    while (st.next()) {
        seen << st.value(QStringLiteral("EKAER")).toString();
        if (seen.last() == QLatin1String("E1")) {
            EXPECT_EQ(st.value(QStringLiteral("ELADONEV")).toString(), QStringLiteral("Eladó Kft."));
            EXPECT_EQ(st.value(QStringLiteral("FELRAKONEV")).toString(), QStringLiteral("Hajdúszoboszló telep"));
            EXPECT_EQ(st.value(QStringLiteral("CIKKNEV")).toString(), QStringLiteral("Búza"));
            EXPECT_EQ(st.value(QStringLiteral("AKTIV")).toInt(), 1);
        }
    }
    EXPECT_EQ(seen, (QStringList{QStringLiteral("E1"), QStringLiteral("E2")}));
}

// The options statement runs on the system database and takes NEV from the language table of the
// code passed in, here TLANGEN for "EN".
TEST_F(WeighingList, OptionsStatementReadsTheDescriptionsOfTheLanguage) {
    fb::Connection system;
    system.open(site.systemDatabase());
    system.executeImmediate(
        QStringLiteral("UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('prg.meret', 'Form scaling')"));
    DataQueries queries(db);
    // The filter is given in upper case and still finds the lower-case key "prg.meret".
    queries.optionsQuery.where = LikeFilter(QStringLiteral("P.KOD"), QStringLiteral("PRG.MERET"));
    fb::Statement st(system);
    st.execute(queries.optionsSql(QStringLiteral("EN")));
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.value(QStringLiteral("KOD")).toString(), QStringLiteral("prg.meret"));
    EXPECT_EQ(st.value(QStringLiteral("NEV")).toString(), QStringLiteral("Form scaling"));
    st.close();
    system.defaultTransaction().commit();
    fb::Statement vksql(system);
    // The new value is then read back from TPAR.ERTEK.
    DataQueries::UpdateOptionValue(vksql, QStringLiteral("prg.meret"), QStringLiteral("p800"));
    st.execute(QStringLiteral("SELECT ERTEK FROM TPAR WHERE KOD='prg.meret'"));
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.text(0), QStringLiteral("p800"));
    st.close();
    system.close();
}

// After the weighing database is closed and opened again, Build empties the list and Requery(true)
// reads it anew.
TEST_F(WeighingList, TheListWorksAgainAfterTheDatabaseWasClosedAndOpened) {
    closed(1, QStringLiteral("B"), inbound, wheat, 5000, 4800);
    DataQueries queries(db);
    queries.Build(*mkSQL, params, messages);
    queries.listQuery.where = QStringLiteral("(FLAG='C')");
    queries.Requery(false);
    EXPECT_EQ(queries.TotalNet, 5000);
    // Switching the weighing database closes the connection under the list.
    mkSQL->close();
    db.close();
    db.open(site.weighingDatabase());
    queries.Build(*mkSQL, params, messages);
    EXPECT_EQ(queries.list().rowCount(), 0);
    queries.Requery(true);
    EXPECT_EQ(queries.TotalNet, 5000);
}

// RecalculateDrying returns how many tickets it wrote. The "right" ticket already holds
// 0+200+456+9344=10000 and is skipped; the "stale" one (0+150+300+9550=10000) is rewritten to the
// same 9344 clean and 456 moisture loss.
TEST_F(WeighingList, RecalculationWritesOnlyTicketsWhoseResultsChanged) {
    // A separate article with moisture 14 and factor 0 is used for these tickets.
    const int moist = article(QStringLiteral("Nedves kukorica"), {}, 14, 0);
    auto drying = [&](int serial, int netto, int elorosta, int rosta, int viz, int tiszta) {
        const int id = closed(serial, QStringLiteral("B"), inbound, moist, netto, tiszta);
        exec(QStringLiteral("UPDATE TMERLEG SET SZARITALG=1, VIZ=18, SZEMET=2, ELOROSTA=%1, ROSTA=%2, VIZELVONAS=%3 "
                            "WHERE MERLEGID=%4")
                 .arg(elorosta)
                 .arg(rosta)
                 .arg(viz)
                 .arg(id));
        return id;
    };
    const int right = drying(1, 10000, 0, 200, 456, 9344);
    const int stale = drying(2, 10000, 0, 150, 300, 9550);
    const int none = closed(3, QStringLiteral("B"), inbound, moist, 10000, 10000); // algorithm 0: not touched
    auto model = openList(QStringLiteral("(FLAG='C')"));
    DatabaseArticleDrying articles(db);
    EXPECT_EQ(RecalculateDrying(DryingRowsOf(*model), *mkSQL, articles, 0), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT TISZTA FROM TMERLEG WHERE MERLEGID=%1").arg(stale)), 9344);
    EXPECT_EQ(scalar(QStringLiteral("SELECT VIZELVONAS FROM TMERLEG WHERE MERLEGID=%1").arg(stale)), 456);
    EXPECT_EQ(scalar(QStringLiteral("SELECT TISZTA FROM TMERLEG WHERE MERLEGID=%1").arg(right)), 9344);
    EXPECT_EQ(scalar(QStringLiteral("SELECT TISZTA FROM TMERLEG WHERE MERLEGID=%1").arg(none)), 10000);
}

} // namespace
