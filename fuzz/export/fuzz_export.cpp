// The two ways tickets leave the program as text. The per-ticket export template: literal text comes out as it
// stands and each reference as the ticket's value, whatever the template holds. The list export: any cells,
// written to CSV and read back with a CSV reader, are the same cells; TXT and plain files keep their lines.
// The first byte chooses which, the next four are numbers of the ticket; the rest is UTF-8 text, cut into
// pieces at the control characters 1 to 3.
#include "base/win1250.h"
#include "reports/list_export.h"
#include "reports/ticket_export.h"
#include "weighing/ticket.h"
#include "weighing/ticket_values.h"

#include <QDateTime>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

using namespace merleg;

void check(bool condition) {
    if (!condition)
        std::abort();
}

QString withoutBraces(QString text) {
    return text.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
}

Tmerlegjegy ticket(const QStringList& pieces, const std::uint8_t* numbers) {
    Tmerlegjegy t;
    t.mjegyid = QStringLiteral("A-24/0015");
    t.MNEMTIPUS = (numbers[0] & 1) ? QStringLiteral("K") : QStringLiteral("B");
    t.BTTO = numbers[1] * 997;
    t.TARA = numbers[2] * 101;
    t.NETTO = t.BTTO - t.TARA;
    t.VIZ = numbers[3] / 7.0;
    t.PRINTIDO = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
    t.FRSZ = pieces.value(1);
    t.DEF = pieces.value(2);
    t.MEGJ = pieces.value(3);
    return t;
}

void templates(const QStringList& pieces, const std::uint8_t* numbers) {
    const Tmerlegjegy t = ticket(pieces, numbers);
    const QString raw = pieces.value(0);

    // Whatever the template, the names it reports as unknown are references it holds, each once.
    const QStringList unknown = UnknownTemplateReferences(raw);
    for (qsizetype i = 0; i < unknown.size(); ++i) {
        check(raw.contains(QLatin1Char('{') + unknown.at(i) + QLatin1Char('}')));
        check(unknown.indexOf(unknown.at(i)) == i);
    }
    const QString expandedRaw = ExpandTicketTemplate(raw, t);
    if (!raw.contains(QLatin1Char('{')) && !raw.contains(QLatin1Char('}')))
        check(expandedRaw == raw);

    // A template put together from literal text and references, the pieces alternating at character 3.
    const QStringList parts = raw.split(QChar(3));
    QString built;
    QString expected;
    QStringList references;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString part = withoutBraces(parts.at(i));
        if (i % 2 == 0) {
            built += part;
            expected += part;
        } else {
            built += QLatin1Char('{') + part + QLatin1Char('}');
            expected += part.isEmpty() ? QString() : TicketValue(t, part);
            references << part;
        }
    }
    check(ExpandTicketTemplate(built, t) == expected);
    // Text after an unclosed "{" is dropped.
    check(ExpandTicketTemplate(built + QLatin1Char('{') + withoutBraces(pieces.value(1)), t) == expected);
    for (const QString& name : UnknownTemplateReferences(built))
        check(references.contains(name));

    // The file's bytes: every line ended by CR LF, nothing else changed; refused only when the code page
    // cannot hold a character.
    std::optional<QByteArray> bytes;
    try {
        bytes = TicketExportBytes(expandedRaw);
    } catch (const EncodingError&) {
        check(!FitsWin1250(expandedRaw));
        return;
    }
    const QString written = FromWin1250(*bytes);
    check(written.isEmpty() || written.endsWith(QLatin1String("\r\n")));
    QString lines = written;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    check(!lines.contains(QLatin1Char('\r')));
    QString plain = expandedRaw;
    plain.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    check(QString(lines).remove(QLatin1Char('\n')) == plain);
}

// What the file holds of a cell: the text in the code page of the file.
QString stored(const QString& cell) {
    return FromWin1250(ToWin1250Lossy(cell));
}

// Reads the CSV the list export writes: every cell quoted and followed by ";", lines ended by CR LF.
std::optional<std::vector<QStringList>> readCsv(const QString& text) {
    std::vector<QStringList> rows;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        QStringList row;
        while (!(text.at(i) == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))) {
            if (text.at(i) != QLatin1Char('"'))
                return std::nullopt;
            ++i;
            QString cell;
            for (;;) {
                if (i >= n)
                    return std::nullopt;
                if (text.at(i) == QLatin1Char('"')) {
                    if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                        cell += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                cell += text.at(i++);
            }
            if (i >= n || text.at(i) != QLatin1Char(';'))
                return std::nullopt;
            ++i;
            row << cell;
            if (i >= n)
                return std::nullopt;
        }
        i += 2;
        rows.push_back(row);
    }
    return rows;
}

void lists(const QString& text) {
    std::vector<QStringList> rows;
    for (const QString& row : text.split(QChar(2)))
        rows.push_back(row.isEmpty() ? QStringList() : row.split(QChar(1)));

    QByteArray csv;
    QByteArray txt;
    QByteArray plain;
    for (const QStringList& row : rows) {
        AppendListExportLine(csv, row, ListExportFormat::ForPath(QStringLiteral("lista.CSV")));
        AppendListExportLine(txt, row, ListExportFormat::ForPath(QStringLiteral("lista.txt")));
        AppendListExportLine(plain, row, ListExportFormat::ForPath(QStringLiteral("lista.dat")));
    }

    // CSV: read back, the same cells, separators, quotes and line breaks inside them included.
    const auto back = readCsv(FromWin1250(csv));
    check(back.has_value() && back->size() == rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        check(back->at(r).size() == rows[r].size());
        for (qsizetype c = 0; c < rows[r].size(); ++c)
            check(back->at(r).at(c) == stored(rows[r].at(c)));
    }

    // TXT: one line per row, one tab after each cell; a cell without tabs and line breaks is kept as it is.
    QStringList lines = FromWin1250(txt).split(QLatin1String("\r\n"));
    check(lines.takeLast().isEmpty());
    check(lines.size() == static_cast<qsizetype>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const QString& line = lines.at(static_cast<qsizetype>(r));
        check(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')));
        QStringList cells = line.split(QLatin1Char('\t'));
        check(cells.takeLast().isEmpty());
        check(cells.size() == rows[r].size());
        for (qsizetype c = 0; c < cells.size(); ++c) {
            const QString& cell = rows[r].at(c);
            check(cells.at(c).size() <= stored(cell).size());
            if (!cell.contains(QLatin1Char('\t')) && !cell.contains(QLatin1Char('\r')) &&
                !cell.contains(QLatin1Char('\n')))
                check(cells.at(c) == stored(cell));
        }
    }

    // Any other file: the texts back to back.
    QString expected;
    for (const QStringList& row : rows)
        expected += stored(row.join(QString())) + QLatin1String("\r\n");
    check(FromWin1250(plain) == expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 5), static_cast<qsizetype>(size - 5));
    if (data[0] & 1)
        lists(text);
    else
        templates(text.split(QChar(1)), data + 1);
    return 0;
}
