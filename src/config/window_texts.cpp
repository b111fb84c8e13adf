// Which text a component of a translated window gets: keys by window prefix and component name.
#include "config/window_texts.h"

#include "config/message_table.h"

namespace merleg {

QString WindowCaptionText(const QString& prefix) {
    return Message(prefix + QStringLiteral(".caption"));
}

std::optional<QString> TranslatedCaption(const QString& prefix, const QString& name, const QString& designCaption) {
    if (designCaption.size() <= 1 || name.isEmpty())
        return std::nullopt;
    return Message(prefix + QLatin1Char('.') + name);
}

std::optional<QString> TranslatedHint(const QString& prefix, const QString& name, const QString& designHint) {
    if (designHint.size() <= 1 || name.isEmpty())
        return std::nullopt;
    return Message(prefix + QLatin1Char('.') + name + QStringLiteral(".hint"));
}

QString ColumnTitle(const QString& prefix, const QString& column) {
    return MessageOr((prefix + QLatin1Char('.') + column).toLower(), QString());
}

} // namespace merleg
