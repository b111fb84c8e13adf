// The service menu's script import.
#include "data/script_import.h"

#include "base/text_file.h"
#include "base/text_log.h"
#include "base/win1250.h"
#include "data/firebird.h"

#include <QFile>
#include <QRegularExpression>

namespace merleg {
namespace {

// Where the database places the error: "line 502, column 5" (a syntax error) or "At block line: 502, col: 5"
// (a statement of the block that failed while running).
bool errorPosition(const QString& message, int* line, int* column) {
    // The pattern accepts both forms the database uses, with or without a colon after "line", and
    // "col" or "column". For example, "At block line: 502, col: 5" captures 502 and 5.
    static const QRegularExpression place(QStringLiteral("line:?\\s*(\\d+),\\s*col(?:umn)?:?\\s*(\\d+)"),
                                          QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatch last;
    for (auto it = place.globalMatch(message); it.hasNext();)
        last = it.next();
    if (!last.hasMatch())
        return false;
    *line = last.captured(1).toInt();
    *column = last.captured(2).toInt();
    return true;
}

} // namespace

QString WrapImportScript(const QString& text) {
    const QString trimmed = text.trimmed();
    // Text already beginning with "execute" is run as it stands, so the added line count is 0.
    if (trimmed.startsWith(QLatin1String("execute"), Qt::CaseInsensitive))
        return trimmed;
    // The two header lines added here are what RunImportScript subtracts from the reported line to
    // find the operator's own line.
    return QStringLiteral("EXECUTE BLOCK as \r\nbegin \r\n") + trimmed + QStringLiteral("\r\nend ");
}

QString StatementAt(const QString& script, int line, int column) {
    if (line < 1 || column < 1)
        return {};
    qsizetype at = 0;
    for (int l = 1; l < line; ++l) {
        at = script.indexOf(QLatin1Char('\n'), at);
        if (at < 0)
            return {};
        ++at;
    }
    // A column past the end of the script is clamped to its last character.
    at += column - 1;
    if (at >= script.size())
        at = script.size() - 1;
    if (at < 0)
        return {};
    // The search starts one character before the position, so a semicolon at the position itself
    // ends the statement rather than starting it. When no semicolon precedes, start is -1 and the
    // text is taken from the beginning.
    const qsizetype start = script.lastIndexOf(QLatin1Char(';'), at == 0 ? 0 : at - 1);
    qsizetype end = script.indexOf(QLatin1Char(';'), at);
    if (end < 0)
        end = script.size();
    return script.mid(start + 1, end - start - 1 + (end < script.size() ? 1 : 0)).trimmed();
}

// The result starts as Done and is changed only in the catch handlers.
ScriptImportResult RunImportScript(fb::Connection& database, const QString& text, const TextLog& log,
                                   const ScriptImportPrepare& prepare) {
    ScriptImportResult result;
    const QString trimmed = text.trimmed();
    // The operator's text is logged before the wrapper is added.
    log.write(trimmed);
    const QString script = WrapImportScript(trimmed);
    fb::Transaction transaction(database);
    try {
        fb::Statement st(database, &transaction);
        // The prepare step runs in the same transaction as the script, so its effects commit or
        // roll back together with it. The statement is closed before it is reused for the script.
        if (prepare) {
            prepare(st);
            st.close();
        }
        st.execute(script);
        st.close();
        transaction.commit();
        log.write(QStringLiteral("OK"));
        return result;
    } catch (const fb::Error& e) {
        // Either failure abandons the transaction, so neither the prepare step nor any part of the
        // script stays.
        transaction.abandon();
        result.status = ScriptImportResult::Status::Failed;
        result.error = e.message();
    } catch (const EncodingError& e) {
        transaction.abandon();
        result.status = ScriptImportResult::Status::Failed;
        result.error = QString::fromUtf8(e.what());
    }
    int line = 0;
    int column = 0;
    // The wrapping put two lines in front of the operator's text.
    const int added = script == trimmed ? 0 : 2;
    if (errorPosition(result.error, &line, &column) && line > added)
        result.statement = StatementAt(trimmed, line - added, column);
    log.write(QStringLiteral("ERROR: ") + result.error);
    return result;
}

ScriptImportResult RunImportScriptFile(fb::Connection& database, const QString& path, const TextLog& log,
                                       const ScriptImportPrepare& prepare) {
    ScriptImportResult result;
    QFile f(path);
    // A file that cannot be opened is reported as NotText as well, with the system's reason
    // appended to the path.
    if (!f.open(QIODevice::ReadOnly)) {
        result.status = ScriptImportResult::Status::NotText;
        result.error = path + QStringLiteral(": ") + f.errorString();
        log.write(QStringLiteral("ERROR: ") + result.error);
        return result;
    }
    QString why;
    // The decoder gives no value and fills why when the bytes are not acceptable text; nothing is
    // run in that case.
    const std::optional<QString> text = DecodeStrictText(f.readAll(), &why);
    if (!text) {
        result.status = ScriptImportResult::Status::NotText;
        result.error = path + QStringLiteral(": ") + why;
        log.write(QStringLiteral("ERROR: ") + result.error);
        return result;
    }
    return RunImportScript(database, *text, log, prepare);
}

} // namespace merleg
