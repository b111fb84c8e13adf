/*
 * Backs up each database of a site with gbak by streaming its output into a ".part" file, proves
 * that file by restoring it into a scratch database and counting user tables, and only then
 * renames it to its final name. ReadSitePlan turns the site's vkp.ini into a SitePlan. BackUpSite
 * walks that plan in order, stops at the first database that fails, and prunes older backups only
 * after every database succeeded. RestoreBackup uses the same restore-then-check path, writing
 * under target + ".part" before the rename. Errors travel as strings, and an empty string means
 * success.
 */
#include "site_backup.h"

#include "base/file_sync.h"
#include "base/folders.h"
#include "base/ini_file.h"
#include "data/firebird.h"
#include "data/site_credentials.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>

namespace merleg::backup {
namespace {

// Each character other than a letter, digit, dot, underscore or hyphen becomes an underscore, so
// "north site" gives "north_site". An empty name falls back to "site", so a backup file name never
// begins with a bare separator.
QString SafeName(const QString& name) {
    QString out = name;
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]"));
    out.replace(unsafe, QStringLiteral("_"));
    return out.isEmpty() ? QStringLiteral("site") : out;
}

// The last lines the backup program printed, which carry its reason.
QString ToolMessage(const QByteArray& errorOutput, int exitCode) {
    // gbak's own text is decoded in the local 8-bit encoding. When it printed nothing, the exit
    // code is the only reason left to report.
    QString text = QString::fromLocal8Bit(errorOutput).trimmed();
    if (text.isEmpty())
        text = QStringLiteral("the backup program ended with exit code %1").arg(exitCode);
    return text;
}

// The same user and password serve the backup, the restore and CheckRestored's login.
QStringList Credentials(const Options& options) {
    return {QStringLiteral("-user"), options.user, QStringLiteral("-password"), options.password};
}

// The device comes back unopened, and BackUpOne opens it itself. A substitute from openOutput goes
// through exactly the same open, write, flush and close steps as a plain file.
std::unique_ptr<QFileDevice> OpenOutput(const Options& options, const QString& path) {
    if (options.openOutput)
        return options.openOutput(path);
    return std::make_unique<QFile>(path);
}

// Runs gbak with the backup sent to its standard output and writes it through out, so that a write the disk
// refuses stops the backup at once with the disk's own message. Empty on success.
QString StreamBackup(const QString& gbak, const QString& connection, const Options& options, QFileDevice& out) {
    QProcess process;
    process.setProgram(gbak);
    // -g: no garbage collection while reading, which only slows the backup down.
    process.setArguments(QStringList{QStringLiteral("-b"), QStringLiteral("-g")} + Credentials(options) +
                         QStringList{connection, QStringLiteral("stdout")});
    // Backup bytes arrive on standard output. Standard error stays a separate channel, so
    // ToolMessage can report it without it mixing into the backup.
    process.setReadChannel(QProcess::StandardOutput);
    process.start();
    if (!process.waitForStarted(10000))
        return QStringLiteral("%1 could not be started: %2").arg(gbak, process.errorString());
    QString writeError;
    // Writes whatever gbak has produced so far. After the first short write, later chunks are
    // dropped so that the first disk message is the one reported.
    auto drain = [&] {
        const QByteArray chunk = process.readAllStandardOutput();
        if (!chunk.isEmpty() && writeError.isEmpty() && out.write(chunk) != chunk.size())
            writeError = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(out.fileName()), out.errorString());
    };
    // The loop polls in 200 ms slices instead of waiting for gbak to finish. The pipe is therefore
    // drained while gbak runs, and a refused write is noticed within one chunk.
    while (process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(200);
        drain();
        if (!writeError.isEmpty()) {
            // Killing gbak stops it from blocking on a pipe nobody reads any more. The part file
            // is left for BackUpOne to delete.
            process.kill();
            process.waitForFinished(10000);
            return writeError;
        }
    }
    // Output still buffered when gbak exited is read once more before the exit status is judged,
    // so the tail of the backup is not lost.
    drain();
    if (!writeError.isEmpty())
        return writeError;
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return ToolMessage(process.readAllStandardError(), process.exitCode());
    // Qt's buffer is flushed and SyncFileData is given the native handle before success is
    // declared. The later rename therefore follows the written bytes.
    if (!out.flush() || !SyncFileData(out.handle()))
        return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(out.fileName()), out.errorString());
    return {};
}

