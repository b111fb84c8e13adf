// Creating a new site: "merleg /P:DIR /INIT" makes whatever is missing and never overwrites anything.
#include "app/site_init.h"

#include "app/startup_reporter.h"
#include "base/file_sync.h"
#include "base/folders.h"
#include "base/ini_file.h"
#include "base/win1250.h"
#include "config/upgrades.h"
#include "data/firebird.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

namespace merleg {
namespace {

bool isLocalPath(const QString& connectionString) {
    // "C:\data\vk.fdb" has its colon at index 1, so it is local. "server:/db/vk.fdb" has its colon
    // at index 6, so it is on a server. "vk.fdb" has no colon, so it is local.
    const int colon = connectionString.indexOf(QLatin1Char(':'));
    return colon < 0 || colon == 1; // no host part, or a drive letter
}

std::runtime_error failure(const QString& text) {
    // InitSite's std::exception handler catches these and shows their text.
    return std::runtime_error(text.toStdString());
}

// Everything INIT makes is built under this name and renamed into place when complete, so a file under the
// final name is always whole; a file under this name is what an interrupted INIT left behind.
QString unfinishedName(const QString& path) {
    return path + QStringLiteral(".part");
}

void removeUnfinished(const QString& path, StartupReporter& reporter) {
    const QString part = unfinishedName(path);
    const QFileInfo info(part);
    // exists() follows a symbolic link, so a dangling link left under the unfinished name is
    // caught by isSymLink.
    if (!info.exists() && !info.isSymLink())
        return;
    if (!QFile::remove(part))
        throw failure(QStringLiteral("Cannot remove the unfinished %1").arg(part));
    reporter.progress(QStringLiteral("removed the unfinished %1").arg(part));
}

// Gives the complete file its final name; never replaces a file that is already there.
void moveIntoPlace(const QString& path) {
    const QString part = unfinishedName(path);
    // The content reaches the disk before the final name appears. On any failure the unfinished
    // file is removed, so the next INIT starts afresh. SyncFolderOf makes the rename itself
    // durable.
    if (!SyncFile(part)) {
        QFile::remove(part);
        throw failure(QStringLiteral("Cannot write %1 to the disk").arg(part));
    }
    if (!QFile::rename(part, path)) {
        QFile::remove(part);
        throw failure(QStringLiteral("Cannot rename %1 to %2").arg(part, path));
    }
    SyncFolderOf(path);
}

void createSettings(const QString& path, const QString& site) {
    const QString part = unfinishedName(path);
    QFile f(part);
    const QByteArray text = ToWin1250(DefaultSettingsText(site));
    // NewOnly refuses an existing unfinished file, which is why removeUnfinished runs first. The
    // error text is taken before close and remove can change it. The text is written encoded in
    // Windows-1250.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) || f.write(text) != text.size() || !f.flush()) {
        const QString reason = f.errorString();
        f.close();
        QFile::remove(part);
        throw failure(QStringLiteral("Cannot write %1: %2").arg(part, reason));
    }
    f.close();
    moveIntoPlace(path);
}

void createFromTemplate(const QString& path, const QString& tmpl) {
    const QString part = unfinishedName(path);
    // The copy fails when the unfinished name already exists. Anything the failed copy left behind
    // is removed.
    if (!QFile::copy(tmpl, part)) {
        QFile::remove(part);
        throw failure(QStringLiteral("Cannot create %1 from %2").arg(path, tmpl));
    }
    // Write permission for the owner is added in case the copy kept a read-only template's
    // permissions.
    QFile::setPermissions(part, QFile::permissions(part) | QFileDevice::WriteOwner);
    moveIntoPlace(path);
}

// Creates an empty database and applies the pristine script to it.
void createDatabase(const QString& path, const QString& script, bool recordSize) {
    // The script is checked before any folder or file is made, so a missing script leaves nothing
    // behind.
    if (!QFile::exists(script))
        throw failure(QStringLiteral("The database script %1 is missing").arg(script));
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw failure(QStringLiteral("Cannot create the folder %1").arg(QFileInfo(path).absolutePath()));
    const QString part = unfinishedName(path);
    fb::Connection connection;
    // The first load commits every line; writing each commit through would take most of a minute. The
    // database gets its final name only when complete, and writes through from then on.
    connection.create(part, fb::ConnectOptions{.forcedWrites = false});
    try {
        fb::Statement statement(connection);
        // merleg's script is passed its file size, and vk's is passed 0, as chosen by recordSize.
        ApplyScript(script, statement, recordSize ? QFileInfo(script).size() : 0);
        connection.close();
        // Reopening with forced writes switches writing through on before the database gets its
        // final name.
        connection.open(part, fb::ConnectOptions{.forcedWrites = true});
        connection.close();
    } catch (...) {
        // Any failure closes the connection, removes the unfinished database and rethrows the same
        // exception to InitSite.
        connection.close();
        QFile::remove(part);
        throw;
    }
    moveIntoPlace(path);
}

} // namespace

