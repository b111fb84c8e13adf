// The data module's definitions: extra fields, list columns, the totals condition check, option texts.
#include "config/message_table.h"
#include "data/extra_fields.h"
#include "data/list_queries.h"
#include "data/season_totals.h"
#include "weighing/data_queries.h"
#include "weighing/list_columns.h"
#include "weighing/list_filter.h"

#include <gtest/gtest.h>

using namespace merleg;

namespace {

// One stored definition text and the fields ParseExtraFieldDef must produce from it. An expected
// empty values or flags means the parser drops or lacks them.
struct DefCase {
    const char* text;
    const char* name;
    const char* label;
    int kind;
    int maxLength;
    const char* values;
    const char* flags;
};

class ExtraFieldDefs : public ::testing::TestWithParam<DefCase> {};

// The text holds name, label, type, max length, values and flags, separated by bars.
TEST_P(ExtraFieldDefs, AreReadFromTheirStoredText) {
    const DefCase& c = GetParam();
    const Tmezodef d = ParseExtraFieldDef(QString::fromUtf8(c.text));
    EXPECT_EQ(d.name, QString::fromUtf8(c.name));
    EXPECT_EQ(d.label, QString::fromUtf8(c.label));
    EXPECT_EQ(d.kind, c.kind);
    EXPECT_EQ(d.maxLength, c.maxLength);
    EXPECT_EQ(d.values, QString::fromUtf8(c.values));
    EXPECT_EQ(d.flags, QString::fromUtf8(c.flags));
}

// The type is read from its first letter without regard to case: L or "list" gives CodeList, V
// gives ValueList and T gives FreeText. The name is lower-cased and cut to 10 characters, and the
// digits of the length are read even after a letter, as in "x40". Values are kept only for a
// ValueList. A missing type gives FreeText with length 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, ExtraFieldDefs,
    ::testing::Values(
        DefCase{"tabla|Tábla|L|30||K", "tabla", "Tábla", Tmezodef::CodeList, 30, "", "K"},
        DefCase{"minoseg|Minőség|v|10|I.,II.,III.|", "minoseg", "Minőség", Tmezodef::ValueList, 10, "I.,II.,III.", ""},
        DefCase{"MegJegyzesHosszu|Hosszú|T|x40|ignored|KX", "megjegyzes", "Hosszú", Tmezodef::FreeText, 40, "", "KX"},
        DefCase{"lista|Lista|list|5|a,b|", "lista", "Lista", Tmezodef::CodeList, 5, "", ""},
        DefCase{"rovid|Rövid", "rovid", "Rövid", Tmezodef::FreeText, 0, "", ""},
        DefCase{"", "", "", Tmezodef::FreeText, 0, "", ""}));

// integer is set when a non-list type holds N anywhere, in either case. "LN" starts with L, so it
// is read as a CodeList and integer stays false.
TEST(ExtraFieldDefs, AFreeTextFieldWhoseTypeHoldsNTakesWholeNumbers) {
    EXPECT_TRUE(ParseExtraFieldDef("db|Darab|N|6||").integer);
    EXPECT_TRUE(ParseExtraFieldDef("db|Darab|tn|6||").integer);
    EXPECT_FALSE(ParseExtraFieldDef("db|Darab|T|6||").integer);
    EXPECT_FALSE(ParseExtraFieldDef("db|Darab|LN|6||").integer); // a pick list stays a pick list
}

// A key is "def" plus the index padded to two digits, and a three-digit index is not cut.
TEST(ExtraFields, KeysHaveAtLeastTwoDigits) {
    EXPECT_EQ(ExtraFieldKey(0), QStringLiteral("def00"));
    EXPECT_EQ(ExtraFieldKey(9), QStringLiteral("def09"));
    EXPECT_EQ(ExtraFieldKey(10), QStringLiteral("def10"));
    EXPECT_EQ(ExtraFieldKey(100), QStringLiteral("def100"));
}

