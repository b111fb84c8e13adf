// Conversion between QString and Windows-1250, the code page of the databases and of every text file.
#include "base/win1250.h"

#include <QStringDecoder>
#include <array>

namespace merleg {
namespace {

// Holds the characters for bytes 0x80 to 0xFF in order. A zero entry marks a byte with no
// character.
constexpr std::array<char16_t, 128> kHigh = {
#include "base/win1250_table.inc"
};

// Reverse map for the characters above U+007F, built once.
struct ReverseMap {
    // Indexed by UTF-16 code unit, and zero means no byte. This cannot clash with a real entry
    // because every stored byte is at least 0x80.
    std::array<unsigned char, 0x10000> bytes{};
    ReverseMap() {
        for (int i = 0; i < 128; ++i)
            if (kHigh[i] != 0)
                bytes[kHigh[i]] = static_cast<unsigned char>(0x80 + i);
    }
};

const ReverseMap& reverseMap() {
    // As a function-local static, the 64K table is built on first use and then shared.
    static const ReverseMap map;
    return map;
}

// ASCII maps to itself. Other code units go through the reverse map, and -1 means Windows-1250 has
// no byte for them.
int byteFor(char16_t u) {
    if (u < 0x80)
        return u;
    const unsigned char b = reverseMap().bytes[u];
    return b ? b : -1;
}

} // namespace

QString FromWin1250(const char* data, qsizetype size) {
    // There is one QChar per byte, so the result has exactly size characters.
    QString out(size, Qt::Uninitialized);
    QChar* dst = out.data();
    for (qsizetype i = 0; i < size; ++i) {
        const unsigned char b = static_cast<unsigned char>(data[i]);
        if (b < 0x80)
            dst[i] = QChar(b);
        else
            dst[i] = kHigh[b - 0x80] ? QChar(kHigh[b - 0x80]) : QChar(0xFFFD);
    }
    return out;
}

QByteArray ToWin1250(const QString& text) {
    // There is one byte per UTF-16 code unit. A character outside the BMP arrives as two
    // surrogates, neither of which has a byte, so it throws.
    QByteArray out(text.size(), Qt::Uninitialized);
    char* dst = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = byteFor(text.at(i).unicode());
        if (b < 0) {
            // The message quotes at most the first 60 characters of the text.
            throw EncodingError(QStringLiteral("The character \"%1\" (U+%2) cannot be stored in the Windows-1250 "
                                               "character set: \"%3\"")
                                    .arg(text.at(i))
                                    .arg(text.at(i).unicode(), 4, 16, QLatin1Char('0'))
                                    .arg(text.left(60))
                                    .toStdString());
        }
        dst[i] = static_cast<char>(b);
    }
    return out;
}

bool FitsWin1250(const QString& text) {
    for (QChar c : text)
        if (byteFor(c.unicode()) < 0)
            return false;
    return true;
}

QByteArray ToWin1250Lossy(const QString& text) {
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = byteFor(text.at(i).unicode());
        out[i] = b < 0 ? '?' : static_cast<char>(b);
    }
    return out;
}

QString DecodeTextFile(const QByteArray& bytes) {
    QByteArray body = bytes;
    // Text after a UTF-8 byte order mark is read as UTF-8 whatever the remaining bytes hold.
    if (body.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(body.mid(3));
    bool ascii = true;
    for (char c : body)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    // Pure ASCII decodes the same in every candidate encoding, so Latin-1 is used directly.
    if (ascii)
        return QString::fromLatin1(body);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString asUtf8 = utf8.decode(body);
    // Any invalid UTF-8 sequence falls back to Windows-1250, which decodes every byte.
    if (!utf8.hasError())
        return asUtf8;
    return FromWin1250(body);
}

} // namespace merleg
