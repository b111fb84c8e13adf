// Writes rendered pages as plain text: 10 characters per inch, 6 lines per inch, pages separated by a
// form feed; lines and pictures are left out.
#pragma once

#include <QString>
#include <QStringList>

namespace merleg {

class RenderedDocument;
struct RenderedPage;

// The lines of one page, trailing blanks and trailing empty lines removed.
QStringList RenderPageText(const RenderedDocument& document, const RenderedPage& page);
// Every page, lines ended by "\n" and pages separated by "\f".
QString RenderText(const RenderedDocument& document);
// The file is Windows-1250 with CR LF line ends, like the program's other text exports.
void ExportText(const RenderedDocument& document, const QString& path);

} // namespace merleg
