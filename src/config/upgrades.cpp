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
#include <QRegularExpression>
#include <algorithm>
#include <optional>

namespace merleg {
namespace {

constexpr int kSetupLineLimit = 4096;
const QString kLinesKey = QStringLiteral("up.n");
const QString kSizeKey = QStringLiteral("up.s");

// A TS value read in a transaction of its own; nothing when the database has no TS table yet (a newly
// created, empty one has applied nothing).
std::optional<QString> readStored(fb::Connection& db, const QString& key) {
    fb::Transaction tr(db);
    fb::Statement st(db, &tr);
    try {
        st.execute(QStringLiteral("SELECT ERTEK FROM TS WHERE KOD=") + QuoteText(key));
    } catch (const fb::Error& e) {
        if (e.isUnknownTable())
            return std::nullopt;
        throw;
    }
    QString value;
    if (st.next())
        value = st.text(0);
    st.close();
    tr.commit();
    return value;
}

// Writes a TS value in the statement's transaction without committing it.
void stageValue(fb::Statement& st, const QString& key, const QString& value) {
    st.execute(QStringLiteral("UPDATE OR INSERT INTO TS (KOD, ERTEK) VALUES (") + QuoteText(key) +
               QStringLiteral(", ") + QuoteText(value) + QLatin1Char(')'));
    st.close();
}

// Locks up.n for the transaction and returns it. Workstations that share a site may start together: the lock
// waits while another one applies a line, and what it applied is then seen and not run again.
int lockProgress(fb::Transaction& tr, fb::Statement& st) {
    constexpr int kAttempts = 6;
    for (int attempt = 1;; ++attempt) {
        try {
            st.execute(QStringLiteral("SELECT ERTEK FROM TS WHERE KOD=") + QuoteText(kLinesKey) +
                       QStringLiteral(" WITH LOCK"));
            const int applied = st.next() ? StrToIntDigits(st.text(0)) : 0;
            st.close();
            return applied;
        } catch (const fb::Error& e) {
            st.close();
            if (!e.isConflict() || attempt == kAttempts)
                throw;
            tr.rollback(); // the other start has committed or given up: read again
        }
    }
}

bool progressTableExists(fb::Connection& db) {
    fb::Transaction tr(db);
    fb::Statement st(db, &tr);
    st.execute(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'TS'"));
    const bool found = st.next();
    st.close();
    tr.commit();
    return found;
}

// The line whose statement creates TS, 0 when there is none. TS cannot be written in the transaction that
// creates it, so its first up.n is written just after; a start cut between the two finds TS without up.n, and
// that line and every line before it have run.
int lineCreatingProgressTable(const QList<QByteArray>& lines) {
    static const QRegularExpression createsTs(QStringLiteral("^\\s*(RE)?CREATE\\s+TABLE\\s+(\"TS\"|TS)\\s*\\("),
                                              QRegularExpression::CaseInsensitiveOption);
    for (int i = 0; i < lines.size(); ++i) {
        try {
            if (createsTs.match(ScriptLineStatement(lines.at(i))).hasMatch())
                return i + 1;
        } catch (const ScriptLineError&) {
            // reported when the line's turn comes
        }
    }
    return 0;
}

QString shortened(const QString& text) {
    return text.size() > 80 ? text.left(77) + QStringLiteral("...") : text;
}

} // namespace

int ApplyScript(const QString& path, fb::Statement& statement, qint64 size, bool* whole) {
    fb::Connection& db = statement.connection();
    QFile f(path);
    // A script that is there but cannot be read must not pass for applied (vk.up is deleted afterwards).
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot read %1: %2").arg(path, f.errorString()).toStdString());
    const QByteArray content = f.readAll();
    f.close();
    const ScriptLines script = SplitScriptLines(content);
    if (whole)
        *whole = script.completeBytes == content.size();
    const int count = static_cast<int>(script.lines.size());

    const std::optional<QString> stored = readStored(db, kLinesKey);
    bool progressTable = stored.has_value();
    int done = 0;
    if (stored && stored->trimmed().isEmpty())
        done = lineCreatingProgressTable(script.lines);
    else if (stored)
        done = std::max(0, StrToIntDigits(*stored));

    // Every line still to run is checked first: a damaged delivery runs nothing of itself.
    QStringList statements;
    for (int n = done + 1; n <= count; ++n) {
        try {
            statements << ScriptLineStatement(script.lines.at(n - 1));
        } catch (const ScriptLineError& e) {
            throw UpgradeScriptError(QStringLiteral("%1, line %2: %3")
                                         .arg(QDir::toNativeSeparators(path))
                                         .arg(n)
                                         .arg(e.what())
                                         .toStdString());
        }
    }

    // The files a script names lie beside it, wherever the program was started from.
    const QString folder = QFileInfo(path).absolutePath();
    for (int n = done + 1; n <= count; ++n) {
        const QString& sql = statements.at(n - done - 1);
        if (sql.isEmpty())
            continue; // empty lines and comments are counted with the next statement, or at the end
        fb::Transaction tr(db);
        fb::Statement run(db, &tr);
        // up.n first: the helpers below commit the transaction they run in, the line with it.
        if (progressTable) {
            if (lockProgress(tr, run) >= n)
                continue;
            stageValue(run, kLinesKey, QString::number(n));
        }
        if (sql.contains(QLatin1String(":blobdata")))
            ExecSqlWithBlobs(run, sql, folder);
        else
            ExecSql(run, sql, true);
        if (!progressTable && progressTableExists(db)) {
            progressTable = true;
            fb::Transaction first(db);
            fb::Statement st(db, &first);
            stageValue(st, kLinesKey, QString::number(n));
            first.commit();
        }
    }

    // up.s only now: a run cut short leaves it behind the file, so the next start reads the file again.
    fb::Transaction tr(db);
    fb::Statement st(db, &tr);
    const int applied = progressTable ? lockProgress(tr, st) : 0;
    stageValue(st, kLinesKey, QString::number(std::max({applied, done, count})));
    if (size > 0)
        stageValue(st, kSizeKey, QString::number(script.completeBytes));
    tr.commit();
    return count;
}

QStringList SplitSetupStatements(const QString& text) {
    if (text.size() > kSetupLineLimit)
        throw SetupFileError(
            QStringLiteral("the statements are longer than %1 characters").arg(kSetupLineLimit).toStdString());
    QStringList pieces;
    QString current;
    bool inLiteral = false;
    bool inQuotes = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inLiteral) {
            current += c;
            if (c == QLatin1Char('\''))
                inLiteral = false;
        } else if (inQuotes) {
            if (c != QLatin1Char('"'))
                current += c;
            else if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"'))
                current += text.at(++i);
            else
                inQuotes = false;
        } else if (c == QLatin1Char('\'')) {
            inLiteral = true;
            current += c;
        } else if (c == QLatin1Char('"')) {
            inQuotes = true;
        } else if (c == QLatin1Char('|')) {
            pieces << current;
            current.clear();
        } else {
            current += c;
        }
    }
    if (inLiteral)
        throw SetupFileError("a text literal ('...') is not closed");
    if (inQuotes)
        throw SetupFileError("a double quote is not closed");
    pieces << current;
    while (!pieces.isEmpty() && pieces.last().trimmed().isEmpty())
        pieces.removeLast();
    for (const QString& piece : pieces)
        if (piece.trimmed().isEmpty())
            throw SetupFileError("an empty statement between \"|\" would cut the line in two");
    return pieces;
}

