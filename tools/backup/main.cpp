// merleg-backup /P:DIR [/KEEP:N] [/MERLEG:CONNECTION]: backs up both databases of the site in DIR, verifies each backup
// by a test restore and keeps the newest N backups of each (default 14). merleg-backup /RESTORE:FILE /TO:NEWFILE:
// restores a backup into a new database file.
#include "base/command_line.h"
#include "base/console_line.h"
#include "site_backup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

using namespace merleg;

namespace {

// Formats milliseconds as seconds with one decimal, so 1530 gives "1.5 s".
QString Seconds(qint64 ms) {
    return QStringLiteral("%1 s").arg(double(ms) / 1000.0, 0, 'f', 1);
}

// Entries whose name is not in this list, compared without regard to case, are printed as ignored.
const QStringList kKnownSwitches{QStringLiteral("P"),  QStringLiteral("KEEP"),   QStringLiteral("RESTORE"),
                                 QStringLiteral("TO"), QStringLiteral("MERLEG"), QStringLiteral("HELP")};

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const CommandLine line(QCoreApplication::arguments().mid(1));
    // Help or /? exits with 0 after the usage text; no arguments at all prints the same text but
    // exits with 2.
    if (line.has(QStringLiteral("HELP")) || line.has(QStringLiteral("?")) || line.entries().isEmpty()) {
        PrintLine(stdout, QStringLiteral("usage: merleg-backup /P:SITE [/KEEP:N] [/MERLEG:CONNECTION]\n"
                                         "       merleg-backup /RESTORE:BACKUP.fbk /TO:NEW.fdb"));
        return line.entries().isEmpty() ? 2 : 0;
    }
    // Arguments meant for another backup program (an older prg.biztonsagimentes) are named and left alone.
    for (const QString& entry : line.entries()) {
        // The name is the part before the first '='; an entry without '=' is taken whole.
        const QString name = entry.section(QLatin1Char('='), 0, 0);
        if (!kKnownSwitches.contains(name, Qt::CaseInsensitive))
            PrintLine(stdout, QStringLiteral("ignored: %1").arg(entry));
    }
    backup::Options options;

    // Restore is handled first and returns, so /P, /KEEP and /MERLEG have no effect with it. A
    // missing source or target exits with 2, and a failed restore exits with 1.
    if (line.has(QStringLiteral("RESTORE"))) {
        const QString source = line.value(QStringLiteral("RESTORE"));
        const QString target = line.value(QStringLiteral("TO"));
        if (source.isEmpty() || target.isEmpty()) {
            PrintLine(stderr, QStringLiteral("a restore needs /RESTORE:BACKUP.fbk and /TO:NEW.fdb"));
            return 2;
        }
        PrintLine(stdout, QStringLiteral("restoring %1 into %2 …").arg(source, target));
        const QString error = backup::RestoreBackup(source, target, options);
        if (!error.isEmpty()) {
            PrintLine(stderr, QStringLiteral("RESTORE FAILED: %1").arg(error));
            return 1;
        }
        PrintLine(stdout,
                  QStringLiteral("restored: %1 (%2)").arg(target, backup::FormatSize(QFileInfo(target).size())));
        return 0;
    }

    const QString site = line.value(QStringLiteral("P"));
    if (site.isEmpty()) {
        PrintLine(stderr, QStringLiteral("the site's folder is missing: merleg-backup /P:SITE"));
        return 2;
    }
    // /KEEP must parse as a whole number; any other text exits with 2 before anything is read or
    // written.
    if (line.has(QStringLiteral("KEEP"))) {
        bool ok = false;
        options.keep = line.value(QStringLiteral("KEEP")).toInt(&ok);
        if (!ok) {
            PrintLine(stderr, QStringLiteral("/KEEP needs a whole number: %1").arg(line.value(QStringLiteral("KEEP"))));
            return 2;
        }
    }
    QString error;
    // The plan is read from the site's folder and the program's own folder. Without a plan the run
    // fails with exit code 1.
    auto plan = backup::ReadSitePlan(site, QCoreApplication::applicationDirPath(), &error);
    if (!plan) {
        PrintLine(stderr, QStringLiteral("BACKUP FAILED: %1").arg(error));
        return 1;
    }
    // The weighing database the program has open, when a company other than the default one was chosen.
    if (!line.value(QStringLiteral("MERLEG")).isEmpty())
        plan->databases[0].connection = line.value(QStringLiteral("MERLEG"));
    // The temp folder always comes from the plan, while user and password are overridden only when
    // the plan names a user.
    options.tempFolder = plan->tempFolder;
    if (!plan->user.isEmpty()) {
        options.user = plan->user;
        options.password = plan->password;
    }
    PrintLine(
        stdout,
        QStringLiteral("backing up %1 into %2 …").arg(plan->siteName, QDir::toNativeSeparators(plan->backupFolder)));
    // Written files and removed old backups are printed before the outcome is checked, so a failed
    // run still shows what it did. It then exits with 1.
    const backup::Outcome outcome = backup::BackUpSite(*plan, options);
    for (const backup::FileReport& file : outcome.files)
        PrintLine(stdout, QStringLiteral("%1: %2, %3, backup %4, verified by a test restore in %5")
                              .arg(file.database, QDir::toNativeSeparators(file.path), backup::FormatSize(file.bytes),
                                   Seconds(file.backupMs), Seconds(file.verifyMs)));
    for (const QString& removed : outcome.removed)
        PrintLine(stdout, QStringLiteral("removed the old backup %1").arg(QDir::toNativeSeparators(removed)));
    if (!outcome.ok) {
        PrintLine(stderr, QStringLiteral("BACKUP FAILED: %1").arg(outcome.error));
        return 1;
    }
    PrintLine(stdout, QStringLiteral("backup complete"));
    return 0;
}
