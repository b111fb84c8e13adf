// Helpers that build SQL text and run it on one of the shared statement objects.
#include "data/sql_helpers.h"

#include "base/ini_file.h"
#include "base/keyed_record_file.h"
#include "base/text_log.h"
#include "base/text_utils.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace merleg {
namespace {

// Not owned here; a null pointer turns statement logging off. It is set through SetSqlLog.
const TextLog* g_sqlLog = nullptr;

void logStatement(const QString& sql) {
    if (g_sqlLog)
        g_sqlLog->write(QLatin1Char('\n') + MaskedStatementText(sql));
}

// A NULL value gives an empty string, which the quoting helpers then turn into ''. Booleans become
// 1 or 0, and dates use ISO order.
QString valueText(const QVariant& value) {
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return FloatLiteral(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    default:
        return value.toString();
    }
}

// Steps 1 to 5 of the execute routine: a clean transaction, the text set, logged and executed.
void runStatement(fb::Statement& statement, const QString& sql) {
    // The statement is closed and the connection's default transaction is rolled back before the
    // statement's own transaction starts. The statement therefore begins in a clean transaction.
    statement.close();
    fb::Transaction& def = statement.connection().defaultTransaction();
    if (def.isActive())
        def.rollback();
    statement.transaction().start();
    logStatement(sql);
    statement.execute(sql);
}

// With hardCommit the transaction ends; otherwise commitRetaining commits but keeps the
// transaction context.
void finish(fb::Statement& statement, bool hardCommit) {
    statement.close();
    if (hardCommit)
        statement.transaction().commit();
    else
        statement.transaction().commitRetaining();
}

} // namespace

// Inner quotes are doubled: it's becomes 'it''s'.
QString QuoteText(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

// Integers are sent as quoted text, for example 42 becomes '42'.
QString QuoteInt(long long n) {
    return QuoteText(QString::number(n));
}

QString QuoteValue(const QVariant& value) {
    return QuoteText(valueText(value));
}

// Decimal commas and grouping blanks are normalized: "1 234,5" becomes "1234.5".
QString DecimalLiteral(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char(','), QLatin1Char('.'));
    out.remove(QLatin1Char(' '));
    out.remove(QChar(0x00A0));
    return out;
}

QString FloatLiteral(double x) {
    // Up to 15 significant digits are kept; large or small values come out in exponent form, such
    // as 1e+20.
    return DecimalLiteral(QString::number(x, 'g', 15));
}

void SetSqlLog(const TextLog* log) {
    g_sqlLog = log;
}
const TextLog* SqlLog() {
    return g_sqlLog;
}

void LogSqlStatement(const QString& sql) {
    logStatement(sql);
}

