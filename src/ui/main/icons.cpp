// The main window's button pictures.
#include "ui/main/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace merleg {
namespace {

// Every icon is drawn on a square pixmap of this side, and all coordinates below are in this 64x64
// space.
constexpr int kSize = 64;
// The flag fills a 56x36 area centred across the icon. "hu" draws three horizontal bands, "ro"
// draws three vertical bands, and any other code falls through to the crossed design.
void flag(QPainter& p, const QString& code) {
    const QRectF r(4, 14, 56, 36);
    if (code == QLatin1String("hu")) {
        const QColor c[] = {QColor(0xce, 0x29, 0x39), Qt::white, QColor(0x47, 0x70, 0x50)};
        for (int i = 0; i < 3; ++i)
            p.fillRect(QRectF(r.left(), r.top() + i * r.height() / 3, r.width(), r.height() / 3), c[i]);
    } else if (code == QLatin1String("ro")) {
        const QColor c[] = {QColor(0x00, 0x2b, 0x7f), QColor(0xfc, 0xd1, 0x16), QColor(0xce, 0x11, 0x26)};
        for (int i = 0; i < 3; ++i)
            p.fillRect(QRectF(r.left() + i * r.width() / 3, r.top(), r.width() / 3, r.height()), c[i]);
    } else {
        p.fillRect(r, QColor(0x01, 0x21, 0x69));
        // Clipping to r keeps the thick diagonals inside the flag. The layers go from wide to
        // narrow: 9 px white diagonals, 3 px red ones on top, then a 14 px white cross with an 8
        // px red cross inside it. Clipping is turned off before the border.
        p.setClipRect(r);
        p.setPen(QPen(Qt::white, 9));
        p.drawLine(r.topLeft(), r.bottomRight());
        p.drawLine(r.bottomLeft(), r.topRight());
        p.setPen(QPen(QColor(0xc8, 0x10, 0x2e), 3));
        p.drawLine(r.topLeft(), r.bottomRight());
        p.drawLine(r.bottomLeft(), r.topRight());
        p.fillRect(QRectF(r.center().x() - 7, r.top(), 14, r.height()), Qt::white);
        p.fillRect(QRectF(r.left(), r.center().y() - 7, r.width(), 14), Qt::white);
        p.fillRect(QRectF(r.center().x() - 4, r.top(), 8, r.height()), QColor(0xc8, 0x10, 0x2e));
        p.fillRect(QRectF(r.left(), r.center().y() - 4, r.width(), 8), QColor(0xc8, 0x10, 0x2e));
        p.setClipping(false);
    }
    // Every flag, whatever its code, gets a thin translucent border.
    p.setPen(QPen(QColor(0, 0, 0, 60), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
}

// This draws a rounded tile in the given colour with a bold white letter centred over the whole 64
// px square. It changes the painter's pen, brush and font without restoring them.
void letter(QPainter& p, const QString& text, const QColor& colour) {
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(6, 6, 52, 52), 12, 12);
    QFont f = p.font();
    f.setPixelSize(34);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, kSize, kSize), Qt::AlignCenter, text);
}

} // namespace

