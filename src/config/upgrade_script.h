// The upgrade script line format: each character's Windows-1250 code as two base-35 digits, and the
// SQL source files the build encodes into it.
#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace merleg {

class ScriptSourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "3D" decodes to 'v' (3 × 35 + 13 = 118); a final single digit is ignored; letters in any case.
QString DecodeScriptLine(const QString& line);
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

// The complete script file text for a list of SQL source files (in the given order): a comment line with
// each file's name, then one encoded line per statement; lines end with CR LF.
QString BuildScript(const QStringList& sourceFiles);

} // namespace merleg
