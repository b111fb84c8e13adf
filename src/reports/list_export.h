// The list exports of the print menu: the rows of the weighing list, or every ticket of the database, into a
// ";"-separated CSV file, a tab-separated TXT file or (any other extension) texts written back to back.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace merleg {

class TicketListModel;
struct ListColumn;

namespace fb {
class Connection;
}

// Chosen by the file's extension, without regard to case.
struct ListExportFormat {
    enum class Kind { Csv, Txt, Plain };
    Kind kind = Kind::Plain;
    static ListExportFormat ForPath(const QString& path);
};

// One cell as it goes into the file. CSV: enclosed in double quotes, a double quote inside doubled (so ";" and
// line breaks inside stay in the cell, as spreadsheets read it). TXT: no quotes, a tab or line break inside
// becomes a blank (a tab would start a new column). Other files: the text as it is.
QString ListExportCell(const QString& text, const ListExportFormat& format);
// Appends one line in Windows-1250: for every cell, the cell and the separator (also after the last one),
// then CR LF. A character Windows-1250 cannot hold becomes "?".
void AppendListExportLine(QByteArray& out, const QStringList& cells, const ListExportFormat& format);

// Told how many rows of how many (0: not known) are written; returning false cancels the export.
using ListExportProgress = std::function<bool(qint64 done, qint64 total)>;

struct ListExportResult {
    qint64 rows = 0;
    bool cancelled = false; // nothing was left in place of the file
};

// The current list: the given columns (the visible ones, in order) headed by their titles, every cell the
// text the grid shows. Throws FileWriteError (nothing is left behind) and fb::Error.
ListExportResult ExportTicketList(TicketListModel& list, const std::vector<int>& columns, const QString& path,
                                  const ListExportProgress& progress = {});

// Every ticket: the list's base statement without condition or order, every column of its result, headed by
// the title of the list column of the same name (without the designer's "@") or else by the column's name. Rows go to
// the file as they are read, so memory does not grow with the database. Throws FileWriteError and fb::Error.
ListExportResult ExportAllTickets(fb::Connection& weighing, const std::vector<ListColumn>& listColumns,
                                  const QString& path, const ListExportProgress& progress = {});

// The text of a stored value in the all-tickets export: numbers in full, reals with the interface
// language's decimal sign, times as "yyyy.mm.dd hh:mm:ss", NULL as nothing.
QString ListExportValueText(const QVariant& value);

} // namespace merleg
