// What a person would frown at on a printed page: texts that run into each other, a line through a text,
// a text outside the printable part of the sheet, numbers of one column that do not end at one edge.
#pragma once

#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

namespace merleg {
class RenderedDocument;
struct RenderedPage;
} // namespace merleg

namespace merleg::test {

struct TextBox {
    QRectF rect; // inches, the inked part
    QString text;
};

// The inked rectangle of every line of every text of the page (needs a QGuiApplication for the fonts).
std::vector<TextBox> PageTextBoxes(const RenderedDocument& doc, const RenderedPage& page);

// One text per fault on the page; margin is the unprintable edge in inches.
QStringList PageFaults(const RenderedDocument& doc, const RenderedPage& page, double margin = 0.5);

} // namespace merleg::test
