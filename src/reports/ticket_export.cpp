// The per-ticket export file.
#include "reports/ticket_export.h"

#include "base/atomic_file.h"
#include "base/clock.h"
#include "base/folders.h"
#include "base/text_file.h"
#include "base/text_utils.h"
#include "base/win1250.h"
#include "config/delphi_format.h"
#include "config/message_table.h"
#include "config/param_store.h"
#include "data/firebird.h"
#include "data/sql_helpers.h"
#include "weighing/ticket.h"
#include "weighing/ticket_values.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace merleg {
namespace {

// The TS row under this key holds the last serial number handed out for serial-named export files.
const QString kSerialKey = QStringLiteral("export.merleg.srsz");

// Stored values may carry either separator.
QString nativeFolder(const QString& stored) {
    // Trailing blanks and a trailing separator go first; '/' is then accepted by Qt on every
    // platform.
    QString folder = WithoutTrailingSeparator(stored.trimmed());
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return folder;
}

// Splits at CR LF, LF or a lone CR. For example, "a\r\nb\n" gives ["a", "b"] and "a\n\n" gives
// ["a", ""], since only one final empty item is removed. An empty text gives no lines.
QStringList splitLines(const QString& text) {
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(breaks);
    // A final line break ends the last line; it does not open another one.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

// Free-text arguments: a parameter name, an extra field's name.
bool takesFreeArgument(const QString& f) {
    // The argument of these functions is not itself a reference, so it is not checked.
    return f == QLatin1String("par") || f.startsWith(QLatin1String("getfree"));
}

// A reference is a field or "function@argument", and other functions' arguments are checked
// recursively: "f@g@field" needs f and g to be functions and field a ticket field. An empty name
// or argument counts as known.
bool knownReference(const QString& name) {
    const int at = name.indexOf(QLatin1Char('@'));
    if (at < 0)
        return name.isEmpty() || IsTicketField(name);
    const QString f = name.left(at);
    return IsTicketFunction(f) && (takesFreeArgument(f) || knownReference(name.mid(at + 1)));
}

// Walks the template: text is handed out as it is, each complete reference by its name.
template <typename Text, typename Reference>
void walkTemplate(const QString& templateText, Text text, Reference reference) {
    // A '{' always starts a fresh name and drops an unfinished one. A stray '}' and an unclosed
    // name at the end are dropped. Braces never reach text. "a{b{c}d}" hands out text a, reference
    // c, text d.
    bool inside = false;
    QString name;
    for (const QChar c : templateText) {
        if (c == QLatin1Char('{')) {
            inside = true;
            name.clear();
        } else if (c == QLatin1Char('}')) {
            if (inside)
                reference(name);
            inside = false;
        } else if (inside) {
            name += c;
        } else {
            text(c);
        }
    }
}

} // namespace

// The program folder is kept so that a bare template file name can be found there.
TicketExportSettings TicketExportSettings::FromParams(const QString& programFolder) {
    return {GetParam(QStringLiteral("export.mjegy-csv")), GetParam(QStringLiteral("export.mjegy-minta")),
            GetParam(QStringLiteral("export.mjegy-fnev")), programFolder};
}

QString BuiltInTicketTemplate() {
    return QStringLiteral("{mjegyid};{mnemtipus};{btto};{tara};{netto};{printido}");
}

// The built-in template stays when no file is set, the file does not exist, or it has no lines.
// The function returns false, with error set, only when an existing file cannot be opened or
// decoded. File lines are rejoined with CR LF whatever breaks they used.
bool LoadTicketTemplate(const TicketExportSettings& settings, QString* text, QString* error) {
    *text = BuiltInTicketTemplate();
    QString file = settings.templateFile.trimmed();
    if (file.isEmpty())
        return true;
    // A name without any separator is taken relative to the program folder, not the working
    // directory.
    if (!file.contains(QLatin1Char('\\')) && !file.contains(QLatin1Char('/')))
        file = QDir(settings.programFolder).filePath(file);
    file.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!QFileInfo(file).isFile())
        return true;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = file + QStringLiteral(": ") + f.errorString();
        return false;
    }
    QString why;
    const std::optional<QString> decoded = DecodeStrictText(f.readAll(), &why);
    if (!decoded) {
        *error = file + QStringLiteral(": ") + why;
        return false;
    }
    const QStringList lines = splitLines(*decoded);
    if (!lines.isEmpty())
        *text = lines.join(QStringLiteral("\r\n"));
    return true;
}

