// The serial traffic log vk-serial.log: lines kept in memory while it runs, written out when it stops.
#include "scale/serial_log.h"

#include "base/clock.h"
#include "base/text_utils.h"
#include "base/win1250.h"

#include <QDir>
#include <QSaveFile>
#include <QSysInfo>

namespace merleg {

QString SerialLog::dateTimeLine() const {
    return clock_.now().toString(QStringLiteral("yy-MM-dd HH:mm:ss"));
}

// The three lines added here are the kHeaderLines header that add never trims. stamp(true) on the
// CP line sets the reference for later stamps.
void SerialLog::start(const QString& portName, const QString& settingsText) {
    lines_.clear();
    chars_ = 0;
    dropped_ = 0;
    running_ = true;
    add(dateTimeLine());
    add(QStringLiteral("OS: %1 (%2 %3)")
            .arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(), QSysInfo::kernelVersion()));
    add(QStringLiteral("CP(") + stamp(true) + QStringLiteral(")=") + portName + QLatin1Char(',') + settingsText);
}

QString SerialLog::stamp(bool newReference) {
    const QTime t = clock_.now().time();
    QString s = ZeroPad(t.hour(), 2) + QLatin1Char(':') + ZeroPad(t.minute(), 2) + QLatin1Char(':') +
                ZeroPad(t.second(), 2) + QLatin1Char(':') + ZeroPad(t.msec(), 3);
    const qint64 nowMs = clock_.monotonicMs();
    if (newReference) {
        referenceMs_ = nowMs;
        return s + QLatin1String(",----");
    }
    // Later stamps show the milliseconds since the last stamp(true), e.g. ",0250" a quarter second
    // after it.
    return s + QLatin1Char(',') + ZeroPad(nowMs - referenceMs_, 4);
}

// The oldest lines after the header are dropped until the total fits kMaxChars. The newest line is
// always kept, so one huge line can exceed the cap.
void SerialLog::add(const QString& line) {
    if (!running_)
        return;
    lines_.push_back(line);
    chars_ += line.size();
    while (chars_ > kMaxChars && lines_.size() > kHeaderLines + 1) {
        auto oldest = lines_.begin() + kHeaderLines;
        chars_ -= oldest->size();
        lines_.erase(oldest);
        ++dropped_;
    }
}

// The count of dropped lines is shown directly after the header.
QStringList SerialLog::lines() const {
    QStringList out;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (i == kHeaderLines && dropped_ > 0)
            out << QStringLiteral("(%1 older lines dropped)").arg(dropped_);
        out << lines_[i];
    }
    return out;
}

namespace {

// Received characters are bytes and go back out as the same bytes; other text as Windows-1250.
QByteArray Encode(const QString& line) {
    // Characters below 256 stand for received bytes and are written back as those bytes. Other
    // characters go through ToWin1250Lossy.
    QByteArray out;
    out.reserve(line.size());
    for (QChar c : line) {
        if (c.unicode() < 256)
            out += static_cast<char>(c.unicode());
        else
            out += ToWin1250Lossy(QString(c));
    }
    return out;
}

} // namespace

// The closing line is added while the log still runs, then its contents are taken and the log is
// reset. A failed write therefore still ends the log and loses its lines. An empty folder means
// the temporary folder.
bool SerialLog::stop(const QString& folder) {
    if (!running_)
        return true;
    add(dateTimeLine() + QStringLiteral(", Bye."));
    const QStringList all = lines();
    running_ = false;
    lines_.clear();
    chars_ = 0;
    dropped_ = 0;
    QSaveFile f(QDir(folder.isEmpty() ? QDir::tempPath() : folder).filePath(fileName()));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    for (const QString& line : all) {
        f.write(Encode(line));
        f.write("\r\n");
    }
    // QSaveFile replaces the file only on commit, so a failed write leaves any earlier log in
    // place.
    return f.commit();
}

} // namespace merleg
