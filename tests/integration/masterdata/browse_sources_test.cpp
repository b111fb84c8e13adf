// The browsable master tables on a real weighing database: quick search, active rows, the codes of one
// extra field, calculated columns, and the generic record dialog's write.
#include "config/message_table.h"
#include "data/firebird.h"
#include "data/sql_helpers.h"
#include "masterdata/browse_sources.h"
#include "masterdata/record_form.h"
#include "support/site_fixture.h"

#include "support/qstring_printer.h"

#include <gtest/gtest.h>

using namespace merleg;

namespace {

// Fixture seeding rows for the browse tests. It adds four TMNEM rows (one inactive), an inactive
// partner with an apostrophe in its name, and TKOD rows under two TABLA values. BrowseSources is
// then built on the connection.
class BrowseSourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Header labels are looked up by lower-case "table.column" keys. The first test reads them
        // back through headerData.
        messages.set("tmnem.rovidnev", "Rövidítés");
        messages.set("tmnem.megj", "Megnevezés");
        messages.set("tpartner.partnerid", "Azonosító");
        SetActiveMessages(&messages);
        weighing.open(site.weighingDatabase());
        fb::Statement sql(weighing);
        // The rows are built for the search test. BE matches "kov" by the start of its long name
        // and KOV by its short name. KI contains "kov" only inside its long name, and KOVR matches
        // but is inactive.
        for (const char* row : {"('BE', 'Kovácsolt bevétel', 'B', 1)", "('KOV', 'Kiadás', 'K', 1)",
                                "('KI', 'Ki a kovácsból', 'K', 1)", "('KOVR', 'Régi kovács', 'B', 0)"})
            ExecSql(sql, QStringLiteral("INSERT INTO TMNEM (ROVIDNEV, HOSSZUNEV, TIPUS, AKTIV) VALUES ") + row, true);
        // The doubled quote is SQL escaping, so the stored name is O'Brien Kft. AKTIV 0 keeps this
        // partner out of an active-only list.
        ExecSql(sql,
                "INSERT INTO TPARTNER (PARTNERNEV, CIM_VAROS, CIM_UTCA, AKTIV) VALUES ('O''Brien Kft', 'Szeged', 'Fő "
                "u. 1', 0)",
                true);
        // Two silo codes and one labor code let the codes test check that each TABLA value's
        // dataset sees only its own rows.
        ExecSql(sql, "INSERT INTO TKOD (TABLA, NEV) VALUES ('silo', 'Siló 1')", true);
        ExecSql(sql, "INSERT INTO TKOD (TABLA, NEV) VALUES ('silo', 'Siló 2')", true);
        ExecSql(sql, "INSERT INTO TKOD (TABLA, NEV) VALUES ('labor', 'Labor A')", true);
        // Built after the rows are in. TearDown resets it before the connection closes.
        sources = std::make_unique<BrowseSources>(weighing);
    }
    void TearDown() override {
        sources.reset();
        weighing.close();
        SetActiveMessages(nullptr);
    }
    // Collects one column's values in row order, so a filter result can be compared as a list.
    QStringList shown(BrowseDataset& d, const QString& column) {
        QStringList out;
        for (int r = 0; r < d.rowCount(); ++r)
            out << d.value(r, column).toString();
        return out;
    }

    test::TestSite site;
    MessageTable messages;
    fb::Connection weighing;
    std::unique_ptr<BrowseSources> sources;
};

TEST_F(BrowseSourcesTest, TypingKovListsPrefixesOfEitherNameAndPercentListsContains) {
    BrowseDataset& mnem = sources->moveTypes();
    mnem.Open();
    EXPECT_EQ(mnem.rowCount(), 3); // the inactive one is hidden
    // Plain text matches the start of either name, case-insensitively. BE matches by "Kovácsolt"
    // and KOV by its short name, while KI is left out because "kov" appears only inside its long
    // name.
    mnem.filter().searchText = "kov";
    mnem.Refilter();
    EXPECT_EQ(shown(mnem, "ROVIDNEV"), QStringList({"BE", "KOV"}));
    // A leading % turns the prefix match into a contains match, which adds KI.
    mnem.filter().searchText = "%kov";
    mnem.Refilter();
    EXPECT_EQ(shown(mnem, "ROVIDNEV"), QStringList({"BE", "KOV", "KI"}));
    // Turning activeOnly off brings in KOVR, at row 3 after the three already listed.
    mnem.filter().activeOnly = false;
    mnem.Refilter();
    EXPECT_EQ(shown(mnem, "ROVIDNEV"), QStringList({"BE", "KOV", "KI", "KOVR"}));
    // The calculated "megj" column shows the long name, with "* " in front for an inactive row.
    EXPECT_EQ(mnem.value(3, "megj").toString(), "* Régi kovács");
    EXPECT_EQ(mnem.headerData(mnem.columnOf("ROVIDNEV"), Qt::Horizontal).toString(), "Rövidítés");
    EXPECT_EQ(mnem.headerData(mnem.columnOf("megj"), Qt::Horizontal).toString(), "Megnevezés");
}

