// The program's icon: a loaded grain truck standing on a weighbridge, with the weight display above it. One
// list of shapes gives both the SVG and the PNG pictures, so they cannot drift apart.
#pragma once

#include <QByteArray>
#include <QImage>

namespace merleg::icon {

// The icon as an SVG document on a 256 x 256 canvas.
QByteArray Svg();

// The icon drawn at size x size pixels, with a transparent background outside its rounded square.
QImage Render(int size);

} // namespace merleg::icon
