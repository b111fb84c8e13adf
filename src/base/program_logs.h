// The program's diagnostic logs: vk.log (start-up and, with LOG, every statement), the print log and
// the error log of unexpected errors. The start-up sets them up; any part may write to them.
#pragma once

#include <QString>

namespace merleg {

struct ProgramLogSetup {
    QString startupLogPath; // vk.log in the temporary folder; empty = none
    bool verbose = false;   // the LOG switch
    QString printLogPath;   // empty = print log off
    QString errorLogPath;   // !vkerr.<version>.log in the program folder
};

class TextLog;

void ConfigureProgramLogs(const ProgramLogSetup& setup);
// vk.log when the LOG switch asks for every statement, otherwise null.
const TextLog* StatementLog();
// Turns the print log on (a path) or off (empty) once the settings are known.
void SetPrintLogPath(const QString& path);
// A diagnostic line of vk.log; written only with the LOG switch.
void WriteLog(const QString& text);
// A line of vk.log written whatever the switch says (the start-up milestones).
void WriteStartupLog(const QString& text);
// A print-log line; the first line of a run creates the file afresh.
void WritePrintLog(const QString& text);
bool PrintLogEnabled();
// "message [class], Sender:sender" appended to the error log (created with START when missing).
void WriteErrorLog(const QString& message, const QString& errorClass, const QString& sender);

} // namespace merleg
