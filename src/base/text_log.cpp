// An append-only text log: created empty with the line "START", each later line time-stamped.
#include "base/text_log.h"

#include "base/clock.h"
#include "base/win1250.h"

#include <QDateTime>
#include <QFile>

namespace merleg {
namespace {

// Opens the file, writes one line lossily encoded to Windows-1250 with a CRLF ending, and closes
// it again when f leaves scope. When the file cannot be opened, the line is dropped without any
// error.
void appendRaw(const QString& path, const QString& line, QIODevice::OpenMode mode) {
    QFile f(path);
    if (f.open(mode | QIODevice::WriteOnly)) {
        f.write(ToWin1250Lossy(line));
        f.write("\r\n");
    }
}

} // namespace

TextLog::TextLog(const QString& path, const Clock* clock) : path_(path), clock_(clock) {
    // Truncate empties an existing file, so "START" becomes its only line.
    appendRaw(path_, QStringLiteral("START"), QIODevice::Truncate);
}

TextLog TextLog::appendTo(const QString& path, const Clock* clock) {
    if (!QFile::exists(path))
        return TextLog(path, clock);
    // An existing file is left untouched: the default constructor writes nothing, and the fields
    // are only set afterwards.
    TextLog log;
    log.path_ = path;
    log.clock_ = clock;
    return log;
}

QString TextLog::stamp(const QDateTime& when) {
    return QLatin1Char('(') + when.toString(QStringLiteral("yy-MM-dd HH:mm:ss")) + QLatin1String(") ");
}

void TextLog::write(const QString& text) const {
    // A default-constructed log has no path, so writing to it does nothing.
    if (path_.isEmpty())
        return;
    const QDateTime now = clock_ ? clock_->now() : QDateTime::currentDateTime();
    appendRaw(path_, stamp(now) + text, QIODevice::Append);
}

} // namespace merleg
