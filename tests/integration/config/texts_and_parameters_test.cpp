// The message table and the parameter cache loaded from real databases.
#include "config/message_table.h"
#include "config/param_store.h"
#include "data/sql_helpers.h"
#include "support/site_fixture.h"

#include <gtest/gtest.h>

using namespace merleg;

namespace {

// Opens both site databases; mkSQL works on the weighing database and vksql on the system one, and
// members are destroyed in reverse order, so the statements go before their connections.
class TextsAndParameters : public ::testing::Test {
protected:
    void SetUp() override {
        weighing.open(site.weighingDatabase());
        system.open(site.systemDatabase());
    }
    test::TestSite site;
    fb::Connection weighing;
    fb::Connection system;
    fb::Statement mkSQL{weighing};
    fb::Statement vksql{system};
};

TEST_F(TextsAndParameters, WeighingDatabaseTextsOverrideSystemTexts) {
    ExecSql(vksql, "UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('fmain.lmcikk', 'Cikk')", true);
    ExecSql(vksql, "UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('fmain.lmfrsz', 'Rendszám')", true);
    // The weighing database gives the same code a different text, while the second code exists
    // only in the system database.
    ExecSql(mkSQL, "UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('fmain.lmcikk', 'Termény')", true);
    MessageTable t;
    t.SetLanguage("hu", &vksql, &mkSQL);
    // The language code is stored in upper case whatever case is passed.
    EXPECT_EQ(t.language(), "HU");
    EXPECT_EQ(t.Message("fmain.lmcikk"), QStringLiteral("Termény"));
    EXPECT_EQ(t.Message("fmain.lmfrsz"), QStringLiteral("Rendszám"));
}

TEST_F(TextsAndParameters, ALanguageWithoutTableIsADatabaseError) {
    MessageTable t;
    // A language code with no matching table throws the database error, yet the code is already
    // stored by then.
    EXPECT_THROW(t.SetLanguage("h", &vksql, &mkSQL), fb::Error);
    EXPECT_EQ(t.language(), "H");
    // A full language name is accepted and stored as its two-letter code.
    t.SetLanguage("english", &vksql, &mkSQL);
    EXPECT_EQ(t.language(), "EN");
}

TEST_F(TextsAndParameters, CacheHoldsEveryRowAndTheRemarkChoices) {
    // A TFILE value with a CR LF line break is cached with the break turned into "|" and the key
    // without ".txt".
    ExecSql(mkSQL, "UPDATE OR INSERT INTO TFILE (KOD, ERTEK) VALUES ('merlegmegj.txt', 'A' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'B')", true);
    ExecSql(vksql, "DELETE FROM TPAR WHERE KOD='prg.termenyszaritas'", true);
    ParamStore p;
    p.Load(vksql, mkSQL);
    EXPECT_EQ(p.fileEntry("merlegmegj"), "A|B");
    EXPECT_FALSE(p.contains("prg.termenyszaritas"));
    // A key missing from the table falls back to the default passed in.
    EXPECT_EQ(p.GetParam("prg.termenyszaritas", "1"), "1");
    EXPECT_EQ(p.GetParam("prt.merlegjegy", ""), "rvmerlegjegy");
    // Writing goes to the table first, then to the cache.
    p.SetParameter(vksql, "prg.ekaer", "1", "0");
    EXPECT_EQ(p.GetParam("prg.ekaer", ""), "1");
    ParamStore reloaded;
    reloaded.Load(vksql, mkSQL);
    // A fresh load sees the new value, so SetParameter wrote it to the table and not only into the
    // cache.
    EXPECT_EQ(reloaded.GetParam("prg.ekaer", ""), "1");
}

TEST_F(TextsAndParameters, ASeedFileIsTheStartingPointButTheTableWins) {
    {
        QFile f(site.file("vk-par.log"));
        f.open(QIODevice::WriteOnly);
        f.write("only.in.seed=7\r\nprt.merlegjegy=fromseed\r\n");
    }
    ParamStore p;
    // The seed file supplies keys the tables lack, but for a key in both, the table's value wins.
    p.Load(vksql, mkSQL, site.file("vk-par.log"));
    EXPECT_EQ(p.GetParam("only.in.seed", ""), "7");
    EXPECT_EQ(p.GetParam("prt.merlegjegy", ""), "rvmerlegjegy");
}

} // namespace
