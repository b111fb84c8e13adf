// The list exports of the print menu.
#include "reports/list_export.h"

#include "base/atomic_file.h"
#include "base/win1250.h"
#include "config/message_table.h"
#include "data/firebird.h"
#include "data/list_queries.h"
#include "weighing/list_columns.h"
#include "weighing/ticket_list_model.h"

#include <QDateTime>
#include <QFileInfo>
#include <charconv>
#include <cstring>
#include <ibase.h>

namespace merleg {
namespace {

// Rows are gathered into blocks of about this size before they are written.
constexpr qsizetype kBlockBytes = 256 * 1024;
// Progress is told every this many rows (and at the end).
constexpr qint64 kProgressStep = 500;

// Text with no character at or above 0x80 is copied byte by byte into the grown buffer, which
// skips the Windows-1250 conversion. Any other text goes through ToWin1250Lossy.
void appendEncoded(QByteArray& out, const QString& text) {
    bool ascii = true;
    for (const QChar c : text)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) {
        const qsizetype at = out.size();
        out.resize(at + text.size());
        char* dst = out.data() + at;
        for (const QChar c : text)
            *dst++ = static_cast<char>(c.unicode());
    } else {
        out += ToWin1250Lossy(text);
    }
}

// Cells of the all-tickets export are written straight from the engine's row buffer where that is plain:
// texts arrive in Windows-1250 already, whole numbers and times need no conversion to QString and back.
class RawCells {
public:
    // The decimal sign must be a single ASCII character to be written as one byte; any other sign
    // falls back to '.'.
    RawCells(const ListExportFormat& format, fb::Connection& connection, fb::Transaction& transaction)
        : format_(format), connection_(connection), transaction_(transaction) {
        const QString sign = UiLocale().decimalPoint();
        decimalSign_ = sign.size() == 1 && sign.at(0).unicode() < 0x80 ? static_cast<char>(sign.at(0).unicode()) : '.';
    }

    // The null indicator is read first. A null cell in a CSV becomes an empty quoted cell, and in
    // the other formats it adds nothing.
    void append(QByteArray& out, const fb::Column& c, const unsigned char* row) const {
        short flag;
        std::memcpy(&flag, row + c.nullOffset, sizeof flag);
        const unsigned char* p = row + c.offset;
        const bool csv = format_.kind == ListExportFormat::Kind::Csv;
        if (flag != 0) {
            if (csv)
                out += "\"\"";
            return;
        }
        switch (c.type) {
        case SQL_VARYING:
        case SQL_TEXT:
            // Columns whose charset is kOctets leave the switch and take the generic decode path
            // at the end. For SQL_TEXT the length is the column's declared length; for SQL_VARYING
            // it is the two-byte prefix, which is then skipped.
            if (c.charset != kOctets) {
                unsigned short len = static_cast<unsigned short>(c.length);
                if (c.type == SQL_VARYING) {
                    std::memcpy(&len, p, 2);
                    p += 2;
                }
                appendText(out, reinterpret_cast<const char*>(p), len);
                return;
            }
            break;
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
            // Only scale-zero integers are written directly with to_chars. Scaled values take the
            // decode path.
            if (c.scale == 0) {
                qint64 v = 0;
                if (c.type == SQL_SHORT) {
                    short x;
                    std::memcpy(&x, p, 2);
                    v = x;
                } else if (c.type == SQL_LONG) {
                    qint32 x;
                    std::memcpy(&x, p, 4);
                    v = x;
                } else {
                    std::memcpy(&v, p, 8);
                }
                char digits[24];
                const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
                appendText(out, digits, end - digits);
                return;
            }
            break;
        case SQL_DOUBLE: {
            double v;
            std::memcpy(&v, p, 8);
            // As QString::number(v, 'g', 15) writes it, with the interface language's decimal sign.
            char digits[32];
            // to_chars with general format and precision 15 gives the same digits that
            // ListExportValueText produces for doubles. Then each '.' is swapped for the UI
            // decimal sign.
            const auto end = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::general, 15).ptr;
            for (char* d = digits; d < end; ++d)
                if (*d == '.')
                    *d = decimalSign_;
            appendText(out, digits, end - digits);
            return;
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP ts;
            std::memcpy(&ts, p, sizeof ts);
            char text[19];
            formatTimestamp(ts, text);
            // The timestamp always fills exactly 19 characters, so text is written without a
            // terminating zero.
            appendText(out, text, sizeof text);
            return;
        }
        default:
            break;
        }
        // Every other type, and the cases that broke out of the switch, is decoded to a QVariant
        // and formatted like the model-based export.
        appendEncoded(out, ListExportCell(ListExportValueText(fb::Statement::decode(c, row, connection_, transaction_)),
                                          format_));
    }

private:
    static constexpr unsigned kOctets = 1;

