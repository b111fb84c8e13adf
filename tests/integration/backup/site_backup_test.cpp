// Backups of a real embedded site: both databases, verified by a test restore, the newest kept, and nothing
// half-written left behind when the disk, the folder or the database fails.
#include "site_backup.h"

#include "data/firebird.h"
#include "data/site_credentials.h"
#include "support/failing_file.h"
#include "support/site_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace merleg {
namespace {

using backup::Options;
using backup::Outcome;
using backup::SitePlan;

// Opens the database at path and returns the A column of the first BACKUPMARK row, or -1 when the
// table has no row, so a restored copy can be told apart from any other database.
int MarkerValue(const QString& path) {
    fb::Connection connection;
    connection.open(path);
    fb::Statement statement(connection);
    statement.prepare(QStringLiteral("SELECT A FROM BACKUPMARK"));
    statement.execute();
    return statement.next() ? statement.value(0).toInt() : -1;
}

// Each test gets a fresh site with a marker row in its weighing database, a backups folder set as
// the site's backup folder, and a scratch folder where restores are written.
class SiteBackupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A row that only this site has, to recognise it in a restored copy.
        fb::Connection connection;
        connection.open(site.weighingDatabase());
        // The marker table exists only in this site's weighing database, so finding it in a
        // restored copy shows which database the backup came from.
        connection.executeImmediate(QStringLiteral("CREATE TABLE BACKUPMARK (A INTEGER)"));
        connection.executeImmediate(QStringLiteral("INSERT INTO BACKUPMARK VALUES (4711)"));
        connection.close();
        // Later ReadSitePlan calls take the backup folder from this setting, so every backup in
        // these tests lands in backups.
        site.setSetting(QStringLiteral("prg"), QStringLiteral("backupdir"), backups.path());
    }

    // Reads the site's plan again on each call, so a test can change one copy without affecting
    // the others; EXPECT is used here because gtest's fatal assertions need a function that
    // returns void.
    SitePlan plan() const {
        QString error;
        auto read = backup::ReadSitePlan(site.folder(), QStringLiteral("/nonexistent-program"), &error);
        EXPECT_TRUE(read.has_value()) << error.toStdString();
        return *read;
    }

    // Lists only plain files, sorted by name, so the expected lists below are written in name
    // order.
    QStringList backupFiles() const { return QDir(backups.path()).entryList(QDir::Files, QDir::Name); }

    test::TestSite site;
    test::TempDir backups;
    test::TempDir scratch;
};

TEST_F(SiteBackupTest, BacksUpBothDatabasesVerifiedAndRestorable) {
    Options options;
    // A fixed time makes the file names predictable: each one carries options.now to the second,
    // written as date, a dash, then hours, minutes and seconds.
    options.now = QDateTime(QDate(2026, 12, 13), QTime(10, 30, 5));
    const Outcome outcome = backup::BackUpSite(plan(), options);
    ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
    // One file per database, the weighing database first: files[0] is the one that restores with
    // the marker row.
    ASSERT_EQ(outcome.files.size(), 2);
    const QString siteName = QDir(site.folder()).dirName();
    // Each name is built from the site folder's name, the database label, the time stamp and the
    // .fbk extension.
    EXPECT_EQ(backupFiles(),
              QStringList({siteName + "_merleg_20261213-103005.fbk", siteName + "_vk_20261213-103005.fbk"}));
    for (const backup::FileReport& file : outcome.files) {
        EXPECT_GT(file.bytes, 0);
        // The reported size must match the file on disk, which holds only once the file is
        // complete and closed.
        EXPECT_EQ(file.bytes, QFileInfo(file.path).size());
    }

    const QString restored = scratch.file(QStringLiteral("restored.fdb"));
    // An empty string from RestoreBackup means the restore succeeded; any other value is the error
    // text.
    EXPECT_EQ(backup::RestoreBackup(outcome.files[0].path, restored, options), QString());
    EXPECT_EQ(MarkerValue(restored), 4711);
    // A successful restore leaves no working copy with the .part suffix next to the target.
    EXPECT_FALSE(QFileInfo::exists(restored + ".part"));

    // The system database's copy holds the system tables, not the weighing ones.
    const QString restoredVk = scratch.file(QStringLiteral("restored-vk.fdb"));
    EXPECT_EQ(backup::RestoreBackup(outcome.files[1].path, restoredVk, options), QString());
    // Comparing the number of user tables with the live system database shows that the second file
    // is a copy of that database.
    EXPECT_EQ(test::UserTableCount(restoredVk), test::UserTableCount(site.systemDatabase()));
}

