// Reading a text file that must really be text.
#include "base/text_file.h"

#include "base/win1250.h"

#include <QStringDecoder>

namespace merleg {

std::optional<QString> DecodeStrictText(const QByteArray& bytes, QString* why) {
    // A UTF-8 mark is dropped from the text. After it, invalid UTF-8 is an error rather than a
    // reason to try Windows-1250.
    const bool marked = bytes.startsWith("\xEF\xBB\xBF");
    const QByteArray body = marked ? bytes.mid(3) : bytes;
    bool ascii = true;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const auto c = static_cast<unsigned char>(body.at(i));
        // Control bytes are rejected in this first pass, whichever encoding the text later turns
        // out to be.
        if (c >= 0x80)
            ascii = false;
        else if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') {
            if (why)
                *why = QStringLiteral("byte 0x%1 at offset %2").arg(c, 2, 16, QLatin1Char('0')).arg(i);
            return std::nullopt;
        }
    }
    // Pure ASCII reads the same in every accepted encoding, so Latin-1 decoding is enough.
    if (ascii)
        return QString::fromLatin1(body);
    // Stateless, so hasError() reflects this body alone. A lone byte such as 0xE9 is invalid UTF-8
    // and falls through to the Windows-1250 checks below.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString asUtf8 = utf8.decode(body);
    if (!utf8.hasError())
        return asUtf8;
    if (marked) {
        if (why)
            *why = QStringLiteral("invalid UTF-8 after a UTF-8 mark");
        return std::nullopt;
    }
    // The bytes Windows-1250 leaves unassigned are not found in its text files.
    for (qsizetype i = 0; i < body.size(); ++i) {
        const auto c = static_cast<unsigned char>(body.at(i));
        if (c == 0x81 || c == 0x83 || c == 0x88 || c == 0x90 || c == 0x98) {
            if (why)
                *why = QStringLiteral("byte 0x%1 at offset %2").arg(c, 2, 16, QLatin1Char('0')).arg(i);
            return std::nullopt;
        }
    }
    return FromWin1250(body);
}

} // namespace merleg