// The stored values are name=value pairs separated by bars. A value runs to the next bar, so it
// may hold '=', and names match without regard to case. A missing name, or an empty text, gives an
// empty string. A flag is true for a nonzero number and false for zero, a missing name, or text
// that is not a number.
TEST(ExtraFields, ValuesAndFlagsAreReadByLowerCaseName) {
    const QString def = QStringLiteral("tabla=Alsó-rét|minoseg=I.=A|ures=|flag=2|nulla=0");
    EXPECT_EQ(ExtraFieldValue(def, QStringLiteral("TABLA")), QStringLiteral("Alsó-rét"));
    EXPECT_EQ(ExtraFieldValue(def, QStringLiteral("minoseg")), QStringLiteral("I.=A"));
    EXPECT_EQ(ExtraFieldValue(def, QStringLiteral("ures")), QString());
    EXPECT_EQ(ExtraFieldValue(def, QStringLiteral("nincs")), QString());
    EXPECT_EQ(ExtraFieldValue(QString(), QStringLiteral("tabla")), QString());
    EXPECT_TRUE(ExtraFieldFlag(def, QStringLiteral("flag")));
    EXPECT_FALSE(ExtraFieldFlag(def, QStringLiteral("nulla")));
    EXPECT_FALSE(ExtraFieldFlag(def, QStringLiteral("nincs")));
    EXPECT_FALSE(ExtraFieldFlag(def, QStringLiteral("tabla")));
}

// Three slots with the middle one left default, a definition without a name, which
// WeighingListColumns must skip.
std::vector<Tmezodef> twoFields() {
    std::vector<Tmezodef> defs(3);
    defs[0] = ParseExtraFieldDef(QStringLiteral("tabla|Tábla|L|30||K"));
    defs[2] = ParseExtraFieldDef(QStringLiteral("minoseg|Minőség|V|10|I.,II.|"));
    return defs;
}

// Extra-field columns follow MEGJ in slot order and come before SZEMET. The nameless slot 1 is
// skipped, so minoseg comes right after tabla.
TEST(ListColumns, ExtraFieldsFollowTheRemarkInDefinitionOrder) {
    MessageTable messages;
    const auto columns = WeighingListColumns(twoFields(), false, messages);
    QStringList fields;
    for (const ListColumn& c : columns)
        fields << c.field;
    const int megj = static_cast<int>(fields.indexOf(QStringLiteral("MEGJ")));
    EXPECT_EQ(fields.at(megj + 1), QStringLiteral("tabla"));
    EXPECT_EQ(fields.at(megj + 2), QStringLiteral("minoseg"));
    EXPECT_EQ(fields.at(megj + 3), QStringLiteral("SZEMET"));
    const ListColumn& tabla = columns.at(static_cast<size_t>(megj + 1));
    EXPECT_EQ(tabla.title, QStringLiteral("Tábla"));
    EXPECT_EQ(tabla.width, 10);
    EXPECT_EQ(tabla.maxChars, 20);
    EXPECT_TRUE(tabla.visible);
    EXPECT_EQ(fields.first(), QStringLiteral("mjegyid"));
    EXPECT_EQ(fields.size(), 48 + 2); // the definition without a name gets no column
}