    // "yyyy.MM.dd HH:mm:ss": the engine counts days from 17 November 1858 and time in 1/10000 seconds.
    static void formatTimestamp(const ISC_TIMESTAMP& ts, char* out) {
        // Date 40587 traces to z = 719468, era 4, doe 135080, yoe 369, doy 306, mp 10, day 1,
        // month 1, year 1970, which prints as 1970.01.01.
        qint64 z = static_cast<qint64>(ts.timestamp_date) - 40587 + 719468; // days from 1 March of year 0
        const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
        const qint64 doe = z - era * 146097;
        const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
        const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
        const qint64 mp = (5 * doy + 2) / 153;
        const qint64 day = doy - (153 * mp + 2) / 5 + 1;
        const qint64 month = mp < 10 ? mp + 3 : mp - 9;
        const qint64 year = yoe + era * 400 + (month <= 2 ? 1 : 0);
        // Fractions of a second are dropped by the integer division.
        const unsigned seconds = ts.timestamp_time / 10000;
        // put writes exactly width digits from the right, padding with leading zeros: month 1
        // becomes "01".
        auto put = [](char* at, qint64 value, int width) {
            for (int i = width - 1; i >= 0; --i) {
                at[i] = static_cast<char>('0' + value % 10);
                value /= 10;
            }
        };
        put(out, year, 4);
        out[4] = '.';
        put(out + 5, month, 2);
        out[7] = '.';
        put(out + 8, day, 2);
        out[10] = ' ';
        put(out + 11, seconds / 3600, 2);
        out[13] = ':';
        put(out + 14, seconds / 60 % 60, 2);
        out[16] = ':';
        put(out + 17, seconds % 60, 2);
    }

    // Windows-1250 bytes under the format's rules (the same as ListExportCell's).
    void appendText(QByteArray& out, const char* data, qsizetype size) const {
        switch (format_.kind) {
        case ListExportFormat::Kind::Csv: {
            out += '"';
            // Runs without a quote go in whole; a quote goes in twice.
            const char* end = data + size;
            // For example, ab"c becomes "ab""c".
            for (const char* at = data; at < end;) {
                const auto* quote = static_cast<const char*>(std::memchr(at, '"', static_cast<size_t>(end - at)));
                if (!quote) {
                    out.append(at, end - at);
                    break;
                }
                out.append(at, quote - at + 1);
                out += '"';
                at = quote + 1;
            }
            out += '"';
            return;
        }
        case ListExportFormat::Kind::Txt: {
            const qsizetype start = out.size();
            out.append(data, size);
            char* text = out.data() + start;
            qsizetype kept = 0;
            // The bytes are filtered in place after the append, and the buffer is then cut to the
            // kept length. A CR directly before LF is dropped, so the LF alone becomes the blank.
            for (qsizetype i = 0; i < size; ++i) {
                const char ch = text[i];
                if (ch == '\r' && i + 1 < size && text[i + 1] == '\n')
                    continue; // CR LF together make one blank
                text[kept++] = ch == '\t' || ch == '\r' || ch == '\n' ? ' ' : ch;
            }
            out.truncate(start + kept);
            return;
        }
        case ListExportFormat::Kind::Plain:
            out.append(data, size);
            return;
        }
    }

    const ListExportFormat& format_;
    char decimalSign_ = '.';
    fb::Connection& connection_;
    fb::Transaction& transaction_;
};

class BlockWriter {
public:
    // The extra 4096 bytes of reserve leave room for the row that carries the block past
    // kBlockBytes.
    BlockWriter(const QString& path, const ListExportProgress& progress) : file_(path), progress_(progress) {
        block_.reserve(kBlockBytes + 4096);
    }
    QByteArray& block() { return block_; }
    // After each row: writes a full block, tells the progress; false when the operator cancelled.
    bool rowDone(qint64 total) {
        ++rows_;
        // Blocks are written only once they reach kBlockBytes, so the file grows in chunks of
        // about that size. The rest waits for finish.
        if (block_.size() >= kBlockBytes) {
            file_.write(block_);
            block_.clear();
        }
        // The callback runs only on every kProgressStep-th row. A false return means cancel.
        if (progress_ && rows_ % kProgressStep == 0 && !progress_(rows_, total))
            return false;
        return true;
    }
    ListExportResult finish(qint64 total, bool cancelled) {
        ListExportResult result;
        result.rows = rows_;
        // The final progress call can still cancel. A cancelled export calls abandon and writes
        // neither the last block nor commit.
        if (!cancelled && progress_ && !progress_(rows_, total))
            cancelled = true;
        if (cancelled) {
            file_.abandon();
            result.cancelled = true;
            return result;
        }
        file_.write(block_);
        file_.commit();
        return result;
    }

private:
    AtomicFile file_;
    // Holds a reference, so the caller's callback must outlive the writer, as it does in both
    // exports below.
    const ListExportProgress& progress_;
    QByteArray block_;
    qint64 rows_ = 0;
};

} // namespace

// Only .csv and .txt are recognised, ignoring case. Any other suffix keeps the default kind of
// ListExportFormat.
ListExportFormat ListExportFormat::ForPath(const QString& path) {
    const QString suffix = QFileInfo(path).suffix();
    ListExportFormat f;
    if (suffix.compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0)
        f.kind = Kind::Csv;
    else if (suffix.compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0)
        f.kind = Kind::Txt;
    return f;
}