std::vector<SetupAction> ReadSetupFile(const QByteArray& content, const QString& name) {
    QStringList problems;
    // Every line is an instruction: a name used twice in a section must not hide the first line.
    const IniFile ini = IniFile::fromTextKeepingRepeats(DecodeTextFile(content), &problems);
    if (!problems.isEmpty())
        throw SetupFileError(QStringLiteral("%1 is not a valid settings file (%2)")
                                 .arg(name, problems.join(QStringLiteral("; ")))
                                 .toStdString());
    if (!ini.keys(QString()).isEmpty())
        throw SetupFileError(QStringLiteral("%1: lines before the first section").arg(name).toStdString());

    static const QRegularExpression languageTable(QStringLiteral("^TLANG[A-Z]{2}$"));
    const QChar dot(QLatin1Char('.'));
    const QChar eq(QLatin1Char('='));
    std::vector<SetupAction> actions;
    for (const QString& section : ini.sections()) {
        const QString first = FieldN(1, dot, section).toUpper();
        const QString second = FieldN(2, dot, section);
        const QString third = FieldN(3, dot, section).toUpper();
        for (const auto& [key, value] : ini.entries(section)) {
            // The line as written: the name, "=", and the rest of it.
            const QString line = key + eq + value;
            const auto refuse = [&](const QString& why) {
                return SetupFileError(
                    QStringLiteral("%1, [%2] %3: %4").arg(name, section, shortened(line), why).toStdString());
            };
            if (first == QLatin1String("SQL")) {
                if (second.toUpper() != QLatin1String("MERLEG"))
                    continue;
                QStringList statements;
                try {
                    statements = SplitSetupStatements(line.mid(line.indexOf(eq) + 1));
                } catch (const SetupFileError& e) {
                    throw refuse(QString::fromUtf8(e.what()));
                }
                for (const QString& sql : statements)
                    actions.push_back(SetupAction{SetupAction::Kind::Sql, true, sql, {}, {}, {}});
            } else if (third == QLatin1String("LANG")) {
                // The name goes into the statement as it is: only a language table may stand there.
                const QString table = second.toUpper();
                if (!languageTable.match(table).hasMatch())
                    throw refuse(QStringLiteral("\"%1\" is not a language table (TLANG and two letters)").arg(second));
                const QString sql = QStringLiteral("UPDATE OR INSERT INTO ") + table +
                                    QStringLiteral(" (kod, nev) VALUES (") + QuoteText(FieldN(1, eq, line)) +
                                    QStringLiteral(", ") + QuoteText(FieldN(2, eq, line)) + QLatin1Char(')');
                actions.push_back(
                    SetupAction{SetupAction::Kind::Text, first == QLatin1String("MERLEG"), sql, {}, {}, {}});
            } else {
                actions.push_back(SetupAction{SetupAction::Kind::Parameter,
                                              false,
                                              {},
                                              FieldN(1, eq, line),
                                              FieldN(2, eq, line),
                                              FieldN(3, eq, line)});
            }
        }
    }
    return actions;
}

