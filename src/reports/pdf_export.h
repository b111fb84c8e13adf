// Writes rendered pages into a PDF file (fonts embedded, text that PDF readers can search and copy).
#pragma once

#include <QString>

class QPageLayout;
class QPageSize;

namespace merleg {

class RenderedDocument;
struct RenderedPage;

// The page size of a rendered page: A4 and the other standard papers by their paper code, any other
// size as it is.
QPageSize RenderedPageSize(const RenderedPage& page);
// The sheet a printer takes for the page: the paper its code names (a short ticket still goes on A4
// paper, from the top), turned when the page is wider than the paper; or the page's own size when the
// code names no known paper.
QPageLayout PrinterPageLayout(const RenderedPage& page);

// Throws ReportError when the file cannot be written.
void ExportPdf(const RenderedDocument& document, const QString& path);

} // namespace merleg
