// The program's diagnostic logs.
#include "base/program_logs.h"

#include "base/text_log.h"

namespace merleg {
namespace {

struct State {
    ProgramLogSetup setup;
    TextLog startup;
    TextLog print;
    bool printOpened = false;
};

// One state serves the whole program and is built on first use. Until ConfigureProgramLogs runs,
// the logs stay closed.
State& state() {
    static State s;
    return s;
}

} // namespace

void ConfigureProgramLogs(const ProgramLogSetup& setup) {
    State& s = state();
    s.setup = setup;
    s.startup = setup.startupLogPath.isEmpty() ? TextLog() : TextLog(setup.startupLogPath);
    // Reconfiguring closes any print log and leaves it to the next WritePrintLog to open it.
    s.print = TextLog();
    s.printOpened = false;
}

const TextLog* StatementLog() {
    const State& s = state();
    return s.setup.verbose && s.startup.isOpen() ? &s.startup : nullptr;
}

void SetPrintLogPath(const QString& path) {
    State& s = state();
    // The same path again keeps the open print log, so a repeated call does not start the file
    // afresh.
    if (s.setup.printLogPath == path)
        return;
    s.setup.printLogPath = path;
    s.print = TextLog();
    s.printOpened = false;
}

void WriteLog(const QString& text) {
    if (state().setup.verbose)
        state().startup.write(text);
}

void WriteStartupLog(const QString& text) {
    state().startup.write(text);
}

bool PrintLogEnabled() {
    return !state().setup.printLogPath.isEmpty();
}

void WritePrintLog(const QString& text) {
    State& s = state();
    if (s.setup.printLogPath.isEmpty())
        return;
    // The print log is opened on its first line only, so the file is started once per
    // configuration rather than on every line.
    if (!s.printOpened) {
        s.print = TextLog(s.setup.printLogPath);
        s.printOpened = true;
    }
    s.print.write(text);
}

void WriteErrorLog(const QString& message, const QString& errorClass, const QString& sender) {
    const QString path = state().setup.errorLogPath;
    if (path.isEmpty())
        return;
    // The error log is opened anew for each message.
    TextLog::appendTo(path).write(message + QStringLiteral(" [") + errorClass + QStringLiteral("], Sender:") + sender);
}

} // namespace merleg
