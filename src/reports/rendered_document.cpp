// The rendered pages of one report run: font and picture tables.
#include "reports/rendered_document.h"

namespace merleg {

// A linear search keeps each distinct font once, so equal fonts share one index.
quint16 RenderedDocument::fontIndex(const ReportFont& font) {
    for (size_t i = 0; i < fonts.size(); ++i)
        if (fonts[i] == font)
            return static_cast<quint16>(i);
    // The cap keeps every index below 0xFFFF, within the quint16 that PageItem::font stores.
    if (fonts.size() >= 0xFFFF)
        throw ReportError(QStringLiteral("Too many fonts in one report"));
    fonts.push_back(font);
    return static_cast<quint16>(fonts.size() - 1);
}

qint32 RenderedDocument::imageIndex(const QByteArray& data) {
    for (size_t i = 0; i < images.size(); ++i)
        if (images[i].data == data)
            return static_cast<qint32>(i);
    images.push_back(RenderedImage{data});
    return static_cast<qint32>(images.size() - 1);
}

const QImage& RenderedDocument::image(qint32 index) const {
    static const QImage none;
    if (index < 0 || index >= static_cast<qint32>(images.size()))
        return none;
    // The decode cache grows lazily when pictures were added since the last call. Bytes that are
    // no picture leave a null entry, which is decoded again on each request.
    if (decoded_.size() != images.size())
        decoded_.resize(images.size());
    QImage& img = decoded_[static_cast<size_t>(index)];
    if (img.isNull())
        img = QImage::fromData(images[static_cast<size_t>(index)].data);
    return img;
}

} // namespace merleg
