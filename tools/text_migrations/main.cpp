// text_migrations: checks the text catalogue and writes the upgrade file that delivers its changes.
#include "config/text_catalogue.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

using namespace merleg;

namespace {

// print goes to stdout and fail to stderr; fail only reports, and each caller picks the exit code.
void print(const QString& text) {
    std::fputs(qPrintable(text + QLatin1Char('\n')), stdout);
}
void fail(const QString& text) {
    std::fputs(qPrintable(text + QLatin1Char('\n')), stderr);
}

// Truncates the file and writes the text as UTF-8; an open failure is reported with Qt's error
// string and returns false.
bool writeFile(const QString& path, const QString& text) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        fail(QStringLiteral("cannot write %1: %2").arg(path, f.errorString()));
        return false;
    }
    f.write(text.toUtf8());
    return true;
}

} // namespace

// Exit codes: 0 when db/system already matches the catalogue or the new migration was written, 1
// for catalogue problems or unwritten differences, 2 when a file cannot be written or an exception
// is thrown.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Checks db/texts.tsv and compares it with the texts that db/system/*.sql already deliver.\n"
        "Without options it reports the differences and exits 1 when there are any.");
    parser.addHelpOption();
    // The default folder comes from the MERLEG_SOURCE_DIR macro, fixed at build time.
    QCommandLineOption source({"s", "source"}, "The project's source folder.", "dir",
                              QStringLiteral(MERLEG_SOURCE_DIR));
    QCommandLineOption write({"w", "write"}, "Write the changes as the next db/system/NNNN_texts_<name>.sql.");
    QCommandLineOption name({"n", "name"}, "Description part of the new file's name (default: update).", "name",
                            QStringLiteral("update"));
    QCommandLineOption sort("sort", "Rewrite the catalogue sorted by key.");
    parser.addOptions({source, write, name, sort});
    parser.process(app);

    const QDir root(parser.value(source));
    const QString cataloguePath = root.filePath(QStringLiteral("db/texts.tsv"));
    const QString migrations = root.filePath(QStringLiteral("db/system"));
    try {
        TextCatalogue catalogue = TextCatalogue::ReadFile(cataloguePath);
        // After --sort the catalogue is read back, so every later check sees the file as it now
        // stands on disk.
        if (parser.isSet(sort)) {
            if (!writeFile(cataloguePath, catalogue.ToText()))
                return 2;
            catalogue = TextCatalogue::ReadFile(cataloguePath);
        }
        // Any catalogue problem stops the run before the comparison, which needs a consistent
        // catalogue.
        const QStringList problems = catalogue.Problems();
        for (const QString& p : problems)
            fail(QStringLiteral("texts.tsv: ") + p);
        if (!problems.isEmpty())
            return 1;

        // Compares the texts the existing migration files already deliver with the catalogue's
        // tables; each change comes back as one statement.
        const auto changes = TextChanges(DeliveredTexts(MigrationFiles(migrations)), catalogue.Tables());
        if (changes.empty()) {
            print(QStringLiteral("db/system delivers exactly the %1 keys of the catalogue.")
                      .arg(catalogue.rows().size()));
            return 0;
        }
        // Without --write, the SQL of each change goes to stdout and the run exits 1, so a check
        // run fails whenever db/system has drifted from the catalogue.
        if (!parser.isSet(write)) {
            for (const TextStatement& s : changes)
                print(TextStatementSql(s));
            fail(QStringLiteral("%1 text rows differ; run with --write to add a migration.").arg(changes.size()));
            return 1;
        }
        // Creates db/system when missing; the file name comes from NextTextMigrationName, using
        // the --name text as its description part.
        QDir().mkpath(migrations);
        const QString file = QDir(migrations).filePath(NextTextMigrationName(migrations, parser.value(name)));
        if (!writeFile(file, TextMigrationSource(changes, QStringLiteral("db/texts.tsv"))))
            return 2;
        // The new file is reported relative to the source folder.
        print(QStringLiteral("%1: %2 statements").arg(QDir(root).relativeFilePath(file)).arg(changes.size()));
        return 0;
    } catch (const std::exception& e) {
        fail(QString::fromUtf8(e.what()));
        return 2;
    }
}