// Titles come from the message table when a text is set. mjegyid and TARA have titles of their own
// here, and NETTO, having neither, shows its field name.
TEST(ListColumns, TitlesWidthsAndVisibility) {
    MessageTable messages;
    messages.set(QStringLiteral("tmerleg.btto"), QStringLiteral("Bruttó"));
    messages.set(QStringLiteral("tmerleg.msrsz"), QStringLiteral("Sorszám"));
    const auto columns = WeighingListColumns({}, true, messages);
    auto column = [&](const char* field) {
        for (const ListColumn& c : columns)
            if (c.field == QLatin1String(field))
                return c;
        ADD_FAILURE() << field;
        return ListColumn{};
    };
    EXPECT_EQ(column("mjegyid").title, QStringLiteral("Mérlegjegy"));
    EXPECT_EQ(column("BTTO").title, QStringLiteral("Bruttó"));
    EXPECT_EQ(column("MSRSZ").title, QStringLiteral("Sorszám"));
    EXPECT_EQ(column("NETTO").title, QStringLiteral("NETTO"));
    EXPECT_EQ(column("TARA").title, QStringLiteral("Tára"));
    EXPECT_FALSE(column("MEV").offeredToDesigner());
    EXPECT_TRUE(column("TARA").offeredToDesigner());
    EXPECT_FALSE(column("PRINTIDO").visible);
    EXPECT_TRUE(column("CRIDO").visible);
    EXPECT_EQ(column("CRIDO").width, 12);
    EXPECT_EQ(column("CRIDO").format, ListColumn::Format::DateTime);
    EXPECT_FALSE(column("nettopm").visible);
    EXPECT_EQ(column("nettopm").format, ListColumn::Format::Grouped);
    EXPECT_TRUE(column("dbmegys").rightAligned);
    EXPECT_TRUE(column("mintaszam").visible);
    // With false as the second argument, the last column is not visible.
    EXPECT_FALSE(WeighingListColumns({}, false, messages).back().visible);
    EXPECT_EQ(column("VIZ").format, ListColumn::Format::TwoDecimals);
}

// The ticket table's columns. The unambiguous set leaves out DB, VIZ, MEGJ and DEF, which by the
// cases below count as ticket columns only when qualified with "a.".
TicketColumnNames ticketColumns() {
    TicketColumnNames names;
    for (const char* c :
         {"MERLEGID", "PRE", "MEV",   "MSRSZ",  "FLAG", "FRSZ", "CIKK", "MNEM",  "MNEMTIPUS", "PARTNER",
          "FUVAR",    "DB",  "NETTO", "TISZTA", "VIZ",  "MEGJ", "DEF",  "CRIDO", "PRINTIDO",  "SZALLIDC"})
        names.all.insert(QString::fromLatin1(c));
    names.unambiguous = names.all - QSet<QString>{QStringLiteral("DB"), QStringLiteral("VIZ"), QStringLiteral("MEGJ"),
                                                  QStringLiteral("DEF")};
    return names;
}

struct ConditionCase {
    const char* where;
    bool needsJoins;
};

class TotalsConditions : public ::testing::TestWithParam<ConditionCase> {};

// A condition needs no joins only when each identifier is a known ticket column that is
// unambiguous or qualified with "a.". Identifiers inside literals, with '' as an escaped quote,
// are ignored. Other aliases, unknown or unqualified ambiguous names, subqueries, parameters,
// quoted identifiers, comments and an unterminated literal all make it true. Numbers and
// EXTRACT(YEAR FROM ...) are accepted, and an empty condition needs no joins.
TEST_P(TotalsConditions, KeepTheJoinsOnlyWhenTheyMayMatter) {
    EXPECT_EQ(ConditionNeedsJoins(QString::fromUtf8(GetParam().where), ticketColumns()), GetParam().needsJoins)
        << GetParam().where;
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, TotalsConditions,
    ::testing::Values(
        ConditionCase{"", false},
        ConditionCase{"(FLAG='C')AND(PRINTIDO>='2024-01-01 00:00')AND(PRINTIDO<'2024-06-01 00:00')", false},
        ConditionCase{"(FLAG='C')AND(PRINTIDO>='x') AND (UPPER(FRSZ) LIKE UPPER('ABC%')) AND (MNEMTIPUS<>'X') AND "
                      "(CIKK='3') AND (PARTNER='1') AND (FUVAR='2') AND (MNEM='4')",
                      false},
        ConditionCase{"(FLAG='C') AND (UPPER(a.MEGJ) LIKE UPPER('%'))AND (UPPER(a.DEF) LIKE UPPER('%tabla=x%'))",
                      false},
        ConditionCase{"(FLAG='C') AND (UPPER(c.CIKKNEV) LIKE UPPER('Kuk%'))", true},
        ConditionCase{"(FLAG='C') AND (UPPER(p.PARTNERNEV) LIKE UPPER('O''Brien%'))", true},
        ConditionCase{"(FLAG='C') AND (UPPER(f.PARTNERNEV) LIKE UPPER('T%'))", true},
        ConditionCase{"(FLAG='C') AND (UPPER(m.ROVIDNEV) LIKE UPPER('F%'))", true},
        ConditionCase{"(FLAG='p.PARTNERNEV c.CIKKNEV') AND (FRSZ='it''s m.x')", false}, ConditionCase{"MEGJ='x'", true},
        ConditionCase{"a.MEGJ='x' AND a.VIZ>1", false}, ConditionCase{"a.NINCS=1", true},
        ConditionCase{"CIKKNEV='x'", true}, ConditionCase{"EXISTS (SELECT 1 FROM TGK g WHERE g.FRSZ=a.FRSZ)", true},
        ConditionCase{"FLAG=:flag", true}, ConditionCase{"\"FLAG\"='C'", true}, ConditionCase{"FLAG='C' -- c.x", true},
        ConditionCase{"FLAG='unfinished", true},
        ConditionCase{"NETTO>1000.5 AND EXTRACT(YEAR FROM PRINTIDO)=2024", false}));