QString MaskedStatementText(const QString& sql) {
    // When USER, TUSER, USERPW or TUSERPW occurs as a whole word, every literal of the statement
    // is masked before logging.
    static const QRegularExpression secret(QStringLiteral("\\bT?USER(PW)?\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (!sql.contains(secret))
        return sql;
    // Literals are masked whole, a doubled quote inside one included.
    static const QRegularExpression literal(QStringLiteral("'(?:[^']|'')*'?"));
    QString out = sql;
    out.replace(literal, QStringLiteral("'***'"));
    return out;
}

void ExecSql(fb::Statement& statement, const QString& sql, bool hardCommit) {
    try {
        runStatement(statement, sql);
    } catch (...) {
        statement.close();
        throw;
    }
    finish(statement, hardCommit);
}

// Only the first row is read. A missing column, no row or a NULL value gives 0.
qint64 ExecSqlReturning(fb::Statement& statement, const QString& sql, const QString& column, bool hardCommit) {
    qint64 result = 0;
    try {
        runStatement(statement, sql);
        const int index = statement.columnIndex(column);
        if (index >= 0 && statement.next() && !statement.isNull(index))
            result = statement.integer(index);
    } catch (...) {
        statement.close();
        throw;
    }
    finish(statement, hardCommit);
    return result;
}

QString ParseBlobTokens(const QString& sql, std::vector<BlobToken>* tokens) {
    static const QString marker = QStringLiteral(":blobdata");
    QString out;
    QString rest = sql;
    for (;;) {
        // Each ":blobdata" token becomes a named parameter. Its file, section and record name are
        // taken from the semicolon-separated fields after the marker.
        const int pos = rest.indexOf(marker);
        if (pos < 0)
            break;
        const QString tail = rest.mid(pos);
        BlobToken t{FieldN(2, QLatin1Char(';'), tail), FieldN(3, QLatin1Char(';'), tail),
                    FieldN(4, QLatin1Char(';'), tail)};
        // The ':' of the marker is kept and followed by the record name, forming the parameter
        // that is bound later.
        out += rest.left(pos + 1) + t.name;
        // The skipped length is 9 for the marker, plus 3 separators, plus the three fields, plus
        // one more character. For file "a.dat", section "S" and name "IMG" that is 9+3+5+1+3+1 =
        // 22 characters, and the text becomes ":IMG".
        const int tokenLength = 9 + 3 + t.file.size() + t.section.size() + t.name.size() + 1;
        rest = rest.mid(pos + tokenLength);
        tokens->push_back(t);
    }
    return out + rest;
}

void ExecSqlWithBlobs(fb::Statement& statement, const QString& sql, const QString& baseFolder) {
    std::vector<BlobToken> tokens;
    const QString text = ParseBlobTokens(sql, &tokens);
    statement.close();
    statement.transaction().start();
    logStatement(text);
    statement.prepare(text);
    // A file or record that is not there is a broken delivery: the line must fail (and run again after the
    // fix) rather than store nothing and count as applied, and no empty file may be left behind.
    for (BlobToken t : tokens) {
        // A relative file path is resolved against baseFolder when one is given. Because the token
        // is a copy, the stored list is left unchanged.
        if (!baseFolder.isEmpty() && QFileInfo(t.file).isRelative())
            t.file = QDir(baseFolder).filePath(t.file);
        if (!QFileInfo(t.file).isFile())
            throw DataFileError(
                QStringLiteral("The file %1 named in an upgrade statement does not exist").arg(t.file).toStdString());
        TDataFile file(t.file);
        const auto data = file.readBytes(t.section, t.name);
        if (!data)
            throw DataFileError(QStringLiteral("The file %1 has no record %2/%3 named in an upgrade statement")
                                    .arg(t.file, t.section, t.name)
                                    .toStdString());
        // Each record's bytes are bound to the parameter named after the record.
        statement.bind(t.name, QVariant(*data));
    }
    try {
        statement.execute();
    } catch (...) {
        statement.close();
        throw;
    }
    statement.close();
    // The upgrade statement is committed hard once it has run.
    statement.transaction().commit();
}

// Only the text form is stored; quoting happens when the statement is built.
void RowBuilder::AddValue(const QString& column, const QVariant& value) {
    names_ << column;
    values_ << valueText(value);
}

// Every value is sent as a quoted literal. For example, columns A and B with values 1 and x give
// INSERT INTO T (A,B) VALUES ('1','x') followed by the suffix.
QString RowBuilder::BuildStatement(Kind kind, const QString& table, const QString& suffix) const {
    if (kind == Kind::Insert) {
        QStringList quoted;
        for (const QString& v : values_)
            quoted << QuoteText(v);
        return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names_.join(QLatin1Char(',')) +
               QStringLiteral(") VALUES (") + quoted.join(QLatin1Char(',')) + QStringLiteral(") ") + suffix +
               QLatin1Char(';');
    }
    QString sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET");
    for (int i = 0; i < names_.size(); ++i)
        sql += QLatin1Char(' ') + names_.at(i) + QLatin1Char('=') + QuoteText(values_.at(i)) + QLatin1Char(',');
    // Each assignment was written with a trailing comma, so the last one is removed.
    if (sql.endsWith(QLatin1Char(',')))
        sql.chop(1);
    return sql + QLatin1Char(' ') + suffix + QLatin1Char(';');
}

void UpsertKeyValue(fb::Statement& statement, const QString& table, const QString& key, const QString& value,
                    bool commitFirst) {
    // With commitFirst, a transaction that is still open is committed before the write. The same
    // flag then makes the write itself commit hard.
    if (commitFirst && statement.transaction().isActive()) {
        statement.close();
        statement.transaction().commit();
    }
    statement.transaction().start();
    ExecSql(statement,
            QStringLiteral("UPDATE OR INSERT INTO ") + table + QStringLiteral(" (kod, ertek) VALUES (") +
                QuoteText(key) + QStringLiteral(", ") + QuoteText(value) + QLatin1Char(')'),
            commitFirst);
}

// A missing key and an empty value both give an empty string.
QString ReadKeyValue(fb::Statement& statement, const QString& table, const QString& key, bool hardCommit) {
    QString result;
    try {
        statement.close();
        statement.transaction().start();
        const QString sql =
            QStringLiteral("SELECT ERTEK FROM ") + table + QStringLiteral(" WHERE KOD=") + QuoteText(key);
        logStatement(sql);
        statement.execute(sql);
        if (statement.next())
            result = statement.text(0);
    } catch (...) {
        statement.close();
        throw;
    }
    finish(statement, hardCommit);
    return result;
}

// System values go to table TS. Writes commit hard, while reads only commit retaining.
void WriteSystemValue(fb::Statement& statement, const QString& key, const QString& value) {
    UpsertKeyValue(statement, QStringLiteral("TS"), key, value, true);
}

QString ReadSystemValue(fb::Statement& statement, const QString& key) {
    return ReadKeyValue(statement, QStringLiteral("TS"), key, false);
}

// An empty optional means no row was found, which stays distinct from a row whose value is NULL.
std::optional<QVariant> LookupValue(fb::Connection& connection, const QString& sql, const QString& parameter,
                                    const QVariant& value, const QString& column) {
    fb::Statement statement(connection);
    statement.prepare(sql);
    statement.bind(parameter, value);
    statement.execute();
    std::optional<QVariant> result;
    if (statement.next())
        result = statement.value(column);
    statement.close();
    return result;
}

// For base "SELECT * FROM T", condition "X=1", order "Y" and descending, the result is "SELECT *
// FROM T WHERE X=1 ORDER BY Y DESC".
QString BuildQuery(const QueryDef& def) {
    QString sql = def.base;
    if (!def.where.isEmpty())
        sql += QStringLiteral(" WHERE ") + def.where;
    if (!def.orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + def.orderBy + QLatin1Char(' ') +
               (def.ascending ? QStringLiteral("ASC") : QStringLiteral("DESC"));
    return sql;
}

QString BuildQueryReplacing(const QueryDef& def, const QStringList& patterns, const QStringList& values) {
    QString sql = BuildQuery(def);
    // Pairs are replaced in order, up to the shorter list and ignoring case, so a later pattern
    // also sees text inserted by earlier ones.
    for (int i = 0; i < patterns.size() && i < values.size(); ++i)
        sql.replace(patterns.at(i), values.at(i), Qt::CaseInsensitive);
    return sql;
}

// Wildcards in the value pass through, and both sides are upper-cased, so the match ignores case.
QString LikeFilter(const QString& column, const QString& value) {
    return QStringLiteral("(UPPER(") + column + QStringLiteral(") LIKE UPPER(") + QuoteText(value) +
           QStringLiteral("))");
}

std::optional<QString> ReadFileText(fb::Statement& statement, const QString& name) {
    std::optional<QString> result;
    try {
        statement.close();
        statement.transaction().start();
        // The name is bound as a parameter rather than spliced into the text, and the read is
        // committed hard.
        statement.prepare(QStringLiteral("SELECT ERTEK FROM TFILE WHERE KOD=:kod"));
        statement.bind(QStringLiteral("kod"), name);
        statement.execute();
        if (statement.next())
            result = statement.text(0);
    } catch (...) {
        statement.close();
        throw;
    }
    finish(statement, true);
    return result;
}

QStringList ReadFileLines(fb::Statement& statement, const QString& name) {
    const auto text = ReadFileText(statement, name);
    if (!text || text->isEmpty())
        return {};
    QString body = *text;
    body.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = body.split(QLatin1Char('\n'));
    // A final line break yields no extra empty line: "a\nb\n" gives two lines, while "a\n\n" keeps
    // one empty line.
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

IniFile ReadFileIni(fb::Statement& statement, const QString& name) {
    // A missing record reads as an empty INI text.
    return IniFile::fromText(ReadFileText(statement, name).value_or(QString()));
}

} // namespace merleg
