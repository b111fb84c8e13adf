// Brings both databases to the program's schema: vk.up, merleg.up and the one-shot setup.ini beside the program.
#pragma once

#include <QString>
#include <stdexcept>

namespace merleg {

namespace fb {
class Statement;
}
class ParamStore;

class SetupFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct UpgradeTargets {
    QString programFolder;
    fb::Statement* systemSql = nullptr;   // vksql
    fb::Statement* weighingSql = nullptr; // mkSQL
    ParamStore* params = nullptr;         // for the parameter sections of setup.ini
};

// vk.up (then deleted), merleg.up when it grew, then setup.ini (then deleted). Database errors propagate;
// what ran before a failing line stays, and up.n keeps its old value.
void RunUpgrades(const UpgradeTargets& targets);

// Applies the lines of one script after the database's up.n; size > 0 also records up.s. Returns the number
// of lines read. A script that cannot be read raises an error.
int ApplyScript(const QString& path, fb::Statement& statement, qint64 size);

// Runs the sections of a setup.ini. A file that is not a well-formed INI file raises SetupFileError naming
// the line, and nothing of it is run.
void ApplySetupFile(const QString& path, const UpgradeTargets& targets);

} // namespace merleg
