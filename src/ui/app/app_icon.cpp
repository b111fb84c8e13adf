/*
 * Keeps the icon as one table of filled shapes on a 256-unit canvas and turns it into two outputs.
 * Svg writes each shape as an SVG element, with its numbers and colour as text. Render paints the
 * same shapes with a QPainter scaled to the requested pixel size. Both walk the one list in order,
 * so each later shape covers the earlier ones, and the list is built once on first use and then
 * shared.
 */
#include "ui/app/app_icon.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>
#include <QStringList>
#include <vector>

namespace merleg::icon {
namespace {

// The side of the square in which every coordinate is given; Render divides the pixel size by it,
// so size 32 gives a scale of 0.125.
constexpr double kCanvas = 256.0;

struct Shape {
    enum Kind { Rect, Circle, Polygon } kind;
    QColor fill;
    // The meaning of v depends on kind and is read by index, so each Rect needs five values and
    // each Circle three.
    std::vector<double> v; // Rect: x, y, w, h, corner radius; Circle: cx, cy, r; Polygon: x0, y0, x1, y1, …
};

// Order is drawing order: the hub circles come after the wheels and the window after the cab, so
// they land on top. The function-local static builds the list on the first call only.
const std::vector<Shape>& Shapes() {
    static const std::vector<Shape> shapes{
        // The tile
        {Shape::Rect, QColor(0x1e, 0x5a, 0x7a), {8, 8, 240, 240, 44}},
        // The weight display on its post, three green digits
        {Shape::Rect, QColor(0x4a, 0x55, 0x5b), {64, 70, 8, 34, 0}},
        {Shape::Rect, QColor(0x10, 0x2a, 0x38), {26, 28, 88, 44, 7}},
        {Shape::Rect, QColor(0x5f, 0xe0, 0x7a), {36, 38, 18, 24, 2}},
        {Shape::Rect, QColor(0x5f, 0xe0, 0x7a), {61, 38, 18, 24, 2}},
        {Shape::Rect, QColor(0x5f, 0xe0, 0x7a), {86, 38, 18, 24, 2}},
        // The weighbridge: its deck and the foundation under it
        {Shape::Rect, QColor(0x4a, 0x55, 0x5b), {22, 200, 212, 18, 4}},
        {Shape::Rect, QColor(0xb0, 0xbe, 0xc5), {30, 186, 196, 16, 3}},
        // The load of grain, the body and the cab of the truck
        {Shape::Polygon, QColor(0xe8, 0xb4, 0x3a), {42, 112, 72, 86, 118, 78, 150, 112}},
        {Shape::Rect, QColor(0xec, 0xf0, 0xf2), {36, 110, 120, 58, 4}},
        {Shape::Rect, QColor(0xf2, 0xa8, 0x2c), {162, 112, 54, 56, 8}},
        {Shape::Rect, QColor(0xcf, 0xe8, 0xf5), {174, 122, 32, 22, 3}},
        // The wheels, standing on the deck
        {Shape::Circle, QColor(0x26, 0x32, 0x38), {70, 170, 16}},
        {Shape::Circle, QColor(0x26, 0x32, 0x38), {192, 170, 16}},
        {Shape::Circle, QColor(0xb0, 0xbe, 0xc5), {70, 170, 6}},
        {Shape::Circle, QColor(0xb0, 0xbe, 0xc5), {192, 170, 6}},
    };
    return shapes;
}

// Six significant digits in 'g' form, so whole coordinates print without decimals: 240 becomes
// "240", not "240.000000".
QString Number(double value) {
    return QString::number(value, 'g', 6);
}

} // namespace

QByteArray Svg() {
    QString svg = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
                                 "viewBox=\"0 0 256 256\">\n"
                                 "  <title>Merleg</title>\n");
    for (const Shape& s : Shapes()) {
        // name() gives "#rrggbb", so the fill carries no alpha.
        const QString fill = s.fill.name();
        switch (s.kind) {
        case Shape::Rect:
            // Only rx is written; SVG uses rx for ry when ry is absent, which matches the equal
            // radii Render passes.
            svg += QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" fill=\"%6\"/>\n")
                       .arg(Number(s.v[0]), Number(s.v[1]), Number(s.v[2]), Number(s.v[3]), Number(s.v[4]), fill);
            break;
        case Shape::Circle:
            svg += QStringLiteral("  <circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"%4\"/>\n")
                       .arg(Number(s.v[0]), Number(s.v[1]), Number(s.v[2]), fill);
            break;
        case Shape::Polygon: {
            QStringList points;
            // Values are taken as x,y pairs, and an odd last value is dropped; for example 42,112
            // 72,86 gives "42,112 72,86".
            for (size_t i = 0; i + 1 < s.v.size(); i += 2)
                points << Number(s.v[i]) + QLatin1Char(',') + Number(s.v[i + 1]);
            svg += QStringLiteral("  <polygon points=\"%1\" fill=\"%2\"/>\n").arg(points.join(QLatin1Char(' ')), fill);
            break;
        }
        }
    }
    svg += QStringLiteral("</svg>\n");
    return svg.toUtf8();
}

QImage Render(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // Starts fully transparent, so the corners outside the rounded tile stay see-through.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The table stays in canvas units; at size 64 each unit becomes 0.25 pixel.
    painter.scale(size / kCanvas, size / kCanvas);
    for (const Shape& s : Shapes()) {
        painter.setBrush(s.fill);
        switch (s.kind) {
        case Shape::Rect:
            painter.drawRoundedRect(QRectF(s.v[0], s.v[1], s.v[2], s.v[3]), s.v[4], s.v[4]);
            break;
        case Shape::Circle:
            painter.drawEllipse(QPointF(s.v[0], s.v[1]), s.v[2], s.v[2]);
            break;
        case Shape::Polygon: {
            QPolygonF polygon;
            for (size_t i = 0; i + 1 < s.v.size(); i += 2)
                polygon << QPointF(s.v[i], s.v[i + 1]);
            painter.drawPolygon(polygon);
            break;
        }
        }
    }
    // The painter must finish before the image is converted.
    painter.end();
    // Painting is done in the premultiplied format; the caller gets plain ARGB32.
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace merleg::icon
