// The quick search of the table browser, its options, its placement on the screen and the record statement.
#include "masterdata/browse_rules.h"
#include "masterdata/record_form.h"
#include "masterdata/table_filter.h"

#include "support/qstring_printer.h"
#include <QDateTime>
#include <QMap>

#include <gtest/gtest.h>

using namespace merleg;

namespace {

// Wraps a map as a row reader; a column that is not in the map reads as an invalid QVariant.
Ttablafilter::RowValue row(const QMap<QString, QVariant>& values) {
    return [values](const QString& column) { return values.value(column); };
}

TEST(QuickSearch, CreateCleansTheColumnListAndResets) {
    // Column names are trimmed and upper-cased, and each is cut to 12 characters, so the long name
    // keeps only "AVERYVERYVER"; a new filter has no search text and shows active rows only, and
    // Reset restores both.
    Ttablafilter f(" rovidnev, HOSSZUNEV ,averyveryverylongname");
    EXPECT_EQ(f.columns, QStringList({"ROVIDNEV", "HOSSZUNEV", "AVERYVERYVER"}));
    EXPECT_TRUE(f.searchText.isEmpty());
    EXPECT_TRUE(f.activeOnly);
    f.searchText = "x";
    f.activeOnly = false;
    f.Reset();
    EXPECT_TRUE(f.searchText.isEmpty());
    EXPECT_TRUE(f.activeOnly);
}

// A plain search text must begin a value of any listed column, ignoring case: "kov" matches KOVX
// and "Kovácsoló", but not "Ki a kovácsból"; a leading '%' turns the search into a contains match,
// and '%' alone matches every row.
TEST(QuickSearch, PrefixOverEveryListedColumnInAnyCaseAndPercentForContains) {
    Ttablafilter f("ROVIDNEV,HOSSZUNEV");
    const auto kovacs = row({{"ROVIDNEV", "BE"}, {"HOSSZUNEV", "Kovácsoló bevétel"}, {"AKTIV", 1}});
    const auto other = row({{"ROVIDNEV", "KOVX"}, {"HOSSZUNEV", "Kiadás"}, {"AKTIV", 1}});
    const auto none = row({{"ROVIDNEV", "KI"}, {"HOSSZUNEV", "Ki a kovácsból"}, {"AKTIV", 1}});
    EXPECT_TRUE(f.Match(none)); // no search text
    f.searchText = "kov";
    EXPECT_TRUE(f.Match(kovacs));
    EXPECT_TRUE(f.Match(other));
    EXPECT_FALSE(f.Match(none));
    f.searchText = "%kov";
    EXPECT_TRUE(f.Match(none));
    f.searchText = "%ácsb";
    EXPECT_TRUE(f.Match(none));
    EXPECT_FALSE(f.Match(kovacs));
    f.searchText = "%";
    EXPECT_TRUE(f.Match(none));
}

// Only the lowest byte of AKTIV counts, so 256 is treated as inactive, like 0 and a missing value.
TEST(QuickSearch, ActiveOnlyHidesRowsWhoseAktivLowestByteIsZero) {
    Ttablafilter f("NEV");
    EXPECT_TRUE(f.Accept(row({{"NEV", "a"}, {"AKTIV", 1}})));
    EXPECT_FALSE(f.Accept(row({{"NEV", "a"}, {"AKTIV", 0}})));
    EXPECT_FALSE(f.Accept(row({{"NEV", "a"}, {"AKTIV", 256}})));
    EXPECT_FALSE(f.Accept(row({{"NEV", "a"}, {"AKTIV", QVariant()}})));
    f.activeOnly = false;
    EXPECT_TRUE(f.Accept(row({{"NEV", "a"}, {"AKTIV", 0}})));
    f.searchText = "b";
    // Turning off the active-only check does not turn off the search: Accept still needs the text
    // to match.
    EXPECT_FALSE(f.Accept(row({{"NEV", "a"}, {"AKTIV", 1}})));
}

TEST(QuickSearch, TheBaseStatementAndTableOfABrowsedQuery) {
    // The base statement is cut just before "where", keeping the newline; with no where the
    // statement is unchanged. The table name is the word after "from", even across a newline, and
    // is empty when there is no from.
    EXPECT_EQ(BaseStatementOf("select *\nfrom tkod\nwhere tabla=:ptabla"), "select *\nfrom tkod\n");
    EXPECT_EQ(BaseStatementOf("SELECT * FROM TGK ORDER BY FRSZ"), "SELECT * FROM TGK ORDER BY FRSZ");
    EXPECT_EQ(TableNameOf("select *\nfrom\ntkod\nwhere tabla=:ptabla"), "tkod");
    EXPECT_EQ(TableNameOf("SELECT * FROM TPARTNER ORDER BY PARTNERNEV"), "TPARTNER");
    EXPECT_EQ(TableNameOf("select 1"), "");
}

TEST(BrowserOptions, EditSwitches) {
    EXPECT_TRUE(ParseBrowseOptions("").allowEdit);
    EXPECT_FALSE(ParseBrowseOptions("").editableId);
    // Options are '|'-separated key=value pairs, and unknown keys are ignored; "=0" turns editing
    // off, while "no" leaves it on.
    EXPECT_FALSE(ParseBrowseOptions("ENBLEDIT=0").allowEdit);
    EXPECT_TRUE(ParseBrowseOptions("enbledit=no").allowEdit);
    const BrowseOptions o = ParseBrowseOptions("x=1|enbleditid=1|enbledit=1");
    EXPECT_TRUE(o.allowEdit);
    EXPECT_TRUE(o.editableId);
}

TEST(BrowserPlacement, CentredOnTheMouseAndKeptOnTheScreen) {
    const QRect screen(0, 0, 1920, 1080);
    // The window is centred on the mouse, at 960-200 and 540-150, then pushed back inside the
    // screen: left is held at 1920-400=1520, and the bottom at 90 % of 1080, so the top is
    // 972-300=672.
    EXPECT_EQ(BrowserGeometry(screen, QPoint(960, 540), 400, 300), QRect(760, 390, 400, 300));
    EXPECT_EQ(BrowserGeometry(screen, QPoint(10, 10), 400, 300), QRect(0, 0, 400, 300));
    // The bottom stays above 90 % of the screen's height.
    EXPECT_EQ(BrowserGeometry(screen, QPoint(1900, 1000), 400, 300), QRect(1520, 672, 400, 300));
}

TEST(BrowserPlacement, NeverWiderThanThreeQuartersOfTheScreen) {
    const QRect screen(0, 0, 1366, 768);
    const QRect r = BrowserGeometry(screen, QPoint(300, 300), 2000, 300);
    EXPECT_EQ(r.width(), 1024); // round(0.75 * 1366) = 1024.5 -> 1024 (halves to even)
    EXPECT_EQ(r.left(), 171);   // round((1366 - 1024) / 2)
}

// When the requested height of 700 exceeds the 600-pixel screen, the top is set to 50.
TEST(BrowserPlacement, AWindowTallerThanTheScreenStartsAtFifty) {
    const QRect r = BrowserGeometry(QRect(0, 0, 1024, 600), QPoint(500, 300), 300, 700);
    EXPECT_EQ(r.top(), 50);
}

TEST(BrowserTitle, LosesItsAcceleratorMarks) {
    EXPECT_EQ(WithoutAccelerators("&Cikk:"), "Cikk:");
}

// Every value, numbers included, is written as a quoted text with apostrophes doubled, and an
// invalid value becomes NULL; an insert ends with RETURNING the key, and an update filters on the
// quoted key, which may also be text, as "H'" shows, and writes date-times as yyyy-MM-dd HH:mm:ss.
TEST(RecordStatement, InsertReturnsTheIdentifierAndUpdateQuotesIt) {
    std::vector<RecordItem> items(4);
    items[0] = {"CIKKNEV", "Név:", BrowseColumn::Kind::Text, 50, QString("O'Neil búza")};
    items[1] = {"VIZ", "Víz%:", BrowseColumn::Kind::Float, 0, 14.5};
    items[2] = {"AKTIV", "Aktív:", BrowseColumn::Kind::SmallInt, 0, 1};
    items[3] = {"DTARAIDO", "Ido:", BrowseColumn::Kind::DateTime, 0, QVariant()};
    EXPECT_EQ(
        RecordStatement("TCIKK", "CIKKID", 0, true, items),
        "INSERT INTO TCIKK (CIKKNEV,VIZ,AKTIV,DTARAIDO) VALUES ('O''Neil búza','14.5','1',NULL) RETURNING CIKKID");
    items[3].value = QDateTime(QDate(2024, 2, 3), QTime(4, 5, 6));
    EXPECT_EQ(RecordStatement("TCIKK", "CIKKID", 12, false, items),
              "UPDATE TCIKK SET CIKKNEV='O''Neil búza',VIZ='14.5',AKTIV='1',DTARAIDO='2024-02-03 04:05:06' WHERE "
              "CIKKID='12'");
    EXPECT_EQ(RecordStatement("TORSZAG", "KOD", "H'", false, {items[0]}),
              "UPDATE TORSZAG SET CIKKNEV='O''Neil búza' WHERE KOD='H'''");
}

} // namespace
