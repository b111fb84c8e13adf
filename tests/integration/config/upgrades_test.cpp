// Upgrade scripts and setup.ini applied to real databases.
#include "base/keyed_record_file.h"
#include "config/param_store.h"
#include "config/upgrade_script.h"
#include "config/upgrades.h"
#include "data/sql_helpers.h"
#include "support/site_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace merleg;

namespace {

class Upgrades : public ::testing::Test {
protected:
    void SetUp() override {
        weighing.open(site.weighingDatabase());
        system.open(site.systemDatabase());
    }
    UpgradeTargets targets() { return UpgradeTargets{site.programFolder(), &vksql, &mkSQL, &params}; }
    void writeFile(const QString& name, const QByteArray& content, bool append = false) {
        QFile f(site.programFile(name));
        f.open(append ? QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(content);
    }
    // An encoded script line for a statement.
    static QByteArray line(const QString& sql) { return EncodeScriptLine(PackStatement(sql)).toLatin1() + "\r\n"; }
    int count(fb::Statement& sql, const QString& query) {
        sql.execute(query);
        sql.next();
        const int n = static_cast<int>(sql.integer(0));
        sql.close();
        return n;
    }

    test::TestSite site;
    fb::Connection weighing;
    fb::Connection system;
    fb::Statement mkSQL{weighing};
    fb::Statement vksql{system};
    ParamStore params;
};

TEST_F(Upgrades, SystemScriptRunsLinesAfterUpNAndIsDeleted) {
    WriteSystemValue(vksql, "up.n", "0");
    writeFile("vk.up",
              "# a comment\r\n" + line("CREATE TABLE T1 (A INTEGER)") + "\r\n" + line("INSERT INTO T1 VALUES (1)"));
    RunUpgrades(targets());
    EXPECT_FALSE(QFile::exists(site.programFile("vk.up")));
    EXPECT_EQ(ReadSystemValue(vksql, "up.n"), "4");
    EXPECT_EQ(count(vksql, "SELECT COUNT(*) FROM T1"), 1);
    // A second delivery with one more line runs only the new line.
    writeFile("vk.up", "# a comment\r\n" + line("CREATE TABLE T1 (A INTEGER)") + "\r\n" +
                           line("INSERT INTO T1 VALUES (1)") + line("INSERT INTO T1 VALUES (2)"));
    RunUpgrades(targets());
    EXPECT_EQ(ReadSystemValue(vksql, "up.n"), "5");
    EXPECT_EQ(count(vksql, "SELECT COUNT(*) FROM T1"), 2);
}

TEST_F(Upgrades, WeighingScriptRunsOnlyWhenItGrew) {
    QByteArray script = line("CREATE TABLE W1 (A INTEGER)") + line("INSERT INTO W1 VALUES (1)");
    WriteSystemValue(mkSQL, "up.n", "0");
    WriteSystemValue(mkSQL, "up.s", "0");
    writeFile("merleg.up", script);
    RunUpgrades(targets());
    EXPECT_EQ(ReadSystemValue(mkSQL, "up.s"), QString::number(script.size()));
    EXPECT_EQ(ReadSystemValue(mkSQL, "up.n"), "2");
    // Same size again: not read at all, even when up.n says otherwise.
    WriteSystemValue(mkSQL, "up.n", "0");
    RunUpgrades(targets());
    EXPECT_EQ(count(mkSQL, "SELECT COUNT(*) FROM W1"), 1);
    WriteSystemValue(mkSQL, "up.n", "2");
    // Grown: only the lines after up.n run; the file stays.
    writeFile("merleg.up", line("INSERT INTO W1 VALUES (2)"), true);
    RunUpgrades(targets());
    EXPECT_EQ(count(mkSQL, "SELECT COUNT(*) FROM W1"), 2);
    EXPECT_TRUE(QFile::exists(site.programFile("merleg.up")));
}

TEST_F(Upgrades, ACommentOnlyScriptStillAdvancesUpN) {
    WriteSystemValue(vksql, "up.n", "0");
    writeFile("vk.up", "# one\r\n# two\r\n# three\r\n");
    RunUpgrades(targets());
    EXPECT_EQ(ReadSystemValue(vksql, "up.n"), "3");
}

TEST_F(Upgrades, AFailingLineStopsAndKeepsUpN) {
    WriteSystemValue(vksql, "up.n", "0");
    writeFile("vk.up", line("CREATE TABLE T2 (A INTEGER)") + line("INSERT INTO NO_SUCH_TABLE VALUES (1)") +
                           line("CREATE TABLE T3 (A INTEGER)"));
    EXPECT_THROW(RunUpgrades(targets()), fb::Error);
    EXPECT_EQ(ReadSystemValue(vksql, "up.n"), "0");
    EXPECT_TRUE(QFile::exists(site.programFile("vk.up")));
    EXPECT_EQ(count(vksql, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'T3'"), 0);
}

TEST_F(Upgrades, AScriptThatCannotBeReadIsAnErrorAndStays) {
    WriteSystemValue(vksql, "up.n", "7");
    ASSERT_TRUE(QDir().mkdir(site.programFile("vk.up")));
    EXPECT_THROW(RunUpgrades(targets()), std::runtime_error);
    EXPECT_TRUE(QFileInfo::exists(site.programFile("vk.up")));
    EXPECT_EQ(ReadSystemValue(vksql, "up.n"), "7");
}

TEST_F(Upgrades, BlobDataComesFromAKeyedRecordFile) {
    {
        TDataFile f(site.programFile("pics.dat"));
        f.write("pic", "logo1", QByteArray("\x89PNG\x00\x01", 6));
    }
    WriteSystemValue(mkSQL, "up.n", "0");
    WriteSystemValue(mkSQL, "up.s", "0");
    writeFile("merleg.up", line("CREATE TABLE B1 (K VARCHAR(10), D BLOB SUB_TYPE BINARY)") +
                               line("INSERT INTO B1 VALUES ('x', :blobdata;pics.dat;pic;logo1;)"));
    RunUpgrades(targets()); // from whatever working folder the test runs in
    mkSQL.execute("SELECT D FROM B1");
    ASSERT_TRUE(mkSQL.next());
    EXPECT_EQ(mkSQL.value(0).toByteArray(), QByteArray("\x89PNG\x00\x01", 6));
    mkSQL.close();
}

TEST_F(Upgrades, AMissingBlobFileOrRecordFailsTheLine) {
    {
        TDataFile f(site.programFile("pics.dat"));
        f.write("pic", "logo1", QByteArray("x"));
    }
    ExecSql(mkSQL, "CREATE TABLE B2 (D BLOB SUB_TYPE BINARY)", true);
    for (const char* token : {":blobdata;nofile.dat;pic;logo1;", ":blobdata;pics.dat;pic;nologo;"}) {
        WriteSystemValue(mkSQL, "up.n", "0");
        WriteSystemValue(mkSQL, "up.s", "0");
        writeFile("merleg.up", line(QStringLiteral("INSERT INTO B2 VALUES (%1)").arg(token)));
        EXPECT_THROW(RunUpgrades(targets()), DataFileError) << token;
        EXPECT_EQ(ReadSystemValue(mkSQL, "up.n"), "0");
    }
    EXPECT_FALSE(QFile::exists(site.programFile("nofile.dat")));
    EXPECT_EQ(count(mkSQL, "SELECT COUNT(*) FROM B2"), 0);
}

TEST_F(Upgrades, SetupFileSectionsGoToTheirPlaces) {
    writeFile("setup.ini", QByteArray("[PAR]\r\n"
                                      "prg.ekaer=1=0\r\n"
                                      "[hu.TLANGHU.LANG]\r\n"
                                      "fmain.lmcikk=Termény\r\n")
                                   .replace("Termény", "Term\xe9ny") +
                               "[merleg.TLANGHU.lang]\r\n"
                               "fmain.lmcikk=Cikk (c\xe9g)\r\n"
                               "[SQL.MERLEG]\r\n"
                               "a=CREATE TABLE S1 (A INTEGER)|INSERT INTO S1 VALUES (1)||INSERT INTO S1 VALUES (2)\r\n"
                               "[SQL.VK]\r\n"
                               "a=CREATE TABLE NEVER (A INTEGER)\r\n");
    RunUpgrades(targets());
    EXPECT_FALSE(QFile::exists(site.programFile("setup.ini")));
    vksql.execute("SELECT ERTEK, DEF FROM TPAR WHERE KOD='prg.ekaer'");
    ASSERT_TRUE(vksql.next());
    EXPECT_EQ(vksql.text(0), "1");
    EXPECT_EQ(vksql.text(1), "0");
    vksql.close();
    EXPECT_EQ(params.GetParam("prg.ekaer", ""), "1");
    vksql.execute("SELECT NEV FROM TLANGHU WHERE KOD='fmain.lmcikk'");
    ASSERT_TRUE(vksql.next());
    EXPECT_EQ(vksql.text(0), QStringLiteral("Termény"));
    vksql.close();
    mkSQL.execute("SELECT NEV FROM TLANGHU WHERE KOD='fmain.lmcikk'");
    ASSERT_TRUE(mkSQL.next());
    EXPECT_EQ(mkSQL.text(0), QStringLiteral("Cikk (cég)"));
    mkSQL.close();
    // The statements stop at the first empty piece.
    EXPECT_EQ(count(mkSQL, "SELECT COUNT(*) FROM S1"), 1);
    EXPECT_EQ(count(mkSQL, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'NEVER'"), 0);
}

TEST_F(Upgrades, EverySetupLineRunsEvenWhenNamesRepeat) {
    writeFile("setup.ini", "[SQL.MERLEG]\r\n"
                           "sql=CREATE TABLE S2 (A INTEGER)\r\n"
                           "sql=INSERT INTO S2 VALUES (1)\r\n"
                           "sql=INSERT INTO S2 VALUES (2)\r\n");
    RunUpgrades(targets());
    EXPECT_EQ(count(mkSQL, "SELECT COUNT(*) FROM S2"), 2);
}

TEST_F(Upgrades, AMalformedSetupFileChangesNothingAndStays) {
    writeFile("setup.ini", "[PAR]\r\nprg.ekaer=1=0\r\nthis is not a setting\r\n");
    try {
        RunUpgrades(targets());
        FAIL();
    } catch (const SetupFileError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("line 3: this is not a setting")) << e.what();
    }
    EXPECT_TRUE(QFile::exists(site.programFile("setup.ini")));
    EXPECT_EQ(count(vksql, "SELECT COUNT(*) FROM TPAR WHERE KOD='prg.ekaer' AND ERTEK='1'"), 0);
}

TEST_F(Upgrades, ParametersAreDeliveredWithTheirDefaults) {
    vksql.execute("SELECT ERTEK, DEF FROM TPAR WHERE KOD='elsz.afafaktor'");
    ASSERT_TRUE(vksql.next());
    EXPECT_EQ(vksql.text(0), "1,27");
    EXPECT_EQ(vksql.text(1), "1,27");
    vksql.close();
    params.SetParameter(vksql, "mjegy.logoszel", "40", "");
    vksql.execute("SELECT ERTEK, DEF FROM TPAR WHERE KOD='mjegy.logoszel'");
    ASSERT_TRUE(vksql.next());
    EXPECT_EQ(vksql.text(0), "40");
    EXPECT_EQ(vksql.text(1), "");
    vksql.close();
}

TEST_F(Upgrades, NewSitesGetTheSchemaVersionAndAUniqueTicketNumber) {
    EXPECT_EQ(ReadSystemValue(mkSQL, "dbver"), "01.11");
    ExecSql(mkSQL, "INSERT INTO TMERLEG (MEV, MSRSZ, FLAG) VALUES (0, 0, '')", true);
    ExecSql(mkSQL, "INSERT INTO TMERLEG (MEV, MSRSZ, FLAG) VALUES (0, 0, '')", true);
    ExecSql(mkSQL, "INSERT INTO TMERLEG (MEV, MSRSZ, FLAG) VALUES (2024, 1, 'C')", true);
    try {
        ExecSql(mkSQL, "INSERT INTO TMERLEG (MEV, MSRSZ, FLAG) VALUES (2024, 1, 'D')", true);
        FAIL();
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.isUniqueViolation());
    }
}

} // namespace