// Every branch starts from a 5 px round-capped pen in kInk unless it sets its own. An unknown name
// returns a null QIcon, and the painter is ended before the pixmap is wrapped, so all painting is
// finished first.
QIcon MainIcon(const QString& name, const QColor& kInk) {
    QPixmap pm(kSize, kSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(kInk, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    if (name == QLatin1String("home")) {
        QPainterPath roof;
        roof.moveTo(8, 32);
        roof.lineTo(32, 10);
        roof.lineTo(56, 32);
        p.drawPath(roof);
        p.drawRect(QRectF(16, 30, 32, 24));
        p.fillRect(QRectF(28, 40, 8, 14), kInk);
    } else if (name == QLatin1String("options")) {
        // The origin moves to the centre, and each of the eight ticks is rotated a further 45°; 8
        // × 45 = 360, so the circles that follow are drawn unrotated around the centre.
        p.translate(32, 32);
        for (int i = 0; i < 8; ++i) {
            p.drawLine(QPointF(0, -18), QPointF(0, -25));
            p.rotate(45);
        }
        p.drawEllipse(QPointF(0, 0), 16, 16);
        p.drawEllipse(QPointF(0, 0), 6, 6);
    } else if (name == QLatin1String("exit")) {
        p.setPen(QPen(QColor(0xc6, 0x28, 0x28), 6, Qt::SolidLine, Qt::RoundCap));
        // Qt arc angles are in sixteenths of a degree. The arc starts at 120° and spans 300°,
        // ending at 60°, which leaves a 60° gap at the top where the vertical stroke goes.
        p.drawArc(QRectF(12, 14, 40, 40), 120 * 16, 300 * 16);
        p.drawLine(QPointF(32, 8), QPointF(32, 32));
    } else if (name == QLatin1String("help")) {
        letter(p, QStringLiteral("?"), QColor(0x19, 0x76, 0xd2));
    } else if (name == QLatin1String("manual")) {
        p.drawRect(QRectF(14, 8, 36, 48));
        p.drawLine(QPointF(22, 22), QPointF(42, 22));
        p.drawLine(QPointF(22, 32), QPointF(42, 32));
        p.drawLine(QPointF(22, 42), QPointF(36, 42));
    } else if (name == QLatin1String("backup")) {
        p.drawRoundedRect(QRectF(10, 10, 44, 44), 6, 6);
        p.fillRect(QRectF(20, 10, 24, 14), kInk);
        p.drawRect(QRectF(18, 34, 28, 20));
    } else if (name == QLatin1String("export")) {
        p.drawLine(QPointF(12, 32), QPointF(48, 32));
        p.drawLine(QPointF(36, 20), QPointF(50, 32));
        p.drawLine(QPointF(36, 44), QPointF(50, 32));
        p.drawLine(QPointF(12, 14), QPointF(12, 50));
    } else if (name == QLatin1String("truck")) {
        p.drawRect(QRectF(6, 18, 32, 24));
        p.drawRect(QRectF(38, 26, 18, 16));
        p.drawEllipse(QPointF(18, 48), 6, 6);
        p.drawEllipse(QPointF(46, 48), 6, 6);
    } else if (name.startsWith(QLatin1String("flag-"))) {
        // The text after "flag-" is the code, so "flag-ro" passes "ro". An unknown code still
        // draws a flag rather than returning an empty icon.
        flag(p, name.mid(5));
    } else if (name == QLatin1String("photos")) {
        p.drawRoundedRect(QRectF(8, 18, 48, 34), 6, 6);
        p.drawEllipse(QPointF(32, 35), 10, 10);
        p.drawLine(QPointF(22, 18), QPointF(26, 11));
        p.drawLine(QPointF(26, 11), QPointF(38, 11));
        p.drawLine(QPointF(38, 11), QPointF(42, 18));
    } else if (name == QLatin1String("reset")) {
        // The arc starts at 30° and spans 280°, which leaves a gap on the right side. The two
        // lines then draw an arrowhead near that gap at the upper right.
        p.drawArc(QRectF(12, 12, 40, 40), 30 * 16, 280 * 16);
        p.drawLine(QPointF(47, 14), QPointF(49, 26));
        p.drawLine(QPointF(49, 26), QPointF(37, 26));
    } else if (name == QLatin1String("more")) {
        // The brush is set so the three dots are filled, not just outlined.
        p.setBrush(kInk);
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QPointF(14 + i * 18, 32), 4, 4);
    } else if (name == QLatin1String("gross")) {
        letter(p, QStringLiteral("B"), QColor(0x2e, 0x7d, 0x32));
    } else if (name == QLatin1String("tare")) {
        letter(p, QStringLiteral("T"), QColor(0x00, 0x69, 0x7c));
    } else if (name == QLatin1String("leave")) {
        p.setPen(QPen(QColor(0x2e, 0x7d, 0x32), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(12, 34), QPointF(26, 48));
        p.drawLine(QPointF(26, 48), QPointF(52, 16));
    } else {
        return {};
    }
    p.end();
    return QIcon(pm);
}

} // namespace merleg
