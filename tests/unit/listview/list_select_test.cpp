// The list statement built for named fields: ticket columns from TMERLEG, names from the joins under the
// names the list gives them, and the same FROM and joins as the full statement.
#include "data/list_queries.h"

#include "support/qstring_printer.h"

#include <gtest/gtest.h>

using namespace merleg;

namespace {

TEST(ListSelect, EachFieldComesFromItsTable) {
    const struct {
        const char* field;
        const char* expression;
    } rows[] = {
        {"MERLEGID", "a.MERLEGID"},
        {"NETTO", "a.NETTO"},
        {"PARTNERNEV", "p.PARTNERNEV"},
        {"FUVARNEV", "f.PARTNERNEV AS FUVARNEV"},
        {"cikknev", "c.CIKKNEV"},
        {"MEGYS", "c.MEGYS"},
        {"MNEMNEV", "m.ROVIDNEV AS MNEMNEV"},
        {"SZALLMINTA", "m.SZALLMINTA"},
        {"UJ_MEZO$2", "a.UJ_MEZO$2"},
        // A name that only stands quoted stays quoted, its own quote doubled.
        {"Labor szám", "a.\"Labor szám\""},
        {"A\"B", "a.\"A\"\"B\""},
        {"2ND", "a.\"2ND\""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(WeighingListFieldSql(QString::fromUtf8(row.field)), QString::fromUtf8(row.expression)) << row.field;
    EXPECT_TRUE(IsJoinedListField(QStringLiteral("fuvarnev")));
    EXPECT_FALSE(IsJoinedListField(QStringLiteral("FUVAR")));
}

TEST(ListSelect, KeepsTheFullStatementsJoins) {
    const QString sql = WeighingListSelectSql({QStringLiteral("MERLEGID"), QStringLiteral("MNEMNEV")});
    EXPECT_EQ(sql, QStringLiteral("SELECT a.MERLEGID, m.ROVIDNEV AS MNEMNEV") +
                       WeighingListBaseSql().mid(WeighingListBaseSql().indexOf(QLatin1String(" FROM TMERLEG a"))));
}

} // namespace