// Restores backupFile into target with gbak. Empty on success.
QString RunRestore(const QString& gbak, const QString& backupFile, const QString& target, const Options& options) {
    QProcess process;
    // gbak -c's progress text and error text land in one stream, and on failure ToolMessage
    // reports that stream as a whole.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(gbak, QStringList{QStringLiteral("-c")} + Credentials(options) + QStringList{backupFile, target});
    if (!process.waitForStarted(10000))
        return QStringLiteral("%1 could not be started: %2").arg(gbak, process.errorString());
    // -1 waits with no time limit, because a restore of a large database has no fixed duration.
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return ToolMessage(process.readAll(), process.exitCode());
    return {};
}

// A restored database must open and hold the tables it was backed up with.
QString CheckRestored(const QString& path, const Options& options) {
    try {
        // Any fb::Error, including one from open, prepare or execute, turns into the returned
        // message.
        fb::Connection connection;
        fb::ConnectOptions connect;
        connect.user = options.user;
        connect.password = options.password;
        connection.open(path, connect);
        bool hasTables = false;
        {
            // The statement ends before its connection does.
            fb::Statement statement(connection);
            // RDB$SYSTEM_FLAG = 0 counts only user tables, so a database that holds nothing but
            // system tables fails the check.
            statement.prepare(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0"));
            statement.execute();
            // A missing row and a count of zero both count as failure.
            hasTables = statement.next() && statement.value(0).toInt() > 0;
        }
        connection.close();
        return hasTables ? QString() : QStringLiteral("the restored database holds no tables");
    } catch (const fb::Error& e) {
        return e.message();
    }
}

QString BackUpOne(const QString& gbak, const SitePlan::Database& database, const QString& path, const Options& options,
                  FileReport& report) {
    // No file carries the final name until the backup has been verified. A part file left over
    // from an earlier run is removed first.
    const QString part = path + QStringLiteral(".part");
    QFile::remove(part);
    QString error;
    QElapsedTimer timer;
    timer.start();
    {
        // The scope closes the device before the test restore reads the part file and before the
        // rename.
        std::unique_ptr<QFileDevice> out = OpenOutput(options, part);
        if (!out->open(QIODevice::WriteOnly | QIODevice::Truncate))
            error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(part), out->errorString());
        else
            error = StreamBackup(gbak, database.connection, options, *out);
        if (out->isOpen())
            out->close();
        // A close that fails after a good stream still counts as a failure.
        if (error.isEmpty() && out->error() != QFileDevice::NoError)
            error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(part), out->errorString());
    }
    // backupMs covers opening, streaming and closing. verifyMs is set only when the backup itself
    // succeeded.
    report.backupMs = timer.elapsed();
    if (error.isEmpty()) {
        timer.restart();
        // QTemporaryDir deletes the scratch folder and the restored verify.fdb when it goes out of
        // scope, whether or not the check passed.
        QTemporaryDir scratch(QDir(options.tempFolder.isEmpty() ? QDir::tempPath() : options.tempFolder)
                                  .filePath(QStringLiteral("merleg-verify-XXXXXX")));
        if (!scratch.isValid()) {
            error = QStringLiteral("no temporary folder for the test restore: %1").arg(scratch.errorString());
        } else {
            const QString restored = scratch.filePath(QStringLiteral("verify.fdb"));
            error = RunRestore(gbak, part, restored, options);
            if (error.isEmpty())
                error = CheckRestored(restored, options);
            if (!error.isEmpty())
                error = QStringLiteral("the test restore failed: %1").arg(error);
        }
        report.verifyMs = timer.elapsed();
    }
    // QFile::rename refuses to replace an existing file, which is why BackUpSite picks a free path
    // beforehand.
    if (error.isEmpty() && !QFile::rename(part, path))
        error = QStringLiteral("%1 could not be renamed to %2").arg(part, path);
    // On any failure the part file is removed, and the message names the database and its
    // connection.
    if (!error.isEmpty()) {
        QFile::remove(part);
        return QStringLiteral("%1 (%2): %3").arg(database.name, database.connection, error);
    }
    SyncFolderOf(path);
    report.database = database.name;
    report.path = path;
    // bytes is the size of the final, renamed file.
    report.bytes = QFileInfo(path).size();
    return {};
}

} // namespace

