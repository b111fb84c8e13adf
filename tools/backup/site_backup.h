// Backups of a site's two databases with the engine's own backup program (gbak), each verified by restoring
// it into a temporary database, and the restore of such a backup into a new database file.
#pragma once

#include <QDateTime>
#include <QFileDevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace merleg::backup {

// What a site's vkp.ini says about its databases and where their backups go.
struct SitePlan {
    struct Database {
        QString name;       // "merleg" or "vk": the middle part of the backup file's name
        QString connection; // a local path or host:path
    };
    QString siteName;     // the site folder's name, made safe for a file name
    QString backupFolder; // [prg] backupdir; default the "backup" folder in the site's data folder
    QString tempFolder;   // [prg] tmpdir; the test restores go there
    QList<Database> databases;
    // The site's own database user ([prg] dbuser and its password file); empty: the built-in account.
    QString user;
    QString password;
};

// Reads settingsFolder/vkp.ini; programFolder is the default data folder, as for the program itself. nullopt
// with the reason in error when the file is missing, or when it names a database user whose password cannot
// be read.
std::optional<SitePlan> ReadSitePlan(const QString& settingsFolder, const QString& programFolder, QString* error);

// Opens the file a backup is written to; tests hand in one that fails like a full disk.
using OutputOpener = std::function<std::unique_ptr<QFileDevice>(const QString& path)>;

struct Options {
    QString gbak;            // the backup program; found on PATH (or /usr/bin) when empty
    int keep = 14;           // backups kept per database, the newest ones; below 1 keeps all
    QString tempFolder;      // where the test restore goes; the system's when empty
    OutputOpener openOutput; // a plain QFile when empty
    QDateTime now;           // the time stamp in the names; the current time when invalid
    QString user = QStringLiteral("SYSDBA");
    QString password = QStringLiteral("quillstem");
};

struct FileReport {
    QString database;
    QString path;
    qint64 bytes = 0;
    qint64 backupMs = 0;
    qint64 verifyMs = 0;
};

struct Outcome {
    bool ok = false;
    QString error; // the backup program's or the disk's own message
    QList<FileReport> files;
    QStringList removed; // older backups removed to keep the last ones
};

// Backs up every database of the plan into its folder as <site>_<database>_<yyyyMMdd-hhmmss>.fbk. Each file
// is written under its name + ".part", verified by a test restore and only then renamed; on any failure the
// part file is removed and the outcome carries the message. Old backups are pruned only after all succeeded.
Outcome BackUpSite(const SitePlan& plan, const Options& options);

// Removes the oldest backups of one database beyond keep; returns the removed paths.
QStringList PruneBackups(const QString& folder, const QString& siteName, const QString& database, int keep);

// Restores a backup into a new database file (never over an existing one). Empty on success, else the message.
QString RestoreBackup(const QString& backupFile, const QString& target, const Options& options);

// "12.4 MB", "980 KB", "512 B"
QString FormatSize(qint64 bytes);

// The backup program to run: options.gbak, else gbak on PATH, else /usr/bin/gbak; empty when none exists.
QString FindGbak(const QString& configured);

} // namespace merleg::backup