TEST_F(BrowseSourcesTest, TheCodesAreThoseOfOneField) {
    // Each TABLA value gets its own dataset, and a new one starts closed. The labor dataset is not
    // open until Open is called, even though silo was opened first.
    BrowseDataset& silo = sources->codes("silo");
    silo.Open();
    EXPECT_EQ(shown(silo, "NEV"), QStringList({"Siló 1", "Siló 2"}));
    BrowseDataset& labor = sources->codes("labor");
    EXPECT_FALSE(labor.isOpen());
    labor.Open();
    EXPECT_EQ(shown(labor, "NEV"), QStringList({"Labor A"}));
    // Whatever the field, the code dataset's table name is "tkod".
    EXPECT_EQ(labor.tableName(), "tkod");
}

TEST_F(BrowseSourcesTest, ThePartnersAddressAndAnApostropheInItsName) {
    BrowseDataset& partners = sources->partners();
    partners.Open();
    partners.filter().activeOnly = false;
    // The search text holds an apostrophe. Exactly one row must come back, so the quote has to
    // reach the filter intact.
    partners.filter().searchText = "o'b";
    partners.Refilter();
    ASSERT_EQ(partners.rowCount(), 1);
    // The calculated "cim" column joins CIM_VAROS and CIM_UTCA with ", ", prefixed by "* " for an
    // inactive partner.
    EXPECT_EQ(partners.value(0, "cim").toString(), "* Szeged, Fő u. 1");
    // rowOfKey maps a PARTNERID value back to its row index, here 0.
    EXPECT_EQ(partners.rowOfKey(partners.value(0, "PARTNERID")), 0);
}

TEST_F(BrowseSourcesTest, ANewRowIsActiveFromItsDefaultsAndAnEditIsSaved) {
    BrowseDataset& articles = sources->articles();
    articles.Open();
    const int before = articles.rowCount();
    // Items for a new row: row -1 with the new flag set. The defaults are "|"-separated
    // field=value pairs, with the decimal written with a comma, and CIKKID names the identifier to
    // leave out.
    std::vector<RecordItem> items = RecordItems(articles, -1, true, "AKTIV=1|VIZ=14,5", "CIKKID");
    QStringList fields;
    for (const RecordItem& item : items)
        fields << item.field;
    // The article's items in the order of the dialog, the identifier left out.
    EXPECT_EQ(fields, QStringList({"CIKKNEV", "VIZ", "VIZFAKTOR", "TARVESZT", "VTSZ", "MEGYS", "MEGJ", "AKTIV"}));
    for (RecordItem& item : items)
        if (item.field == "CIKKNEV")
            item.value = "Tönkölybúza 'A'";
    fb::Statement sql(weighing);
    // An insert, passed key 0, returns the generated identifier.
    const QVariant id = SaveRecord(sql, articles.tableName(), "CIKKID", 0, true, items);
    ASSERT_GT(id.toInt(), 0);
    // Reopen reads the table again; without it the new row would not be counted.
    articles.Reopen();
    EXPECT_EQ(articles.rowCount(), before + 1);
    const int row = articles.rowOfKey(id);
    ASSERT_GE(row, 0);
    EXPECT_EQ(articles.value(row, "CIKKNEV").toString(), "Tönkölybúza 'A'");
    // The default "14,5" was stored as the number 14.5.
    EXPECT_DOUBLE_EQ(articles.value(row, "VIZ").toDouble(), 14.5);
    EXPECT_EQ(articles.value(row, "AKTIV").toInt(), 1);

    // Items for an existing row take no defaults; their values come from the row itself.
    std::vector<RecordItem> edit = RecordItems(articles, row, false, QString(), "CIKKID");
    for (RecordItem& item : edit)
        if (item.field == "MEGYS")
            item.value = "t";
    // An update returns the identifier it was given.
    EXPECT_EQ(SaveRecord(sql, articles.tableName(), "CIKKID", id, false, edit), id);
    articles.Reopen();
    EXPECT_EQ(articles.value(articles.rowOfKey(id), "MEGYS").toString(), "t");
}

