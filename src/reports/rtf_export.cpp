// Writes rendered pages as RTF.
#include "reports/rtf_export.h"
#include "reports/report_file.h"

#include "base/win1250.h"
#include "reports/page_painter.h"
#include "reports/rendered_document.h"

#include <QBuffer>
#include <algorithm>
#include <cmath>

namespace merleg {
namespace {

constexpr double kTwipsPerInch = 1440;
// A text joins a row when its y is within this distance of the row's first text, not of the
// previous one, so texts at 1.00, 1.02 and 1.04 inches form two rows, since 0.04 is not below
// 0.03.
constexpr double kRowTolerance = 0.03; // inches: texts this close in height share a paragraph

int Twips(double inches) {
    return static_cast<int>(std::lround(inches * kTwipsPerInch));
}

// Writes text into the RTF body: braces and backslashes are escaped, tab, newline and no-break
// space become RTF control words, printable ASCII is copied and other control characters are
// dropped.
void AppendEscaped(QByteArray& out, const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += static_cast<char>(u);
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u == '\n') {
            out += "\\line ";
        } else if (u == 0x00A0) {
            out += "\\~";
        } else if (u >= 0x20 && u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x20) {
            continue;
        } else {
            out += "\\u" + QByteArray::number(static_cast<qint16>(u));
            // Readers without Unicode take the code-page character that follows.
            const QString one(c);
            if (FitsWin1250(one))
                out += "\\'" + ToWin1250(one).toHex();
            else
                out += '?';
        }
    }
}

// A paragraph to emit at height y: a Row gathers the texts sharing a baseline in items, while a
// Line or Picture holds its single item.
struct Block {
    enum class Kind { Row, Line, Picture } kind;
    double y = 0;
    std::vector<const PageItem*> items; // a row's texts
    const PageItem* item = nullptr;     // line or picture
};

// Gives the exact paragraph height in points as 1.2 times the font size per text line, with size
// 10 when the font index is out of range; a 10-point text with one newline gives 10*1.2*2 = 24
// points.
double LineHeightPoints(const RenderedDocument& doc, const PageItem& item) {
    const double size = item.font < doc.fonts.size() ? doc.fonts[item.font].Size : 10;
    return size * 1.2 * (item.text.count(QLatin1Char('\n')) + 1);
}

// Gives the tab position of a text's anchor: the right edge for right-justified, the middle for
// centred, otherwise its left x; x 1 and w 2 right-justified gives 3 inches.
double TabPosition(const PageItem& item) {
    if (item.w > 0 && item.justify == JustifyRight)
        return item.x + item.w;
    if (item.w > 0 && item.justify == JustifyCenter)
        return item.x + item.w / 2;
    return item.x;
}

} // namespace

