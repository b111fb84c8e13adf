// The picture of the camera stand-in.
#include "truck_picture.h"

#include <QFont>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace camera {

// Draws the whole image from its arguments alone. Every shape is placed by fractions of w and h,
// so the layout looks the same at any size. The sky and ground fills together cover every pixel of
// the uninitialised RGB32 image.
QImage TruckPicture(const QSize& size, int weightKg, const QDateTime& when, int number, const QString& caption) {
    QImage image(size, QImage::Format_RGB32);
    const double w = size.width();
    const double h = size.height();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, h * 0.6);
    sky.setColorAt(0, QColor(120, 170, 220));
    sky.setColorAt(1, QColor(205, 225, 240));
    p.fillRect(QRectF(0, 0, w, h * 0.6), sky);
    p.fillRect(QRectF(0, h * 0.6, w, h * 0.4), QColor(110, 110, 105));
    // The weighbridge deck.
    p.fillRect(QRectF(w * 0.05, h * 0.74, w * 0.9, h * 0.05), QColor(70, 70, 72));

    // Trailer, cab and wheels; the load grows with the weight so that pictures of one truck differ.
    const double deck = h * 0.74;
    // 20000 kg gives a load of 0.5, which is a cargo strip 0.05·h tall. A negative weight gives no
    // strip, and anything over 40000 kg gives the full 0.10·h.
    const double load = std::clamp(weightKg / 40000.0, 0.0, 1.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 60, 40));
    p.drawRect(QRectF(w * 0.12, deck - h * 0.30, w * 0.52, h * 0.22));
    p.setBrush(QColor(220, 180, 70));
    // The cargo sits on top of the trailer and grows upward from its upper edge.
    p.drawRect(QRectF(w * 0.13, deck - h * 0.30 - h * 0.10 * load, w * 0.50, h * 0.10 * load));
    p.setBrush(QColor(40, 90, 170));
    QPainterPath cab;
    cab.moveTo(w * 0.66, deck - h * 0.08);
    cab.lineTo(w * 0.66, deck - h * 0.34);
    cab.lineTo(w * 0.78, deck - h * 0.34);
    cab.lineTo(w * 0.86, deck - h * 0.20);
    cab.lineTo(w * 0.86, deck - h * 0.08);
    cab.closeSubpath();
    p.drawPath(cab);
    p.setBrush(QColor(180, 210, 235));
    p.drawRect(QRectF(w * 0.70, deck - h * 0.31, w * 0.08, h * 0.09));
    p.setBrush(QColor(25, 25, 25));
    for (const double x : {0.20, 0.28, 0.52, 0.60, 0.78}) {
        p.drawEllipse(QPointF(w * x, deck - h * 0.05), h * 0.05, h * 0.05);
    }

    QFont big;
    // Text scales with the height, with floors of 12 and 10 pixels for small pictures.
    big.setPixelSize(std::max(12, static_cast<int>(h * 0.09)));
    big.setBold(true);
    QFont small;
    small.setPixelSize(std::max(10, static_cast<int>(h * 0.045)));
    // The weight is written with Hungarian digit grouping.
    const QLocale hu(QLocale::Hungarian, QLocale::Hungary);
    p.setPen(Qt::white);
    // A translucent black band across the bottom 14% keeps the white text readable over the
    // ground.
    p.fillRect(QRectF(0, h * 0.86, w, h * 0.14), QColor(0, 0, 0, 170));
    p.setFont(big);
    p.drawText(QRectF(w * 0.03, h * 0.86, w * 0.6, h * 0.14), Qt::AlignVCenter | Qt::AlignLeft,
               hu.toString(weightKg) + QStringLiteral(" kg"));
    p.setFont(small);
    p.drawText(QRectF(w * 0.5, h * 0.86, w * 0.47, h * 0.14), Qt::AlignVCenter | Qt::AlignRight,
               when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QStringLiteral("\n") + caption +
                   QStringLiteral(" #") + QString::number(number));
    p.end();
    return image;
}

} // namespace camera
