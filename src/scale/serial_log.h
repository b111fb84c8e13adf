// The serial traffic log vk-serial.log: lines kept in memory while it runs, written out when it stops.
#pragma once

#include <QString>
#include <QStringList>
#include <deque>

namespace merleg {

class Clock;

class SerialLog {
public:
    explicit SerialLog(const Clock& clock) : clock_(clock) {}

    bool isRunning() const { return running_; }
    // Begins a new log: date and time, the operating system, "CP(...)=" port "," settings.
    void start(const QString& portName, const QString& settingsText);
    // Adds the closing line and writes the log to vk-serial.log in folder (overwriting); false when the
    // file cannot be written. Does nothing when the log is not running.
    bool stop(const QString& folder);

    // "hh:mm:ss:zzz" and ",----" (making now the reference time) or "," and the milliseconds since the reference.
    QString stamp(bool newReference);
    // Adds a line while the log runs.
    void add(const QString& line);

    QStringList lines() const;
    static QString fileName() { return QStringLiteral("vk-serial.log"); }
    // Lines beyond this many characters push the oldest out, so a log left on for days stays bounded.
    static constexpr qsizetype kMaxChars = 16 * 1024 * 1024;

private:
    QString dateTimeLine() const;
    const Clock& clock_;
    bool running_ = false;
    std::deque<QString> lines_;
    qsizetype chars_ = 0;
    qsizetype dropped_ = 0;
    qint64 referenceMs_ = 0;
    static constexpr int kHeaderLines = 3;
};

} // namespace merleg
