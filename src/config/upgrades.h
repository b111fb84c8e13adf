// Brings both databases to the program's schema: vk.up, merleg.up and the one-shot setup.ini beside the program.
#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

namespace merleg {

namespace fb {
class Statement;
}
class ParamStore;

class SetupFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A script line that cannot be applied as written; the message names the file and the line.
class UpgradeScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct UpgradeTargets {
    QString programFolder;
    fb::Statement* systemSql = nullptr;   // vksql
    fb::Statement* weighingSql = nullptr; // mkSQL
    ParamStore* params = nullptr;         // for the parameter sections of setup.ini
};

// vk.up (then deleted), merleg.up when it grew, then setup.ini (then deleted). Database errors propagate.
void RunUpgrades(const UpgradeTargets& targets);

// Applies the complete lines of one script after the database's up.n. Each line's statement and the advance
// of up.n to that line commit together, so an interrupted run goes on from the first line not yet applied.
// size > 0 also records up.s, once every line is applied (the bytes of the complete lines). Returns the
// number of complete lines; *whole says whether the file ended with a line end (a last line without one
// waits for the next start). A script that cannot be read, or a line that is not what the format allows
// (UpgradeScriptError, before anything of the script runs), raises an error.
int ApplyScript(const QString& path, fb::Statement& statement, qint64 size, bool* whole = nullptr);

// What one line of setup.ini asks for.
struct SetupAction {
    enum class Kind { Sql, Text, Parameter };
    Kind kind = Kind::Sql;
    bool weighing = false; // Sql always runs on the weighing database; Text on the one the section names
    QString sql;           // Sql and Text: the statement to run
    QString key;           // Parameter: key, value and default
    QString value;
    QString def;
};

// The statements of one SQL line: split at "|", never inside a '…' literal; double quotes group as elsewhere in
// the file and are dropped. Empty pieces at the end are dropped; an empty piece before another statement, an
// unclosed literal or quote, or a text longer than 4096 characters raises SetupFileError (nothing of the line
// may run in part).
QStringList SplitSetupStatements(const QString& text);

// Reads a whole setup.ini (as it lies on disk) into its actions, in file order, without touching a database.
// A file that is not well-formed, or any line that would be refused, raises SetupFileError naming the line.
std::vector<SetupAction> ReadSetupFile(const QByteArray& content, const QString& name);

// Runs the sections of a setup.ini. Every line is checked first: a file with a refused line runs nothing.
void ApplySetupFile(const QString& path, const UpgradeTargets& targets);

} // namespace merleg
