// The upgrade script line format: each character's Windows-1250 code as two base-35 digits, and the
// SQL source files the build encodes into it.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace merleg {

class ScriptSourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A script line that the format does not allow; position counts characters from 1.
class ScriptLineError : public std::runtime_error {
public:
    ScriptLineError(const QString& message, int position)
        : std::runtime_error(message.toStdString()), position_(position) {}
    int position() const { return position_; }

private:
    int position_;
};

// "3D" decodes to 'v' (3 × 35 + 13 = 118); a final single digit is ignored; letters in any case. A character
// that is not a base-35 digit raises ScriptLineError: a damaged line must not run as some other statement.
QString DecodeScriptLine(const QString& line);

// The complete lines of a script file, without their line ends ("\n" and any "\r" before it). A last line
// without its line end is left out, and so are its bytes: a file still being copied, or cut by a crash, must
// not run a cut statement; the line waits until the file is whole.
struct ScriptLines {
    QList<QByteArray> lines;
    qint64 completeBytes = 0; // up to and including the last line end
};
ScriptLines SplitScriptLines(const QByteArray& content);

// The statement of one script line: empty for an empty line or a comment ("#" first); otherwise the line
// decoded, with the multi-line form expanded (not for a statement with ":blobdata", which stays as it is).
// Throws ScriptLineError for a line the format does not allow,
// and for a multi-line statement longer than the form holds (cutting it would run another statement).
QString ScriptLineStatement(const QByteArray& line);
// The inverse; throws EncodingError for a character Windows-1250 cannot hold.
QString EncodeScriptLine(const QString& statement);

// A decoded statement beginning with "|" spans several lines: the rest (at most 4096 characters) with
// every "|" turned into a line break. Any other statement is returned as it is.
QString ExpandMultiLine(const QString& decoded);
// The text to encode for one statement: one line as it is, several lines in the "|" form. A statement
// that spans lines and holds a "|" of its own, or is too long for that form, is joined into one line; when a
// text literal in it spans lines, that would change the literal, and ScriptSourceError is raised instead.
QString PackStatement(const QString& statement);

// Splits SQL source text into statements: each ends with ";" at the end of a line, outside string
// literals and comments; "--" comment lines and blank lines between statements are dropped. "SET TERM X ;"
// changes the terminator as isql does (for PSQL bodies). Throws ScriptSourceError for an unterminated
// statement, naming the source and line.
QStringList SplitSqlSource(const QString& text, const QString& sourceName);

// A procedure, trigger or function is written as CREATE OR ALTER: the line can then run again
// whatever happened to the database in between. Any other statement is returned as it is.
QString RepeatableStatement(const QString& statement);

// The complete script file text for a list of SQL source files (in the given order): a comment line with
// each file's name, then one encoded line per statement (RepeatableStatement); lines end with CR LF.
QString BuildScript(const QStringList& sourceFiles);

} // namespace merleg
