// Reading a text file that must really be text: Windows-1250 or UTF-8, never a binary or UTF-16 file.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace merleg {

// The text of bytes (UTF-8 when they are valid UTF-8 with a non-ASCII byte or a UTF-8 mark, otherwise
// Windows-1250), or nothing when they hold a NUL, a control character other than tab, line breaks and
// form feed, or a byte that Windows-1250 leaves unassigned. why (when given) then names the first such byte
// and its offset.
std::optional<QString> DecodeStrictText(const QByteArray& bytes, QString* why = nullptr);

} // namespace merleg
