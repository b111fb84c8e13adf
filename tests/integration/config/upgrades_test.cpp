// Upgrade scripts and setup.ini applied to real databases.
#include "base/keyed_record_file.h"
#include "config/param_store.h"
#include "config/upgrade_script.h"
#include "config/upgrades.h"
#include "data/sql_helpers.h"
#include "support/site_fixture.h"
#include "support/temp_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

using namespace merleg;

namespace {

// Every test works on a fresh site; targets() hands RunUpgrades the program folder, both database
// statements and the parameter cache this fixture keeps.
class Upgrades : public ::testing::Test {
protected:
    void SetUp() override {
        weighing.open(site.weighingDatabase());
        system.open(site.systemDatabase());
    }
    UpgradeTargets targets() { return UpgradeTargets{site.programFolder(), &vksql, &mkSQL, &params}; }
    // Writes into the program folder, either replacing the file or appending to it, so tests can
    // let a script grow the way a new delivery would.
    void writeFile(const QString& name, const QByteArray& content, bool append = false) {
        QFile f(site.programFile(name));
        f.open(append ? QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(content);
    }
    // An encoded script line for a statement.
    static QByteArray line(const QString& sql) { return EncodeScriptLine(PackStatement(sql)).toLatin1() + "\r\n"; }
    // Runs a one-value query and closes the statement, so the same statement can be used again
    // right after.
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
    // up.n counts every line, comments and blank lines included: comment, create, blank line,
    // insert gives 4.
    RunUpgrades(targets());
    // Once the script has run completely, the system script is deleted.
    EXPECT_FALSE(QFile::exists(site.programFile("vk.up")));
    EXPECT_EQ(ReadSystemValue(vksql, "up.n"), "4");
    EXPECT_EQ(count(vksql, "SELECT COUNT(*) FROM T1"), 1);
    // A second delivery with one more line runs only the new line.
    writeFile("vk.up", "# a comment\r\n" + line("CREATE TABLE T1 (A INTEGER)") + "\r\n" +
                           line("INSERT INTO T1 VALUES (1)") + line("INSERT INTO T1 VALUES (2)"));
    RunUpgrades(targets());
    // The second file has 5 lines; the first 4 are skipped because up.n is 4, so only the second
    // insert runs and T1 ends with 2 rows.
    EXPECT_EQ(ReadSystemValue(vksql, "up.n"), "5");
    EXPECT_EQ(count(vksql, "SELECT COUNT(*) FROM T1"), 2);
}

TEST_F(Upgrades, WeighingScriptRunsOnlyWhenItGrew) {
    QByteArray script = line("CREATE TABLE W1 (A INTEGER)") + line("INSERT INTO W1 VALUES (1)");
    WriteSystemValue(mkSQL, "up.n", "0");
    WriteSystemValue(mkSQL, "up.s", "0");
    writeFile("merleg.up", script);
    RunUpgrades(targets());
    // up.s records the byte size of the weighing script, so a later start can tell whether the
    // file grew.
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
    // Three comment lines still count, so up.n is 3 with nothing run.
    EXPECT_EQ(ReadSystemValue(vksql, "up.n"), "3");
}

TEST_F(Upgrades, AFailingLineStopsAndTheLinesBeforeItStayCounted) {
    WriteSystemValue(vksql, "up.n", "0");
    const QByteArray applied =
        line("CREATE TABLE T2 (A INTEGER)") + "# a comment\r\n" + line("INSERT INTO T2 VALUES (1)");
    writeFile("vk.up", applied + line("INSERT INTO NO_SUCH_TABLE VALUES (1)") + line("CREATE TABLE T3 (A INTEGER)"));
    EXPECT_THROW(RunUpgrades(targets()), fb::Error);
    EXPECT_EQ(ReadSystemValue(vksql, "up.n"), "3");
    EXPECT_TRUE(QFile::exists(site.programFile("vk.up")));
    EXPECT_EQ(count(vksql, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'T3'"), 0);
    // The mended delivery goes on from the failed line: nothing before it runs again.
    writeFile("vk.up", applied + line("INSERT INTO T2 VALUES (2)") + line("CREATE TABLE T3 (A INTEGER)"));
    RunUpgrades(targets());
    EXPECT_EQ(ReadSystemValue(vksql, "up.n"), "5");
    EXPECT_EQ(count(vksql, "SELECT COUNT(*) FROM T2"), 2);
    EXPECT_EQ(count(vksql, "SELECT COUNT(*) FROM T3"), 0);
    EXPECT_FALSE(QFile::exists(site.programFile("vk.up")));
}

TEST_F(Upgrades, AnInterruptedWeighingScriptResumesAfterUpNThoughUpSStayedBehind) {
    const QByteArray first = line("CREATE TABLE W2 (A INTEGER)") + line("INSERT INTO W2 VALUES (1)");
    WriteSystemValue(mkSQL, "up.n", "0");
    WriteSystemValue(mkSQL, "up.s", "0");
    writeFile("merleg.up", first + line("ALTER TABLE W2 ADD B NO_SUCH_TYPE") + line("INSERT INTO W2 VALUES (3)"));
    EXPECT_THROW(RunUpgrades(targets()), fb::Error);
    EXPECT_EQ(ReadSystemValue(mkSQL, "up.n"), "2");
    EXPECT_EQ(ReadSystemValue(mkSQL, "up.s"), "0");
    // The next start reads the file again (up.s is behind it) and runs only the lines after up.n.
    const QByteArray mended = first + line("ALTER TABLE W2 ADD B INTEGER") + line("INSERT INTO W2 VALUES (3, 3)");
    writeFile("merleg.up", mended);
    RunUpgrades(targets());
    EXPECT_EQ(ReadSystemValue(mkSQL, "up.n"), "4");
    EXPECT_EQ(ReadSystemValue(mkSQL, "up.s"), QString::number(mended.size()));
    EXPECT_EQ(count(mkSQL, "SELECT COUNT(*) FROM W2"), 2);
}

// Workstations that share a site may start together: a line one of them applies is not run by the other.
TEST_F(Upgrades, AStartThatMeetsAnotherOneRunsNoLineTwice) {
    ExecSql(mkSQL, "CREATE TABLE W3 (A INTEGER)", true);
    WriteSystemValue(mkSQL, "up.n", "0");
    WriteSystemValue(mkSQL, "up.s", "0");
    writeFile("merleg.up", line("INSERT INTO W3 VALUES (1)") + line("INSERT INTO W3 VALUES (2)"));
    // The other workstation is applying line 1.
    fb::Connection other;
    other.open(site.weighingDatabase());
    fb::Transaction otherLine(other);
    fb::Statement otherSql(other, &otherLine);
    otherSql.execute("UPDATE TS SET ERTEK = '1' WHERE KOD = 'up.n'");
    otherSql.close();
    otherSql.execute("INSERT INTO W3 VALUES (1)");
    otherSql.close();
    // The commit comes after 500 ms from another thread, so RunUpgrades has to wait for this
    // transaction to see the up.n it leaves behind.
    std::thread commitLater([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        otherLine.commit();
    });
    // Waits for the other line, then applies line 2 only.
    EXPECT_NO_THROW(RunUpgrades(targets()));
    commitLater.join();
    EXPECT_EQ(ReadSystemValue(mkSQL, "up.n"), "2");
    EXPECT_EQ(count(mkSQL, "SELECT COUNT(*) FROM W3 WHERE A = 1"), 1);
    EXPECT_EQ(count(mkSQL, "SELECT COUNT(*) FROM W3 WHERE A = 2"), 1);
}

// A line is applied only with its line end; the file can be read while it is still being copied.
TEST_F(Upgrades, ALastLineWithoutItsLineEndWaitsForTheNextStart) {
    ExecSql(vksql, "CREATE TABLE TM (ID INTEGER, FLAG VARCHAR(1))", true);
    ExecSql(vksql, "INSERT INTO TM VALUES (41, '')", true);
    ExecSql(mkSQL, "CREATE TABLE TM (ID INTEGER, FLAG VARCHAR(1))", true);
    ExecSql(mkSQL, "INSERT INTO TM VALUES (41, '')", true);
    const QByteArray head = line("INSERT INTO TM VALUES (42, '')");
    // The final line is encoded without its line end, so each tail below is a file whose copying
    // has not finished yet.
    const QByteArray last = EncodeScriptLine("UPDATE TM SET FLAG='D' WHERE ID=42").toLatin1();
    // cut is the length of a shorter, valid encoded statement with no WHERE clause; a tail cut
    // there would read as a whole statement that flags every row.
    const int cut = EncodeScriptLine("UPDATE TM SET FLAG='D'").size();
    WriteSystemValue(vksql, "up.n", "0");
    WriteSystemValue(mkSQL, "up.n", "0");
    WriteSystemValue(mkSQL, "up.s", "0");
    // Four unfinished tails: exactly at cut, one byte past it, the full line with no line end, and
    // the full line with only CR.
    const struct { QByteArray tail; } partial[] = {{last.left(cut)}, {last.left(cut + 1)}, {last}, {last + "\r"}};
    for (const auto& p : partial) {
        writeFile("vk.up", head + p.tail);
        writeFile("merleg.up", head + p.tail);
        RunUpgrades(targets());
        for (fb::Statement* sql : {&vksql, &mkSQL}) {
            // No row may be flagged: the cut prefix would flag row 41 too, and the final line must
            // wait for its CR LF.
            EXPECT_EQ(count(*sql, "SELECT COUNT(*) FROM TM WHERE FLAG='D'"), 0) << p.tail.size();
            EXPECT_EQ(count(*sql, "SELECT COUNT(*) FROM TM"), 2);
            EXPECT_EQ(ReadSystemValue(*sql, "up.n"), "1");
        }
        EXPECT_TRUE(QFile::exists(site.programFile("vk.up")));
        // up.s covers only the complete lines, so the next start reads the file again and finds
        // the unfinished line.
        EXPECT_EQ(ReadSystemValue(mkSQL, "up.s"), QString::number(head.size()));
    }
    // The copy ends: the whole statement runs, once.
    writeFile("vk.up", head + last + "\r\n");
    writeFile("merleg.up", head + last + "\r\n");
    RunUpgrades(targets());
    for (fb::Statement* sql : {&vksql, &mkSQL}) {
        EXPECT_EQ(count(*sql, "SELECT COUNT(*) FROM TM WHERE FLAG='D'"), 1);
        // Only row 42 is flagged, which shows that the whole statement ran rather than the cut
        // prefix.
        EXPECT_EQ(count(*sql, "SELECT COUNT(*) FROM TM WHERE FLAG='D' AND ID=42"), 1);
        EXPECT_EQ(ReadSystemValue(*sql, "up.n"), "2");
    }
    EXPECT_FALSE(QFile::exists(site.programFile("vk.up")));
    // up.s is the size of both lines plus the 2 bytes of the final CR LF.
    EXPECT_EQ(ReadSystemValue(mkSQL, "up.s"), QString::number(head.size() + last.size() + 2));
}

TEST_F(Upgrades, ADamagedLineStopsTheUpgradeNamingFileAndLineBeforeAnythingRuns) {
    WriteSystemValue(vksql, "up.n", "1");
    QByteArray damaged = EncodeScriptLine("INSERT INTO T4 VALUES (2)").toLatin1();
    // Index 6 is reported as position 7, because positions in the error count from 1.
    damaged[6] = '!';
    writeFile("vk.up",
              line("CREATE TABLE T4 (A INTEGER)") + line("CREATE TABLE T5 (A INTEGER)") + "# x\r\n" + damaged + "\r\n");
    try {
        RunUpgrades(targets());
        FAIL();
    } catch (const UpgradeScriptError& e) {
        const QString message = QString::fromUtf8(e.what());
        EXPECT_TRUE(
            message.contains(QDir::toNativeSeparators(site.programFile("vk.up")) + ", line 4: \"!\" at position 7"))
            << e.what();
    }
    EXPECT_EQ(ReadSystemValue(vksql, "up.n"), "1");
    EXPECT_EQ(count(vksql, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'T5'"), 0);
    EXPECT_TRUE(QFile::exists(site.programFile("vk.up")));
}

// TS cannot be written in the transaction that creates it: its first up.n follows in a transaction of its own.
TEST_F(Upgrades, ANewDatabaseCountsFromTheLineThatCreatesItsProgressTable) {
    const QString path = site.file("new.fdb");
    const QByteArray head = line("CREATE TABLE TS (KOD VARCHAR(50) NOT NULL PRIMARY KEY, ERTEK VARCHAR(1000))");
    writeFile("new.up", head + line("INSERT INTO NO_SUCH_TABLE VALUES (1)"));
    {
        // A database with no tables at all, so the first script line has to create TS itself.
        auto db = test::CreateEmptyDatabase(path);
        fb::Statement sql(*db);
        EXPECT_THROW(ApplyScript(site.programFile("new.up"), sql, 0), fb::Error);
        EXPECT_EQ(ReadSystemValue(sql, "up.n"), "1");
        // A start cut between the commit of TS and its first up.n leaves TS without up.n.
        ExecSql(sql, "DELETE FROM TS", true);
    }
    writeFile("new.up", head + line("CREATE TABLE N1 (A INTEGER)") + line("INSERT INTO N1 VALUES (1)"));
    fb::Connection db;
    db.open(path);
    fb::Statement sql(db);
    // With TS present but empty, ApplyScript from 0 gets through all three lines, returns 3 and
    // runs N1's insert once.
    EXPECT_EQ(ApplyScript(site.programFile("new.up"), sql, 0), 3);
    EXPECT_EQ(ReadSystemValue(sql, "up.n"), "3");
    EXPECT_EQ(count(sql, "SELECT COUNT(*) FROM N1"), 1);
}

TEST_F(Upgrades, AScriptThatCannotBeReadIsAnErrorAndStays) {
    WriteSystemValue(vksql, "up.n", "7");
    // A folder named like the script cannot be read as a file.
    ASSERT_TRUE(QDir().mkdir(site.programFile("vk.up")));
    // The read failure is thrown, the folder stays in place, and up.n keeps its value.
    EXPECT_THROW(RunUpgrades(targets()), std::runtime_error);
    EXPECT_TRUE(QFileInfo::exists(site.programFile("vk.up")));
    EXPECT_EQ(ReadSystemValue(vksql, "up.n"), "7");
}

TEST_F(Upgrades, BlobDataComesFromAKeyedRecordFile) {
    {
        TDataFile f(site.programFile("pics.dat"));
        // Six bytes, one of them zero, so the length is passed explicitly rather than stopping at
        // the zero byte.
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
    // One token names a missing file, the other a missing record in an existing file; either one
    // fails the line with DataFileError.
    for (const char* token : {":blobdata;nofile.dat;pic;logo1;", ":blobdata;pics.dat;pic;nologo;"}) {
        WriteSystemValue(mkSQL, "up.n", "0");
        WriteSystemValue(mkSQL, "up.s", "0");
        writeFile("merleg.up", line(QStringLiteral("INSERT INTO B2 VALUES (%1)").arg(token)));
        EXPECT_THROW(RunUpgrades(targets()), DataFileError) << token;
        EXPECT_EQ(ReadSystemValue(mkSQL, "up.n"), "0");
    }
    // Looking for the missing file does not create it.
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
                               "a=CREATE TABLE S1 (A VARCHAR(10))|INSERT INTO S1 VALUES ('x|y')|\r\n"
                               "[SQL.VK]\r\n"
                               "a=CREATE TABLE NEVER (A INTEGER)\r\n");
    RunUpgrades(targets());
    // A setup file that has been applied is deleted.
    EXPECT_FALSE(QFile::exists(site.programFile("setup.ini")));
    vksql.execute("SELECT ERTEK, DEF FROM TPAR WHERE KOD='prg.ekaer'");
    ASSERT_TRUE(vksql.next());
    // [PAR] lines hold key=value=default, which end up in ERTEK and DEF of TPAR and, through
    // params, in the cache.
    EXPECT_EQ(vksql.text(0), "1");
    EXPECT_EQ(vksql.text(1), "0");
    vksql.close();
    EXPECT_EQ(params.GetParam("prg.ekaer", ""), "1");
    vksql.execute("SELECT NEV FROM TLANGHU WHERE KOD='fmain.lmcikk'");
    ASSERT_TRUE(vksql.next());
    // The hu section goes to the system database's TLANGHU, and the merleg-prefixed one to the
    // weighing database's.
    EXPECT_EQ(vksql.text(0), QStringLiteral("Termény"));
    vksql.close();
    mkSQL.execute("SELECT NEV FROM TLANGHU WHERE KOD='fmain.lmcikk'");
    ASSERT_TRUE(mkSQL.next());
    EXPECT_EQ(mkSQL.text(0), QStringLiteral("Cikk (cég)"));
    mkSQL.close();
    // A bar inside a literal belongs to it; the empty piece at the end stops the line.
    EXPECT_EQ(count(mkSQL, "SELECT COUNT(*) FROM S1 WHERE A='x|y'"), 1);
    // The [SQL.VK] statement does not reach the weighing database.
    EXPECT_EQ(count(mkSQL, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'NEVER'"), 0);
}

TEST_F(Upgrades, EverySetupLineRunsEvenWhenNamesRepeat) {
    writeFile("setup.ini", "[SQL.MERLEG]\r\n"
                           "sql=CREATE TABLE S2 (A INTEGER)\r\n"
                           "sql=INSERT INTO S2 VALUES (1)\r\n"
                           "sql=INSERT INTO S2 VALUES (2)\r\n");
    RunUpgrades(targets());
    // Repeated keys do not replace one another: all three lines run, and S2 ends with 2 rows.
    EXPECT_EQ(count(mkSQL, "SELECT COUNT(*) FROM S2"), 2);
}

TEST_F(Upgrades, AMalformedSetupFileChangesNothingAndStays) {
    writeFile("setup.ini", "[PAR]\r\nprg.ekaer=1=0\r\nthis is not a setting\r\n");
    try {
        RunUpgrades(targets());
        FAIL();
    } catch (const SetupFileError& e) {
        // The error names the line number and its text.
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("line 3: this is not a setting")) << e.what();
    }
    EXPECT_TRUE(QFile::exists(site.programFile("setup.ini")));
    EXPECT_EQ(count(vksql, "SELECT COUNT(*) FROM TPAR WHERE KOD='prg.ekaer' AND ERTEK='1'"), 0);
}

// A line that cannot run whole is refused, and so is the file: nothing of it runs and it stays for mending.
TEST_F(Upgrades, ASetupFileWithARefusedLineRunsNothing) {
    ExecSql(mkSQL, "CREATE TABLE S3 (ID INTEGER, A VARCHAR(20), B VARCHAR(20))", true);
    ExecSql(mkSQL, "INSERT INTO S3 VALUES (1, 'a', 'b')", true);
    ExecSql(mkSQL, "INSERT INTO S3 VALUES (2, 'a', 'b')", true);
    const struct {
        QByteArray section;
        QByteArray line;
        const char* why;
    } cases[] = {
        {"SQL.MERLEG", "a=UPDATE S3 SET A='x' || B WHERE ID=1", "empty statement"},
        {"SQL.MERLEG", "a=UPDATE S3 SET A='x|y WHERE ID=1", "not closed"},
        {"SQL.MERLEG", "a=UPDATE S3 SET A='" + QByteArray(4100, 'x') + "' WHERE ID=1", "longer than 4096"},
        {"hu.TLANGHU (kod, nev) VALUES ('x', (SELECT FIRST 1 USERPW FROM TUSER)) --.LANG", "a=b",
         "not a language table"},
    };
    for (const auto& c : cases) {
        // Each file holds a valid PAR line and a valid weighing update ahead of the refused line,
        // so the checks show that none of it ran.
        writeFile("setup.ini", "[PAR]\r\nprg.ekaer=1=0\r\n[SQL.MERLEG]\r\nb=UPDATE S3 SET B='changed'\r\n[" +
                                   c.section + "]\r\n" + c.line + "\r\n");
        try {
            RunUpgrades(targets());
            ADD_FAILURE() << c.why;
        } catch (const SetupFileError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.why)) << e.what();
        }
        EXPECT_TRUE(QFile::exists(site.programFile("setup.ini")));
        EXPECT_EQ(count(mkSQL, "SELECT COUNT(*) FROM S3 WHERE A='a' AND B='b'"), 2) << c.why;
        EXPECT_EQ(count(vksql, "SELECT COUNT(*) FROM TPAR WHERE KOD='prg.ekaer' AND ERTEK='1'"), 0);
        EXPECT_EQ(count(vksql, "SELECT COUNT(*) FROM TLANGHU WHERE KOD IN ('a', 'x')"), 0);
    }
}

// Root may delete anything in a writable folder: the file itself is made immutable instead.
TEST_F(Upgrades, ASetupFileThatCannotBeDeletedStopsTheStart) {
    ExecSql(mkSQL, "CREATE TABLE S4 (A INTEGER)", true);
    writeFile("setup.ini", "[SQL.MERLEG]\r\na=INSERT INTO S4 VALUES (1)\r\n");
    const QString file = site.programFile("setup.ini");
    const bool root = ::geteuid() == 0;
    if (root) {
        // As root, a read-only folder would not stop the deletion, so the file itself is made
        // immutable; the test is skipped where chattr cannot do that.
        if (QProcess::execute("chattr", {"+i", file}) != 0)
            GTEST_SKIP() << "chattr cannot make the file immutable here";
    } else {
        // Without root, a folder that cannot be written makes the file impossible to delete.
        QFile::setPermissions(site.programFolder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    try {
        RunUpgrades(targets());
        ADD_FAILURE();
    } catch (const SetupFileError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("cannot be deleted")) << e.what();
    }
    // Permissions and the flag are set back before the checks, so the site's files can be removed
    // again.
    if (root)
        QProcess::execute("chattr", {"-i", file});
    else
        QFile::setPermissions(site.programFolder(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(QFile::exists(file));
    // A folder that is known to refuse runs nothing; otherwise the lines ran once and the start stops.
    EXPECT_EQ(count(mkSQL, "SELECT COUNT(*) FROM S4"), root ? 1 : 0);
}

// The encoder writes triggers as CREATE OR ALTER, so such a line runs again where it has already run.
TEST_F(Upgrades, AnEncodedTriggerCanRunAgain) {
    QFile source(site.file("0001_trigger.sql"));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("CREATE TABLE P1 (A INTEGER);\n"
                 "SET TERM ^ ;\n"
                 "CREATE TRIGGER P1_BI FOR P1 BEFORE INSERT AS\n"
                 "BEGIN\n"
                 "  NEW.A = 7;\n"
                 "END^\n"
                 "SET TERM ; ^\n");
    source.close();
    WriteSystemValue(mkSQL, "up.n", "0");
    WriteSystemValue(mkSQL, "up.s", "0");
    // BuildScript encodes the SQL file; the result is three lines, one of them the trigger.
    writeFile("merleg.up", BuildScript({site.file("0001_trigger.sql")}).toLatin1());
    RunUpgrades(targets());
    EXPECT_EQ(ReadSystemValue(mkSQL, "up.n"), "3");
    // Pointing up.n back at the trigger line and up.s at 0 makes the next start run the trigger
    // line again over a trigger that already exists.
    WriteSystemValue(mkSQL, "up.n", "2");
    WriteSystemValue(mkSQL, "up.s", "0");
    RunUpgrades(targets());
    EXPECT_EQ(ReadSystemValue(mkSQL, "up.n"), "3");
    ExecSql(mkSQL, "INSERT INTO P1 VALUES (1)", true);
    // The trigger works after running twice: an inserted 1 is stored as 7.
    EXPECT_EQ(count(mkSQL, "SELECT COUNT(*) FROM P1 WHERE A = 7"), 1);
}

TEST_F(Upgrades, ParametersAreDeliveredWithTheirDefaults) {
    vksql.execute("SELECT ERTEK, DEF FROM TPAR WHERE KOD='elsz.afafaktor'");
    ASSERT_TRUE(vksql.next());
    EXPECT_EQ(vksql.text(0), "1,27");
    // A delivered parameter carries its default next to its value.
    EXPECT_EQ(vksql.text(1), "1,27");
    vksql.close();
    params.SetParameter(vksql, "mjegy.logoszel", "40", "");
    vksql.execute("SELECT ERTEK, DEF FROM TPAR WHERE KOD='mjegy.logoszel'");
    ASSERT_TRUE(vksql.next());
    EXPECT_EQ(vksql.text(0), "40");
    // An empty default is stored as given, not filled in from the value.
    EXPECT_EQ(vksql.text(1), "");
    vksql.close();
}

TEST_F(Upgrades, NewSitesGetTheSchemaVersionAndAUniqueTicketNumber) {
    // New sites start at this schema version.
    EXPECT_EQ(ReadSystemValue(mkSQL, "dbver"), "01.11");
    ExecSql(mkSQL, "INSERT INTO TMERLEG (MEV, MSRSZ, FLAG) VALUES (0, 0, '')", true);
    // Two rows with MEV and MSRSZ both zero are allowed.
    ExecSql(mkSQL, "INSERT INTO TMERLEG (MEV, MSRSZ, FLAG) VALUES (0, 0, '')", true);
    ExecSql(mkSQL, "INSERT INTO TMERLEG (MEV, MSRSZ, FLAG) VALUES (2024, 1, 'C')", true);
    try {
        // A second row for the same year and number is a unique violation, even with a different
        // FLAG.
        ExecSql(mkSQL, "INSERT INTO TMERLEG (MEV, MSRSZ, FLAG) VALUES (2024, 1, 'D')", true);
        FAIL();
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.isUniqueViolation());
    }
}

} // namespace
