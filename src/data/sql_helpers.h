// Helpers that build SQL text and run it on one of the shared statement objects: literals, the execute
// routine and its transaction handling, the row builder, key/value tables and list query records.
#pragma once

#include "data/firebird.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

namespace merleg {

class TextLog;

QString QuoteText(const QString& text);
QString QuoteInt(long long n);
QString QuoteValue(const QVariant& value);
// "12,5" and "1 234,50" become "12.5" and "1234.50".
QString DecimalLiteral(const QString& text);
QString FloatLiteral(double x);

// Where executed statements are logged when the LOG switch is on (set by the start-up).
void SetSqlLog(const TextLog* log);
const TextLog* SqlLog();
// Appends a statement run outside these helpers to that log.
void LogSqlStatement(const QString& sql);
// The text a statement is logged as: every literal of a statement on the users' table (or naming its
// password column) becomes '***', so no password, plain or hashed, reaches a log.
QString MaskedStatementText(const QString& sql);

void ExecSql(fb::Statement& statement, const QString& sql, bool hardCommit);
// Runs sql and returns the integer of the named result column (0 when null or absent).
qint64 ExecSqlReturning(fb::Statement& statement, const QString& sql, const QString& column, bool hardCommit);
// Runs a statement whose ":blobdata;file;section;name;" tokens are loaded from keyed record files. A relative
// file name is taken from baseFolder when one is given (the folder of the script that holds the statement),
// otherwise from the working folder.
void ExecSqlWithBlobs(fb::Statement& statement, const QString& sql, const QString& baseFolder = {});
// Splits the blob tokens out of sql: returns the statement text and (file, section, name) triples.
struct BlobToken {
    QString file;
    QString section;
    QString name;
};
QString ParseBlobTokens(const QString& sql, std::vector<BlobToken>* tokens);

class RowBuilder {
public:
    enum class Kind { Insert, Update };
    void AddValue(const QString& column, const QVariant& value);
    QString BuildStatement(Kind kind, const QString& table, const QString& suffix) const;
    bool isEmpty() const { return names_.isEmpty(); }
    const QStringList& columns() const { return names_; }

private:
    QStringList names_;
    QStringList values_;
};

void UpsertKeyValue(fb::Statement& statement, const QString& table, const QString& key, const QString& value,
                    bool commitFirst);
QString ReadKeyValue(fb::Statement& statement, const QString& table, const QString& key, bool hardCommit);
void WriteSystemValue(fb::Statement& statement, const QString& key, const QString& value);
QString ReadSystemValue(fb::Statement& statement, const QString& key);
// Runs sql with one named parameter on a throw-away statement; the named column of the first row, or
// nothing when no row matches.
std::optional<QVariant> LookupValue(fb::Connection& connection, const QString& sql, const QString& parameter,
                                    const QVariant& value, const QString& column);

// The list query of a dataset: base SELECT, WHERE text (without WHERE), ORDER BY column, direction.
struct QueryDef {
    QString base;
    QString where;
    QString orderBy;
    bool ascending = true;
};
QString BuildQuery(const QueryDef& def);
QString BuildQueryReplacing(const QueryDef& def, const QStringList& patterns, const QStringList& values);
QString LikeFilter(const QString& column, const QString& value);

// TFILE documents: the whole text (nothing when the document is missing), its lines, or an INI structure.
std::optional<QString> ReadFileText(fb::Statement& statement, const QString& name);
QStringList ReadFileLines(fb::Statement& statement, const QString& name);
class IniFile;
IniFile ReadFileIni(fb::Statement& statement, const QString& name);

} // namespace merleg
