// The list condition for filter states, the season start, the date range and filter texts, the refresh
// interval and the sort order of the weighing list.
#include "config/delphi_format.h"
#include "config/message_table.h"
#include "support/qstring_printer.h"
#include "weighing/list_filter.h"

#include <gtest/gtest.h>

using namespace merleg;

namespace {

// The two ends of the list period that most cases share; kEnd is at midnight, so the expected
// condition texts below end at 23:59 of that day.
const QDateTime kStart(QDate(2024, 3, 1), QTime(0, 0));
const QDateTime kEnd(QDate(2024, 3, 31), QTime(0, 0));
// The open list filters on CRIDO, while the closed and deleted lists filter on PRINTIDO; both
// widen the midnight end to 23:59.
const QString kOpenRange = "AND(CRIDO>='2024-03-01 00:00')AND(CRIDO<='2024-03-31 23:59')";
const QString kClosedRange = "AND(PRINTIDO>='2024-03-01 00:00')AND(PRINTIDO<='2024-03-31 23:59')";

// Builds a filter state for one list state over the shared March period, with every other field at
// its default, so each case sets only what it checks.
ListFilterState base(int state = OpenList) {
    ListFilterState s;
    s.state = state;
    s.start = kStart;
    s.end = kEnd;
    return s;
}

// The name becomes the test's name suffix through the lambda at the suite's instantiation, so each
// name must be unique and usable in a test name.
struct ConditionCase {
    const char* name;
    ListFilterState state;
    QString expected;
};

std::vector<ConditionCase> conditionCases() {
    std::vector<ConditionCase> cases;
    auto add = [&](const char* name, ListFilterState s, QString expected) { cases.push_back({name, s, expected}); };
    // The flag value picks the list: empty for open, 'C' for closed and 'D' for deleted, and the
    // deleted list uses the same PRINTIDO range as the closed one.
    add("OpenListByCreation", base(), "(FLAG='')" + kOpenRange);
    add("ClosedListByPrintTime", base(ClosedList), "(FLAG='C')" + kClosedRange);
    add("DeletedListByPrintTime", base(DeletedList), "(FLAG='D')" + kClosedRange);
    {
        ListFilterState s = base();
        // An end with a time other than midnight is kept exactly, so the range ends at 14:30 and
        // not at 23:59.
        s.end = QDateTime(QDate(2024, 3, 31), QTime(14, 30));
        add("EndWithATimeIsKept", s, "(FLAG='')AND(CRIDO>='2024-03-01 00:00')AND(CRIDO<='2024-03-31 14:30')");
    }
    {
        ListFilterState s = base();
        // Leading and trailing blanks are trimmed and a '%' is appended, so the plate matches as a
        // case-insensitive prefix, with UPPER applied on both sides.
        s.plate = "  abc-123 ";
        add("PlateTrimmedAsPrefix", s, "(FLAG='')" + kOpenRange + " AND(UPPER(FRSZ) LIKE UPPER('abc-123%'))");
    }
    // Index 0 adds nothing; indices 1 to 4 each add one MNEMTIPUS clause, so movementKind selects
    // one entry by position.
    const char* kinds[] = {"", " AND (MNEMTIPUS<>'X')", " AND (MNEMTIPUS='B')", " AND (MNEMTIPUS='K')",
                           " AND (MNEMTIPUS='X')"};
    for (int k = 0; k < 5; ++k) {
        ListFilterState s = base(ClosedList);
        s.movementKind = k;
        static const char* names[] = {"KindAll", "KindOwn", "KindIntake", "KindDispatch", "KindForeign"};
        add(names[k], s, "(FLAG='C')" + kClosedRange + kinds[k]);
    }
    {
        ListFilterState s = base();
        // Typed names with no picked identifier become prefix matches on the joined tables' name
        // columns, in the order article, partner, carrier, movement type.
        s.article = "Búza";
        s.partner = "Kovács";
        s.carrier = "Trans";
        s.moveType = "BE";
        add("TypedNamesArePrefixes", s,
            "(FLAG='')" + kOpenRange + " AND(UPPER(c.CIKKNEV) LIKE UPPER('Búza%'))" +
                " AND(UPPER(p.PARTNERNEV) LIKE UPPER('Kovács%'))" + " AND(UPPER(f.PARTNERNEV) LIKE UPPER('Trans%'))" +
                " AND(UPPER(m.ROVIDNEV) LIKE UPPER('BE%'))");
    }
    {
        ListFilterState s = base();
        s.article = "Búza";
        // A picked identifier replaces the typed text for the same field, so the article and
        // partner texts set here produce no LIKE clause, and carrier and movement type need no
        // text to filter.
        s.SelArticle = 7;
        s.partner = "Kovács";
        s.SelPartner = 12;
        s.SelCarrier = 3;
        s.SelMoveType = 2;
        add("PickedIdentifiersWin", s,
            "(FLAG='')" + kOpenRange + " AND (CIKK='7') AND (PARTNER='12') AND (FUVAR='3') AND (MNEM='2')");
    }
    {
        ListFilterState s = base();
        // An apostrophe inside a filter text is doubled in the SQL literal.
        s.partner = "O'Brien Kft";
        add("ApostropheInATypedName", s,
            "(FLAG='')" + kOpenRange + " AND(UPPER(p.PARTNERNEV) LIKE UPPER('O''Brien Kft%'))");
    }
    {
        ListFilterState s = base();
        // Unlike the plate, the remark is not trimmed: its blanks stay inside the prefix pattern.
        s.remark = " rossz ";
        add("RemarkUsedAsTyped", s, "(FLAG='')" + kOpenRange + " AND (UPPER(a.MEGJ) LIKE UPPER(' rossz %'))");
    }
    {
        ListFilterState s = base(ClosedList);
        // The delivery note matches anywhere, so its pattern is wrapped in '%' on both sides; the
        // apostrophe is still doubled.
        s.DeliveryNoteFilter = "SZ'24";
        add("DeliveryNoteAnywhere", s, "(FLAG='C')" + kClosedRange + " AND (UPPER(a.SZALLIDC) LIKE UPPER('%SZ''24%'))");
    }
    {
        ListFilterState s = base();
        // Each extra field becomes a contains match on "name=value" in a.DEF, in the order given;
        // the pair with an empty value adds no clause.
        s.extras = {{"silo", "3"}, {"empty", ""}, {"lab", "it's"}};
        add("ExtraFieldsInOrderEmptySkipped", s,
            "(FLAG='')" + kOpenRange + " AND(UPPER(a.DEF) LIKE UPPER('%silo=3%'))" +
                " AND(UPPER(a.DEF) LIKE UPPER('%lab=it''s%'))");
    }
    {
        // Fixes the order of all clauses: plate, kind, picked article, partner, remark, delivery
        // note, extras; the blank after AND differs between clause kinds, and the comparison is
        // exact.
        ListFilterState s = base(ClosedList);
        s.plate = "AB";
        s.movementKind = 3;
        s.SelArticle = 5;
        s.partner = "Kis";
        s.remark = "x";
        s.DeliveryNoteFilter = "7";
        s.extras = {{"silo", "2"}};
        add("EverythingInItsOrder", s,
            "(FLAG='C')" + kClosedRange + " AND(UPPER(FRSZ) LIKE UPPER('AB%')) AND (MNEMTIPUS='K') AND (CIKK='5')" +
                " AND(UPPER(p.PARTNERNEV) LIKE UPPER('Kis%')) AND (UPPER(a.MEGJ) LIKE UPPER('x%'))" +
                " AND (UPPER(a.SZALLIDC) LIKE UPPER('%7%')) AND(UPPER(a.DEF) LIKE UPPER('%silo=2%'))");
    }
    return cases;
}

class ListCondition : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(ListCondition, IsBuiltFromTheFilterState) {
    const ConditionCase& c = GetParam();
    // Only the list condition is checked here; the earlier-period condition and the returned dates
    // are tested separately.
    EXPECT_EQ(FilterStr(c.state).list, c.expected);
}

INSTANTIATE_TEST_SUITE_P(FilterStates, ListCondition, ::testing::ValuesIn(conditionCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The earlier condition runs from CumulationStart up to the list's start, with '<' so the start
// itself is excluded, and it keeps the same text filters; dateColumn follows the list state.
TEST(ListConditions, TheEarlierPeriodRunsFromTheCumulationStartUpToTheStartExcluded) {
    ListFilterState s = base(ClosedList);
    s.article = "Búza";
    s.CumulationStart = QDateTime(QDate(2023, 7, 1), QTime(0, 0));
    const ListConditions c = FilterStr(s);
    EXPECT_EQ(c.earlier, "(FLAG='C')AND(PRINTIDO>='2023-07-01 00:00')AND(PRINTIDO<'2024-03-01 00:00')"
                         " AND(UPPER(c.CIKKNEV) LIKE UPPER('Búza%'))");
    EXPECT_EQ(c.dateColumn, "PRINTIDO");
}

// With no CumulationStart set, the earlier period starts at 2000-01-01; the remark that repeats
// the range text appears only inside its own quoted LIKE pattern.
TEST(ListConditions, AFilterTextThatLooksLikeTheDateRangeDoesNotChangeTheEarlierPeriod) {
    ListFilterState s = base();
    s.remark = kOpenRange;
    const ListConditions c = FilterStr(s);
    EXPECT_TRUE(c.earlier.startsWith("(FLAG='')AND(CRIDO>='2000-01-01 00:00')AND(CRIDO<'2024-03-01 00:00')"));
    EXPECT_TRUE(
        c.earlier.endsWith(" AND (UPPER(a.MEGJ) LIKE UPPER('" + QString(kOpenRange).replace("'", "''") + "%'))"));
}

// An end at 00:00, and also at 00:00:30, is returned as 23:59 of the same day, and the plate is
// returned trimmed.
TEST(ListConditions, AnEndAtMidnightCoversItsWholeDayAndThePlateComesBackTrimmed) {
    ListFilterState s = base();
    s.plate = " XYZ ";
    const ListConditions c = FilterStr(s);
    EXPECT_EQ(c.end, QDateTime(QDate(2024, 3, 31), QTime(23, 59)));
    EXPECT_EQ(c.plate, "XYZ");
    s.end = QDateTime(QDate(2024, 3, 31), QTime(0, 0, 30));
    EXPECT_EQ(FilterStr(s).end, QDateTime(QDate(2024, 3, 31), QTime(23, 59)));
}

struct SeasonCase {
    const char* szezon;
    QDate today;
    QDate expected;
};

class SeasonStartTable : public ::testing::TestWithParam<SeasonCase> {};

TEST_P(SeasonStartTable, GivesTheListsDefaultStart) {
    const SeasonCase& c = GetParam();
    // SeasonStart yields midnight of the expected date; the szezon text is printed when a case
    // fails.
    EXPECT_EQ(SeasonStart(c.szezon, c.today), QDateTime(c.expected, QTime(0, 0))) << c.szezon;
}

const QDate kToday(2024, 5, 15);

INSTANTIATE_TEST_SUITE_P(
    Szezon, SeasonStartTable,
    ::testing::Values(SeasonCase{"07.01", kToday, QDate(2023, 7, 1)},          // still ahead this year
                      SeasonCase{"7.1", QDate(2024, 7, 1), QDate(2024, 7, 1)}, // today is that day
                      SeasonCase{"03.01", kToday, QDate(2024, 3, 1)},
                      SeasonCase{"02.30", kToday, QDate(2024, 2, 15)},              // impossible: three months
                      SeasonCase{"02.29", QDate(2025, 3, 1), QDate(2024, 12, 1)},   // not in that year
                      SeasonCase{"02.29", QDate(2024, 1, 10), QDate(2023, 10, 10)}, // the year before has none
                      SeasonCase{"2023.09.01", kToday, QDate(2023, 9, 1)},
                      SeasonCase{"2023.13.01", kToday, QDate(2024, 2, 15)},
                      SeasonCase{"a.b", kToday, QDate(2024, 2, 15)}, SeasonCase{"", kToday, QDate(2024, 2, 15)},
                      SeasonCase{"6", kToday, QDate(2023, 11, 15)}, SeasonCase{"12 hónap", kToday, QDate(2023, 5, 15)},
                      SeasonCase{"0", kToday, QDate(2024, 2, 15)},
                      SeasonCase{"1.2.3.4", kToday, QDate(1921, 7, 15)}, // four parts: all digits are months
                      SeasonCase{"99999999999", kToday, QDate(2024, 2, 15)}));

// Without times each date is written "yyyy.MM.dd."; with times the hour and minute come before the
// final dot; the two ends are joined by " - ".
TEST(DateRangeText, WithAndWithoutHoursAndMinutes) {
    const QDateTime from(QDate(2024, 3, 1), QTime(6, 5));
    const QDateTime to(QDate(2024, 3, 31), QTime(23, 59));
    EXPECT_EQ(PrtTolIgString(from, to, false), "2024.03.01. - 2024.03.31.");
    EXPECT_EQ(PrtTolIgString(from, to, true), "2024.03.01 06:05. - 2024.03.31 23:59.");
}

// Installs a message table for the texts these tests read and removes it again in TearDown, so
// later tests do not see it.
class FilterTexts : public ::testing::Test {
protected:
    void SetUp() override {
        table.set("fmain.lmnem", "Mozgásnem:");
        table.set("fmain.lmfrsz", "Gépjármű:");
        table.set("fmain.lmcikk", "Cikk:");
        table.set("fmain.lmpartner", "Ügyfél:");
        table.set("fmain.lmfuvar", "Fuvarozó:");
        table.set("fmain.lbmj", "Megjegyzés:");
        table.set("ffilter.lSzallIdc", "Szállev:");
        table.set("ll.szuro", "Szűrés:");
        // The total's format takes a number with thousands grouping and no decimals.
        table.set("sumnetto", "Nettó összesen: %.0n kg");
        SetActiveMessages(&table);
    }
    void TearDown() override { SetActiveMessages(nullptr); }
    MessageTable table;
};

// An empty input gives empty text, and empty text stays empty for print; filled parts are joined
// by ", " in a fixed order, the kind is followed by the type in parentheses, and each extra is
// written as name, a blank and value, skipping the empty one.
TEST_F(FilterTexts, TheDescriptionJoinsTheFilledPartsInOrder) {
    FilterDescriptionInput in;
    EXPECT_EQ(PrtSzukitesiFeltetelek(in), "");
    EXPECT_EQ(FilterDescriptionForPrint(""), "");
    in.movementItem = "bevétel";
    in.moveType = "BE";
    in.plate = "ABC";
    in.partner = "Kovács";
    in.remark = "nedves";
    in.DeliveryNoteFilter = "12";
    in.extras = {{"Siló", "3"}, {"Labor", ""}};
    const QString text = PrtSzukitesiFeltetelek(in);
    EXPECT_EQ(text, "Mozgásnem: bevétel (BE), Gépjármű: ABC, Ügyfél: Kovács, Megjegyzés: nedves, Szállev: 12, Siló 3");
    EXPECT_EQ(FilterDescriptionForPrint(text), "Szűrés: " + text);
}

// When only one of kind and type is given, it is shown alone, without parentheses.
TEST_F(FilterTexts, AMovementTypeAloneIsNamedWithoutTheKind) {
    FilterDescriptionInput in;
    in.moveType = "KI";
    EXPECT_EQ(PrtSzukitesiFeltetelek(in), "Mozgásnem: KI");
    in.moveType.clear();
    in.movementItem = "kiadás";
    EXPECT_EQ(PrtSzukitesiFeltetelek(in), "Mozgásnem: kiadás");
}

TEST_F(FilterTexts, TotalsLabelsHaveBlanksAroundTheFormattedNumber) {
    table.setLanguageCode("HU");
    // The formatted total is padded with three blanks on each side; -12340 is 6 characters, and
    // grouping adds one separator, giving 7.
    EXPECT_EQ(SummaText("sumnetto", -12340), "   Nettó összesen: " + FormatThousands(-12340) + " kg   ");
    EXPECT_EQ(FormatThousands(-12340).size(), 7); // grouped
}

// The text is trimmed and accepts a point or a comma as the decimal sign; minutes times 60000
// gives ms, so 0.5 gives 30000; zero, negative or unreadable text switches refreshing off, and 1e9
// minutes, which is 6e13 ms, is held at the int maximum.
TEST(RefreshInterval, MinutesWithAPointOrACommaAndWhatSwitchesItOff) {
    EXPECT_EQ(RefreshIntervalMs("0.5"), 30000);
    EXPECT_EQ(RefreshIntervalMs("0,5"), 30000);
    EXPECT_EQ(RefreshIntervalMs(" 2 "), 120000);
    EXPECT_EQ(RefreshIntervalMs("0.0000125"), 1); // 0.75 ms rounds to 1
    EXPECT_EQ(RefreshIntervalMs("0"), 0);
    EXPECT_EQ(RefreshIntervalMs(""), 0);
    EXPECT_EQ(RefreshIntervalMs("-1"), 0);
    EXPECT_EQ(RefreshIntervalMs("soon"), 0);
    EXPECT_EQ(RefreshIntervalMs("1e9"), 2147483647);
}

// The order starts as CRIDO ascending; each click on the current field flips the direction, so
// three clicks end descending, and a click on another field takes that field but keeps the current
// direction.
TEST(SortOrder, ClicksOnTheSameTitleFlipAndAnotherTitleKeepsTheDirection) {
    ListOrder order;
    EXPECT_EQ(order.field, "CRIDO");
    EXPECT_TRUE(order.ascending);
    EXPECT_TRUE(SortByColumn(order, "CRIDO", true));
    EXPECT_FALSE(order.ascending);
    EXPECT_TRUE(SortByColumn(order, "CRIDO", true));
    EXPECT_TRUE(order.ascending);
    EXPECT_TRUE(SortByColumn(order, "CRIDO", true));
    EXPECT_TRUE(SortByColumn(order, "NETTO", true));
    EXPECT_EQ(order.field, "NETTO");
    EXPECT_FALSE(order.ascending);
    // With the third argument false, the call returns false and leaves both field and direction
    // unchanged.
    EXPECT_FALSE(SortByColumn(order, "nettopm", false));
    EXPECT_EQ(order.field, "NETTO");
    EXPECT_FALSE(order.ascending);
    // The field name is compared as written.
    EXPECT_TRUE(SortByColumn(order, "netto", true));
    EXPECT_FALSE(order.ascending);
    EXPECT_EQ(order.field, "netto");
}

} // namespace