QString DefaultSettingsText(const QString& siteFolder) {
    // Lines end in CRLF. datdir gets the site folder in native separators, and pre is left empty,
    // within the three-character limit Open enforces.
    return QStringLiteral("[prg]\r\n"
                          "lang=hu\r\n"
                          "datdir=%1\r\n"
                          "pre=\r\n"
                          "prtlog=0\r\n"
                          "\r\n"
                          "[net]\r\n"
                          "on=0\r\n"
                          "port=7807\r\n"
                          "elotag=\r\n"
                          "cim=\r\n"
                          "\r\n"
                          "[merleg]\r\n"
                          "type=NINCS\r\n"
                          "com=COM1\r\n"
                          "par=9600,N,8,1\r\n"
                          "auto=1\r\n")
        .arg(QDir::toNativeSeparators(siteFolder));
}

bool InitSite(const QString& siteFolder, const QString& programFolder, StartupReporter& reporter) {
    const QString error = QStringLiteral("INIT");
    if (siteFolder.isEmpty()) {
        reporter.showError(error, QStringLiteral("INIT needs the site folder: merleg /P:DIR /INIT"));
        return false;
    }
    // A relative folder is made absolute, so the datdir written to vkp.ini is absolute.
    const QString site = QDir(siteFolder).absolutePath();
    try {
        if (!QDir().mkpath(site))
            throw failure(QStringLiteral("Cannot create the folder %1").arg(site));
        // Two INITs of one site would remove each other's unfinished files.
        QLockFile lock(QDir(site).filePath(QStringLiteral(".init.lock")));
        if (!lock.tryLock(0))
            throw failure(QStringLiteral("Another INIT is working on %1").arg(site));

        const QString settingsPath = QDir(site).filePath(QStringLiteral("vkp.ini"));
        removeUnfinished(settingsPath, reporter);
        // An existing vkp.ini is kept, and its datdir and aliases decide where the databases go.
        if (!QFile::exists(settingsPath)) {
            createSettings(settingsPath, site);
            reporter.progress(QStringLiteral("created %1").arg(settingsPath));
        }

        const QDir program(programFolder);
        const QString vkdat = program.filePath(QStringLiteral("vk.dat"));
        removeUnfinished(vkdat, reporter);
        if (!QFile::exists(vkdat)) {
            createFromTemplate(vkdat, program.filePath(QStringLiteral("setup/vk.dat")));
            reporter.progress(QStringLiteral("created %1").arg(vkdat));
        }

        // Read back from the file even when it was just created, so the values of an existing file
        // apply.
        const IniFile settings = IniFile::load(settingsPath);
        const QString dataFolder =
            WithoutTrailingSeparator(settings.value(QStringLiteral("prg"), QStringLiteral("datdir"), programFolder));
        const struct {
            QString key;
            QString file;
            QString script;
            bool recordSize;
        } databases[] = {
            {QStringLiteral("vkalias"), QStringLiteral("vk.fdb"), QStringLiteral("setup/vk.up"), false},
            {QStringLiteral("merlegalias"), QStringLiteral("merleg.fdb"), QStringLiteral("setup/merleg.up"), true},
        };
        // vk is made before merleg. A failure stops the loop, and a database already completed
        // stays in place.
        for (const auto& db : databases) {
            const QString path = settings.value(QStringLiteral("prg"), db.key, QDir(dataFolder).filePath(db.file));
            if (!isLocalPath(path)) {
                reporter.progress(QStringLiteral("%1 is on a server; not created").arg(path));
                continue;
            }
            removeUnfinished(path, reporter);
            // An existing database is never touched. Only a missing local one is created.
            if (QFile::exists(path))
                continue;
            createDatabase(path, program.filePath(db.script), db.recordSize);
            reporter.progress(QStringLiteral("created %1").arg(path));
        }
    } catch (const std::exception& e) {
        reporter.showError(error, QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

} // namespace merleg
