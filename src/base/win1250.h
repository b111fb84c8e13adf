// Conversion between QString and Windows-1250, the code page of the databases and of every text file.
#pragma once

#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace merleg {

class EncodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every byte decodes; the five unassigned bytes become U+FFFD.
QString FromWin1250(const char* data, qsizetype size);
inline QString FromWin1250(const QByteArray& bytes) {
    return FromWin1250(bytes.constData(), bytes.size());
}
// Throws EncodingError naming the first character that Windows-1250 cannot hold.
QByteArray ToWin1250(const QString& text);
// Whether every character of text has a Windows-1250 byte.
bool FitsWin1250(const QString& text);
// Replaces characters Windows-1250 cannot hold by '?', for logs only.
QByteArray ToWin1250Lossy(const QString& text);
// Text files written by hand on Linux are often UTF-8: valid UTF-8 with non-ASCII bytes is read as
// UTF-8, everything else as Windows-1250.
QString DecodeTextFile(const QByteArray& bytes);

} // namespace merleg
