// Writes rendered pages as plain text on a grid of 10 characters per inch and 6 lines per inch.
#include "reports/text_export.h"
#include "reports/report_file.h"

#include "base/win1250.h"
#include "reports/rendered_document.h"

#include <algorithm>
#include <cmath>

namespace merleg {
namespace {

constexpr double kCharsPerInch = 10;
constexpr double kLinesPerInch = 6;

class Grid {
public:
    bool isFree(int row, int col, int length) const {
        if (row < 0 || row >= static_cast<int>(rows_.size()))
            return true;
        const QString& line = rows_[static_cast<size_t>(row)];
        for (int c = std::max(col, 0); c < col + length && c < line.size(); ++c)
            if (line.at(c) != QLatin1Char(' '))
                return false;
        return true;
    }
    void put(int row, int col, const QString& text) {
        if (row < 0)
            return;
        if (row >= static_cast<int>(rows_.size()))
            rows_.resize(static_cast<size_t>(row) + 1);
        QString& line = rows_[static_cast<size_t>(row)];
        int start = col;
        QString t = text;
        if (start < 0) { // cut what would stand left of the page
            t = t.mid(-start);
            start = 0;
        }
        if (line.size() < start + t.size())
            line += QString(start + t.size() - line.size(), QLatin1Char(' '));
        line.replace(start, t.size(), t);
    }
    QStringList lines() const {
        QStringList out;
        for (const QString& r : rows_) {
            QString l = r;
            while (l.endsWith(QLatin1Char(' ')))
                l.chop(1);
            out << l;
        }
        while (!out.isEmpty() && out.last().isEmpty())
            out.removeLast();
        return out;
    }

private:
    std::vector<QString> rows_;
};

// Line breaks split a text into lines; every other control character becomes a blank, so that a form feed or
// a carriage return inside a text cannot start a page or a line of the file.
QString Plain(QString text) {
    for (QChar& c : text)
        if (c == QChar(0x00A0) || c == QChar(0x202F) || (c.unicode() < 0x20 && c != QLatin1Char('\n')) ||
            c.unicode() == 0x7F)
            c = QLatin1Char(' ');
    return text;
}

} // namespace

QStringList RenderPageText(const RenderedDocument&, const RenderedPage& page) {
    std::vector<const PageItem*> texts;
    for (const PageItem& item : page.items)
        if (item.type == PageItem::Type::Text && !item.text.isEmpty())
            texts.push_back(&item);
    // Top to bottom, left to right, so a text pushed down by an overlap moves below its neighbours.
    std::stable_sort(texts.begin(), texts.end(), [](const PageItem* a, const PageItem* b) {
        const long ra = std::lround(a->y * kLinesPerInch);
        const long rb = std::lround(b->y * kLinesPerInch);
        return ra != rb ? ra < rb : a->x < b->x;
    });
    Grid grid;
    for (const PageItem* item : texts) {
        const QStringList lines = Plain(item->text).split(QLatin1Char('\n'));
        int row = static_cast<int>(std::lround(item->y * kLinesPerInch));
        for (const QString& line : lines) {
            const int length = static_cast<int>(line.size());
            int col = static_cast<int>(std::lround(item->x * kCharsPerInch));
            if (item->w > 0 && item->justify == JustifyRight)
                col = static_cast<int>(std::lround((item->x + item->w) * kCharsPerInch)) - length;
            else if (item->w > 0 && item->justify == JustifyCenter)
                col = static_cast<int>(std::lround((item->x + item->w / 2) * kCharsPerInch - length / 2.0));
            // Two texts closer than a line would overwrite each other: the later one moves down.
            int r = row;
            while (!grid.isFree(r, col, length))
                ++r;
            grid.put(r, col, line);
            ++row;
        }
    }
    return grid.lines();
}

QString RenderText(const RenderedDocument& document) {
    QString out;
    for (int i = 0; i < document.pageCount(); ++i) {
        if (i > 0)
            out += QLatin1Char('\f');
        for (const QString& line : RenderPageText(document, document.pages[static_cast<size_t>(i)]))
            out += line + QLatin1Char('\n');
    }
    return out;
}

void ExportText(const RenderedDocument& document, const QString& path) {
    QString text = RenderText(document);
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    WriteReportFile(path, ToWin1250Lossy(text));
}

} // namespace merleg
