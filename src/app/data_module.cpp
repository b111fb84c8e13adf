// TData: the data module that owns both database connections and runs the start-up.
#include "app/data_module.h"

#include "app/startup_reporter.h"
#include "base/child_process.h"
#include "base/clock.h"
#include "base/folders.h"
#include "base/program_logs.h"
#include "base/text_utils.h"
#include "base/version.h"
#include "config/delphi_format.h"
#include "config/upgrades.h"
#include "data/site_credentials.h"
#include "data/sql_helpers.h"
#include "weighing/data_queries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace merleg {
namespace {

// The pointer that instance() returns. The constructor sets it, and the destructor clears it only
// while it still points at that same object.
TData* g_instance = nullptr;

const QString kPrg = QStringLiteral("prg");
// Open compares [prg] pre against this length in step 14. For example, "ABC" passes, and "ABCD" (4
// characters) ends the start-up.
constexpr int kTicketPrefixLength = 3;

// Gives the clock's current time as text with a fixed 24-hour pattern to the second. The
// lastrunstart and lastrunstop system values use it.
QString nowText(Clock& clock) {
    return clock.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

// The /P argument picks the settings folder, and without it the settings folder is the program
// folder. Both statements are bound to their connections before either connection is open. The
// parameter store and message table are registered as the active ones for the whole run.
TData::TData(const QString& programFolder, const CommandLine& args, StartupReporter& reporter, Clock& clock)
    : ProgramFolder(WithoutTrailingSeparator(programFolder)), args_(args), reporter_(reporter), clock_(clock) {
    SettingsFolder = WithoutTrailingSeparator(args_.value(QStringLiteral("P")));
    if (SettingsFolder.isEmpty())
        SettingsFolder = ProgramFolder;
    mkSQL_ = std::make_unique<fb::Statement>(dbmerleg_);
    vksql_ = std::make_unique<fb::Statement>(dbvk_);
    g_instance = this;
    SetActiveParams(&params_);
    SetActiveMessages(&messages_);
}

// The timer is stopped first so that no timeout can start the external program while members are
// being released. The queries and statements are released before the connections they were built
// on are closed. The globals registered in the constructor are cleared last.
TData::~TData() {
    if (externalTimer_)
        externalTimer_->stop();
    externalTimer_.reset();
    vkdat_.close();
    queries_.reset();
    mkSQL_.reset();
    vksql_.reset();
    dbvk_.close();
    dbmerleg_.close();
    SetActiveParams(nullptr);
    SetActiveMessages(nullptr);
    SetSqlLog(nullptr);
    if (g_instance == this)
        g_instance = nullptr;
}

// Returns the most recently constructed TData. It becomes null once that object is destroyed, even
// if an older one still exists.
TData* TData::instance() {
    return g_instance;
}

void TData::showOpenError(const QString& message) {
    QString text;
    QString caption;
    try {
        // The localized texts come only from an open vk.dat. When vk.dat is not open, both the
        // text and the caption stay empty.
        text = vkdat_.isOpen() ? vkdat_.readText(language, QStringLiteral("erropendbs")) : QString();
        caption = vkdat_.isOpen() ? vkdat_.readText(language, QStringLiteral("error")) : QString();
    } catch (const DataFileError& e) {
        // A damaged vk.dat must not hide the database's message: the built-in texts carry it instead.
        WriteLog(QString::fromUtf8(e.what()));
        WriteErrorLog(QString::fromUtf8(e.what()), QStringLiteral("DataFileError"), QStringLiteral("TData"));
        text = FallbackMessage(QStringLiteral("db"), language);
        caption = FallbackMessage(QStringLiteral("e"), language);
    }
    // The database's message goes wherever the text holds %s, after BarsToLines has been applied
    // to the text.
    text = BarsToLines(text).replace(QLatin1String("%s"), message);
    reporter_.showError(caption, text);
}

bool TData::Open(const IniFile& settings, const QString& settingsPath) {
    settings_ = settings;
    settingsPath_ = settingsPath;
    // Only the first two characters count: "hungarian" gives "hu". Without a lang entry the
    // language is "hu".
    language = settings_.value(kPrg, QStringLiteral("lang"), QStringLiteral("hu")).left(2);
    messages_.setLanguageCode(language);

    // Step 5: no failure yet; the scaling divisor starts at 768.
    OpenFailed = false;
    // This matches the default numerator, so forms scale 1:1 until step 15 reads prg.meret.
    scalingDivisor_ = 768;

    // Step 6: folders and the LOG switch.
    DataFolder = WithoutTrailingSeparator(settings_.value(kPrg, QStringLiteral("datdir"), ProgramFolder));
    // The first non-empty value wins: [prg] tmpdir, then the /TMP argument, then the TEMP
    // variable, then the TMP variable, then Qt's temporary path.
    TempFolder = settings_.value(kPrg, QStringLiteral("tmpdir"));
    if (TempFolder.isEmpty())
        TempFolder = args_.value(QStringLiteral("TMP"));
    if (TempFolder.isEmpty())
        TempFolder = qEnvironmentVariable("TEMP");
    if (TempFolder.isEmpty())
        TempFolder = qEnvironmentVariable("TMP");
    if (TempFolder.isEmpty())
        TempFolder = QDir::tempPath();
    TempFolder = WithoutTrailingSeparator(TempFolder);
    const bool logSwitch = args_.has(QStringLiteral("LOG"));

    // Step 7: vk.log afresh.
    ProgramLogSetup logs;
    logs.startupLogPath = QDir(TempFolder).filePath(QStringLiteral("vk.log"));
    logs.verbose = logSwitch;
    logs.errorLogPath =
        QDir(ProgramFolder).filePath(QStringLiteral("!vkerr.") + FullVersion() + QStringLiteral(".log"));
    ConfigureProgramLogs(logs);
    // This is set after the logs are configured, so that the statement log it takes exists.
    SetSqlLog(StatementLog());

    // Step 8: vk.dat must exist beside the program.
    const QString vkdatPath = QDir(ProgramFolder).filePath(QStringLiteral("vk.dat"));
    if (!QFile::exists(vkdatPath)) {
        // No database and no vk.dat texts are available yet, so the built-in fallback texts carry
        // the missing path in place of %s.
        reporter_.showError(
            FallbackMessage(QStringLiteral("e"), language),
            BarsToLines(FallbackMessage(QStringLiteral("db"), language)).replace(QLatin1String("%s"), vkdatPath));
        failure_ = vkdatPath + QStringLiteral(" is missing");
        return false;
    }
    try {
        vkdat_.open(vkdatPath);
        // A damaged file fails here with a clear message, not later where nobody can tell the operator.
        vkdat_.check();
        // Only a stored value of exactly 1 turns the switch on. Any other value, or the default 0,
        // leaves it off.
        loginSwitch_ = vkdat_.readInt(QStringLiteral("dev"), QStringLiteral("li"), 0) == 1;
    } catch (const DataFileError& e) {
        reporter_.showError(
            FallbackMessage(QStringLiteral("e"), language),
            BarsToLines(FallbackMessage(QStringLiteral("db"), language))
                .replace(QLatin1String("%s"), vkdatPath + QStringLiteral(": ") + QString::fromUtf8(e.what())));
        // Closed so that showOpenError and SupplierText see vk.dat as not open and do not read the
        // damaged file again.
        vkdat_.close();
        failure_ = vkdatPath + QStringLiteral(": ") + QString::fromUtf8(e.what());
        return false;
    }

    // Steps 10 to 12: both databases.
    OpenDatabase(dbvk_,
                 settings_.value(kPrg, QStringLiteral("vkalias"), QDir(DataFolder).filePath(QStringLiteral("vk.fdb"))));
    OpenDatabase(dbmerleg_, settings_.value(kPrg, QStringLiteral("merlegalias"),
                                            QDir(DataFolder).filePath(QStringLiteral("merleg.fdb"))));
    if (OpenFailed)
        return false;

    try {
        // Step 13: upgrade scripts.
        RunUpgrades(UpgradeTargets{ProgramFolder, vksql_.get(), mkSQL_.get(), &params_});
        WriteLog(QStringLiteral("setup ok"));

        // Step 14: texts and parameters.
        ticketPrefix = settings_.value(kPrg, QStringLiteral("pre"));
        if (ticketPrefix.size() > kTicketPrefixLength) {
            // The PRE column holds three characters: a longer prefix would make every new ticket fail.
            failure_ = QStringLiteral("%1: [prg] pre = \"%2\" is too long; a ticket number prefix has at most %3 "
                                      "characters")
                           .arg(QDir::toNativeSeparators(settingsPath_), ticketPrefix)
                           .arg(kTicketPrefixLength);
            WriteLog(failure_);
            reporter_.showError(FallbackMessage(QStringLiteral("e"), language), failure_);
            return false;
        }
        // The prefix is already checked here, so an over-long prefix stops the start-up before the
        // texts and parameters load.
        messages_.SetLanguage(language, vksql_.get(), mkSQL_.get());
        params_.Load(*vksql_, *mkSQL_, QDir(TempFolder).filePath(QStringLiteral("vk-par.log")));
        WriteLog(QStringLiteral("pcreate ok"));

        // Step 15: print log, scaling, the data module's queries and switches.
        bool printLog = false;
        // A prtlog value that cannot be read as a boolean counts as off and does not end the
        // start-up. When it is off, the print log path is empty.
        try {
            printLog = ParamStore::ParseBool(settings_.value(kPrg, QStringLiteral("prtlog"), QStringLiteral("0")));
        } catch (const ConversionError&) {
            printLog = false;
        }
        SetPrintLogPath(
            printLog
                ? QDir(ProgramFolder).filePath(QStringLiteral("!vk.prtlog.") + FullVersion() + QStringLiteral(".log"))
                : QString());
        scalingDivisor_ = ScalingDivisor(params_.GetParam(QStringLiteral("prg.meret"), QStringLiteral("0")));
        termenyszaritas = params_.GetParam(QStringLiteral("prg.termenyszaritas"), QStringLiteral("1"));
        elorosta = params_.GetParam(QStringLiteral("elsz.elorosta"), QStringLiteral("0"));
        ekaer = params_.GetParam(QStringLiteral("prg.ekaer"), QStringLiteral("0"));
        mezoPartner = params_.GetParam(QStringLiteral("mezo.partner"), QString());
        // Built after the parameters and messages are loaded, because Build reads both.
        queries_ = std::make_unique<DataQueries>(dbmerleg_);
        queries_->Build(*mkSQL_, params_, messages_);
        WriteLog(QStringLiteral("datamodule ok."));
        mintaszam = params_.GetParam(QStringLiteral("prt.mintaszam"), QString());
    } catch (const std::exception& e) {
        failure_ = QString::fromUtf8(e.what());
        WriteLog(failure_);
        reporter_.showError(FallbackMessage(QStringLiteral("e"), language), failure_);
        return false;
    }

    // Step 16 (a new site made by INIT ends here too).
    if (args_.has(QStringLiteral("SETUP")) || args_.has(QStringLiteral("INIT"))) {
        setupEnded_ = true;
        return false;
    }

    // Step 17: the external program's timer.
    const auto minutes =
        ParamStore::ParseInt(params_.GetParam(QStringLiteral("export.kulsoprogram.idozit"), QString()));
    // The timer is created only when the parameter parses to a positive number of minutes. An
    // empty or non-numeric value means no timer. The program runs once at once, then again on each
    // timeout.
    if (minutes && *minutes > 0) {
        externalTimer_ = clock_.createTimer();
        externalTimer_->onTimeout([this] { RunExternalProgram(QStringLiteral("export.kulsoprogram.parameter")); });
        RunExternalProgram(QStringLiteral("export.kulsoprogram.parameter"));
        // A month at most between two runs keeps the interval within the timer's range.
        externalTimer_->start(std::min(*minutes, 43200) * 60000);
    }
    return true;
}

// Does nothing once OpenFailed is set. The connection is closed first so that it can be reopened.
// If the connection is still not open afterwards, even with no exception, the start-up counts as
// failed. In that case the log shows "ok." and failure_ gets the connection string.
void TData::OpenDatabase(fb::Connection& connection, const QString& connectionString) {
    if (OpenFailed)
        return;
    connection.close();
    const QString name = ResolveConnectionString(connectionString);
    WriteLog(QStringLiteral("try:") + name);
    QString result = QStringLiteral("ok.");
    try {
        connection.open(name, SiteConnectOptions(settings_, SettingsFolder));
    } catch (const fb::Error& e) {
        result = e.message();
        showOpenError(e.message());
    }
    // The log records the connection string as written in the settings, not the resolved name
    // tried above.
    WriteLog(connectionString + QLatin1Char(' ') + result);
    if (!connection.isOpen()) {
        OpenFailed = true;
        failure_ = connectionString + QStringLiteral(": ") + result;
    }
}

QStringList TData::DatabaseNames() const {
    // The key names of the [db] section of the settings.
    return settings_.keys(QStringLiteral("db"));
}

// A name with no [db] entry shows the open error with the name as its message, and the current
// database stays as it was. Otherwise the statement is closed before its connection, and the
// connection is reopened through OpenDatabase. The status callback gets a "started" text and then
// a success or failure text, each with the name filled in.
bool TData::SwitchDatabase(const QString& name, const std::function<void(const QString&)>& status) {
    auto say = [&](const QString& key) {
        if (status)
            status(FormatText(Message(key), {name}));
    };
    say(QStringLiteral("status.cegopen.foly"));
    const QString connectionString = settings_.value(QStringLiteral("db"), name);
    bool ok = false;
    if (connectionString.isEmpty()) {
        showOpenError(name);
    } else {
        mkSQL_->close();
        dbmerleg_.close();
        OpenDatabase(dbmerleg_, connectionString);
        ok = !OpenFailed;
    }
    say(ok ? QStringLiteral("status.cegopen.siker") : QStringLiteral("status.cegopen.hiba"));
    return ok;
}

TData::VersionCheck TData::CheckVersions() {
    // The weighing database's dbver must equal the program's database version exactly. Otherwise
    // nothing is written.
    if (ReadSystemValue(*mkSQL_, QStringLiteral("dbver")) != DatabaseVersion())
        return VersionCheck::DatabaseVersionMismatch;
    const QString version = FullVersion();
    // vk is checked before merleg, so vk's lastver may already be raised when merleg then reports
    // ProgramTooOld. Versions are compared as text with QString::compare.
    for (fb::Statement* sql : {vksql_.get(), mkSQL_.get()}) {
        const QString stored = ReadSystemValue(*sql, QStringLiteral("lastver"));
        const int cmp = version.compare(stored);
        if (cmp < 0)
            return VersionCheck::ProgramTooOld;
        if (cmp > 0)
            WriteSystemValue(*sql, QStringLiteral("lastver"), version);
    }
    // lastrunstart is written only when every check has passed.
    WriteSystemValue(*mkSQL_, QStringLiteral("lastrunstart"), nowText(clock_));
    return VersionCheck::Ok;
}

void TData::RecordRunStop() {
    if (!dbmerleg_.isOpen())
        return;
    // The main window calls this while it goes away (from its destructor, too): a database that fails now
    // must not end the program abruptly, so the failure goes to the error log like any unexpected error.
    try {
        WriteSystemValue(*mkSQL_, QStringLiteral("lastrunstop"), nowText(clock_));
    } catch (const fb::Error& e) {
        WriteErrorLog(e.message(), QStringLiteral("fb::Error"), QStringLiteral("TData"));
    }
}

void TData::RunExternalProgram(const QString& key) {
    // The folder defaults to the program folder. The working directory gets the folder as
    // configured, while the path is built from it without a trailing separator.
    QString folder = params_.GetParam(QStringLiteral("export.kulsoprogram.dir"), ProgramFolder);
    // An empty folder would point at the root; it means the program's own folder.
    if (folder.isEmpty())
        folder = ProgramFolder;
    const QString program = params_.GetParam(QStringLiteral("export.kulsoprogram.program"), QString());
    // Without a program name, or with no file at the path, nothing is started and no error is
    // shown.
    if (program.isEmpty())
        return;
    const QString path = QDir(WithoutTrailingSeparator(folder)).filePath(program);
    if (!QFileInfo::exists(path))
        return;
    QProcess process;
    process.setProgram(path);
    // The value of the parameter named key is split into arguments the way QProcess splits a
    // command line. The process is started detached and not waited for.
    process.setArguments(QProcess::splitCommand(params_.GetParam(key, QString())));
    process.setWorkingDirectory(folder);
    PrepareChildProcess(process);
    process.startDetached();
}

bool TData::externalTimerEnabled() const {
    return externalTimer_ && externalTimer_->isActive();
}

bool TData::LoginSwitch() const {
    return loginSwitch_;
}

void TData::SetLoginSwitch(bool on) {
    // The file is written first, so when writeInt throws, the cached switch keeps its old value.
    vkdat_.writeInt(QStringLiteral("dev"), QStringLiteral("li"), on ? 1 : 0);
    loginSwitch_ = on;
}

QString TData::SupplierText() {
    try {
        return vkdat_.isOpen() ? vkdat_.readText(QStringLiteral("dev"), QStringLiteral("nev")) : QString();
    } catch (const DataFileError& e) {
        // A read failure goes to vk.log and gives empty text, so the home page shows no supplier
        // instead of failing.
        WriteLog(QStringLiteral("vk.dat: ") + QString::fromUtf8(e.what()));
        return {};
    }
}

} // namespace merleg
