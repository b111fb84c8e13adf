// Paints rendered pages with QPainter.
#include "reports/page_painter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <memory>

namespace merleg {

QString ResolveFontFamily(const QString& name) {
    const QString n = name.trimmed();
    if (n.isEmpty() || n.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0 ||
        n.compare(QLatin1String("Helvetica"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Sans");
    if (n.compare(QLatin1String("Tahoma"), Qt::CaseInsensitive) == 0 ||
        n.compare(QLatin1String("Verdana"), Qt::CaseInsensitive) == 0 ||
        n.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("DejaVu Sans");
    if (n.compare(QLatin1String("Times New Roman"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Serif");
    if (n.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Mono");
    return n;
}

QFont MakeQFont(const ReportFont& font) {
    QFont f(ResolveFontFamily(font.Name));
    f.setPointSizeF(font.Size > 0 ? font.Size : 10);
    f.setBold(font.Style & FontBold);
    f.setItalic(font.Style & FontItalic);
    // Positions come from the layout, so glyphs must not be nudged to the screen's pixel grid.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

PagePainter::PagePainter(const RenderedDocument& document, double dpi, QPaintDevice* metricsDevice)
    : doc_(document), dpi_(dpi), device_(metricsDevice) {
    fonts_.reserve(doc_.fonts.size());
    for (const ReportFont& f : doc_.fonts)
        fonts_.push_back(MakeQFont(f));
}

// Positions and sizes are multiplied by dpi_ to give device units, and a page index outside the
// document paints nothing. Font metrics are made lazily, once per font used, and live only for
// this call.
void PagePainter::paint(QPainter& painter, int pageIndex) {
    if (pageIndex < 0 || pageIndex >= doc_.pageCount())
        return;
    const RenderedPage& page = doc_.pages[static_cast<size_t>(pageIndex)];
    // A separate metrics device lets text be measured on a device other than the one being
    // painted.
    QPaintDevice* device = device_ ? device_ : painter.device();
    int currentFont = -1;
    std::vector<std::unique_ptr<QFontMetricsF>> metrics(fonts_.size());
    painter.setPen(QPen(Qt::black));
    for (const PageItem& item : page.items) {
        switch (item.type) {
        case PageItem::Type::Text: {
            // An empty text, or a font index beyond the document's fonts, draws nothing.
            if (item.text.isEmpty() || item.font >= fonts_.size())
                break;
            // The painter's font is only switched when it differs from the previous text item's
            // font.
            if (item.font != currentFont) {
                painter.setFont(fonts_[item.font]);
                currentFont = item.font;
            }
            auto& fm = metrics[item.font];
            if (!fm)
                fm = std::make_unique<QFontMetricsF>(fonts_[item.font], device);
            const bool multiLine = item.text.contains(QLatin1Char('\n'));
            const QStringList lines = multiLine ? item.text.split(QLatin1Char('\n')) : QStringList{item.text};
            // item.y is the top of the text, so the first baseline lies one ascent below it; each
            // further line of a multi-line text moves down by the font's line spacing.
            double baseline = item.y * dpi_ + fm->ascent();
            for (const QString& line : lines) {
                double x = item.x * dpi_;
                // Alignment needs a box width: with w of 0 the text starts at x whatever its
                // justification. Example: a 200-unit box and an 80-unit line start 120 units right
                // of x when right-justified, 60 when centred.
                if (item.w > 0 && (item.justify == JustifyRight || item.justify == JustifyCenter)) {
                    const double advance = fm->horizontalAdvance(line);
                    const double box = item.w * dpi_;
                    x += item.justify == JustifyRight ? box - advance : (box - advance) / 2;
                }
                painter.drawText(QPointF(x, baseline), line);
                baseline += fm->lineSpacing();
            }
            break;
        }
        case PageItem::Type::Line: {
            QPen pen(Qt::black);
            // item.h is the thickness in points, at least 0.1; at 300 dpi a 0.5 point line is
            // about 2.08 device units wide.
            pen.setWidthF(std::max(item.h, 0.1) / 72.0 * dpi_);
            pen.setStyle(item.lineStyle == LineDotted ? Qt::DotLine
                         : item.lineStyle == LineDash ? Qt::DashLine
                                                      : Qt::SolidLine);
            // Flat caps keep the line from reaching beyond its two ends.
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            painter.drawLine(QPointF(item.x * dpi_, item.y * dpi_), QPointF((item.x + item.w) * dpi_, item.y * dpi_));
            // The plain black pen is restored so later items are not drawn with this line's width
            // or dash style.
            painter.setPen(QPen(Qt::black));
            break;
        }
        case PageItem::Type::Picture: {
            const QImage& img = doc_.image(item.image);
            // A null image is skipped rather than drawn.
            if (!img.isNull())
                painter.drawImage(QRectF(item.x * dpi_, item.y * dpi_, item.w * dpi_, item.h * dpi_), img);
            break;
        }
        }
    }
}

} // namespace merleg
