// The stored form of the user-defined lists: catalogue, columns, properties, keys and widths.
#include "reports/list_definitions.h"
#include "support/qstring_printer.h"

#include <gtest/gtest.h>

using namespace merleg;

namespace {

// Builds count columns named F0, F1 and so on, all with the same width and flags.
std::vector<ListColumnDefinition> columnsOf(int count, double width, const QString& flags = {}) {
    std::vector<ListColumnDefinition> columns;
    for (int i = 0; i < count; ++i)
        columns.push_back({QStringLiteral("F%1").arg(i), width, flags});
    return columns;
}

TEST(ListCatalogue, ReadsEntriesInStoredOrderAndWritesThemBack) {
    // Each entry is key=name followed by "|", so writing the parsed entries back gives the stored
    // text character for character.
    const QString stored = QString::fromUtf8("forgalom=Forgalom|sajatszallitas=Saját szállítás|hetilista=Heti=lista|");
    const auto entries = ParseListCatalogue(stored);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].key, "sajatszallitas");
    EXPECT_EQ(entries[1].name, QString::fromUtf8("Saját szállítás"));
    // Only the first "=" separates key and name.
    EXPECT_EQ(entries[2].name, "Heti=lista");
    EXPECT_EQ(FormatListCatalogue(entries), stored);
}

TEST(ListCatalogue, StopsAtTheFirstEmptyEntryAndNamesAKeyWithoutName) {
    // Reading stops at the first empty entry, so c is never read; an entry without "=" takes its
    // key as its name.
    const auto entries = ParseListCatalogue(QStringLiteral("a=A|b||c=C|"));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1], (ListCatalogueEntry{"b", "b"}));
    EXPECT_TRUE(ParseListCatalogue(QString()).empty());
}

TEST(ListColumns, ReadsWidthAndFlagsAndWritesTheSameText) {
    // Width and flags are split at ";": R marks right alignment and B bold, and a width may have a
    // fraction.
    const QString stored = QStringLiteral("NETTO=20;R|CIKKNEV=30|mjegyid=18.5;RB|");
    QStringList problems;
    const auto columns = ParseListColumns(stored, &problems);
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[0], (ListColumnDefinition{"NETTO", 20, "R"}));
    EXPECT_TRUE(columns[0].rightAligned());
    EXPECT_FALSE(columns[0].bold());
    EXPECT_EQ(columns[1].flags, "");
    EXPECT_DOUBLE_EQ(columns[2].width, 18.5);
    EXPECT_TRUE(columns[2].bold());
    EXPECT_TRUE(problems.isEmpty());
    EXPECT_EQ(FormatListColumns(columns), stored);
}

TEST(ListColumns, LeavesOutEntriesThatAreNoColumnAndNamesThem) {
    QStringList problems;
    // Traced: "=15" has no field, "FRSZ" no width, "TARA=x;R" no number and "BTTO=0" a zero width;
    // those four are named in order and skipped, while "CRIDO=25,5" reads with a decimal comma as
    // 25.5.
    const auto columns = ParseListColumns(QStringLiteral("NETTO=20|=15|FRSZ|TARA=x;R|BTTO=0|CRIDO=25,5|"), &problems);
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[0].field, "NETTO");
    EXPECT_DOUBLE_EQ(columns[1].width, 25.5);
    EXPECT_EQ(problems, (QStringList{"=15", "FRSZ", "TARA=x;R", "BTTO=0"}));
}

TEST(ListColumns, FlagsAreWrittenRightThenBold) {
    EXPECT_EQ(ColumnFlags(false, false), "");
    EXPECT_EQ(ColumnFlags(true, false), "R");
    EXPECT_EQ(ColumnFlags(false, true), "B");
    EXPECT_EQ(ColumnFlags(true, true), "RB");
    // widthAndFlags leaves out the ";" when a column has no flags.
    EXPECT_EQ((ListColumnDefinition{"NETTO", 25, "RB"}).widthAndFlags(), "25;RB");
    EXPECT_EQ((ListColumnDefinition{"NETTO", 25, ""}).widthAndFlags(), "25");
}

struct PortraitCase {
    const char* par;
    bool portrait;
};
class ListProperties : public testing::TestWithParam<PortraitCase> {};

TEST_P(ListProperties, PortraitWhenAnyEntryIsNamedPortrait) {
    EXPECT_EQ(IsPortraitList(QString::fromUtf8(GetParam().par)), GetParam().portrait) << GetParam().par;
}

