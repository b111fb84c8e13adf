// The merleg program run as a process: INIT, SETUP, a missing settings file, a second copy.
#include "base/single_instance.h"
#include "data/sql_helpers.h"
#include "support/site_fixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

using namespace merleg;

namespace {

struct ProcessResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the merleg binary from MERLEG_PROGRAM_DIR with the given arguments and waits up to 60 s.
// Both output streams are read only after that wait.
ProcessResult runMerleg(const QStringList& args, const QString& tmpDir) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TMPDIR", tmpDir); // own single-copy lock per test
    // The offscreen platform lets the program start its Qt GUI parts on a machine with no display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(QDir(MERLEG_PROGRAM_DIR).filePath("merleg"), args);
    p.waitForFinished(60000);
    return ProcessResult{p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
                         QString::fromLocal8Bit(p.readAllStandardError())};
}

TEST(Program, InitThenSetupBuildsACompleteSite) {
    test::TempDir dir;
    const QString site = dir.file("site");
    // /P: names the site folder. INIT creates vkp.ini and merleg.fdb there and writes a "created
    // <path>" line for each file.
    ProcessResult init = runMerleg({"/P:" + site, "/INIT"}, dir.path());
    ASSERT_EQ(init.exitCode, 0) << init.err.toStdString();
    EXPECT_TRUE(init.out.contains("created " + QDir(site).filePath("vkp.ini")));
    EXPECT_TRUE(init.out.contains("created " + QDir(site).filePath("merleg.fdb")));
    // INIT never overwrites: a second run creates nothing.
    ProcessResult again = runMerleg({"/P:" + site, "/INIT"}, dir.path());
    // The second INIT still exits with 0, so running it on an existing site is not an error.
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_FALSE(again.out.contains("created"));

    // The test expects vk.log in the site folder after a SETUP run with /LOG and with /TMP:
    // pointing at that folder.
    ProcessResult setup = runMerleg({"/P:" + site, "/SETUP", "/LOG", "/TMP:" + site}, dir.path());
    ASSERT_EQ(setup.exitCode, 0) << setup.err.toStdString();
    QFile log(QDir(site).filePath("vk.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The log is read as Latin-1; every text searched for in it is ASCII.
    const QString text = QString::fromLatin1(log.readAll());
    for (const char* line : {"START", "setup ok", "pcreate ok", "datamodule ok.", "SELECT ERTEK FROM TS"})
        EXPECT_TRUE(text.contains(line)) << line;

    // A site's databases write every commit through, so that a power cut cannot corrupt them.
    auto forcedWrites = [](fb::Statement& sql) {
        // MON$DATABASE is the Firebird monitoring table, and MON$FORCED_WRITES is 1 when forced
        // writes are on. The statement is closed so that the next query can reuse it.
        sql.execute("SELECT MON$FORCED_WRITES FROM MON$DATABASE");
        sql.next();
        const qint64 on = sql.integer(0);
        sql.close();
        return on;
    };
    fb::Connection weighing;
    // The databases are opened directly, not through the program, so the checks see exactly what
    // SETUP left on disk.
    weighing.open(QDir(site).filePath("merleg.fdb"));
    fb::Statement sql(weighing);
    // dbver must be exactly "01.11", while up.n is only required to be non-empty.
    EXPECT_EQ(ReadSystemValue(sql, "dbver"), "01.11");
    EXPECT_FALSE(ReadSystemValue(sql, "up.n").isEmpty());
    EXPECT_EQ(forcedWrites(sql), 1);
    // The weighing statement and connection are closed before the system database is opened.
    sql.close();
    weighing.close();
    fb::Connection system;
    // vk.fdb gets the same up.n and forced-writes checks as merleg.fdb; dbver is checked only on
    // merleg.fdb.
    system.open(QDir(site).filePath("vk.fdb"));
    fb::Statement vk(system);
    EXPECT_FALSE(ReadSystemValue(vk, "up.n").isEmpty());
    EXPECT_EQ(forcedWrites(vk), 1);
}

// INIT killed while it builds the system database: the next INIT must not take what it left for a finished
// database, and the site must then start like one whose INIT was never interrupted.
TEST(Program, AKilledInitIsCleanedUpAndRedoneByTheNext) {
    test::TempDir dir;
    const QString site = dir.file("site");
    const QString database = QDir(site).filePath("vk.fdb");
    QProcess first;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TMPDIR", dir.path());
    first.setProcessEnvironment(env);
    // Started directly rather than through runMerleg, so the test keeps hold of the process and
    // can kill it mid-run.
    first.start(QDir(MERLEG_PROGRAM_DIR).filePath("merleg"), {"/P:" + site, "/INIT"});
    ASSERT_TRUE(first.waitForStarted());
    QElapsedTimer waited;
    waited.start();
    // Polls every 100 µs until vk.fdb or vk.fdb.part appears, 60 s pass or the process stops. The
    // kill follows at once.
    while (!QFile::exists(database) && !QFile::exists(database + ".part") && waited.elapsed() < 60000 &&
           first.state() == QProcess::Running)
        QThread::usleep(100);
    // kill ends the process with no cleanup. If the process had already exited normally, its
    // status is NormalExit and the assert below fails.
    first.kill();
    first.waitForFinished();
    ASSERT_EQ(first.exitStatus(), QProcess::CrashExit) << "the INIT ended before it could be killed";

    ProcessResult again = runMerleg({"/P:" + site, "/INIT"}, dir.path());
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    // No .part file may remain once the second INIT has finished.
    EXPECT_TRUE(QDir(site).entryList({"*.part"}, QDir::Files).isEmpty());
    ProcessResult setup = runMerleg({"/P:" + site, "/SETUP"}, dir.path());
    ASSERT_EQ(setup.exitCode, 0) << setup.err.toStdString();
    // A TestSite built the usual way supplies the table count of a complete system database.
    const test::TestSite complete;
    // Equal user table counts show that the database now in the folder is complete, not the
    // fragment the killed run left behind.
    EXPECT_EQ(test::UserTableCount(database), test::UserTableCount(complete.systemDatabase()));
}

TEST(Program, AMissingSettingsFileIsReportedAndTheExitCodeIsNotZero) {
    test::TempDir dir;
    // The folder does not exist, so it has no vkp.ini. The error must name the path where that
    // file was expected.
    ProcessResult r = runMerleg({"/P:" + dir.file("nowhere"), "/SETUP"}, dir.path());
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains("Az adatbázis nem nyitható meg!")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QDir(dir.file("nowhere")).filePath("vkp.ini")));
}

