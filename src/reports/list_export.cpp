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

namespace merleg {
namespace {

// Rows are gathered into blocks of about this size before they are written.
constexpr qsizetype kBlockBytes = 256 * 1024;
// Progress is told every this many rows (and at the end).
constexpr qint64 kProgressStep = 500;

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

class BlockWriter {
public:
    BlockWriter(const QString& path, const ListExportProgress& progress) : file_(path), progress_(progress) {
        block_.reserve(kBlockBytes + 4096);
    }
    QByteArray& block() { return block_; }
    // After each row: writes a full block, tells the progress; false when the operator cancelled.
    bool rowDone(qint64 total) {
        ++rows_;
        if (block_.size() >= kBlockBytes) {
            file_.write(block_);
            block_.clear();
        }
        if (progress_ && rows_ % kProgressStep == 0 && !progress_(rows_, total))
            return false;
        return true;
    }
    ListExportResult finish(qint64 total, bool cancelled) {
        ListExportResult result;
        result.rows = rows_;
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
    const ListExportProgress& progress_;
    QByteArray block_;
    qint64 rows_ = 0;
};

} // namespace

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
        return QString::number(value.toDouble(), 'g', 15).replace(QLatin1Char('.'), UiLocale().decimalPoint());
    default:
        return value.toString();
    }
}

ListExportResult ExportTicketList(TicketListModel& list, const std::vector<int>& columns, const QString& path,
                                  const ListExportProgress& progress) {
    const ListExportFormat format = ListExportFormat::ForPath(path);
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
    bool cancelled = false;
    while (!cancelled && st.next()) {
        cells.clear();
        for (int i = 0; i < count; ++i)
            cells << ListExportValueText(st.value(i));
        AppendListExportLine(writer.block(), cells, format);
        cancelled = !writer.rowDone(total);
    }
    st.close();
    transaction.commit();
    return writer.finish(total, cancelled);
}

} // namespace merleg
