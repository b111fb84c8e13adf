// The service menu's script import: an SQL script file run against the weighing database ("Adatimport")
// or the system database ("VK Import") as one statement, all or nothing.
#pragma once

#include <QString>
#include <functional>

namespace merleg {

class TextLog;

namespace fb {
class Connection;
class Statement;
} // namespace fb

// Runs first in the import's transaction, before the script (the weighing database's import arms the
// trail of ticket changes there).
using ScriptImportPrepare = std::function<void(fb::Statement& statement)>;

// The script as it is run: the text trimmed of blanks and line breaks at both ends and, unless it begins
// with "execute" (any case), wrapped as "EXECUTE BLOCK as " CR LF "begin " CR LF text CR LF "end ".
QString WrapImportScript(const QString& text);

struct ScriptImportResult {
    enum class Status { Done, NotText, Failed };
    Status status = Status::Done;
    QString error;     // the database's message, or why the file is no text
    QString statement; // the statement the database names in its message (empty when it names none)
    bool ok() const { return status == Status::Done; }
};

// Reads the file (Windows-1250 or UTF-8 text), writes the script into log and runs it in a transaction of
// its own, committed when the whole script ran and rolled back at the first failure, so a failing script
// changes nothing. The result line goes into the log too.
ScriptImportResult RunImportScriptFile(fb::Connection& database, const QString& path, const TextLog& log,
                                       const ScriptImportPrepare& prepare = {});
// The same for a script already read.
ScriptImportResult RunImportScript(fb::Connection& database, const QString& text, const TextLog& log,
                                   const ScriptImportPrepare& prepare = {});

// The statement (between the semicolons around it) at line/column (from 1) of script; empty when out of range.
QString StatementAt(const QString& script, int line, int column);

} // namespace merleg