// With article and partner chosen by id, a trimmed plate, a remark holding a quote, a delivery
// note filter and an extra field, the list page's earlier condition stays within ticket columns.
TEST(SeasonTotalsSql, TheListPageConditionsNeedJoinsOnlyForNameFilters) {
    ListFilterState s;
    s.state = ClosedList;
    s.movementKind = 2;
    s.start = QDateTime(QDate(2024, 11, 1), QTime(0, 0));
    s.end = QDateTime(QDate(2024, 11, 30), QTime(0, 0));
    s.plate = QStringLiteral(" abc ");
    s.SelArticle = 5;
    s.SelPartner = 7;
    s.remark = QStringLiteral("it's");
    s.DeliveryNoteFilter = QStringLiteral("SZ-");
    s.extras = {{QStringLiteral("tabla"), QStringLiteral("Alsó")}};
    EXPECT_FALSE(ConditionNeedsJoins(FilterStr(s).earlier, ticketColumns())) << FilterStr(s).earlier.toStdString();
    // Filtering by a typed article name instead of an id makes the condition need the joins.
    s.SelArticle = 0;
    s.article = QStringLiteral("Kuk");
    EXPECT_TRUE(ConditionNeedsJoins(FilterStr(s).earlier, ticketColumns()));
}

// The joins are dropped only when the base is TotalsBaseSql and the condition needs none; the sums
// are then read from tmerleg a alone. A condition that needs joins, or any other base, gives
// BuildQuery's output unchanged.
TEST(SeasonTotalsSql, LeavesTheJoinsOutOnlyForTheBuiltInStatement) {
    QueryDef def{TotalsBaseSql(), QStringLiteral("(FLAG='C')"), QString(), true};
    EXPECT_EQ(SeasonTotalsSql(def, ticketColumns()),
              QStringLiteral("select sum(iif(mnemtipus='B',netto,0)) nb, sum(iif(mnemtipus='K',netto,0)) nk,"
                             "sum(iif(mnemtipus='B',tiszta,0)) tb, sum(iif(mnemtipus='K',tiszta,0)) tk from tmerleg a "
                             "WHERE (FLAG='C')"));
    def.where = QStringLiteral("(FLAG='C') AND (UPPER(c.CIKKNEV) LIKE UPPER('K%'))");
    EXPECT_EQ(SeasonTotalsSql(def, ticketColumns()), BuildQuery(def));
    def.base = QStringLiteral("select 1 from tmerleg a");
    def.where = QStringLiteral("(FLAG='C')");
    EXPECT_EQ(SeasonTotalsSql(def, ticketColumns()), BuildQuery(def));
    // With no known column names nothing can be checked, so the joined base is kept with the
    // condition appended.
    EXPECT_EQ(SeasonTotalsSql(QueryDef{TotalsBaseSql(), QStringLiteral("(FLAG='C')"), {}, true}, TicketColumnNames{}),
              TotalsBaseSql() + QStringLiteral(" WHERE (FLAG='C')"));
}