// Pruning works per database: with keep at 2, each database keeps its two newest backups.
TEST_F(SiteBackupTest, KeepsTheNewestBackupsOfEachDatabase) {
    Options options;
    options.keep = 2;
    const QDateTime start(QDate(2026, 12, 1), QTime(8, 0, 0));
    for (int day = 0; day < 3; ++day) {
        options.now = start.addDays(day);
        const Outcome outcome = backup::BackUpSite(plan(), options);
        ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
        // Days 0 and 1 leave at most two files per database, so nothing is removed; day 2 makes
        // three of each, so the oldest merleg file and the oldest vk file go, which gives 2
        // removals.
        EXPECT_EQ(outcome.removed.size(), day < 2 ? 0 : 2);
    }
    const QString siteName = QDir(site.folder()).dirName();
    EXPECT_EQ(backupFiles(),
              QStringList({siteName + "_merleg_20261202-080000.fbk", siteName + "_merleg_20261203-080000.fbk",
                           siteName + "_vk_20261202-080000.fbk", siteName + "_vk_20261203-080000.fbk"}));
}

// A second run in the same second must not overwrite the first backup: its name gets a -2 before
// the extension, and all 4 files remain.
TEST_F(SiteBackupTest, TwoBackupsInOneSecondKeepBoth) {
    Options options;
    options.now = QDateTime(QDate(2026, 12, 13), QTime(10, 0, 0));
    ASSERT_TRUE(backup::BackUpSite(plan(), options).ok);
    const Outcome second = backup::BackUpSite(plan(), options);
    ASSERT_TRUE(second.ok) << second.error.toStdString();
    EXPECT_TRUE(second.files[0].path.endsWith("_merleg_20261213-100000-2.fbk"));
    EXPECT_EQ(backupFiles().size(), 4);
}

TEST_F(SiteBackupTest, AFullDiskStopsTheBackupAndLeavesNoFile) {
    Options options;
    // openOutput swaps the file the backup writes into for a test::FailingFile, so the write fails
    // partway through without a real full disk.
    options.openOutput = [](const QString& path) { return std::make_unique<test::FailingFile>(path, 1000); };
    const Outcome outcome = backup::BackUpSite(plan(), options);
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.error.contains("No space left on device")) << outcome.error.toStdString();
    // The failed file is neither reported nor left in the folder, and because the run stops at the
    // first database, no backup file exists at all.
    EXPECT_TRUE(outcome.files.isEmpty());
    EXPECT_EQ(backupFiles(), QStringList());
}

