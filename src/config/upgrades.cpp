// Brings both databases to the program's schema: vk.up, merleg.up and the one-shot setup.ini beside the program.
#include "config/upgrades.h"

#include "base/ini_file.h"
#include "base/text_utils.h"
#include "base/win1250.h"
#include "config/param_store.h"
#include "config/upgrade_script.h"
#include "data/firebird.h"
#include "data/sql_helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace merleg {
namespace {

constexpr int kSetupLineLimit = 4096;

// A database that does not have its TS table yet (a newly created, empty one) has applied nothing.
int readProgress(fb::Statement& statement, const QString& key) {
    try {
        return StrToIntDigits(ReadSystemValue(statement, key));
    } catch (const fb::Error& e) {
        if (e.isUnknownTable())
            return 0;
        throw;
    }
}

} // namespace

int ApplyScript(const QString& path, fb::Statement& statement, qint64 size) {
    const int done = readProgress(statement, QStringLiteral("up.n"));
    QFile f(path);
    // A script that is there but cannot be read must not pass for applied (vk.up is deleted afterwards).
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot read %1: %2").arg(path, f.errorString()).toStdString());
    int number = 0;
    while (!f.atEnd()) {
        QByteArray raw = f.readLine();
        ++number;
        if (number <= done)
            continue;
        while (raw.endsWith('\n') || raw.endsWith('\r'))
            raw.chop(1);
        if (raw.isEmpty() || raw.startsWith('#'))
            continue;
        const QString decoded = DecodeScriptLine(QString::fromLatin1(raw));
        if (decoded.contains(QLatin1String(":blobdata")))
            // The files a script names lie beside it, wherever the program was started from.
            ExecSqlWithBlobs(statement, decoded, QFileInfo(path).absolutePath());
        else
            ExecSql(statement, ExpandMultiLine(decoded), true);
    }
    f.close();
    WriteSystemValue(statement, QStringLiteral("up.n"), QString::number(number));
    if (size > 0)
        WriteSystemValue(statement, QStringLiteral("up.s"), QString::number(size));
    return number;
}

void ApplySetupFile(const QString& path, const UpgradeTargets& targets) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw SetupFileError(QStringLiteral("Cannot read %1: %2").arg(path, f.errorString()).toStdString());
    QStringList problems;
    // Every line is an instruction: a name used twice in a section must not hide the first line.
    const IniFile ini = IniFile::fromTextKeepingRepeats(DecodeTextFile(f.readAll()), &problems);
    f.close();
    if (!problems.isEmpty())
        throw SetupFileError(QStringLiteral("%1 is not a valid settings file (%2)")
                                 .arg(path, problems.join(QStringLiteral("; ")))
                                 .toStdString());
    if (!ini.keys(QString()).isEmpty())
        throw SetupFileError(QStringLiteral("%1: lines before the first section").arg(path).toStdString());

    const QChar dot(QLatin1Char('.'));
    const QChar eq(QLatin1Char('='));
    for (const QString& section : ini.sections()) {
        const QString first = FieldN(1, dot, section).toUpper();
        const QString second = FieldN(2, dot, section);
        const QString third = FieldN(3, dot, section).toUpper();
        for (const auto& [key, value] : ini.entries(section)) {
            // The line as written: the name, "=", and the rest of it.
            const QString line = key + eq + value;
            if (first == QLatin1String("SQL")) {
                if (second.toUpper() != QLatin1String("MERLEG"))
                    continue;
                const QString statements = line.mid(line.indexOf(eq) + 1).left(kSetupLineLimit);
                for (const QString& piece : SplitFields(QLatin1Char('|'), statements)) {
                    if (piece.isEmpty())
                        break;
                    ExecSql(*targets.weighingSql, piece, true);
                }
            } else if (third == QLatin1String("LANG")) {
                fb::Statement& target = first == QLatin1String("MERLEG") ? *targets.weighingSql : *targets.systemSql;
                ExecSql(target,
                        QStringLiteral("UPDATE OR INSERT INTO ") + second + QStringLiteral(" (kod, nev) VALUES (") +
                            QuoteText(FieldN(1, eq, line)) + QStringLiteral(", ") + QuoteText(FieldN(2, eq, line)) +
                            QLatin1Char(')'),
                        true);
            } else {
                targets.params->SetParameter(*targets.systemSql, FieldN(1, eq, line), FieldN(2, eq, line),
                                             FieldN(3, eq, line));
            }
        }
    }
}

void RunUpgrades(const UpgradeTargets& targets) {
    const QDir dir(targets.programFolder);
    const QString systemScript = dir.filePath(QStringLiteral("vk.up"));
    if (QFile::exists(systemScript)) {
        ApplyScript(systemScript, *targets.systemSql, 0);
        QFile::remove(systemScript);
    }
    const QString weighingScript = dir.filePath(QStringLiteral("merleg.up"));
    QFile probe(weighingScript);
    const qint64 size = probe.open(QIODevice::ReadOnly) ? probe.size() : 0;
    probe.close();
    if (readProgress(*targets.weighingSql, QStringLiteral("up.s")) < size)
        ApplyScript(weighingScript, *targets.weighingSql, size);
    const QString setup = dir.filePath(QStringLiteral("setup.ini"));
    if (QFile::exists(setup)) {
        ApplySetupFile(setup, targets);
        QFile::remove(setup);
    }
}

} // namespace merleg
