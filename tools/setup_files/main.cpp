// merleg-setup-files: produces the files the program needs beside it from their readable sources.
//   merleg-setup-files script OUT SOURCE.sql...   encodes SQL sources into an upgrade script
//   merleg-setup-files datfile OUT SOURCE.txt     writes a keyed record file from a tab-separated list
#include "base/keyed_record_file.h"
#include "base/win1250.h"
#include "config/upgrade_script.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <cstdio>

namespace {

int fail(const QString& message) {
    std::fprintf(stderr, "merleg-setup-files: %s\n", message.toLocal8Bit().constData());
    return 1;
}

// Builds the whole script text with BuildScript and writes it through QSaveFile, so OUT is
// replaced only when commit succeeds; a failed open or commit prints a message and returns 1.
int writeScript(const QString& out, const QStringList& sources) {
    const QString text = merleg::BuildScript(sources);
    QSaveFile f(out);
    if (!f.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write %1").arg(out));
    // The script goes to disk as Latin-1 bytes, not UTF-8.
    f.write(text.toLatin1());
    return f.commit() ? 0 : fail(QStringLiteral("cannot write %1").arg(out));
}

int writeDatFile(const QString& out, const QString& source) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(source));
    // The record file is built under OUT.tmp and renamed at the end. A bad source line returns
    // early and leaves OUT as it was, while any stale .tmp from an earlier run is removed first.
    const QString tmp = out + QStringLiteral(".tmp");
    QFile::remove(tmp);
    {
        merleg::TDataFile file(tmp);
        int number = 0;
        // The number counts every line, blank and comment lines too, so a malformed third line
        // reports "SOURCE:3".
        for (const QString& line : QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'))) {
            ++number;
            // Dropping CR lets CRLF sources parse like LF ones.
            const QString l = QString(line).remove(QLatin1Char('\r'));
            // Only a # in the first column marks a comment line.
            if (l.trimmed().isEmpty() || l.startsWith(QLatin1Char('#')))
                continue;
            const QStringList f = l.split(QLatin1Char('\t'));
            // A line needs exactly four tab-separated fields, so a value that contains a tab
            // fails. Kind "int" goes through toInt, so a non-number is stored as 0; any other kind
            // is stored as text.
            if (f.size() != 4)
                return fail(QStringLiteral("%1:%2: expected section, key, kind and value").arg(source).arg(number));
            if (f.at(2) == QLatin1String("int"))
                file.writeInt(f.at(0), f.at(1), f.at(3).toInt());
            else
                file.writeText(f.at(0), f.at(1), f.at(3));
        }
    }
    // The old OUT is removed first because QFile::rename does not overwrite an existing file.
    QFile::remove(out);
    return QFile::rename(tmp, out) ? 0 : fail(QStringLiteral("cannot write %1").arg(out));
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    // Exceptions from building either file become a message on stderr and exit code 1.
    try {
        // "script" needs at least one source and "datfile" exactly one; anything else falls
        // through to the usage line.
        if (args.size() >= 3 && args.at(0) == QLatin1String("script"))
            return writeScript(args.at(1), args.mid(2));
        if (args.size() == 3 && args.at(0) == QLatin1String("datfile"))
            return writeDatFile(args.at(1), args.at(2));
    } catch (const std::exception& e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }
    return fail(QStringLiteral("usage: merleg-setup-files script OUT SOURCE... | datfile OUT SOURCE"));
}