// Each distinct unknown name is listed once, in order of first appearance. The empty reference {}
// counts as known.
QStringList UnknownTemplateReferences(const QString& templateText) {
    QStringList unknown;
    walkTemplate(
        templateText, [](QChar) {},
        [&](const QString& name) {
            if (!knownReference(name) && !unknown.contains(name))
                unknown << name;
        });
    return unknown;
}

// An empty reference {} expands to nothing. Every other name goes to TicketValue together with the
// weighing connection.
QString ExpandTicketTemplate(const QString& templateText, const Tmerlegjegy& t, fb::Connection* weighing) {
    QString out;
    out.reserve(templateText.size() * 2);
    walkTemplate(
        templateText, [&](QChar c) { out += c; },
        [&](const QString& name) {
            if (!name.isEmpty())
                out += TicketValue(t, name, weighing);
        });
    return out;
}

// Every line ending becomes CR LF and the last line is ended too. The caller treats an
// EncodingError from this step as an invalid template.
QByteArray TicketExportBytes(const QString& expanded) {
    QString text;
    for (const QString& line : splitLines(expanded))
        text += line + QStringLiteral("\r\n");
    return ToWin1250(text);
}

// The setting reads "stem.extension". A stem of "srsz", in any case, selects serial names;
// anything else names the file after the ticket id. "SRSZ.txt" gives serial names with extension
// txt. Only the second dot-separated part is used, and an empty one keeps the default.
TicketFileNaming TicketFileNaming::Parse(const QString& setting) {
    TicketFileNaming naming;
    naming.serial =
        setting.section(QLatin1Char('.'), 0, 0).trimmed().compare(QLatin1String("srsz"), Qt::CaseInsensitive) == 0;
    const QString extension = setting.section(QLatin1Char('.'), 1, 1).trimmed();
    if (!extension.isEmpty())
        naming.extension = extension;
    return naming;
}

// A serial name is the two-digit year followed by the serial padded to six digits: year 2024 with
// serial 37 gives 24000037. Ticket-id names turn both separators into '-'.
QString TicketExportBaseName(const Tmerlegjegy& t, const TicketFileNaming& naming, int year, qint64 serial) {
    if (naming.serial)
        return ZeroPad(year % 100, 2) + ZeroPad(serial, 6);
    QString name = t.mjegyid;
    // A prefix holding a separator must not lead the file out of the exchange folder.
    name.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char('\\'), QLatin1Char('-'));
    return name;
}

qint64 ReserveExportSerial(fb::Connection& weighing) {
    // The row is read with a lock and incremented in one transaction, so two workstations cannot
    // draw the same number. A conflict or unique violation retries in a new transaction up to 20
    // times; the 21st failure and every other error are thrown.
    for (int attempt = 0;; ++attempt) {
        fb::Transaction transaction(weighing);
        fb::Statement st(weighing, &transaction);
        try {
            st.execute(QStringLiteral("SELECT ERTEK FROM TS WHERE KOD=") + QuoteText(kSerialKey) +
                       QStringLiteral(" WITH LOCK"));
            // A missing row or an unreadable value counts as 0, so the first number handed out is
            // 1.
            const qint64 last = st.next() ? StrToIntDigits(st.text(0)) : 0;
            st.close();
            const qint64 next = last + 1;
            // UPDATE OR INSERT covers the first use, when there is no row to lock yet. Two such
            // inserts racing show up as a unique violation and are retried.
            st.execute(QStringLiteral("UPDATE OR INSERT INTO TS (KOD, ERTEK) VALUES (") + QuoteText(kSerialKey) +
                       QStringLiteral(", ") + QuoteText(QString::number(next)) + QLatin1Char(')'));
            st.close();
            transaction.commit();
            return next;
        } catch (const fb::Error& e) {
            st.close();
            transaction.abandon();
            // Another workstation took a number at the same moment: draw again.
            if ((e.isConflict() || e.isUniqueViolation()) && attempt < 20)
                continue;
            throw;
        }
    }
}