// Only an entry named exactly "portrait" counts, whatever its value and whether it has one; empty
// entries are passed over.
INSTANTIATE_TEST_SUITE_P(Values, ListProperties,
                         testing::Values(PortraitCase{"", false}, PortraitCase{"|portrait=1", true},
                                         PortraitCase{"portrait=0|", true}, PortraitCase{"x=1|portrait|", true},
                                         PortraitCase{"||portrait=1", true}, PortraitCase{"landscape=1|", false},
                                         PortraitCase{"portraits=1|", false}));

TEST(ListProperties, TheEditorWritesPortraitOrNothing) {
    // The properties key appends "_par" to the list key and the default columns key prefixes
    // "def_".
    EXPECT_EQ(FormatListProperties(true), "|portrait=1");
    EXPECT_EQ(FormatListProperties(false), "");
    EXPECT_TRUE(IsPortraitList(FormatListProperties(true)));
    EXPECT_FALSE(IsPortraitList(FormatListProperties(false)));
    EXPECT_EQ(ListPropertiesKey("forgalom"), "forgalom_par");
    EXPECT_EQ(DefaultColumnsKey("forgalom"), "def_forgalom");
}

struct KeyCase {
    const char* name;
    QStringList taken;
    const char* key;
};
class ListKey : public testing::TestWithParam<KeyCase> {};

TEST_P(ListKey, IsMadeFromTheNameAndNumberedWhenTaken) {
    EXPECT_EQ(MakeListKey(QString::fromUtf8(GetParam().name), GetParam().taken), QString::fromUtf8(GetParam().key));
}

// Traced: accents are dropped and letters lowered, so "Saját szállítás" becomes "sajatszallitas";
// when taken, 01 is added, and when that too is taken, 02, the third case showing that taken keys
// are compared regardless of case; spaces, digits and dots are dropped, as in "Heti lista 2.".
INSTANTIATE_TEST_SUITE_P(
    Names, ListKey,
    testing::Values(KeyCase{"Saját szállítás", {"forgalom"}, "sajatszallitas"},
                    KeyCase{"Saját szállítás", {"forgalom", "sajatszallitas"}, "sajatszallitas01"},
                    KeyCase{"Saját szállítás", {"SajatSzallitas", "sajatszallitas01"}, "sajatszallitas02"},
                    KeyCase{"ÖÜÓŐÚÍÉÁŰ öüóőúíéáű", {}, "ouoouieauouoouieau"}, KeyCase{"Heti lista 2.", {}, "hetilista"},
                    // The built-in list and the documents beside the lists are never overwritten.
                    KeyCase{"Forgalom", {}, "forgalom01"}, KeyCase{"Deflisták", {}, "deflistak01"},
                    KeyCase{"Statisztika", {}, "statisztika01"}, KeyCase{"merlegjoin", {}, "merlegjoin01"},
                    // A name without letters still gets a key.
                    KeyCase{"2024", {}, "lista"}, KeyCase{"!!", {"lista"}, "lista01"}));

TEST(ListKey, AVeryLongNameLeavesRoomForTheNumberAndTheSuffix) {
    // The 80 letters are cut to 40; that key is taken, so "01" makes 42 characters and "_par"
    // brings the properties key to 46, within 50.
    const QString key = MakeListKey(QString(80, QLatin1Char('a')), {QString(40, QLatin1Char('a'))});
    EXPECT_EQ(key, QString(40, QLatin1Char('a')) + "01");
    EXPECT_LE(ListPropertiesKey(key).size(), 50);
}

TEST(ListWidth, TenColumnsOfTwentyMillimetresFitLandscapeButNotPortrait) {
    const auto columns = columnsOf(10, 20);
    // Traced: 10 × (20 + 0.2) = 202 mm, over the portrait limit of 187 and within the landscape
    // limit of 272.
    EXPECT_NEAR(ListTotalWidth(columns), 202.0, 1e-9);
    EXPECT_FALSE(ListFitsPage(columns, true));
    EXPECT_TRUE(ListFitsPage(columns, false));
    EXPECT_EQ(ListWidthLimit(true), 187);
    EXPECT_EQ(ListWidthLimit(false), 272);
}

TEST(ListWidth, AListExactlyAtTheLimitFits) {
    // 10 × (18.5 + 0.2) = 187 on the nose, summed from tenths.
    EXPECT_TRUE(ListFitsPage(columnsOf(10, 18.5), true));
    // 10 × (18.6 + 0.2) = 188, one millimetre over the portrait limit.
    EXPECT_FALSE(ListFitsPage(columnsOf(10, 18.6), true));
    EXPECT_DOUBLE_EQ(ListTotalWidth({}), 0);
}

} // namespace
