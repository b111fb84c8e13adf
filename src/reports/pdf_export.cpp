// Writes rendered pages into a PDF file.
#include "reports/pdf_export.h"

#include "reports/page_painter.h"
#include "reports/rendered_document.h"
#include "reports/report_file.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>

namespace merleg {

namespace {

// Maps the paper codes this engine knows to Qt's standard sizes: 1 Letter, 5 Legal, 8 A3, 9 A4, 11
// A5. Any other code gives Custom, which both callers treat as no known paper.
QPageSize::PageSizeId PaperOfCode(int code) {
    QPageSize::PageSizeId id = QPageSize::Custom;
    switch (code) {
    case 1:
        id = QPageSize::Letter;
        break;
    case 5:
        id = QPageSize::Legal;
        break;
    case 8:
        id = QPageSize::A3;
        break;
    case 9:
        id = QPageSize::A4;
        break;
    case 11:
        id = QPageSize::A5;
        break;
    default:
        break;
    }
    return id;
}

} // namespace

QPageSize RenderedPageSize(const RenderedPage& page) {
    const QPageSize::PageSizeId id = PaperOfCode(page.paperSize);
    // The sides are sorted, so the size is always given upright and the orientation goes into the
    // layout: a page 11.693 wide and 8.268 high gives short 8.268 and long 11.693.
    const double shortSide = std::min(page.width, page.height);
    const double longSide = std::max(page.width, page.height);
    if (id != QPageSize::Custom) {
        // The paper code names the sheet; a layout whose size differs from it (a shortened ticket) keeps
        // its own size.
        const QSizeF paper = QPageSize(id).size(QPageSize::Inch);
        // Within 0.02 in on both sides the standard size is used, so an 8.268 x 11.693 page with
        // code 9 becomes A4, while an 8.268 x 4 page with the same code falls through to a custom
        // size.
        if (std::abs(paper.width() - shortSide) < 0.02 && std::abs(paper.height() - longSide) < 0.02)
            return QPageSize(id);
    }
    return QPageSize(QSizeF(shortSide, longSide), QPageSize::Inch, QString(), QPageSize::ExactMatch);
}

QPageLayout PrinterPageLayout(const RenderedPage& page) {
    const QPageSize::PageSizeId id = PaperOfCode(page.paperSize);
    if (id == QPageSize::Custom) {
        return QPageLayout(RenderedPageSize(page),
                           page.width > page.height ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
    }
    const QSizeF paper = QPageSize(id).size(QPageSize::Inch);
    // The page is turned only when it is wider than the paper's upright width: an 11.693-wide page
    // on A4 is turned, while an 8.268 x 4 ticket is not and goes on an upright sheet.
    const bool turned = page.width > paper.width() + 0.02;
    return QPageLayout(QPageSize(id), turned ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

namespace {

QPageLayout LayoutOf(const RenderedPage& page) {
    // RenderedPageSize always gives upright sides, so this orientation brings back the page's real
    // shape.
    const auto orientation = page.width > page.height ? QPageLayout::Landscape : QPageLayout::Portrait;
    return QPageLayout(RenderedPageSize(page), orientation, QMarginsF(0, 0, 0, 0));
}

} // namespace

void ExportPdf(const RenderedDocument& document, const QString& path) {
    // Rendered in memory and written whole: a full disk or a failing painter must neither leave half a PDF
    // nor truncate the file that was there before.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        constexpr int kResolution = 1200;
        // The painter draws in device units, so PagePainter gets the same 1200 dpi; that matches
        // the unit its header requires.
        writer.setResolution(kResolution);
        writer.setTitle(document.title);
        writer.setCreator(QStringLiteral("Merleg"));
        if (!document.pages.empty())
            writer.setPageLayout(LayoutOf(document.pages.front()));
        QPainter painter;
        if (!painter.begin(&writer))
            throw ReportError(QStringLiteral("The file %1 cannot be written").arg(path));
        PagePainter pages(document, kResolution, &writer);
        for (int i = 0; i < document.pageCount(); ++i) {
            // The next page's layout is set before newPage so that the new page takes its size,
            // not the page just finished. The first page's layout was set before begin.
            if (i > 0) {
                writer.setPageLayout(LayoutOf(document.pages[static_cast<size_t>(i)]));
                writer.newPage();
            }
            pages.paint(painter, i);
        }
        // A failing end also throws, so nothing is written over the target file.
        if (!painter.end())
            throw ReportError(QStringLiteral("The file %1 cannot be written").arg(path));
    }
    WriteReportFile(path, buffer.data());
}

} // namespace merleg
