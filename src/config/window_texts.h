// Which text a component of a translated window gets: keys by window prefix and component name.
#pragma once

#include <QString>
#include <optional>

namespace merleg {

// prefix + ".caption": a missing key shows the key.
QString WindowCaptionText(const QString& prefix);
// The text for a caption designed as designCaption; nothing when the design caption is empty or one
// character long ("-", "+", "x"), which stays as designed.
std::optional<QString> TranslatedCaption(const QString& prefix, const QString& name, const QString& designCaption);
// The same for the hint of a tool button: prefix + "." + name + ".hint". An empty text means no hint.
std::optional<QString> TranslatedHint(const QString& prefix, const QString& name, const QString& designHint);
// The display title of a data column: the text of lower-case "prefix.column", or empty when there is none
// (the dataset then keeps its built-in title).
QString ColumnTitle(const QString& prefix, const QString& column);

} // namespace merleg
