// merleg-demo-data: fills a weighing database with realistic master data and tickets.
//   merleg-demo-data [--tickets N] [--years Y] [--end YYYY-MM-DD] [--seed S] [--algorithm 0-3] TARGET
// TARGET is a site folder (--site DIR, or a folder; made with the program's INIT when it has no vkp.ini yet)
// or a weighing database file (--database FILE, or a *.fdb path; created from the program's setup script
// when missing).
#include "app/site_init.h"
#include "app/startup_reporter.h"
#include "config/upgrades.h"
#include "data/firebird.h"
#include "demo_data.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>

using namespace merleg;

namespace {

// Prints the reason and the usage line to stderr and returns 2, the exit code for command-line
// mistakes; runtime failures in main return 1.
int usage(const char* message) {
    std::fprintf(stderr,
                 "%s\nusage: merleg-demo-data [--tickets N] [--years Y] [--end YYYY-MM-DD] [--seed S] "
                 "[--algorithm 0-3] --site DIR | --database FILE.fdb | DIR | FILE.fdb\n",
                 message);
    return 2;
}

// Flushes after each line so progress shows at once even when stdout is redirected and therefore
// fully buffered.
void say(const QString& text) {
    std::printf("%s\n", text.toLocal8Bit().constData()), std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    demo::DemoOptions options;
    QString target;
    bool database = false;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        // Takes the following argument by advancing i. At the end of the list it returns an empty
        // string, which then fails toInt or toUInt, leaves the target empty or gives an invalid
        // date, so a missing value is reported as a bad value.
        auto next = [&]() -> QString { return i + 1 < args.size() ? args.at(++i) : QString(); };
        bool ok = true;
        if (a == QLatin1String("--tickets"))
            options.tickets = next().toInt(&ok);
        else if (a == QLatin1String("--years"))
            options.years = next().toInt(&ok);
        else if (a == QLatin1String("--seed"))
            options.seed = next().toUInt(&ok);
        else if (a == QLatin1String("--algorithm"))
            options.algorithm = next().toInt(&ok);
        else if (a == QLatin1String("--site") || a == QLatin1String("--database")) {
            database = a == QLatin1String("--database");
            target = next();
            ok = !target.isEmpty();
        } else if (a == QLatin1String("--end")) {
            options.endDate = QDate::fromString(next(), QStringLiteral("yyyy-MM-dd"));
            ok = options.endDate.isValid();
        } else if (a.startsWith(QLatin1String("--")))
            return usage("unknown option");
        else {
            // A bare argument counts as a database when it ends in .fdb in any case or names an
            // existing file, otherwise as a site folder. A later target replaces an earlier one.
            target = a;
            database = a.endsWith(QLatin1String(".fdb"), Qt::CaseInsensitive) || QFileInfo(a).isFile();
        }
        if (!ok)
            return usage("bad option value");
    }
    if (target.isEmpty())
        return usage("no target given");
    // Zero tickets is accepted; years must be at least 1 and the algorithm 0 to 3.
    if (options.tickets < 0 || options.years < 1 || options.algorithm < 0 || options.algorithm > 3)
        return usage("out of range option value");
    options.progress = say;

    try {
        const QString programFolder = QCoreApplication::applicationDirPath();
        // A site folder without vkp.ini is set up first; one that has it is used as it is.
        if (!database && !QFileInfo::exists(QDir(target).filePath(QStringLiteral("vkp.ini")))) {
            ConsoleReporter reporter;
            if (!InitSite(target, programFolder, reporter))
                return 1;
        }
        const QString path = database ? target : demo::WeighingDatabaseOf(target);
        fb::Connection connection;
        // A missing database file is created and given its schema from setup/merleg.up beside the
        // executable before any data goes in; an existing file is only opened.
        if (database && !QFileInfo::exists(path)) {
            connection.create(path);
            fb::Statement statement(connection);
            const QString script = QDir(programFolder).filePath(QStringLiteral("setup/merleg.up"));
            ApplyScript(script, statement, QFileInfo(script).size());
            say(QStringLiteral("created %1").arg(path));
        } else {
            connection.open(path);
        }
        QElapsedTimer timer;
        timer.start();
        demo::FillDemoData(connection, options);
        connection.close();
        // elapsed() is in milliseconds, so 12345 ms prints as "12.3 s".
        say(QStringLiteral("done in %1 s: %2").arg(timer.elapsed() / 1000.0, 0, 'f', 1).arg(path));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "merleg-demo-data: %s\n", e.what());
        return 1;
    }
    fb::ShutdownClient();
    return 0;
}
