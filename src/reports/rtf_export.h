// Writes rendered pages as RTF: each page a section, each row of texts a paragraph with tab stops at the
// texts' positions, so word processors show the page's texts in reading order and roughly in place.
#pragma once

#include <QByteArray>
#include <QString>

namespace merleg {

class RenderedDocument;

QByteArray RenderRtf(const RenderedDocument& document);
void ExportRtf(const RenderedDocument& document, const QString& path);

} // namespace merleg
