// Creating a new site: "merleg /P:DIR /INIT" makes whatever is missing and never overwrites anything.
#include "app/site_init.h"

#include "app/startup_reporter.h"
#include "base/folders.h"
#include "base/ini_file.h"
#include "base/win1250.h"
#include "config/upgrades.h"
#include "data/firebird.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace merleg {
namespace {

bool isLocalPath(const QString& connectionString) {
    const int colon = connectionString.indexOf(QLatin1Char(':'));
    return colon < 0 || colon == 1; // no host part, or a drive letter
}

// Creates an empty database and applies the pristine script to it.
void createDatabase(const QString& path, const QString& script, bool recordSize) {
    if (!QFile::exists(script))
        throw std::runtime_error(QStringLiteral("The database script %1 is missing").arg(script).toStdString());
    QDir().mkpath(QFileInfo(path).absolutePath());
    fb::Connection connection;
    // The first load commits every line; writing each commit through would take most of a minute. An
    // interrupted load is removed anyway, and the finished database writes through from then on.
    connection.create(path, fb::ConnectOptions{.forcedWrites = false});
    try {
        fb::Statement statement(connection);
        ApplyScript(script, statement, recordSize ? QFileInfo(script).size() : 0);
        connection.close();
        connection.open(path, fb::ConnectOptions{.forcedWrites = true});
    } catch (...) {
        // A half-built database would be taken for a finished one by the next INIT.
        connection.close();
        QFile::remove(path);
        throw;
    }
    connection.close();
}

} // namespace

QString DefaultSettingsText(const QString& siteFolder) {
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
    const QString site = QDir(siteFolder).absolutePath();
    try {
        if (!QDir().mkpath(site))
            throw std::runtime_error(QStringLiteral("Cannot create the folder %1").arg(site).toStdString());

        const QString settingsPath = QDir(site).filePath(QStringLiteral("vkp.ini"));
        if (!QFile::exists(settingsPath)) {
            QSaveFile f(settingsPath);
            if (!f.open(QIODevice::WriteOnly))
                throw std::runtime_error(QStringLiteral("Cannot write %1").arg(settingsPath).toStdString());
            f.write(ToWin1250(DefaultSettingsText(site)));
            if (!f.commit())
                throw std::runtime_error(QStringLiteral("Cannot write %1").arg(settingsPath).toStdString());
            reporter.progress(QStringLiteral("created %1").arg(settingsPath));
        }

        const QDir program(programFolder);
        const QString vkdat = program.filePath(QStringLiteral("vk.dat"));
        if (!QFile::exists(vkdat)) {
            const QString tmpl = program.filePath(QStringLiteral("setup/vk.dat"));
            if (!QFile::copy(tmpl, vkdat))
                throw std::runtime_error(QStringLiteral("Cannot create %1 from %2").arg(vkdat, tmpl).toStdString());
            QFile::setPermissions(vkdat, QFile::permissions(vkdat) | QFileDevice::WriteOwner);
            reporter.progress(QStringLiteral("created %1").arg(vkdat));
        }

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
        for (const auto& db : databases) {
            const QString path = settings.value(QStringLiteral("prg"), db.key, QDir(dataFolder).filePath(db.file));
            if (!isLocalPath(path)) {
                reporter.progress(QStringLiteral("%1 is on a server; not created").arg(path));
                continue;
            }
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
