// The data module's start-up, version checks, database switch and shutdown on real databases.
#include "app/data_module.h"
#include "base/clock.h"
#include "base/ini_file.h"
#include "base/keyed_record_file.h"
#include "base/version.h"
#include "data/sql_helpers.h"
#include "support/site_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

using namespace merleg;

namespace {

// Waits (keeping events running) until a started program has done its work.
#define QTRY_EQUAL_WITHIN(expr, expected)                                                                              \
    do {                                                                                                               \
        QElapsedTimer waited;                                                                                          \
        waited.start();                                                                                                \
        while ((expr) != (expected) && waited.elapsed() < 10000)                                                       \
            QThread::msleep(20);                                                                                       \
        EXPECT_EQ((expr), (expected));                                                                                 \
    } while (0)

class StartUp : public ::testing::Test {
protected:
    // Passes /P: and /TMP: pointing at the site folder, so the program's own paths and temporary
    // files stay inside the test site, then appends the test's switches. The settings file is
    // loaded again on every call, so a setSetting made before open takes effect. The TData is
    // returned even when Open fails, so a test can still look at OpenFailed, setupEnded or the
    // connections.
    std::unique_ptr<TData> open(const QStringList& switches = {}) {
        QStringList args{"/P:" + site.folder(), "/TMP:" + site.folder()};
        args << switches;
        auto data = std::make_unique<TData>(site.programFolder(), CommandLine(args), reporter, clock);
        // Each call overwrites opened, so a test that opens twice sees only the result of the
        // latest Open.
        opened = data->Open(IniFile::load(site.settingsPath()), site.settingsPath());
        return data;
    }
    // Reads vk.log from the site folder as Latin-1. If the file cannot be opened, readAll returns
    // nothing and the result is an empty string, so the checks on it fail instead of crashing.
    QString vkLog() const {
        QFile f(site.file("vk.log"));
        f.open(QIODevice::ReadOnly);
        return QString::fromLatin1(f.readAll());
    }
    test::TestSite site;
    test::RecordingReporter reporter;
    // The clock moves only when advance is called. That makes the times the code under test writes
    // predictable: lastrunstart reads 07:30:00 and lastrunstop reads 07:31:00 after one minute.
    ManualClock clock{QDateTime(QDate(2024, 5, 6), QTime(7, 30, 0))};
    bool opened = false;
};

// With /LOG the start-up writes each of its steps to vk.log after the START marker. The "SELECT
// ERTEK FROM TS" entry shows that the SQL text of the parameter reads is logged too.
TEST_F(StartUp, OpensBothDatabasesLoadsParametersAndLogsWithTheLogSwitch) {
    auto data = open({"/LOG"});
    // Putting the reporter's errors into the assertion message shows why the start-up failed.
    ASSERT_TRUE(opened) << reporter.errors.join("\n").toStdString();
    EXPECT_TRUE(reporter.errors.isEmpty());
    EXPECT_EQ(data->params().GetParam("sys.ravepreview", ""), "780|560|94");
    EXPECT_EQ(data->params().GetParamInt("meres.atlagvar", 0), 1000);
    EXPECT_EQ(data->termenyszaritas, "1");
    const QString log = vkLog();
    EXPECT_TRUE(log.startsWith("START"));
    for (const char* line : {"try:", " ok.", "setup ok", "pcreate ok", "datamodule ok.", "SELECT ERTEK FROM TS"})
        EXPECT_TRUE(log.contains(line)) << line;
}

// Without /LOG the log holds the START marker alone; trimmed drops its line ending.
TEST_F(StartUp, WithoutTheLogSwitchOnlyStartIsWritten) {
    auto data = open();
    ASSERT_TRUE(opened);
    EXPECT_EQ(vkLog().trimmed(), "START");
}

// /SETUP makes Open return false even though nothing failed. setupEnded is what tells this apart
// from a failure, and no error is reported.
TEST_F(StartUp, SetupEndsAfterLoadingWithoutFailure) {
    auto data = open({"/SETUP"});
    EXPECT_FALSE(opened);
    EXPECT_TRUE(data->setupEnded());
    EXPECT_TRUE(reporter.errors.isEmpty());
}

// Exactly one error is reported and OpenFailed is set. The weighing connection stays closed, so
// nothing that follows can use a half-opened module.
TEST_F(StartUp, MissingSystemDatabaseShowsOneErrorAndStops) {
    QFile::remove(site.systemDatabase());
    auto data = open();
    EXPECT_FALSE(opened);
    EXPECT_TRUE(data->OpenFailed);
    ASSERT_EQ(reporter.errors.size(), 1);
    // Caption and text come from vk.dat in the site's language.
    EXPECT_TRUE(reporter.errors.at(0).startsWith("Hiba: Az adatbázis nem nyitható meg!\n"));
    EXPECT_TRUE(reporter.errors.at(0).contains("vk.fdb"));
    EXPECT_FALSE(data->dbmerleg().isOpen());
}

// The ticket number prefix goes into a column of three characters; a longer one is refused at start-up
// rather than failing every new ticket later.
struct PrefixCase {
    const char* value;
    // Whether open must succeed with this prefix.
    bool accepted;
};
// Lets gtest print the case as its quoted prefix instead of the raw bytes of the struct.
void PrintTo(const PrefixCase& c, std::ostream* os) {
    *os << '"' << c.value << '"';
}

class TicketPrefix : public StartUp, public ::testing::WithParamInterface<PrefixCase> {};

// The limit is counted in characters, not bytes: "ŐÜÁ" is three characters but six UTF-8 bytes and
// is accepted, while "ŐÜÁŰ" is refused. A refusal must name the section, the key, the quoted
// value, the settings path and the limit.
TEST_P(TicketPrefix, LongerThanTheColumnIsRefusedNamingTheKey) {
    const QString prefix = QString::fromUtf8(GetParam().value);
    site.setSetting("prg", "pre", prefix);
    auto data = open();
    if (GetParam().accepted) {
        ASSERT_TRUE(opened) << reporter.errors.join("\n").toStdString();
        // The prefix is kept exactly as written, including the empty one.
        EXPECT_EQ(data->ticketPrefix, prefix);
        return;
    }
    EXPECT_FALSE(opened);
    ASSERT_EQ(reporter.errors.size(), 1);
    EXPECT_TRUE(reporter.errors.at(0).contains("[prg] pre = \"" + prefix + "\""))
        << reporter.errors.at(0).toStdString();
    // The message uses the platform's path separators, so the expected path is converted the same
    // way.
    EXPECT_TRUE(reporter.errors.at(0).contains(QDir::toNativeSeparators(site.settingsPath())));
    EXPECT_TRUE(reporter.errors.at(0).contains("at most 3 characters"));
}

// Lengths 0, 1 and 3 are accepted and 4 and 10 are refused. The accented pair checks the same
// boundary for characters that take more than one byte.
INSTANTIATE_TEST_SUITE_P(Values, TicketPrefix,
                         ::testing::Values(PrefixCase{"", true}, PrefixCase{"K", true}, PrefixCase{"ABC", true},
                                           PrefixCase{"ŐÜÁ", true}, PrefixCase{"ABCD", false},
                                           PrefixCase{"ABCDEFGHIJ", false}, PrefixCase{"ŐÜÁŰ", false}));

// Without vk.dat no text can be looked up, so the fallback text and the vk.dat path on the second
// line are compared exactly, under the english language setting.
TEST_F(StartUp, MissingVkDatShowsTheFallbackErrorWithItsPath) {
    QFile::remove(site.programFile("vk.dat"));
    site.setSetting("prg", "lang", "english");
    auto data = open();
    EXPECT_FALSE(opened);
    ASSERT_EQ(reporter.errors.size(), 1);
    EXPECT_EQ(reporter.errors.at(0), "Error: I could not open the database!\n" + site.programFile("vk.dat"));
}

// vk.dat is overwritten with 120 bytes of one repeated value. The final size check shows that the
// refusal neither rewrites nor truncates the file.
TEST_F(StartUp, CorruptVkDatIsRefusedAndLeftAsItWas) {
    {
        QFile f(site.programFile("vk.dat"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(QByteArray(120, '\x7f'));
    }
    auto data = open();
    EXPECT_FALSE(opened);
    ASSERT_EQ(reporter.errors.size(), 1);
    EXPECT_TRUE(reporter.errors.at(0).contains("Invalid file format."));
    EXPECT_EQ(QFile(site.programFile("vk.dat")).size(), 120);
}

// Rows: what an interrupted in-place rewrite of vk.dat left behind the records the start-up reads first,
// and whether the start-up must refuse it. A damage that would only show when the login switch is read
// must stop the start-up here, with a message, instead of escaping from the main window.
struct DamagedTail {
    // Also used as the instance's test name, through the lambda at the end of the instantiation.
    const char* name;
    int appendedRecordBytes; // of a complete "dev"/"li" record; -1: the file's own last 100 bytes
    // Whether open must fail with the invalid-format message, or succeed with the login switch
    // off.
    bool refused;
};

// Prints only the case name in gtest's failure output.
void PrintTo(const DamagedTail& c, std::ostream* os) {
    *os << c.name;
}

class DamagedVkDat : public StartUp, public ::testing::WithParamInterface<DamagedTail> {};

// Builds a vk.dat whose intact contents are followed by a damaged tail. In both outcomes the file
// on disk must still hold exactly the bytes written here, so the start-up never repairs or
// shortens the file.
TEST_P(DamagedVkDat, IsRefusedWithAMessageOrReadToItsEnd) {
    const QString path = site.programFile("vk.dat");
    QByteArray bytes;
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        bytes = f.readAll();
    }
    // -1 repeats the file's own last 100 bytes after its end.
    if (GetParam().appendedRecordBytes < 0) {
        bytes += bytes.right(100);
    } else {
        test::TempDir scratch;
        // Writing dev/li = 1 into an empty scratch file yields the bytes of one complete record,
        // and left keeps only its first appendedRecordBytes bytes.
        TDataFile li(scratch.file("li.dat"));
        li.writeInt("dev", "li", 1);
        QFile f(scratch.file("li.dat"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        bytes += f.readAll().left(GetParam().appendedRecordBytes);
    }
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    auto data = open();
    if (GetParam().refused) {
        EXPECT_FALSE(opened);
        ASSERT_EQ(reporter.errors.size(), 1);
        EXPECT_TRUE(reporter.errors.at(0).contains(path + ": Invalid file format."))
            << reporter.errors.at(0).toStdString();
    } else {
        // The 50-byte cut is read to its end without a refusal, and the unfinished dev/li record,
        // whose complete form holds 1, does not turn the login switch on.
        EXPECT_TRUE(opened) << reporter.errors.join("\n").toStdString();
        EXPECT_FALSE(data->LoginSwitch());
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
}

// The name generator gives each instance a readable suffix, such as TailLeftBehindByAMove, instead
// of an index.
INSTANTIATE_TEST_SUITE_P(StartUp, DamagedVkDat,
                         ::testing::Values(DamagedTail{"LoginSwitchDataCutOff", 82, true},
                                           DamagedTail{"TailLeftBehindByAMove", -1, true},
                                           DamagedTail{"LoginSwitchHeaderCutOff", 50, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartUp, ADamagedVkDatIsToldWithTheBuiltInTexts) {
    // The language's error text is found, the open error's text is missing and its search runs into a
    // damaged tail: the refusal still reaches the operator, under the texts every site has.
    {
        // The scope ends TDataFile's use of vk.dat before QFile appends the damaged tail after the
        // removal.
        TDataFile vkdat(site.programFile("vk.dat"));
        vkdat.remove("en", "erropendbs");
    }
    {
        QFile f(site.programFile("vk.dat"));
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(QByteArray(120, '\x7f'));
    }
    site.setSetting("prg", "lang", "en");
    // Removing the system database forces the open error, whose text is now missing from vk.dat
    // and whose lookup reaches the damaged tail.
    QFile::remove(site.systemDatabase());
    std::unique_ptr<TData> data;
    // data is declared outside the macro so it can be assigned inside it. A throw from the damaged
    // lookup then fails only this expectation instead of ending the test.
    EXPECT_NO_THROW(data = open());
    EXPECT_FALSE(opened);
    ASSERT_EQ(reporter.errors.size(), 1);
    EXPECT_TRUE(reporter.errors.at(0).startsWith("Error: I could not open the database!\n"))
        << reporter.errors.at(0).toStdString();
    EXPECT_TRUE(reporter.errors.at(0).contains(site.programFile("vk.dat") + ": Invalid file format."))
        << reporter.errors.at(0).toStdString();
}

// An upgrade input that cannot be applied as written stops the start with a message that names it.
TEST_F(StartUp, AnUpgradeInputThatIsRefusedStopsTheStartWithItsName) {
    // The site has applied the delivered vk.up: a damaged line comes after its last line.
    QFile delivered(QDir(MERLEG_PROGRAM_DIR).filePath("setup/vk.up"));
    ASSERT_TRUE(delivered.open(QIODevice::ReadOnly));
    const QByteArray script = delivered.readAll();
    // The appended line's number is the count of newlines plus one. A script of 40
    // newline-terminated lines puts the damaged line at 41.
    const QString damagedLine = QString::number(script.count('\n') + 1);
    // Each row gives the file written into the program folder, its content and the text the single
    // error must contain.
    const struct {
        const char* file;
        QByteArray content;
        QString says;
    } cases[] = {
        {"vk.up", script + "3D?3D\r\n", "vk.up, line " + damagedLine + ": \"?\" at position 3 is not a base-35 digit"},
        {"setup.ini", "[SQL.MERLEG]\r\na=UPDATE TMERLEG SET MEGJ='x' || FRSZ WHERE MERLEGID=1\r\n",
         "setup.ini, [SQL.MERLEG] a=UPDATE TMERLEG"},
    };
    // Each case writes its file, expects one refusal naming the file and the place in it, checks
    // that the file was not deleted, and then removes it so the next case starts without it.
    for (const auto& c : cases) {
        {
            QFile f(site.programFile(c.file));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        // The reporter keeps errors across opens within one test, so the count would otherwise
        // include the previous case.
        reporter.errors.clear();
        auto data = open();
        EXPECT_FALSE(opened) << c.file;
        ASSERT_EQ(reporter.errors.size(), 1) << c.file;
        EXPECT_TRUE(reporter.errors.at(0).contains(c.says)) << reporter.errors.at(0).toStdString();
        EXPECT_TRUE(QFile::exists(site.programFile(c.file)));
        QFile::remove(site.programFile(c.file));
    }
}

TEST_F(StartUp, AServerThatDoesNotAnswerFailsWithinSeconds) {
    // 10.255.255.1 is not routed here: the connection attempt runs into the client's time-out.
    site.setSetting("prg", "vkalias", "10.255.255.1:/srv/vk.fdb");
    // The limit of 15 seconds allows for the client's connection time-out while still catching a
    // start-up that waits without end.
    QElapsedTimer t;
    t.start();
    auto data = open();
    EXPECT_FALSE(opened);
    EXPECT_LT(t.elapsed(), 15000);
    EXPECT_EQ(reporter.errors.size(), 1);
}

// An older lastver in the system database is accepted: the check then stores the program's full
// version in both databases and lastrunstart from the clock. A newer lastver in the weighing
// database gives ProgramTooOld and is not overwritten. With that newer lastver still in place, a
// wrong dbver gives DatabaseVersionMismatch, so the database version check takes precedence.
TEST_F(StartUp, VersionChecksStoreAndRefuse) {
    auto data = open();
    ASSERT_TRUE(opened);
    WriteSystemValue(data->vksql(), "lastver", "01.10.05");
    EXPECT_EQ(data->CheckVersions(), TData::VersionCheck::Ok);
    EXPECT_EQ(ReadSystemValue(data->vksql(), "lastver"), FullVersion());
    EXPECT_EQ(ReadSystemValue(data->mkSQL(), "lastver"), FullVersion());
    EXPECT_EQ(ReadSystemValue(data->mkSQL(), "lastrunstart"), "2024-05-06 07:30:00");

    WriteSystemValue(data->mkSQL(), "lastver", "01.12.00");
    EXPECT_EQ(data->CheckVersions(), TData::VersionCheck::ProgramTooOld);
    EXPECT_EQ(ReadSystemValue(data->mkSQL(), "lastver"), "01.12.00");

    WriteSystemValue(data->mkSQL(), "dbver", "01.10");
    EXPECT_EQ(data->CheckVersions(), TData::VersionCheck::DatabaseVersionMismatch);
}

TEST_F(StartUp, RunStopIsRecordedWhileConnected) {
    auto data = open();
    ASSERT_TRUE(opened);
    // 60000 ms after 07:30:00 is 07:31:00, the value expected for lastrunstop.
    clock.advance(60000);
    data->RecordRunStop();
    EXPECT_EQ(ReadSystemValue(data->mkSQL(), "lastrunstop"), "2024-05-06 07:31:00");
}

// The trigger makes every insert or update on TS raise E_STOP, so writing the stop time fails.
// RecordRunStop must not throw; it writes the exception's text, its class and the sender TData to
// !vkerr.<full version>.log in the program folder.
TEST_F(StartUp, AFailingRunStopGoesToTheErrorLogInsteadOfThrowing) {
    auto data = open();
    ASSERT_TRUE(opened);
    ExecSql(data->mkSQL(), "CREATE EXCEPTION E_STOP 'no stop time here'", true);
    ExecSql(data->mkSQL(), "CREATE TRIGGER TS_STOP FOR TS BEFORE INSERT OR UPDATE AS BEGIN EXCEPTION E_STOP; END",
            true);
    EXPECT_NO_THROW(data->RecordRunStop());
    QFile log(QDir(site.programFolder()).filePath("!vkerr." + FullVersion() + ".log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(log.readAll());
    EXPECT_TRUE(text.contains("no stop time here")) << text.toStdString();
    EXPECT_TRUE(text.contains("[fb::Error], Sender:TData")) << text.toStdString();
}

// The db section lists Other, a copy of the weighing database, and Empty, which has no path.
// DatabaseNames returns them in the order written. The three status templates get a %s for the
// name: a success reports "opening" and then "open", and a failure reports "opening" and then
// "failed", together with one error.
TEST_F(StartUp, SwitchingDatabasesReportsProgressAndFailure) {
    QFile::copy(site.weighingDatabase(), site.file("other.fdb"));
    site.setSetting("db", "Other", site.file("other.fdb"));
    site.setSetting("db", "Empty", "");
    auto data = open();
    ASSERT_TRUE(opened);
    data->messages().set("status.cegopen.foly", "opening %s");
    data->messages().set("status.cegopen.siker", "%s open");
    data->messages().set("status.cegopen.hiba", "%s failed");
    EXPECT_EQ(data->DatabaseNames(), QStringList({"Other", "Empty"}));
    QStringList status;
    EXPECT_TRUE(data->SwitchDatabase("Other", [&](const QString& s) { status << s; }));
    EXPECT_EQ(status, QStringList({"opening Other", "Other open"}));
    // After the successful switch the weighing connection points at the copy.
    EXPECT_EQ(data->dbmerleg().databaseName(), site.file("other.fdb"));
    status.clear();
    EXPECT_FALSE(data->SwitchDatabase("Empty", [&](const QString& s) { status << s; }));
    EXPECT_EQ(status, QStringList({"opening Empty", "Empty failed"}));
    EXPECT_EQ(reporter.errors.size(), 1);
}

// The script appends its first argument to the file named by its second, so each run adds one
// line. The parameters are stored in a first run that ends at the closing brace, and they take
// effect at the next open. That open runs the program at once; a clock advance of 120000 ms,
// matching the interval value 2, runs it once more.
TEST_F(StartUp, TheExternalProgramRunsAtOnceAndThenByTheTimer) {
    const QString script = site.file("export.sh");
    {
        QFile f(script);
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\necho \"$1\" >> \"$2\"\n");
    }
    // Without the owner's execute permission the script could not be started.
    QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
    {
        auto data = open();
        ASSERT_TRUE(opened);
        data->params().SetParameter(data->vksql(), "export.kulsoprogram.dir", site.folder(), "");
        data->params().SetParameter(data->vksql(), "export.kulsoprogram.program", "export.sh", "");
        data->params().SetParameter(data->vksql(), "export.kulsoprogram.parameter", "tick " + site.file("out.txt"), "");
        data->params().SetParameter(data->vksql(), "export.kulsoprogram.idozit", "2", "");
    }
    auto data = open();
    ASSERT_TRUE(opened);
    EXPECT_TRUE(data->externalTimerEnabled());
    // Counts the non-empty lines, which is the number of runs so far; a missing file counts as 0.
    auto lines = [&] {
        QFile f(site.file("out.txt"));
        f.open(QIODevice::ReadOnly);
        return QString::fromLatin1(f.readAll()).split('\n', Qt::SkipEmptyParts).size();
    };
    // Polls every 20 ms for up to 10 seconds, because the program runs outside this thread.
    QTRY_EQUAL_WITHIN(lines(), 1);
    clock.advance(2 * 60000);
    QTRY_EQUAL_WITHIN(lines(), 2);
}

// The login switch lives in vk.dat as the dev/li record: after SetLoginSwitch(true) it reads 1,
// and a new run reads it back as on. SupplierText is the text of dev/nev.
TEST_F(StartUp, LoginSwitchIsTheDevLiRecord) {
    auto data = open();
    ASSERT_TRUE(opened);
    EXPECT_FALSE(data->LoginSwitch());
    data->SetLoginSwitch(true);
    EXPECT_TRUE(data->LoginSwitch());
    EXPECT_EQ(data->vkdat().readInt("dev", "li", -1), 1);
    // The next run reads what this one wrote.
    data.reset();
    data = open();
    ASSERT_TRUE(opened);
    EXPECT_TRUE(data->LoginSwitch());
    EXPECT_EQ(data->SupplierText(), data->vkdat().readText("dev", "nev"));
}

} // namespace