// Lays each page out as one RTF section of exactly its size with zero margins, then turns its
// items into paragraphs ordered top to bottom, spacing each from the end of the previous one.
QByteArray RenderRtf(const RenderedDocument& doc) {
    QByteArray out;
    out += "{\\rtf1\\ansi\\ansicpg1250\\deff0\\uc1\n{\\fonttbl";
    for (size_t i = 0; i < doc.fonts.size(); ++i) {
        out += "{\\f" + QByteArray::number(static_cast<qulonglong>(i)) + "\\fswiss\\fcharset238 ";
        AppendEscaped(out, ResolveFontFamily(doc.fonts[i].Name));
        out += ";}";
    }
    // Keeps \f0, the default font named by \deff0, defined even when the document has no fonts.
    if (doc.fonts.empty())
        out += "{\\f0\\fswiss\\fcharset238 Liberation Sans;}";
    out += "}\n{\\info{\\title ";
    AppendEscaped(out, doc.title);
    out += "}}\n";

    for (int p = 0; p < doc.pageCount(); ++p) {
        const RenderedPage& page = doc.pages[static_cast<size_t>(p)];
        if (p > 0)
            out += "\\sect";
        // The \sect separator goes only between pages, so the first section opens without a break
        // before it.
        out += "\\sectd\\sbkpage\\pgwsxn" + QByteArray::number(Twips(page.width)) + "\\pghsxn" +
               QByteArray::number(Twips(page.height)) +
               "\\marglsxn0\\margrsxn0\\margtsxn0\\margbsxn0\\headery0\\footery0";
        if (page.width > page.height)
            out += "\\lndscpsxn";
        out += '\n';

        std::vector<const PageItem*> texts;
        std::vector<Block> blocks;
        for (const PageItem& item : page.items) {
            if (item.type == PageItem::Type::Text) {
                if (!item.text.isEmpty())
                    texts.push_back(&item);
            } else {
                Block b{
                    item.type == PageItem::Type::Line ? Block::Kind::Line : Block::Kind::Picture, item.y, {}, &item};
                blocks.push_back(std::move(b));
            }
        }
        // Sorting texts by y first lets the grouping loop compare each text only with the last row
        // built.
        std::stable_sort(texts.begin(), texts.end(), [](const PageItem* a, const PageItem* b) { return a->y < b->y; });
        for (const PageItem* t : texts) {
            if (!blocks.empty() && blocks.back().kind == Block::Kind::Row &&
                std::abs(t->y - blocks.back().y) < kRowTolerance)
                blocks.back().items.push_back(t);
            else
                blocks.push_back(Block{Block::Kind::Row, t->y, {t}, nullptr});
        }
        // Rows, lines and pictures are merged into one top-to-bottom order; stable sorting keeps
        // item order when y values are equal.
        std::stable_sort(blocks.begin(), blocks.end(), [](const Block& a, const Block& b) { return a.y < b.y; });

        int cursor = 0; // twips from the top of the page where the previous paragraph ended
        bool any = false;
        for (Block& b : blocks) {
            const int top = Twips(b.y);
            // Space before a block is its top minus where the last paragraph ended, clamped at
            // zero so overlapping items print straight after each other; top 2880 after cursor
            // 2400 gives \sb480.
            const int gap = std::max(0, top - cursor);
            if (b.kind == Block::Kind::Row) {
                std::stable_sort(b.items.begin(), b.items.end(), [](const PageItem* x, const PageItem* y) {
                    return TabPosition(*x) < TabPosition(*y);
                });
                double heightPt = 0;
                for (const PageItem* t : b.items)
                    heightPt = std::max(heightPt, LineHeightPoints(doc, *t));
                // Points become twips at 20 per point, and the negative \sl makes it an exact
                // height, so 24 points gives \sl-480.
                const int height = static_cast<int>(std::lround(heightPt * 20));
                out += "\\pard\\plain\\sb" + QByteArray::number(gap) + "\\sa0\\sl-" + QByteArray::number(height) +
                       "\\slmult0";
                int lastStop = -1;
                std::vector<int> stops;
                for (const PageItem* t : b.items) {
                    // Tab stops must strictly increase, so two texts anchored at 1440 get stops
                    // 1440 and 1441.
                    int stop = std::max(Twips(TabPosition(*t)), lastStop + 1);
                    stops.push_back(stop);
                    lastStop = stop;
                    if (t->w > 0 && t->justify == JustifyRight)
                        out += "\\tqr";
                    else if (t->w > 0 && t->justify == JustifyCenter)
                        out += "\\tqc";
                    out += "\\tx" + QByteArray::number(stop);
                }
                out += ' ';
                // Each text is reached by one \tab, matching the stops set above in the same
                // order.
                for (const PageItem* t : b.items) {
                    const ReportFont font = t->font < doc.fonts.size() ? doc.fonts[t->font] : ReportFont();
                    out += "\\tab{\\f" + QByteArray::number(t->font) + "\\fs" +
                           QByteArray::number(static_cast<int>(std::lround(font.Size * 2)));
                    if (font.Style & FontBold)
                        out += "\\b";
                    if (font.Style & FontItalic)
                        out += "\\i";
                    out += ' ';
                    AppendEscaped(out, t->text);
                    out += '}';
                }
                out += "\\par\n";
                cursor = top + height;
            } else if (b.kind == Block::Kind::Line) {
                const PageItem& l = *b.item;
                const int left = Twips(l.x);
                const int right = std::max(0, Twips(page.width) - Twips(l.x + l.w));
                // The rule's height in points becomes its border width in twips, held between 1
                // and 75.
                const int width = std::clamp(static_cast<int>(std::lround(l.h * 20)), 1, 75);
                // The paragraph is an exact 20-twip line carrying a bottom border, so its space
                // before is 20 twips less than the gap.
                out += "\\pard\\plain\\sb" + QByteArray::number(std::max(0, gap - 20)) + "\\sa0\\sl-20\\slmult0\\li" +
                       QByteArray::number(left) + "\\ri" + QByteArray::number(right) + "\\brdrb" +
                       (l.lineStyle == LineDotted ? "\\brdrdot"
                        : l.lineStyle == LineDash ? "\\brdrdash"
                                                  : "\\brdrs") +
                       "\\brdrw" + QByteArray::number(width) + "\\brsp0\\fs2\\par\n";
                cursor = top;
            } else {
                const PageItem& pic = *b.item;
                const QImage& img = doc.image(pic.image);
                // An empty image writes nothing and does not count toward the page having content.
                if (img.isNull())
                    continue;
                QByteArray png;
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                img.save(&buffer, "PNG");
                out += "\\pard\\plain\\sb" + QByteArray::number(gap) + "\\sa0\\li" + QByteArray::number(Twips(pic.x)) +
                       "{\\pict\\pngblip\\picw" + QByteArray::number(img.width()) + "\\pich" +
                       QByteArray::number(img.height()) + "\\picwgoal" + QByteArray::number(Twips(pic.w)) +
                       "\\pichgoal" + QByteArray::number(Twips(pic.h)) + "\n";
                const QByteArray hex = png.toHex();
                // The PNG bytes are written as hex in lines of 128 characters.
                for (qsizetype i = 0; i < hex.size(); i += 128)
                    out += hex.mid(i, 128) + '\n';
                out += "}\\par\n";
                cursor = top + Twips(pic.h);
            }
            any = true;
        }
        // A page with no blocks still gets an empty paragraph, so its section holds content.
        if (!any)
            out += "\\pard\\plain\\par\n";
    }
    out += "}\n";
    return out;
}

// The whole RTF is built in memory before it is written to the file.
void ExportRtf(const RenderedDocument& document, const QString& path) {
    WriteReportFile(path, RenderRtf(document));
}

} // namespace merleg