std::optional<SitePlan> ReadSitePlan(const QString& settingsFolder, const QString& programFolder, QString* error) {
    const QString iniPath = QDir(settingsFolder).filePath(QStringLiteral("vkp.ini"));
    if (!QFileInfo::exists(iniPath)) {
        if (error)
            *error = QStringLiteral("%1 does not exist").arg(QDir::toNativeSeparators(iniPath));
        return std::nullopt;
    }
    const IniFile ini = IniFile::load(iniPath);
    const QString prg = QStringLiteral("prg");
    // An empty datdir falls back to programFolder. The trailing separator is dropped so that
    // filePath does not double it.
    QString dataFolder = WithoutTrailingSeparator(ini.value(prg, QStringLiteral("datdir")));
    if (dataFolder.isEmpty())
        dataFolder = programFolder;
    SitePlan plan;
    // The site name is the last component of settingsFolder's absolute path, so "/srv/sites/north"
    // gives "north".
    plan.siteName = SafeName(QDir(QFileInfo(settingsFolder).absoluteFilePath()).dirName());
    plan.backupFolder = WithoutTrailingSeparator(ini.value(prg, QStringLiteral("backupdir")));
    if (plan.backupFolder.isEmpty())
        plan.backupFolder = QDir(dataFolder).filePath(QStringLiteral("backup"));
    plan.tempFolder = WithoutTrailingSeparator(ini.value(prg, QStringLiteral("tmpdir")));
    // Each alias defaults to <name>.fdb in the data folder. This order, merleg then vk, is the
    // order BackUpSite backs them up in.
    plan.databases.append(
        {QStringLiteral("merleg"),
         ini.value(prg, QStringLiteral("merlegalias"), QDir(dataFolder).filePath(QStringLiteral("merleg.fdb")))});
    plan.databases.append({QStringLiteral("vk"), ini.value(prg, QStringLiteral("vkalias"),
                                                           QDir(dataFolder).filePath(QStringLiteral("vk.fdb")))});
    // A site on a shared server logs in as its own user: the backup must too, the built-in password is refused.
    if (!ini.value(prg, QStringLiteral("dbuser")).trimmed().isEmpty()) {
        // Any std::exception from SiteConnectOptions fails the whole plan with its text. Without
        // dbuser, plan.user and plan.password stay empty.
        try {
            const fb::ConnectOptions login = SiteConnectOptions(ini, settingsFolder);
            plan.user = login.user;
            plan.password = login.password;
        } catch (const std::exception& e) {
            if (error)
                *error = QString::fromUtf8(e.what());
            return std::nullopt;
        }
    }
    return plan;
}

QString FindGbak(const QString& configured) {
    // A configured path is used only if it exists. There is no fallback to PATH then, so a wrong
    // setting returns empty.
    if (!configured.isEmpty())
        return QFileInfo::exists(configured) ? configured : QString();
    QString found = QStandardPaths::findExecutable(QStringLiteral("gbak"));
    if (found.isEmpty() && QFileInfo::exists(QStringLiteral("/usr/bin/gbak")))
        found = QStringLiteral("/usr/bin/gbak");
    return found;
}