TEST_F(SiteBackupTest, AFolderThatCannotBeMadeIsReported) {
    // A folder under a plain file cannot be created, whoever runs the backup.
    QFile blocker(scratch.file(QStringLiteral("plain-file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SitePlan unwritable = plan();
    // The parent is a plain file, so mkdir fails whatever the permissions are.
    unwritable.backupFolder = blocker.fileName() + "/backup";
    const Outcome outcome = backup::BackUpSite(unwritable, Options{});
    EXPECT_FALSE(outcome.ok);
    // The error must name the folder that could not be made, so the operator can see which path to
    // fix.
    EXPECT_TRUE(outcome.error.contains(unwritable.backupFolder)) << outcome.error.toStdString();
}

TEST_F(SiteBackupTest, ADatabaseThatCannotBeReadGivesTheEnginesMessage) {
    SitePlan broken = plan();
    // Only the system database, databases[1], points at a file that does not exist; the weighing
    // database before it stays valid.
    broken.databases[1].connection = scratch.file(QStringLiteral("missing.fdb"));
    const Outcome outcome = backup::BackUpSite(broken, Options{});
    EXPECT_FALSE(outcome.ok);
    // The engine's message carries the missing path, and the outcome passes it on.
    EXPECT_TRUE(outcome.error.contains("missing.fdb")) << outcome.error.toStdString();
    // The weighing database's backup before it is complete and kept; nothing half-written remains.
    ASSERT_EQ(outcome.files.size(), 1);
    EXPECT_EQ(backupFiles().size(), 1);
    // No pruning happens after a failed run, so an incomplete run never costs an older good
    // backup.
    EXPECT_TRUE(outcome.removed.isEmpty());
}

TEST_F(SiteBackupTest, ADatabaseInUseIsReportedNotCopied) {
    // The embedded engine holds the file of an open database for itself.
    fb::Connection holder;
    // holder stays open until the end of the test, so BackUpSite runs while the weighing database
    // is held.
    holder.open(site.weighingDatabase());
    const Outcome outcome = backup::BackUpSite(plan(), Options{});
    EXPECT_FALSE(outcome.ok);
    EXPECT_FALSE(outcome.error.isEmpty());
    // The first database already fails, so neither database's file is written.
    EXPECT_EQ(backupFiles(), QStringList());
}

TEST(SitePlan, ReadsTheFoldersOfTheSite) {
    test::TempDir dir;
    const QString programFolder = QStringLiteral("/opt/merleg");
    QString error;
    // Without vkp.ini in the site folder there is no plan, and the error names the file.
    EXPECT_FALSE(backup::ReadSitePlan(dir.path(), programFolder, &error).has_value());
    EXPECT_TRUE(error.contains("vkp.ini"));

    QFile ini(dir.file(QStringLiteral("vkp.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // An ini with no path settings makes every path default into the program folder: backup under
    // backup/, the databases as merleg.fdb and vk.fdb.
    ini.write("[prg]\nlang=hu\n");
    ini.close();
    auto plan = backup::ReadSitePlan(dir.path(), programFolder, &error);
    ASSERT_TRUE(plan.has_value());
    EXPECT_EQ(plan->backupFolder, QStringLiteral("/opt/merleg/backup"));
    ASSERT_EQ(plan->databases.size(), 2);
    EXPECT_EQ(plan->databases[0].connection, QStringLiteral("/opt/merleg/merleg.fdb"));
    EXPECT_EQ(plan->databases[1].connection, QStringLiteral("/opt/merleg/vk.fdb"));

    // QIODevice::WriteOnly truncates, so the second ini replaces the first one completely.
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[prg]\ndatdir=/srv/site/\nmerlegalias=db1:/data/m.fdb\nbackupdir=/mnt/usb/\n");
    ini.close();
    plan = backup::ReadSitePlan(dir.path(), programFolder, &error);
    ASSERT_TRUE(plan.has_value());
    EXPECT_EQ(plan->backupFolder, QStringLiteral("/mnt/usb"));
    // The merleg alias is taken as written, server prefix included, while vk.fdb is placed under
    // datdir; the trailing slash of backupdir is dropped.
    EXPECT_EQ(plan->databases[0].connection, QStringLiteral("db1:/data/m.fdb"));
    EXPECT_EQ(plan->databases[1].connection, QStringLiteral("/srv/site/vk.fdb"));
}

// A site that logs in as its own database user backs up as that user; a password that cannot be read stops the
// backup before it starts, with the reason.
TEST(SitePlan, TakesTheSitesOwnDatabaseUser) {
    test::TempDir dir;
    QFile ini(dir.file(QStringLiteral("vkp.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[prg]\ndbuser=MERLEG\n");
    ini.close();
    QString error;
    // Naming a database user without its vkp.pwd beside the ini stops the plan, and the error
    // names the missing password file.
    EXPECT_FALSE(backup::ReadSitePlan(dir.path(), QStringLiteral("/opt/merleg"), &error).has_value());
    EXPECT_TRUE(error.contains(QStringLiteral("vkp.pwd"))) << error.toStdString();

    WritePasswordFile(dir.file(QStringLiteral("vkp.pwd")), QStringLiteral("chosen at set-up"), false);
    // With the password file present, the plan carries both the user and the password read back
    // from it.
    auto plan = backup::ReadSitePlan(dir.path(), QStringLiteral("/opt/merleg"), &error);
    ASSERT_TRUE(plan.has_value()) << error.toStdString();
    EXPECT_EQ(plan->user, QStringLiteral("MERLEG"));
    EXPECT_EQ(plan->password, QStringLiteral("chosen at set-up"));
}

// One pruning scenario: name becomes the test's suffix, present lists the files created first, and
// left lists the expected survivors sorted by name.
struct PruneCase {
    const char* name;
    int keep;
    QStringList present;
    QStringList left;
};

class PruneBackups : public ::testing::TestWithParam<PruneCase> {};

TEST_P(PruneBackups, RemovesOnlyTheOldestOfThisSiteAndDatabase) {
    test::TempDir dir;
    // The files are created empty; pruning goes only by their names.
    for (const QString& name : GetParam().present) {
        QFile file(dir.file(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Pruning covers the backups of site "site" and database "merleg" only.
    backup::PruneBackups(dir.path(), QStringLiteral("site"), QStringLiteral("merleg"), GetParam().keep);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), GetParam().left);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PruneBackups,
    ::testing::Values(PruneCase{"KeepsTheNewest",
                                2,
                                {"site_merleg_20261201-080000.fbk", "site_merleg_20261202-080000.fbk",
                                 "site_merleg_20261202-080000-2.fbk"},
                                {"site_merleg_20261202-080000-2.fbk", "site_merleg_20261202-080000.fbk"}},
                      PruneCase{"LeavesOtherFilesAlone",
                                1,
                                {"site_merleg_20261201-080000.fbk", "site_merleg_20261202-080000.fbk",
                                 "site_merleg_20261203-080000.fbk.part", "site_vk_20261201-080000.fbk",
                                 "other_merleg_20261201-080000.fbk", "notes.txt"},
                                {"notes.txt", "other_merleg_20261201-080000.fbk", "site_merleg_20261202-080000.fbk",
                                 "site_merleg_20261203-080000.fbk.part", "site_vk_20261201-080000.fbk"}},
                      PruneCase{"BelowOneKeepsAll",
                                0,
                                {"site_merleg_20261201-080000.fbk", "site_merleg_20261202-080000.fbk"},
                                {"site_merleg_20261201-080000.fbk", "site_merleg_20261202-080000.fbk"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RestoreBackup, RefusesAFileThatIsNotABackup) {
    test::TempDir dir;
    const QString notBackup = dir.file(QStringLiteral("notes.fbk"));
    QFile file(notBackup);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A few kilobytes of repeated text carrying the .fbk extension, so only the content shows that
    // it is not a backup.
    file.write(QByteArray("this is not a backup\n").repeated(200));
    file.close();
    const QString target = dir.file(QStringLiteral("new.fdb"));
    const QString error = backup::RestoreBackup(notBackup, target, Options{});
    EXPECT_TRUE(error.contains("backup")) << error.toStdString();
    // A refused restore creates neither the target nor its .part file.
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_FALSE(QFileInfo::exists(target + ".part"));
}

TEST(RestoreBackup, NeverOverwritesADatabase) {
    test::TestSite site;
    const QString before = QString::number(QFileInfo(site.weighingDatabase()).size());
    // The target already exists, and the existing-target check is the one reported, even though
    // the source is a live database rather than a backup.
    const QString error = backup::RestoreBackup(site.systemDatabase(), site.weighingDatabase(), Options{});
    EXPECT_TRUE(error.contains("already exists")) << error.toStdString();
    // The existing database keeps its size, so it was not touched.
    EXPECT_EQ(QString::number(QFileInfo(site.weighingDatabase()).size()), before);
}

// The program itself, as the backup button runs it.
TEST_F(SiteBackupTest, TheToolReportsSizeTimeAndFailure) {
    // MERLEG_PROGRAM_DIR comes from the build and points at the built tool.
    const QString tool = QDir(MERLEG_PROGRAM_DIR).filePath(QStringLiteral("merleg-backup"));
    QProcess process;
    // Merged channels let every check below search one text, whichever stream the tool writes to.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // Two wanted backups and one unknown argument, which the tool must report as ignored and still
    // succeed; /KEEP:1 keeps one file per database, which gives 2 files.
    process.start(tool, {"/P:" + site.folder(), "/KEEP:1", "/kmgd=hkv2"});
    // A backup with its test restore can take a while, so the wait is allowed up to two minutes.
    ASSERT_TRUE(process.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(process.readAll());
    EXPECT_EQ(process.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("ignored: kmgd=hkv2")) << output.toStdString();
    EXPECT_TRUE(output.contains("verified by a test restore")) << output.toStdString();
    EXPECT_TRUE(output.contains("backup complete"));
    EXPECT_EQ(backupFiles().size(), 2);

    // Pointing vkalias at a file that does not exist makes the second run fail on the system
    // database.
    site.setSetting(QStringLiteral("prg"), QStringLiteral("vkalias"), scratch.file(QStringLiteral("gone.fdb")));
    process.start(tool, {"/P:" + site.folder()});
    ASSERT_TRUE(process.waitForFinished(120000));
    const QString failure = QString::fromLocal8Bit(process.readAll());
    // Exit code 1 together with a visible BACKUP FAILED line and the missing file's name lets
    // whatever started the tool tell failure from success.
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(failure.contains("BACKUP FAILED")) << failure.toStdString();
    EXPECT_TRUE(failure.contains("gone.fdb")) << failure.toStdString();
}

} // namespace
} // namespace merleg
