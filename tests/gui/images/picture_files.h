// Snapshot files the window tests make themselves: a coloured picture with a dark band, so a thumbnail can be
// told from an empty frame by its pixels.
#pragma once

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>

namespace merleg::test {

inline QImage TestPicture(int width, int height, const QColor& colour = QColor(200, 40, 40)) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QPainter p(&image);
    p.fillRect(0, height / 3, width, height / 3, QColor(20, 20, 120));
    return image;
}

// Writes the picture in the format named (by Qt's writer name); false when it could not.
inline bool WritePicture(const QString& path, int width, int height, const char* format = "jpeg",
                         const QColor& colour = QColor(200, 40, 40)) {
    return TestPicture(width, height, colour).save(path, format, 90);
}

// Keeps only the first part of a file, as a camera that is still writing leaves it.
inline bool Truncate(const QString& path, double part) {
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    return f.resize(static_cast<qint64>(f.size() * part));
}

} // namespace merleg::test