TicketExportResult ExportTicketFile(fb::Statement& mkSQL, int merlegid, const TicketExportSettings& settings,
                                    const Clock& clock) {
    TicketExportResult result;
    // A disabled export returns the default result untouched.
    if (!settings.enabled())
        return result;
    const QString folder = nativeFolder(settings.folder);
    if (!QFileInfo(folder).isDir()) {
        result.status = TicketExportStatus::FolderMissing;
        result.detail = folder;
        return result;
    }
    QString templateText;
    if (!LoadTicketTemplate(settings, &templateText, &result.detail)) {
        result.status = TicketExportStatus::TemplateInvalid;
        return result;
    }
    const QStringList unknown = UnknownTemplateReferences(templateText);
    if (!unknown.isEmpty()) {
        result.status = TicketExportStatus::TemplateInvalid;
        // The detail lists the unknown names in braces, for example "{foo}, {bar}".
        result.detail = QStringLiteral("{") + unknown.join(QStringLiteral("}, {")) + QStringLiteral("}");
        return result;
    }
    const TicketFileNaming naming = TicketFileNaming::Parse(settings.naming);
    QByteArray bytes;
    try {
        Tmerlegjegy t;
        // A ticket that cannot be loaded is reported with its id rather than thrown.
        if (!LoadTicket(mkSQL, t, merlegid)) {
            result.status = TicketExportStatus::TicketMissing;
            result.detail = QString::number(merlegid);
            return result;
        }
        try {
            bytes = TicketExportBytes(ExpandTicketTemplate(templateText, t, &mkSQL.connection()));
        } catch (const EncodingError& e) {
            result.status = TicketExportStatus::TemplateInvalid;
            result.detail = QString::fromUtf8(e.what());
            return result;
        }
        // The number is stored before the file is written: a failed write leaves a gap, never a repeat.
        const qint64 serial = naming.serial ? ReserveExportSerial(mkSQL.connection()) : 0;
        // The year of a serial name comes from the clock at export time, not from the ticket.
        result.path = QDir(folder).filePath(TicketExportBaseName(t, naming, clock.now().date().year(), serial) +
                                            QLatin1Char('.') + naming.extension);
    } catch (const fb::Error& e) {
        result.status = TicketExportStatus::DatabaseFailed;
        result.detail = e.message();
        return result;
    }
    try {
        AtomicFile file(result.path);
        // The ticket itself is safe in the database; a file lost to a power cut is written again with
        // "Export újra", while flushing it to the disk would make every closing wait for the disk twice.
        file.setDurable(false);
        file.write(bytes);
        file.commit();
        // Written is set only after commit returns. A FileWriteError from any step leaves
        // WriteFailed with its reason.
        result.status = TicketExportStatus::Written;
    } catch (const FileWriteError& e) {
        result.status = TicketExportStatus::WriteFailed;
        result.detail = e.reason();
    }
    return result;
}

// Off and Written yield no text. Every failure fills its message with the detail, and a write
// failure also with the path.
QString TicketExportProblemText(const TicketExportResult& result) {
    switch (result.status) {
    case TicketExportStatus::Off:
    case TicketExportStatus::Written:
        return {};
    case TicketExportStatus::FolderMissing:
        return FormatText(Message(QStringLiteral("export.hiba.mappa")), {result.detail});
    case TicketExportStatus::TemplateInvalid:
        return FormatText(Message(QStringLiteral("export.hiba.sablon")), {result.detail});
    case TicketExportStatus::TicketMissing:
        return FormatText(Message(QStringLiteral("export.hiba.jegy")), {result.detail});
    case TicketExportStatus::WriteFailed:
        return FormatText(Message(QStringLiteral("export.hiba.iras")), {result.path, result.detail});
    case TicketExportStatus::DatabaseFailed:
        return FormatText(Message(QStringLiteral("export.hiba.adatbazis")), {result.detail});
    }
    // This is reached only for a status value outside the listed ones.
    return {};
}

// Every failure goes to the log and the status line, while show is called only when status and
// detail differ from the last one shown. A Written result resets that memory, so a repeat failure
// after a success is shown again.
void TicketExportFeedback::report(const TicketExportResult& result) {
    if (!result.failed()) {
        if (result.status == TicketExportStatus::Written)
            lastShown_.clear();
        return;
    }
    const QString text = TicketExportProblemText(result);
    if (log)
        log(text);
    if (status)
        status(text);
    // The same cause for the next ticket is the same problem, whatever file it was writing.
    const QString problem = QString::number(static_cast<int>(result.status)) + QLatin1Char('|') + result.detail;
    if (problem == lastShown_)
        return;
    lastShown_ = problem;
    if (show)
        show(text);
}

} // namespace merleg
