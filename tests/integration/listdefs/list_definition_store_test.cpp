// The list definitions in TFILE of a real weighing database: the default columns a fresh site gets, the
// save of a list read back, and the delivered script run again over a site's own default.
#include "config/upgrade_script.h"
#include "data/sql_helpers.h"
#include "reports/list_definitions.h"
#include "support/qstring_printer.h"
#include "support/site_fixture.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace merleg;

namespace {

class ListDefinitionStore : public testing::Test {
protected:
    void SetUp() override {
        db.open(site.weighingDatabase());
        statement = std::make_unique<fb::Statement>(db);
    }
    test::TestSite site;
    fb::Connection db;
    std::unique_ptr<fb::Statement> statement;
};

TEST_F(ListDefinitionStore, AFreshSiteHasTheBuiltInListsDefaultColumnsOnALandscapePage) {
    const ListDefinition d = ReadListDefinition(*statement, DefaultColumnsKey("forgalom"));
    EXPECT_TRUE(d.problems.isEmpty());
    ASSERT_EQ(d.columns.size(), 9u);
    EXPECT_EQ(d.columns.front().field, "mjegyid");
    EXPECT_EQ(d.columns.back(), (ListColumnDefinition{"NETTO", 22, "RB"}));
    EXPECT_FALSE(d.portrait);
    EXPECT_TRUE(ListFitsPage(d.columns, false));
    // Nothing else is stored for the lists until the operator saves one.
    EXPECT_TRUE(ReadListCatalogue(*statement).empty());
}

TEST_F(ListDefinitionStore, ASavedListIsReadBackWithItsCatalogueAndPage) {
    const std::vector<ListCatalogueEntry> catalogue = {{"forgalom", "Forgalom"}, {"oneil", "O'Neil lista"}};
    const std::vector<ListColumnDefinition> columns = {{"FRSZ", 20, ""}, {"NETTO", 25.5, "RB"}};
    SaveListDefinition(*statement, catalogue, "oneil", columns, true);
    EXPECT_EQ(ReadListCatalogue(*statement), catalogue);
    const ListDefinition d = ReadListDefinition(*statement, "oneil");
    EXPECT_EQ(d.columns, columns);
    EXPECT_TRUE(d.portrait);
    EXPECT_EQ(ReadKeyValue(*statement, "TFILE", "oneil", true), "FRSZ=20|NETTO=25.5;RB|");

    // Saved again as a landscape list without columns.
    SaveListDefinition(*statement, catalogue, "oneil", {}, false);
    EXPECT_TRUE(ReadListDefinition(*statement, "oneil").columns.empty());
    EXPECT_FALSE(ReadListDefinition(*statement, "oneil").portrait);
}

TEST_F(ListDefinitionStore, TheDeliveredScriptRunAgainKeepsASitesOwnDefault) {
    UpsertKeyValue(*statement, "TFILE", "def_forgalom", "FRSZ=30|", true);
    QFile f(QStringLiteral(MERLEG_SOURCE_DIR "/db/weighing/0020_default_list_columns.sql"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    for (const QString& s : SplitSqlSource(QString::fromUtf8(f.readAll()), "0020_default_list_columns.sql"))
        ExecSql(*statement, s, true);
    EXPECT_EQ(ReadKeyValue(*statement, "TFILE", "def_forgalom", true), "FRSZ=30|");
    EXPECT_EQ(ReadKeyValue(*statement, "TFILE", "def_forgalom_par", true), "");
}

} // namespace