QString ListExportCell(const QString& text, const ListExportFormat& format) {
    switch (format.kind) {
    case ListExportFormat::Kind::Csv: {
        QString cell = text;
        cell.replace(QLatin1Char('"'), QLatin1String("\"\""));
        return QLatin1Char('"') + cell + QLatin1Char('"');
    }
    case ListExportFormat::Kind::Txt: {
        QString cell = text;
        // CR LF is replaced first, so the pair becomes one blank rather than two.
        cell.replace(QLatin1String("\r\n"), QLatin1String(" "));
        for (QChar& c : cell)
            if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
                c = QLatin1Char(' ');
        return cell;
    }
    case ListExportFormat::Kind::Plain:
        break;
    }
    return text;
}

void AppendListExportLine(QByteArray& out, const QStringList& cells, const ListExportFormat& format) {
    // CSV cells are separated by ";" and TXT cells by a tab. The separator follows every cell, the
    // last included, and each line ends in CR LF.
    const char* separator = format.kind == ListExportFormat::Kind::Csv   ? ";"
                            : format.kind == ListExportFormat::Kind::Txt ? "\t"
                                                                         : "";
    for (const QString& cell : cells) {
        appendEncoded(out, ListExportCell(cell, format));
        out += separator;
    }
    out += "\r\n";
}

QString ListExportValueText(const QVariant& value) {
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy.MM.dd HH:mm:ss"));
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy.MM.dd"));
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits, with the UI decimal sign in place of '.': 12.5 in a locale
        // with ',' gives "12,5".
        return QString::number(value.toDouble(), 'g', 15).replace(QLatin1Char('.'), UiLocale().decimalPoint());
    default:
        return value.toString();
    }
}

ListExportResult ExportTicketList(TicketListModel& list, const std::vector<int>& columns, const QString& path,
                                  const ListExportProgress& progress) {
    const ListExportFormat format = ListExportFormat::ForPath(path);
    // All rows are fetched first so that rowCount, and with it the progress total, covers the
    // whole list.
    list.fetchAll();
    const qint64 total = list.rowCount();
    BlockWriter writer(path, progress);
    QStringList cells;
    for (int c : columns)
        cells << list.headerData(c, Qt::Horizontal).toString();
    AppendListExportLine(writer.block(), cells, format);
    bool cancelled = false;
    for (int r = 0; r < total && !cancelled; ++r) {
        cells.clear();
        for (int c : columns)
            cells << list.displayText(r, c);
        AppendListExportLine(writer.block(), cells, format);
        cancelled = !writer.rowDone(total);
    }
    return writer.finish(total, cancelled);
}

ListExportResult ExportAllTickets(fb::Connection& weighing, const std::vector<ListColumn>& listColumns,
                                  const QString& path, const ListExportProgress& progress) {
    const ListExportFormat format = ListExportFormat::ForPath(path);
    // A read-only read-committed transaction does not hold back the other workstations' garbage collection.
    fb::Transaction transaction(weighing, fb::Transaction::Isolation::ReadCommitted, fb::Transaction::Access::ReadOnly);
    fb::Statement st(weighing, &transaction);
    qint64 total = 0;
    // The count query runs only when someone is told the progress; otherwise the total stays 0.
    if (progress) {
        st.execute(QStringLiteral("SELECT COUNT(*) FROM TMERLEG"));
        total = st.next() ? st.integer(0) : 0;
        st.close();
    }
    st.execute(WeighingListBaseSql());
    BlockWriter writer(path, progress);
    const int count = st.columnCount();
    QStringList cells;
    for (const fb::Column& column : st.columns()) {
        // The heading is the alias when there is one, otherwise the column name. It is replaced by
        // the list's title when a list column has that field, compared without regard to case.
        const QString name = column.alias.isEmpty() ? column.name : column.alias;
        QString title;
        for (const ListColumn& c : listColumns)
            if (c.field.compare(name, Qt::CaseInsensitive) == 0) {
                // A leading "@" only keeps a column out of the list designer.
                title = c.title.startsWith(QLatin1Char('@')) ? c.title.mid(1) : c.title;
                break;
            }
        cells << (title.isEmpty() ? name : title);
    }
    AppendListExportLine(writer.block(), cells, format);
    const RawCells raw(format, weighing, transaction);
    // The separators match the ones AppendListExportLine writes, so the heading line and the raw
    // rows agree.
    const char* separator = format.kind == ListExportFormat::Kind::Csv   ? ";"
                            : format.kind == ListExportFormat::Kind::Txt ? "\t"
                                                                         : "";
    const std::vector<fb::Column>& columns = st.columns();
    bool cancelled = false;
    while (!cancelled && st.next()) {
        QByteArray& block = writer.block();
        for (int i = 0; i < count; ++i) {
            // Each cell is taken straight from the statement's current row buffer, which is valid
            // only until the next call to next.
            raw.append(block, columns[static_cast<size_t>(i)], st.rowBuffer());
            block += separator;
        }
        block += "\r\n";
        cancelled = !writer.rowDone(total);
    }
    st.close();
    // The read-only transaction is committed only after the statement is closed.
    transaction.commit();
    return writer.finish(total, cancelled);
}

} // namespace merleg