TEST_F(BrowseSourcesTest, TheIdentifierIsLeftOutByItsNameOrItsDisplayLabelButATypedCodeStaysForANewRow) {
    BrowseDataset& partners = sources->partners();
    partners.Open();
    auto fields = [](const std::vector<RecordItem>& items) {
        QStringList out;
        for (const RecordItem& i : items)
            out << i.field;
        return out;
    };
    // The identifier can be named by its column or by its header label, which SetUp sets for
    // tpartner.partnerid. When neither is given, PARTNERID stays among the items.
    EXPECT_FALSE(fields(RecordItems(partners, 0, false, {}, "PARTNERID")).contains("PARTNERID"));
    EXPECT_FALSE(fields(RecordItems(partners, 0, false, {}, "Azonosító")).contains("PARTNERID"));
    EXPECT_TRUE(fields(RecordItems(partners, 0, false, {}, {})).contains("PARTNERID"));
    BrowseDataset& countries = sources->countries();
    countries.Open();
    // For a new row the KOD item stays, so the code can be typed. For an existing row it is left
    // out.
    EXPECT_TRUE(fields(RecordItems(countries, -1, true, "AKTIV=1", "KOD")).contains("KOD"));
    EXPECT_FALSE(fields(RecordItems(countries, 0, false, {}, "KOD")).contains("KOD"));
}

TEST_F(BrowseSourcesTest, ARefusedWriteRaisesTheDatabaseMessageAndSavesNothing) {
    BrowseDataset& countries = sources->countries();
    countries.Open();
    const int before = countries.readRows();
    std::vector<RecordItem> items = RecordItems(countries, -1, true, "AKTIV=1", "KOD");
    for (RecordItem& item : items)
        if (item.field == "KOD")
            item.value = "ZZQ";
        else if (item.field == "NEV")
            item.value = QVariant(QString()); // allowed: empty text
    fb::Statement sql(weighing);
    // TORSZAG's key is the typed code, so the insert returns "ZZQ" rather than a generated number.
    EXPECT_EQ(SaveRecord(sql, "TORSZAG", "KOD", 0, true, items).toString(), "ZZQ");
    // Saving the same items again collides with "ZZQ"; the database's refusal surfaces as
    // fb::Error.
    EXPECT_THROW(SaveRecord(sql, "TORSZAG", "KOD", 0, true, items), fb::Error); // the code exists
    countries.Reopen();
    // Only the first insert added a row.
    EXPECT_EQ(countries.readRows(), before + 1);
}

TEST_F(BrowseSourcesTest, AnUpdateFindingNoRowRaisesAndAChangedCodeComesBack) {
    BrowseDataset& countries = sources->countries();
    fb::Statement sql(weighing);
    ExecSql(sql, "INSERT INTO TORSZAG (KOD, NEV, AKTIV) VALUES ('ZZQ', 'Régi', 1)", true);
    countries.Open();
    const int row = countries.rowOfKey("ZZQ");
    ASSERT_GE(row, 0);
    // With the code editable, the update writes a new code: that is the row's identifier afterwards.
    std::vector<RecordItem> items = RecordItems(countries, row, false, QString(), QString());
    for (RecordItem& item : items)
        if (item.field == "KOD")
            item.value = "ZZR";
    // The update finds the row by the old key "ZZQ", writes KOD "ZZR", and returns the new code.
    EXPECT_EQ(SaveRecord(sql, "TORSZAG", "KOD", "ZZQ", false, items).toString(), "ZZR");
    // The old code no longer names a row: nothing is written, and the operator is to be told.
    for (RecordItem& item : items)
        if (item.field == "NEV")
            item.value = "Új";
    // The save is keyed by "ZZQ" again, which now matches no row. It throws RecordGoneError rather
    // than returning as if it had saved.
    EXPECT_THROW(SaveRecord(sql, "TORSZAG", "KOD", "ZZQ", false, items), RecordGoneError);
    countries.Reopen();
    EXPECT_EQ(countries.rowOfKey("ZZQ"), -1);
    ASSERT_GE(countries.rowOfKey("ZZR"), 0);
    // NEV is still "Régi", so the refused second save wrote nothing.
    EXPECT_EQ(countries.value(countries.rowOfKey("ZZR"), "NEV").toString(), "Régi");
}

} // namespace
