// The statistics settings, the remembered choice, the levels and the composed grouping query.
#include "reports/statistics_query.h"

#include "support/qstring_printer.h"

#include <gtest/gtest.h>

namespace merleg {
namespace {

// Each bracketed section is one criterion in file order: a is the grouping expression inside the
// inner query, x the display expression outside it, join the clause that makes x resolvable; the
// last section has only a, and a blank line between sections is tolerated.
const QString kSettings = QStringLiteral("[partnernev]\n"
                                         "a=a.partner\n"
                                         "x=sp.partnernev\n"
                                         "join=left join tpartner as sp on sp.partnerid=xa.partner\n"
                                         "\n"
                                         "[cikknev]\n"
                                         "a=a.cikk\n"
                                         "x=sc.cikknev\n"
                                         "join=left join tcikk as sc on sc.cikkid=xa.cikk\n"
                                         "[honap]\n"
                                         "a=extract(month from a.printido) as honap\n"
                                         "x=xa.honap\n"
                                         "[hianyos]\n"
                                         "a=a.frsz\n");
// Section [x] maps a column reference to the join clause that the inner query needs whenever a
// filter mentions that reference.
const QString kJoins = QStringLiteral("[x]\n"
                                      "p.partnernev=left join tpartner as p on p.partnerid=a.partner\n"
                                      "c.cikknev=left join tcikk as c on c.cikkid=a.cikk\n");

TEST(StatisticsSettingsTest, SectionsAreTheCriteriaInTheirOrderAndSectionXHoldsTheJoins) {
    const StatisticsSettings s = ParseStatisticsSettings(kSettings, kJoins);
    ASSERT_EQ(s.criteria.size(), 4u);
    EXPECT_EQ(s.criteria[0].key, "partnernev");
    EXPECT_EQ(s.criteria[0].join, "left join tpartner as sp on sp.partnerid=xa.partner");
    EXPECT_EQ(s.criteria[1].key, "cikknev");
    EXPECT_EQ(s.criteria[2].a, "extract(month from a.printido) as honap");
    // A missing key reads as an empty string rather than failing the parse.
    EXPECT_EQ(s.criteria[2].join, "");
    EXPECT_EQ(s.criteria[3].x, "");
    ASSERT_EQ(s.joins.size(), 2u);
    EXPECT_EQ(s.joins[0].lookFor, "p.partnernev");
    EXPECT_EQ(s.joins[1].clause, "left join tcikk as c on c.cikkid=a.cikk");
    // Empty settings and joins give no criteria.
    EXPECT_TRUE(ParseStatisticsSettings({}, {}).criteria.empty());
}

// Stored choices are four numbers split on "|"; blanks and non-numbers read as 0, surrounding
// spaces are trimmed, and a short list is padded with zeros, so "4|2" gives {4, 2, 0, 0}.
TEST(StatisticsChoiceTest, StoredChoicesReadLooselyAndWriteBack) {
    const struct {
        const char* stored;
        StatisticsChoice expected;
    } rows[] = {
        {"2|1|3|1", {2, 1, 3, 1}},     {"", {0, 0, 0, 0}}, {"1||x|", {1, 0, 0, 0}}, {"4|2", {4, 2, 0, 0}},
        {" 1 | 2 |0|1", {1, 2, 0, 1}},
    };
    for (const auto& r : rows)
        EXPECT_EQ(ParseStatisticsChoice(QString::fromLatin1(r.stored)), r.expected) << r.stored;
    EXPECT_EQ(FormatStatisticsChoice({2, 0, 1, 1}), "2|0|1|1");
}

// The first entry is a zero-based index into the criteria and cannot be none; the second and third
// are one-based with 0 meaning none, and the fourth is not a level. So {0, 2, 3, 0} picks criteria
// 0, 1 and 2, and {1, 1, 0, 0} picks criterion 1 then criterion 0.
TEST(StatisticsLevelsTest, NoneEndsTheLevelsAndTheThirdIsIgnoredWithoutASecond) {
    const StatisticsSettings s = ParseStatisticsSettings(kSettings, kJoins);
    const struct {
        StatisticsChoice choice;
        QStringList keys;
    } rows[] = {
        {{0, 2, 3, 0}, {"partnernev", "cikknev", "honap"}},
        {{1, 1, 0, 0}, {"cikknev", "partnernev"}},
        {{2, 0, 2, 0}, {"honap"}}, // second none, third set: one level
        {{0, 0, 0, 1}, {"partnernev"}},
        {{0, 9, 2, 0}, {"partnernev"}}, // a remembered entry the settings no longer have counts as none
    };
    for (const auto& r : rows) {
        QStringList keys;
        for (const StatisticsCriterion& c : StatisticsLevels(r.choice, s.criteria))
            keys << c.key;
        EXPECT_EQ(keys, r.keys) << FormatStatisticsChoice(r.choice).toStdString();
    }
}

// {0, 2, 1, 0} picks criterion 0, then 1, then 0 again, so the repeated key is reported under
// prtstat.ismetles with that key as its only argument.
TEST(StatisticsLevelsTest, NoCriterionOrOneChosenTwiceIsRefusedWithAMessageNamingIt) {
    const StatisticsSettings s = ParseStatisticsSettings(kSettings, kJoins);
    try {
        StatisticsLevels({0, 2, 1, 0}, s.criteria);
        FAIL() << "partner chosen twice";
    } catch (const StatisticsError& e) {
        EXPECT_EQ(e.key(), "prtstat.ismetles");
        EXPECT_EQ(e.arguments(), QVariantList{QStringLiteral("partnernev")});
        EXPECT_TRUE(e.message().contains("partnernev"));
    }
    // An empty criteria list, or a first entry beyond it, leaves no first level and is refused.
    EXPECT_THROW(StatisticsLevels({0, 0, 0, 0}, {}), StatisticsError);
    EXPECT_THROW(StatisticsLevels({5, 0, 0, 0}, s.criteria), StatisticsError);
}

// The inner query groups TMERLEG rows by each criterion's a expression, sums the named quantity
// with its sign flipped where mnemtipus is 'K' and counts tickets; the outer query adds each x as
// f1, f2, then the criteria joins, and orders by the f columns. Only the [x] join whose reference
// occurs in the filter is added, and the filter's p.PARTNERNEV matches p.partnernev, so that
// lookup ignores case.
TEST(StatisticsQueryTest, TwoLevelsGroupByTheirExpressionsWithTheJoinsTheFilterNeeds) {
    const StatisticsSettings s = ParseStatisticsSettings(kSettings, kJoins);
    const QString filter = QStringLiteral("(FLAG='C')AND(PRINTIDO>='2024-01-01 00:00') AND(UPPER(p.PARTNERNEV) "
                                          "LIKE UPPER('Agro%'))");
    const QString sql =
        ComposeStatisticsQuery({s.criteria[0], s.criteria[1]}, QStringLiteral("netto"), filter, s.joins);
    EXPECT_EQ(sql, "select xa.*, sp.partnernev as f1, sc.cikknev as f2\n"
                   " FROM ( \n"
                   "SELECT a.partner,a.cikk, SUM(iif(a.mnemtipus='K',-a.netto,a.netto)) as snetto, "
                   "COUNT(a.merlegid) as sszam \n"
                   "FROM TMERLEG as a  left join tpartner as p on p.partnerid=a.partner\n"
                   "where " +
                       filter +
                       "\n"
                       "group by a.partner,a.cikk\n"
                       ") as xa\n"
                       "left join tpartner as sp on sp.partnerid=xa.partner\n"
                       "left join tcikk as sc on sc.cikkid=xa.cikk\n"
                       "order by  f1, f2");
}

// The select keeps the alias "as honap", but the group by must use the bare expression, because an
// alias is not a valid grouping term there.
TEST(StatisticsQueryTest, ANamedGroupingColumnIsGroupedByItsExpressionAlone) {
    const StatisticsSettings s = ParseStatisticsSettings(kSettings, kJoins);
    const QString sql =
        ComposeStatisticsQuery({s.criteria[2]}, QStringLiteral("tiszta"), QStringLiteral("(FLAG='C')"), s.joins);
    EXPECT_TRUE(sql.contains("SELECT extract(month from a.printido) as honap, SUM(iif(a.mnemtipus='K',"
                             "-a.tiszta,a.tiszta)) as snetto"))
        << sql.toStdString();
    EXPECT_TRUE(sql.contains("group by extract(month from a.printido)\n")) << sql.toStdString();
    // No join appears at all, because this criterion has no join of its own and the filter names
    // no [x] reference.
    EXPECT_FALSE(sql.contains("join")) << "no join without a matching filter";
}

// The criterion without x is refused under prtstat.hianyos with its key as argument, even though
// the filter and joins are empty.
TEST(StatisticsQueryTest, ACriterionWithoutItsExpressionsIsNamedInTheError) {
    const StatisticsSettings s = ParseStatisticsSettings(kSettings, kJoins);
    try {
        ComposeStatisticsQuery({s.criteria[0], s.criteria[3]}, QStringLiteral("netto"), {}, {});
        FAIL() << "the criterion lacks x";
    } catch (const StatisticsError& e) {
        EXPECT_EQ(e.key(), "prtstat.hianyos");
        EXPECT_EQ(e.arguments(), QVariantList{QStringLiteral("hianyos")});
    }
}

} // namespace
} // namespace merleg
