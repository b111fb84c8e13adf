// Paints rendered pages with QPainter (preview, printer and PDF), and the font substitutes of the engine.
#pragma once

#include "reports/rendered_document.h"

#include <QFont>
#include <vector>

class QPainter;
class QPaintDevice;

namespace merleg {

// The installed family that stands for a font name of a layout: Tahoma is drawn with DejaVu Sans, Arial
// with Liberation Sans (same metrics); other names are used as they are.
QString ResolveFontFamily(const QString& name);
QFont MakeQFont(const ReportFont& font);

// Draws pages of one document. The painter's unit must be 1/dpi inch with the origin at the page's
// top-left corner, and fonts in points must match that (as on a device of dpi dots per inch, or any
// device with the painter scaled by dpi / logical dpi).
class PagePainter {
public:
    PagePainter(const RenderedDocument& document, double dpi, QPaintDevice* metricsDevice = nullptr);
    void paint(QPainter& painter, int pageIndex);

private:
    const RenderedDocument& doc_;
    double dpi_;
    QPaintDevice* device_;
    std::vector<QFont> fonts_;
};

} // namespace merleg