// The list's base selects the ticket with the partner, carrier, article and movement-kind names
// through LEFT JOINs on their ids.
TEST(ListStatements, HaveTheirFixedShapes) {
    EXPECT_EQ(WeighingListBaseSql(),
              QStringLiteral("SELECT a.*, p.PARTNERNEV, f.PARTNERNEV AS FUVARNEV, c.CIKKNEV, c.MEGYS, m.ROVIDNEV AS "
                             "MNEMNEV, m.SZALLMINTA FROM TMERLEG a LEFT JOIN RDB$DATABASE sortfirst ON 1=0 LEFT JOIN "
                             "TMNEM m ON m.MNEMID=a.MNEM LEFT JOIN TCIKK c "
                             "ON c.CIKKID=a.CIKK LEFT JOIN TPARTNER f ON f.PARTNERID=a.FUVAR LEFT JOIN TPARTNER p ON "
                             "p.PARTNERID=a.PARTNER"));
    // TotalsBaseSql ends with the same joins as the list's base from TMNEM on, so both accept the
    // same conditions and aliases.
    EXPECT_TRUE(TotalsBaseSql().endsWith(
        WeighingListBaseSql().mid(WeighingListBaseSql().indexOf(QLatin1String(" LEFT JOIN TMNEM")))));
    // OptionsSql fills "@LANG@" with the language code, adds the filter as its WHERE, and orders
    // by P.KOD ascending.
    EXPECT_EQ(OptionsBaseSql(),
              QStringLiteral("SELECT P.*, L.NEV\nFROM TPAR P\nLEFT JOIN TLANG@LANG@ L ON P.KOD=L.KOD"));
    EXPECT_EQ(OptionsSql(LikeFilter(QStringLiteral("P.KOD"), QStringLiteral("prt.%")), QStringLiteral("EN")),
              QStringLiteral("SELECT P.*, L.NEV\nFROM TPAR P\nLEFT JOIN TLANGEN L ON P.KOD=L.KOD WHERE "
                             "(UPPER(P.KOD) LIKE UPPER('prt.%')) ORDER BY P.KOD ASC"));
}

// The setting is split at commas, and each name is trimmed and matched to the columns without
// regard to case. Empty names, names that are not columns, and repeats are skipped, and the
// first-seen order is kept. An empty setting hides nothing.
TEST(PartnerColumns, MezoPartnerHidesExistingColumnsOnly) {
    const QStringList columns = {QStringLiteral("PARTNERID"), QStringLiteral("PARTNERNEV"), QStringLiteral("ADOSZAM"),
                                 QStringLiteral("TEL"), QStringLiteral("EMAIL")};
    EXPECT_EQ(HidePartnerColumns(QStringLiteral(" tel , Email,nincs,,ADOSZAM, tel"), columns),
              (QStringList{QStringLiteral("TEL"), QStringLiteral("EMAIL"), QStringLiteral("ADOSZAM")}));
    EXPECT_TRUE(HidePartnerColumns(QString(), columns).isEmpty());
}

// An inactive row, with false as the first argument, gets "* " in front. The address joins town
// and street with ", " and leaves out the separator when one of them is empty.
TEST(BrowseTexts, AddressAndDescriptionMarkInactiveRows) {
    EXPECT_EQ(PartnerAddressText(true, QStringLiteral("Debrecen"), QStringLiteral("Fő utca 1.")),
              QStringLiteral("Debrecen, Fő utca 1."));
    EXPECT_EQ(PartnerAddressText(false, QStringLiteral("Debrecen"), QString()), QStringLiteral("* Debrecen"));
    EXPECT_EQ(PartnerAddressText(true, QString(), QStringLiteral("Fő utca 1.")), QStringLiteral("Fő utca 1."));
    EXPECT_EQ(MoveTypeDescriptionText(false, QStringLiteral("Felvásárlás")), QStringLiteral("* Felvásárlás"));
    EXPECT_EQ(MoveTypeDescriptionText(true, QStringLiteral("Felvásárlás")), QStringLiteral("Felvásárlás"));
}

} // namespace
