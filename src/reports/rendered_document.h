// The rendered pages of one report run: what the preview paints, the printer prints and the exporters write.
#pragma once

#include "reports/report_model.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <vector>

namespace merleg {

// One thing drawn on a page. All positions are inches from the page's top-left corner.
struct PageItem {
    enum class Type : quint8 { Text, Line, Picture };
    Type type = Type::Text;
    quint8 justify = JustifyLeft; // text: FontJustify
    quint8 lineStyle = LineSolid; // line: pen style
    quint16 font = 0;             // text: index into RenderedDocument::fonts
    qint32 image = -1;            // picture: index into RenderedDocument::images
    double x = 0;
    double y = 0;
    double w = 0; // text: the box width (0: the text's own width); line: length; picture: width
    double h = 0; // picture: height; line: line width in points
    QString text; // text: may hold line breaks
    bool operator==(const PageItem&) const = default;
};

struct RenderedPage {
    double width = 8.268; // inches
    double height = 11.693;
    int paperSize = 0;
    bool wasteFit = false;
    std::vector<PageItem> items;
    bool operator==(const RenderedPage&) const = default;
};

struct RenderedImage {
    QByteArray data; // the picture file as it was read
    bool operator==(const RenderedImage& o) const { return data == o.data; }
};

class RenderedDocument {
public:
    QString title;
    std::vector<ReportFont> fonts;
    std::vector<RenderedImage> images;
    std::vector<RenderedPage> pages;

    int pageCount() const { return static_cast<int>(pages.size()); }
    // Index of the font in fonts, adding it when new.
    quint16 fontIndex(const ReportFont& font);
    // Index of the picture file's bytes, adding them when new.
    qint32 imageIndex(const QByteArray& data);
    // The decoded picture (decoded once); a null image when the bytes are no picture.
    const QImage& image(qint32 index) const;

    bool operator==(const RenderedDocument& o) const {
        return title == o.title && fonts == o.fonts && images == o.images && pages == o.pages;
    }

private:
    mutable std::vector<QImage> decoded_;
};

} // namespace merleg
