// TData: the data module that owns both database connections, their shared statements, the parameter
// store, the message table and the workstation settings for the whole run, and runs the start-up.
#pragma once

#include "base/command_line.h"
#include "base/ini_file.h"
#include "base/keyed_record_file.h"
#include "base/user_record.h"
#include "config/message_table.h"
#include "config/param_store.h"
#include "data/firebird.h"

#include <QString>
#include <functional>
#include <memory>

namespace merleg {

class Clock;
class DataQueries;
class StartupReporter;
class Timer;

class TData {
public:
    // programFolder: the executable's folder. settingsPath: the vkp.ini that the caller has found to exist.
    TData(const QString& programFolder, const CommandLine& args, StartupReporter& reporter, Clock& clock);
    ~TData();
    TData(const TData&) = delete;
    TData& operator=(const TData&) = delete;

    // The running program's data module (null before start-up and after shutdown).
    static TData* instance();

    // Steps 5 to 17 of the start-up; false when the start-up ends here (a database did not open, vk.dat
    // is missing, an upgrade failed, or SETUP ended the run: see setupEnded()).
    bool Open(const IniFile& settings, const QString& settingsPath);
    bool setupEnded() const { return setupEnded_; }
    // The message of the error that ended Open, for the exit code of unattended runs.
    const QString& failure() const { return failure_; }

    // Opening one database: sets OpenFailed when it does not open; shows the error box.
    void OpenDatabase(fb::Connection& connection, const QString& connectionString);
    // Switches the weighing database to the [db] entry name; status texts go to the callback.
    bool SwitchDatabase(const QString& name, const std::function<void(const QString&)>& status);
    // The [db] names of vkp.ini, in file order.
    QStringList DatabaseNames() const;

    enum class VersionCheck { Ok, DatabaseVersionMismatch, ProgramTooOld };
    // dbver, lastver of both databases, lastrunstart.
    VersionCheck CheckVersions();
    // TS lastrunstop = now in the weighing database, when it is connected. Never throws: a failure is
    // written to the error log.
    void RecordRunStop();
    // Starts export.kulsoprogram.program with the arguments of the parameter named key.
    void RunExternalProgram(const QString& key);
    bool externalTimerEnabled() const;

    // The login switch: vk.dat "dev"/"li" equal to 1, as read when the file was checked at start-up.
    bool LoginSwitch() const;
    // Writes the switch (0 or 1); throws DataFileError, leaving the file as it was, when it cannot.
    void SetLoginSwitch(bool on);
    // vk.dat "dev"/"nev": the supplier's name and address on the home page; empty when it cannot be read.
    QString SupplierText();

    // Form scaling: numerator (screen height) over divisor (from prg.meret).
    int scalingNumerator() const { return scalingNumerator_; }
    int scalingDivisor() const { return scalingDivisor_; }
    void setScreenHeight(int pixels) { scalingNumerator_ = pixels; }

    QString ProgramFolder;
    QString SettingsFolder;
    QString DataFolder;
    QString TempFolder;
    QString language;     // two letters from vkp.ini, e.g. "hu"
    QString ticketPrefix; // vkp.ini [prg] pre
    bool OpenFailed = false;
    TUserRec user;

    IniFile& settings() { return settings_; }
    const QString& settingsPath() const { return settingsPath_; }
    TDataFile& vkdat() { return vkdat_; }
    fb::Connection& dbmerleg() { return dbmerleg_; }
    fb::Connection& dbvk() { return dbvk_; }
    fb::Statement& mkSQL() { return *mkSQL_; }
    fb::Statement& vksql() { return *vksql_; }
    ParamStore& params() { return params_; }
    MessageTable& messages() { return messages_; }
    const CommandLine& args() const { return args_; }
    Clock& clock() { return clock_; }
    StartupReporter& reporter() { return reporter_; }

    // Switches read in step 15.
    QString termenyszaritas;
    QString elorosta;
    QString ekaer;
    QString mezoPartner;
    QString mintaszam;

    // The list datasets, extra fields, query records and totals (built in step 15).
    DataQueries& queries() { return *queries_; }

private:
    void showOpenError(const QString& message);

    CommandLine args_;
    StartupReporter& reporter_;
    Clock& clock_;
    IniFile settings_;
    QString settingsPath_;
    TDataFile vkdat_;
    bool loginSwitch_ = false;
    fb::Connection dbmerleg_;
    fb::Connection dbvk_;
    std::unique_ptr<fb::Statement> mkSQL_;
    std::unique_ptr<fb::Statement> vksql_;
    std::unique_ptr<DataQueries> queries_;
    ParamStore params_;
    MessageTable messages_;
    std::unique_ptr<Timer> externalTimer_;
    int scalingNumerator_ = 768;
    int scalingDivisor_ = 768;
    bool setupEnded_ = false;
    QString failure_;
};

} // namespace merleg
