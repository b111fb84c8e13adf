// The installed printers and printing rendered pages through QPrinter.
#include "ui/reports/printer_backend.h"

#include "reports/page_painter.h"
#include "reports/pdf_export.h"
#include "reports/rendered_document.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

namespace merleg {
namespace {

QMarginsF MinimumMarginsInches(const QPageLayout& layout) {
    const QMarginsF m = layout.minimumMargins();
    double k = 1 / 72.0;
    switch (layout.units()) {
    case QPageLayout::Millimeter:
        k = 1 / 25.4;
        break;
    case QPageLayout::Inch:
        k = 1;
        break;
    case QPageLayout::Pica:
        k = 1 / 6.0;
        break;
    case QPageLayout::Cicero:
        // A cicero is 12 Didot points and a Didot point is 1.066978 points, so the factor is 12 ×
        // 1.066978 / 72.
        k = 12 * 1.066978 / 72.0;
        break;
    case QPageLayout::Didot:
        k = 1.066978 / 72.0;
        break;
    default:
        break;
    }
    return m * k;
}

} // namespace

QStringList SystemPrinters::printerNames() const {
    return QPrinterInfo::availablePrinterNames();
}

QString SystemPrinters::defaultPrinter() const {
    return QPrinterInfo::defaultPrinterName();
}

QString SystemPrinters::description(const QString& name) const {
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    const QString port = info.location();
    // An empty location gives the bare name; otherwise "name on location".
    return port.isEmpty() ? name : QStringLiteral("%1 on %2").arg(name, port);
}

bool SystemPrinters::handlesCopies(const QString& name) const {
    // A high-resolution QPrinter is built only to ask whether the driver makes the copies itself.
    QPrinter printer(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
    return printer.supportsMultipleCopies();
}

PrinterFacts SystemPrinters::facts(const QString& name) const {
    // An empty name means the system's default printer. The page is set to A4 before the layout is
    // read, so the margins are the A4 ones. One resolution serves both axes, and margins come out
    // in device dots: 0.25 in at 600 dpi gives 150.
    QPrinter printer(name.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(name),
                     QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    PrinterFacts f;
    const int dpi = printer.resolution();
    f.dpiX = dpi;
    f.dpiY = dpi;
    // The printer's own minimum margins are its unprintable edges.
    const QMarginsF m = MinimumMarginsInches(printer.pageLayout());
    f.marginLeft = m.left() * dpi;
    f.marginTop = m.top() * dpi;
    f.marginRight = m.right() * dpi;
    f.marginBottom = m.bottom() * dpi;
    return f;
}

void SystemPrinters::print(const RenderedDocument& document, const QString& name, int copies, const QString& jobTitle,
                           ReportStatus* status, const QString& statusText) {
    QPrinter printer(name.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(name),
                     QPrinter::HighResolution);
    printer.setDocName(jobTitle);
    // The copy count goes to the printer, so PrintDocument paints each page once per job.
    printer.setCopyCount(copies);
    PrintDocument(document, printer, status, statusText);
}

void PrintDocument(const RenderedDocument& document, QPrinter& printer, ReportStatus* status,
                   const QString& statusText) {
    // Returning before painter.begin() means an empty document opens no print job at all.
    if (document.pages.empty())
        return;
    // Full-page mode puts the origin at the sheet's corner, so the margin offsets used for pages
    // that must fit are measured from there.
    printer.setFullPage(true);
    // The first page's layout must be set before begin(); every later page sets its own layout
    // before newPage(), so sizes and orientations may change from page to page.
    printer.setPageLayout(PrinterPageLayout(document.pages.front()));
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("The printer %1 cannot be used").arg(printer.printerName()));
    const double dpi = printer.resolution();
    PagePainter pages(document, dpi, &printer);
    for (int i = 0; i < document.pageCount(); ++i) {
        const RenderedPage& page = document.pages[static_cast<size_t>(i)];
        if (i > 0) {
            printer.setPageLayout(PrinterPageLayout(page));
            printer.newPage();
        }
        if (status)
            status->step(QString(statusText).replace(QLatin1String("%p"), QString::number(i + 1)));
        // save/restore keeps a shrinking transform from carrying over to the next page.
        painter.save();
        if (page.wasteFit) {
            // The printable area of the sheet; a page that does not fit in it is shrunk into it.
            const QMarginsF edge = MinimumMarginsInches(printer.pageLayout());
            const QRectF sheet = printer.pageLayout().fullRect(QPageLayout::Inch);
            const QRectF area(edge.left() * dpi, edge.top() * dpi, (sheet.width() - edge.left() - edge.right()) * dpi,
                              (sheet.height() - edge.top() - edge.bottom()) * dpi);
            // Page sizes are in inches here. A page counts as fitting only when the printable area
            // starts at the sheet corner and the page lies inside it; otherwise it is moved to the
            // area's corner and scaled by at most 1. Example at 600 dpi on A4 with 0.25 in edges:
            // width 4662/4962 ≈ 0.94 and height 6714/7014 ≈ 0.96, so the scale is 0.94.
            const bool fits = page.width * dpi <= area.right() && page.height * dpi <= area.bottom() &&
                              area.left() <= 0 && area.top() <= 0;
            const double scale =
                std::min({1.0, area.width() / (page.width * dpi), area.height() / (page.height * dpi)});
            if (!fits) {
                painter.translate(area.topLeft());
                painter.scale(scale, scale);
            }
        }
        // The painter's current transform, shifted and scaled or not, applies to the whole page.
        pages.paint(painter, i);
        painter.restore();
    }
    painter.end();
}

} // namespace merleg