TEST(Program, AMissingDatabaseEndsSetupWithTheServerMessage) {
    test::TempDir dir;
    const QString site = dir.file("site");
    // INIT runs first, so vkp.ini exists and only the weighing database is missing.
    ASSERT_EQ(runMerleg({"/P:" + site, "/INIT"}, dir.path()).exitCode, 0);
    QFile::remove(QDir(site).filePath("merleg.fdb"));
    ProcessResult r = runMerleg({"/P:" + site, "/SETUP"}, dir.path());
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains("merleg.fdb")) << r.err.toStdString();
}

TEST(Program, InitWithoutAFolderIsRefused) {
    test::TempDir dir;
    // No /P: argument is given, and the error text must mention the /P:DIR form.
    ProcessResult r = runMerleg({"/INIT"}, dir.path());
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains("/P:DIR"));
}

TEST(Program, ASecondCopyIsRefused) {
    test::TempDir dir;
    const QString site = dir.file("site");
    ASSERT_EQ(runMerleg({"/P:" + site, "/INIT"}, dir.path()).exitCode, 0);
    // The first copy holds the lock while it runs a long SETUP-free session; emulate it with the lock file.
    QLockFile lock(SingleInstance::lockPath(QDir(MERLEG_PROGRAM_DIR).filePath("merleg"), dir.path()));
    // tryLock(0) takes the lock without waiting. If it failed, the refusal below would prove
    // nothing.
    ASSERT_TRUE(lock.tryLock(0));
    ProcessResult r = runMerleg({"/P:" + site, "/SETUP"}, dir.path());
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains("A program egyszerre csak egy példányban futhat a gépen!")) << r.err.toStdString();
}

} // namespace
