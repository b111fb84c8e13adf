// Checks of a printed page by its geometry.
#include "support/layout_faults.h"

#include "reports/page_painter.h"
#include "reports/rendered_document.h"

#include <QFontMetricsF>
#include <QImage>

namespace merleg::test {
namespace {
constexpr double kDpi = 300;
// The tolerance lets boxes touch, or poke out by a hair, without counting as a fault.
constexpr double kTolerance = 0.01; // inches
} // namespace

std::vector<TextBox> PageTextBoxes(const RenderedDocument& doc, const RenderedPage& page) {
    // The image is only a paint device whose resolution the font metrics use; 300 / 0.0254 gives
    // about 11811 dots per meter.
    QImage device(10, 10, QImage::Format_RGB32);
    device.setDotsPerMeterX(static_cast<int>(kDpi / 0.0254));
    device.setDotsPerMeterY(static_cast<int>(kDpi / 0.0254));
    std::vector<TextBox> boxes;
    for (const PageItem& item : page.items) {
        if (item.type != PageItem::Type::Text || item.text.trimmed().isEmpty())
            continue;
        const QFontMetricsF fm(MakeQFont(doc.fonts.at(item.font)), &device);
        double top = item.y;
        for (const QString& line : item.text.split(QLatin1Char('\n'))) {
            // Metrics come in device pixels at 300 dpi, so dividing by kDpi gives inches.
            const double width = fm.horizontalAdvance(line) / kDpi;
            double x = item.x;
            if (item.w > 0 && item.justify == JustifyRight)
                x += item.w - width;
            else if (item.w > 0 && item.justify == JustifyCenter)
                x += (item.w - width) / 2;
            // A blank line takes its line spacing but gets no box.
            if (!line.trimmed().isEmpty())
                boxes.push_back({QRectF(x, top, width, (fm.ascent() + fm.descent()) / kDpi), line});
            top += fm.lineSpacing() / kDpi;
        }
    }
    return boxes;
}

QStringList PageFaults(const RenderedDocument& doc, const RenderedPage& page, double margin) {
    QStringList faults;
    const std::vector<TextBox> boxes = PageTextBoxes(doc, page);
    // The area runs from the side margins (widened by the tolerance) and half the margin at the
    // top, to 0.1 in above the bottom edge. With margin 0.5 on an 8.5 × 11 page it is x 0.49 to
    // 8.01, y 0.25 to 10.9.
    const QRectF printable(margin - kTolerance, margin / 2, page.width - 2 * margin + 2 * kTolerance,
                           page.height - margin / 2 - 0.1);
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (!printable.contains(boxes[i].rect))
            faults << QStringLiteral("outside the printable area: %1").arg(boxes[i].text);
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            // The first box is shrunk by the tolerance on every side, so boxes that merely touch
            // are not an overlap.
            const QRectF a = boxes[i].rect.adjusted(kTolerance, kTolerance, -kTolerance, -kTolerance);
            if (a.intersects(boxes[j].rect))
                faults << QStringLiteral("overlap: \"%1\" and \"%2\"").arg(boxes[i].text, boxes[j].text);
        }
    }
    for (const PageItem& item : page.items) {
        if (item.type != PageItem::Type::Line)
            continue;
        for (const TextBox& b : boxes) {
            // A line item is taken as horizontal at item.y over item.w. It counts only when it
            // crosses the box sideways by more than the tolerance and passes more than 0.02 in
            // inside its top and bottom.
            const bool across = item.x < b.rect.right() - kTolerance && item.x + item.w > b.rect.left() + kTolerance;
            if (across && item.y > b.rect.top() + 0.02 && item.y < b.rect.bottom() - 0.02)
                faults << QStringLiteral("line through \"%1\"").arg(b.text);
        }
    }
    return faults;
}

} // namespace merleg::test