Outcome BackUpSite(const SitePlan& plan, const Options& options) {
    Outcome outcome;
    const QString gbak = FindGbak(options.gbak);
    if (gbak.isEmpty()) {
        outcome.error = QStringLiteral("the backup program gbak was not found (package firebird3.0-utils)");
        return outcome;
    }
    // mkpath also succeeds on an existing folder. The isDir check rejects a path that exists but
    // is not a folder.
    if (!QDir().mkpath(plan.backupFolder) || !QFileInfo(plan.backupFolder).isDir()) {
        outcome.error =
            QStringLiteral("the backup folder %1 cannot be created").arg(QDir::toNativeSeparators(plan.backupFolder));
        return outcome;
    }
    const QDateTime now = options.now.isValid() ? options.now : QDateTime::currentDateTime();
    // The yyyyMMdd-HHmmss stamp sorts as text in time order, which PruneBackups relies on.
    const QString stamp = now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (const SitePlan::Database& database : plan.databases) {
        // With stamp S, the first candidate is site_merleg_S.fbk, then site_merleg_S-2.fbk, then
        // -3 and so on, until one does not exist.
        QString path =
            QDir(plan.backupFolder).filePath(QStringLiteral("%1_%2_%3.fbk").arg(plan.siteName, database.name, stamp));
        // Two backups within one second must not overwrite each other.
        for (int n = 2; QFileInfo::exists(path); ++n)
            path = QDir(plan.backupFolder)
                       .filePath(QStringLiteral("%1_%2_%3-%4.fbk").arg(plan.siteName, database.name, stamp).arg(n));
        FileReport report;
        // The first failure ends the run. Files already finished stay on disk, and nothing is
        // pruned.
        outcome.error = BackUpOne(gbak, database, path, options, report);
        if (!outcome.error.isEmpty())
            return outcome;
        outcome.files.append(report);
    }
    // Each database is pruned with the same keep, and only its own files are matched.
    for (const SitePlan::Database& database : plan.databases)
        outcome.removed += PruneBackups(plan.backupFolder, plan.siteName, database.name, options.keep);
    outcome.ok = true;
    return outcome;
}

QStringList PruneBackups(const QString& folder, const QString& siteName, const QString& database, int keep) {
    QStringList removed;
    // keep below 1 disables pruning entirely.
    if (keep < 1)
        return removed;
    // Only complete backups of this site and database, named by this tool; the stamp sorts by time.
    const QRegularExpression ours(QStringLiteral("^%1_%2_\\d{8}-\\d{6}(-\\d+)?\\.fbk$")
                                      .arg(QRegularExpression::escape(siteName), QRegularExpression::escape(database)));
    QStringList names;
    // Only plain files are listed. The pattern excludes .part files and the backups of other sites
    // or databases.
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        if (ours.match(name).hasMatch())
            names << name;
    // '-' sorts before '.', so with the extension kept, "S-2.fbk" would come before "S.fbk".
    // Without it, "S" is a prefix of "S-2" and sorts first.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        // "…-120000.fbk" before "…-120000-2.fbk": compare without the extension.
        return a.chopped(4) < b.chopped(4);
    });
    // The oldest names are taken first. A file that cannot be removed is still dropped from names
    // but not listed in removed, so more than keep files can stay on disk.
    while (names.size() > keep) {
        const QString path = QDir(folder).filePath(names.takeFirst());
        if (QFile::remove(path))
            removed << path;
    }
    return removed;
}

QString RestoreBackup(const QString& backupFile, const QString& target, const Options& options) {
    const QString gbak = FindGbak(options.gbak);
    if (gbak.isEmpty())
        return QStringLiteral("the backup program gbak was not found (package firebird3.0-utils)");
    if (!QFileInfo(backupFile).isFile())
        return QStringLiteral("%1 does not exist").arg(QDir::toNativeSeparators(backupFile));
    // A restore into an existing target is refused before gbak runs.
    if (QFileInfo::exists(target))
        return QStringLiteral("%1 already exists; a restore never overwrites a database")
            .arg(QDir::toNativeSeparators(target));
    // The target only appears after the restored database has opened and shown tables under target
    // + ".part". A stale part file is removed first.
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    QString error = RunRestore(gbak, backupFile, part, options);
    if (error.isEmpty())
        error = CheckRestored(part, options);
    if (error.isEmpty() && !QFile::rename(part, target))
        error = QStringLiteral("%1 could not be renamed to %2").arg(part, target);
    if (!error.isEmpty()) {
        QFile::remove(part);
        return error;
    }
    SyncFolderOf(target);
    return {};
}

QString FormatSize(qint64 bytes) {
    // 13002342 bytes gives 12.4 MB with one decimal. Kilobytes round to the nearest whole: 1535 B
    // gives (1535+512)/1024 = 1 KB, while 1536 B gives 2 KB.
    if (bytes >= 1024 * 1024)
        return QStringLiteral("%1 MB").arg(double(bytes) / (1024.0 * 1024.0), 0, 'f', 1);
    if (bytes >= 1024)
        return QStringLiteral("%1 KB").arg((bytes + 512) / 1024);
    return QStringLiteral("%1 B").arg(bytes);
}

} // namespace merleg::backup
