// The statistics report on a real weighing database: the delivered settings, signed sums, the filter's joins,
// the remembered choice and a criterion whose field is gone.
#include "config/message_table.h"
#include "config/upgrade_script.h"
#include "data/firebird.h"
#include "data/sql_helpers.h"
#include "reports/rendered_document.h"
#include "reports/report_project.h"
#include "reports/report_system.h"
#include "reports/statistics_report.h"
#include "reports/text_export.h"
#include "weighing/list_filter.h"

#include "support/qstring_printer.h"
#include "support/site_fixture.h"

#include <QFile>
#include <gtest/gtest.h>

namespace merleg {
namespace {

// Fixture for the report tests. Each test gets its own TestSite and opens its weighing database.
// SetUp seeds two partners, two articles and one intake and one dispatch movement kind. A test
// adds tickets with ticket() and reads the rendered report back as text lines with run().
class StatisticsSite : public ::testing::Test {
protected:
    void SetUp() override {
        // The texts are set before SetActiveMessages, so the report's headings and total line use
        // them. Expectations such as "Mindösszesen 15 000 2" depend on the "prtstat.mind" entry
        // set here.
        messages.set("prtstat.pcim", "Statisztika: %s");
        messages.set("prtstat.mind", "Mindösszesen");
        messages.set("tmerleg.partnernev", "Ügyfél");
        messages.set("tmerleg.cikknev", "Cikk");
        messages.set("tmerleg.honap", "Hónap");
        messages.set("tmerleg.mnemnev", "Mozgásnem");
        SetActiveMessages(&messages);
        weighing.open(site.weighingDatabase());
        // The statement is held in a unique_ptr so TearDown can drop it before the connection it
        // was made on is closed.
        sql = std::make_unique<fb::Statement>(weighing);
        agro = insert("INSERT INTO TPARTNER (PARTNERNEV) VALUES ('Agro Kft.') RETURNING PARTNERID", "PARTNERID");
        barany = insert("INSERT INTO TPARTNER (PARTNERNEV) VALUES ('Bárány Bt.') RETURNING PARTNERID", "PARTNERID");
        wheat = insert("INSERT INTO TCIKK (CIKKNEV) VALUES ('Búza') RETURNING CIKKID", "CIKKID");
        maize = insert("INSERT INTO TCIKK (CIKKNEV) VALUES ('Kukorica') RETURNING CIKKID", "CIKKID");
        // The two kinds differ in TIPUS ('B' and 'K'), and ticket() writes the same letter into
        // MNEMTIPUS. That is how a ticket is marked inbound or outbound.
        intake = insert("INSERT INTO TMNEM (ROVIDNEV, HOSSZUNEV, TIPUS) VALUES ('BE', 'Betárolás', 'B') "
                        "RETURNING MNEMID",
                        "MNEMID");
        dispatch = insert("INSERT INTO TMNEM (ROVIDNEV, HOSSZUNEV, TIPUS) VALUES ('KI', 'Kiszállítás', 'K') "
                          "RETURNING MNEMID",
                          "MNEMID");
    }
    // The statement goes first, then the connection. The active message pointer is cleared last,
    // so nothing keeps pointing at this fixture's table after it is destroyed.
    void TearDown() override {
        sql.reset();
        weighing.close();
        SetActiveMessages(nullptr);
    }
    int insert(const char* statement, const char* column) {
        return static_cast<int>(
            ExecSqlReturning(*sql, QString::fromUtf8(statement), QString::fromLatin1(column), true));
    }
    // Writes one closed ticket for 2024. The closed time fills both CRIDO and PRINTIDO (%9 is used
    // twice). The flag defaults to "C"; the tests use "D" for a voided ticket that the closed list
    // leaves out.
    void ticket(int partner, int article, bool outbound, int net, int clean, const char* closed,
                const char* flag = "C") {
        // The serial is raised before use, so the first ticket gets MSRSZ 1 and no two tickets of
        // a test share a number.
        ++serial;
        ExecSql(*sql,
                QStringLiteral("INSERT INTO TMERLEG (FLAG, MEV, MSRSZ, FRSZ, PARTNER, CIKK, MNEM, MNEMTIPUS, NETTO, "
                               "TISZTA, CRIDO, PRINTIDO) VALUES (%1, 2024, %2, 'ABC-123', %3, %4, %5, %6, %7, %8, %9, "
                               "%9)")
                    .arg(QuoteText(QString::fromLatin1(flag)))
                    .arg(serial)
                    .arg(partner)
                    .arg(article)
                    .arg(outbound ? dispatch : intake)
                    .arg(QuoteText(outbound ? QStringLiteral("K") : QStringLiteral("B")))
                    .arg(net)
                    .arg(clean)
                    .arg(QuoteText(QString::fromLatin1(closed))),
                true);
    }
    // The condition of the closed list over 2024, with the partner name typed when given.
    QString closedList(const QString& partner = {}) const {
        ListFilterState state;
        state.state = ClosedList;
        state.start = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
        state.end = QDateTime(QDate(2024, 12, 31), QTime(0, 0));
        state.partner = partner;
        // Only the condition string is taken from FilterStr. The report runs over exactly the
        // tickets this condition selects.
        return FilterStr(state).list;
    }
    // Runs the report and returns its lines, blanks collapsed.
    QStringList run(const StatisticsChoice& choice, const QString& filter,
                    const StatisticsSettings* settings = nullptr) {
        // Given settings are used as they are; otherwise they are read from the database on every
        // run. This lets one test pass parsed settings without touching the site.
        const StatisticsSettings own = settings ? *settings : ReadStatisticsSettings(*sql);
        StatisticsRequest request{choice, filter, QStringLiteral("2024.01.01. - 2024.12.31."), QString(),
                                  QDateTime(QDate(2024, 12, 31), QTime(10, 0))};
        fb::Statement query(weighing);
        TRvProject project;
        ReportSystem system;
        const auto doc = RunStatistics(weighing, *sql, query, own, request, project, system);
        QStringList out;
        // SkipEmptyParts drops blank lines and simplified() collapses whitespace, so a row reads
        // like "Agro Kft. 15 000 2": the group, the sum with spaces between thousands, and the
        // ticket count.
        for (const QString& l : RenderText(*doc).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            out << l.simplified();
        return out;
    }

    test::TestSite site;
    MessageTable messages;
    fb::Connection weighing;
    std::unique_ptr<fb::Statement> sql;
    // Filled in SetUp from the RETURNING ids; ticket() uses intake and dispatch to pick the
    // movement kind.
    int agro = 0, barany = 0, wheat = 0, maize = 0, intake = 0, dispatch = 0;
    int serial = 0;
};

// The order of the criteria gives the first value of a StatisticsChoice its meaning. In the later
// tests 0 groups by partner, 3 by movement kind and 5 by month.
TEST_F(StatisticsSite, AFreshSiteHasTheSixCriteriaAndTheFilterJoins) {
    const StatisticsSettings s = ReadStatisticsSettings(*sql);
    QStringList keys;
    for (const StatisticsCriterion& c : s.criteria)
        keys << c.key;
    EXPECT_EQ(keys, (QStringList{"partnernev", "fuvarnev", "cikknev", "mnemnev", "frsz", "honap"}));
    QStringList lookFor;
    for (const FilterJoin& j : s.joins)
        lookFor << j.lookFor;
    // Four joins come with a fresh site, one per column a typed filter may search.
    EXPECT_EQ(lookFor, (QStringList{"p.partnernev", "f.partnernev", "c.cikknev", "m.rovidnev"}));
}

// An outbound ticket counts negative: 25000 - 10000 = 15000 over 2 tickets. With the last choice
// value 1 the clean weight is summed instead: 24000 - 9800 = 14200.
TEST_F(StatisticsSite, OutboundTicketsCountNegativeInTheSum) {
    ticket(agro, wheat, true, 10000, 9800, "2024-03-05 10:00");
    ticket(agro, wheat, false, 25000, 24000, "2024-03-06 10:00");
    const QStringList l = run({0, 0, 0, 0}, closedList());
    EXPECT_TRUE(l.contains("Agro Kft. 15 000 2")) << l.join('\n').toStdString();
    EXPECT_TRUE(l.contains("Mindösszesen 15 000 2")) << l.join('\n').toStdString();
    const QStringList clean = run({0, 0, 0, 1}, closedList());
    EXPECT_TRUE(clean.contains("Mindösszesen 14 200 2")) << clean.join('\n').toStdString();
}

// Three 2024 closed tickets sum to 25000 - 4000 + 7000 = 28000. The flagged "D" ticket and the
// 2023 ticket are not counted. The loop checks that this total is the same whichever criterion
// groups the rows.
TEST_F(StatisticsSite, EveryDeliveredCriterionGroupsOnTheSiteAndOnlyTheListedTicketsCount) {
    ticket(agro, wheat, false, 25000, 24000, "2024-03-06 10:00");
    ticket(agro, maize, true, 4000, 4000, "2024-04-01 08:00");
    ticket(barany, wheat, false, 7000, 6500, "2024-04-02 08:00");
    ticket(barany, wheat, false, 1000, 1000, "2024-04-02 09:00", "D"); // voided: not in the closed list
    ticket(barany, wheat, false, 3000, 3000, "2023-12-31 23:00");      // before the period
    const StatisticsSettings s = ReadStatisticsSettings(*sql);
    for (int i = 0; i < static_cast<int>(s.criteria.size()); ++i) {
        const QStringList l = run({i, 0, 0, 0}, closedList());
        EXPECT_TRUE(l.contains("Mindösszesen 28 000 3")) << s.criteria[static_cast<size_t>(i)].key.toStdString() << "\n"
                                                         << l.join('\n').toStdString();
    }
    // By month: March holds one ticket of 25000; April holds -4000 + 7000 = 3000 over two tickets.
    const QStringList months = run({5, 0, 0, 0}, closedList());
    EXPECT_TRUE(months.contains("2024.03 25 000 1")) << months.join('\n').toStdString();
    EXPECT_TRUE(months.contains("2024.04 3 000 2")) << months.join('\n').toStdString();
    // The outbound kind is shown by its long name, and its only ticket sums to -4000.
    const QStringList kinds = run({3, 0, 0, 0}, closedList());
    EXPECT_TRUE(kinds.contains("Kiszállítás -4 000 1")) << kinds.join('\n').toStdString();
}

TEST_F(StatisticsSite, ThreeLevelsWithAPartnerFilterJoinThePartnersForTheFilter) {
    ticket(agro, wheat, false, 25000, 24000, "2024-03-06 10:00");
    ticket(agro, wheat, true, 10000, 9800, "2024-03-08 10:00");
    ticket(agro, maize, false, 4000, 4000, "2024-04-01 08:00");
    ticket(barany, wheat, false, 7000, 6500, "2024-04-02 08:00");
    // The rows show partner, then article, then month as the three levels. Typing "agro" keeps
    // only Agro Kft., so the filter has to join the partners to find the name.
    const QStringList l = run({0, 3, 6, 0}, closedList(QStringLiteral("agro")));
    // Agro's wheat in March is 25000 - 10000 = 15000 over 2 tickets, and maize in April is 4000.
    // That gives 19000 over 3 tickets for the partner and for the grand total.
    const QStringList rows{
        "Agro Kft. Búza 2024.03 15 000 2", "Agro Kft. Búza 15 000 2", "Agro Kft. Kukorica 2024.04 4 000 1",
        "Agro Kft. Kukorica 4 000 1",      "Agro Kft. 19 000 3",      "Mindösszesen 19 000 3"};
    // Each row is searched from just after the one found before, so the rows must appear in this
    // order. A missing row leaves `from` unchanged, so the rows after it are still checked.
    int from = 0;
    for (const QString& r : rows) {
        const int at = l.indexOf(r, from);
        EXPECT_GE(at, from) << r.toStdString() << "\n" << l.join('\n').toStdString();
        from = at < 0 ? from : at + 1;
    }
    EXPECT_FALSE(l.join('\n').contains("Bárány"));
}

// The parsed settings hold two criteria, and the second level picks the one whose field is a.silo,
// which TMERLEG does not have. The error carries the criterion key and a database message naming
// the field.
TEST_F(StatisticsSite, ACriterionNamingAFieldThatIsGoneIsNamedAndTheChoiceIsStillRemembered) {
    ticket(agro, wheat, false, 25000, 24000, "2024-03-06 10:00");
    const StatisticsSettings s = ParseStatisticsSettings(
        QStringLiteral("[partnernev]\na=a.partner\nx=xa.partner\n[silo]\na=a.silo\nx=xa.silo\n"), QString());
    try {
        run({0, 2, 0, 1}, closedList(), &s);
        FAIL() << "the field SILO does not exist";
    } catch (const StatisticsError& e) {
        EXPECT_EQ(e.key(), "prtstat.hibasszempont");
        ASSERT_EQ(e.arguments().size(), 2);
        EXPECT_EQ(e.arguments().at(0).toString(), "silo");
        EXPECT_TRUE(e.arguments().at(1).toString().contains("SILO", Qt::CaseInsensitive));
    }
    // The choice is stored under "prtstat.init" even though the run failed, so the next report
    // opens with it.
    EXPECT_EQ(ReadSystemValue(*sql, QStringLiteral("prtstat.init")), "0|2|0|1");
}

// The site's own text has a single criterion. Rerunning the delivered migration leaves it in
// place, and four joins are still read with it.
TEST_F(StatisticsSite, TheDeliveredTextsNeverReplaceASitesOwn) {
    const QString own = QStringLiteral("[frsz]\na=a.frsz\nx=xa.frsz\n");
    UpsertKeyValue(*sql, QStringLiteral("TFILE"), QStringLiteral("statisztika"), own, true);
    QFile source(QStringLiteral(MERLEG_SOURCE_DIR "/db/weighing/0030_statistics_settings.sql"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    for (const QString& statement : SplitSqlSource(QString::fromUtf8(source.readAll()), source.fileName()))
        ExecSql(*sql, statement, true);
    EXPECT_EQ(ReadFileText(*sql, QStringLiteral("statisztika")).value_or(QString()), own);
    EXPECT_EQ(ReadStatisticsSettings(*sql).joins.size(), 4u);
}

} // namespace
} // namespace merleg
