// The per-ticket export file: written into the exchange folder for another program each time a ticket is
// closed, voided or restored, from a template of ticket values.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace merleg {

class Clock;
struct Tmerlegjegy;

namespace fb {
class Connection;
class Statement;
} // namespace fb

// export.mjegy-csv (exchange folder; empty: no export), export.mjegy-minta (template file; a bare name is
// taken from the program folder) and export.mjegy-fnev ("srsz.ext": serial numbering; otherwise the ticket
// number; the extension "CSV" when none is given).
struct TicketExportSettings {
    QString folder;
    QString templateFile;
    QString naming;
    QString programFolder;
    static TicketExportSettings FromParams(const QString& programFolder);
    bool enabled() const { return !folder.trimmed().isEmpty(); }
};

QString BuiltInTicketTemplate();

// The template's text: the file's lines joined with CR LF, or the built-in template when no file is set,
// the file is missing or empty. A file that cannot be read, or is no Windows-1250 or UTF-8 text, gives
// false with the reason in error.
bool LoadTicketTemplate(const TicketExportSettings& settings, QString* text, QString* error);

// The references of a template that name no ticket field or function, in order, each once. The argument of
// par and of the getfree functions is free text; the other functions take a field (or a reference).
QStringList UnknownTemplateReferences(const QString& templateText);

// Every character is copied except references: "{" starts one, "}" ends it and puts the value in its place.
// References do not nest (a "{" inside one starts it again); text after an unclosed "{" is dropped.
QString ExpandTicketTemplate(const QString& templateText, const Tmerlegjegy& t, fb::Connection* weighing = nullptr);

// The expanded text as lines, each ended by CR LF, in Windows-1250. Throws EncodingError on a character
// that code page cannot hold.
QByteArray TicketExportBytes(const QString& expanded);

struct TicketFileNaming {
    bool serial = false;
    QString extension = QStringLiteral("CSV");
    static TicketFileNaming Parse(const QString& setting);
};

// "24" + "000042" with serial numbering; otherwise the ticket number with "/" (and "\") made "-".
QString TicketExportBaseName(const Tmerlegjegy& t, const TicketFileNaming& naming, int year, qint64 serial);

// Takes the next number of the stored counter export.merleg.srsz (TS of the weighing database) and stores it
// at once, in a transaction of its own, so two workstations never draw the same number.
qint64 ReserveExportSerial(fb::Connection& weighing);

enum class TicketExportStatus {
    Off,             // no exchange folder set: nothing to do
    Written,         // the file is in place
    FolderMissing,   // the exchange folder does not exist
    TemplateInvalid, // the template cannot be read or names something unknown
    TicketMissing,   // no ticket of that id
    WriteFailed,     // the file could not be written (read-only folder, full disk): nothing left behind
    DatabaseFailed,  // the ticket or the counter could not be read or stored
};

struct TicketExportResult {
    TicketExportStatus status = TicketExportStatus::Off;
    QString path;   // the file written, or the one that was being written
    QString detail; // the folder, the unknown references, the system's or the database's reason
    bool failed() const { return status != TicketExportStatus::Off && status != TicketExportStatus::Written; }
};

// Writes the export file of ticket merlegid: loads it through mkSQL, expands the template, names the file and
// writes it under a temporary name that is renamed when complete. Never throws: every problem is in the
// result, and nothing of a failed file is left in the folder.
TicketExportResult ExportTicketFile(fb::Statement& mkSQL, int merlegid, const TicketExportSettings& settings,
                                    const Clock& clock);

// The operator's text of a failed export (messages export.hiba.*); empty when nothing failed.
QString TicketExportProblemText(const TicketExportResult& result);

// Tells the operator about export problems without stopping the work: every failure goes to the log and the
// status line, but the message box shows a problem only once; the same problem again (the next ticket into
// the same missing folder) is not shown again until an export has succeeded or the problem changed.
class TicketExportFeedback {
public:
    std::function<void(const QString& text)> show;
    std::function<void(const QString& text)> status;
    std::function<void(const QString& text)> log;
    void report(const TicketExportResult& result);
    // The next problem is shown whatever was shown before.
    void forget() { lastShown_.clear(); }

private:
    QString lastShown_;
};

} // namespace merleg