void ApplySetupFile(const QString& path, const UpgradeTargets& targets) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw SetupFileError(QStringLiteral("Cannot read %1: %2").arg(path, f.errorString()).toStdString());
    const QByteArray content = f.readAll();
    f.close();
    for (const SetupAction& action : ReadSetupFile(content, QDir::toNativeSeparators(path))) {
        switch (action.kind) {
        case SetupAction::Kind::Sql:
        case SetupAction::Kind::Text:
            ExecSql(action.weighing ? *targets.weighingSql : *targets.systemSql, action.sql, true);
            break;
        case SetupAction::Kind::Parameter:
            targets.params->SetParameter(*targets.systemSql, action.key, action.value, action.def);
            break;
        }
    }
}

void RunUpgrades(const UpgradeTargets& targets) {
    const QDir dir(targets.programFolder);
    const QString systemScript = dir.filePath(QStringLiteral("vk.up"));
    if (QFile::exists(systemScript)) {
        bool whole = false;
        ApplyScript(systemScript, *targets.systemSql, 0, &whole);
        // A file still being copied stays for the next start, which applies the rest of it.
        if (whole)
            QFile::remove(systemScript);
    }
    const QString weighingScript = dir.filePath(QStringLiteral("merleg.up"));
    QFile probe(weighingScript);
    const qint64 size = probe.open(QIODevice::ReadOnly) ? probe.size() : 0;
    probe.close();
    if (StrToIntDigits(readStored(targets.weighingSql->connection(), kSizeKey).value_or(QString())) < size)
        ApplyScript(weighingScript, *targets.weighingSql, size);
    const QString setup = dir.filePath(QStringLiteral("setup.ini"));
    if (QFile::exists(setup)) {
        // Its statements run once: a file that could not be deleted afterwards would run them at every start.
        const QFileInfo folder(dir.absolutePath());
        if (!folder.isWritable())
            throw SetupFileError(QStringLiteral("%1 cannot be deleted after it runs (the folder is not writable); "
                                                "nothing of it was run")
                                     .arg(QDir::toNativeSeparators(setup))
                                     .toStdString());
        ApplySetupFile(setup, targets);
        QFile file(setup);
        if (!file.remove())
            throw SetupFileError(QStringLiteral("%1 ran but cannot be deleted (%2); delete it before the next "
                                                "start, or its lines run again")
                                     .arg(QDir::toNativeSeparators(setup), file.errorString())
                                     .toStdString());
    }
}

} // namespace merleg
