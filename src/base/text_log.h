// An append-only text log: created empty with the line "START", each later line time-stamped.
#pragma once

#include <QDateTime>
#include <QString>

namespace merleg {

class Clock;

class TextLog {
public:
    TextLog() = default;
    // Empties (or creates) the file and writes "START". With clock null the system clock is used.
    explicit TextLog(const QString& path, const Clock* clock = nullptr);
    // Opens an existing log for appending, creating it with "START" only when it is missing.
    static TextLog appendTo(const QString& path, const Clock* clock = nullptr);

    // Appends "(yy-mm-dd hh:mm:ss) text"; the file is opened, appended and closed for each line.
    // Failures to write are ignored: a log must never stop the program.
    void write(const QString& text) const;
    const QString& path() const { return path_; }
    bool isOpen() const { return !path_.isEmpty(); }

    // The time stamp of a line: "(" short date "yy-mm-dd", a blank, the long time, ") ".
    static QString stamp(const QDateTime& when);

private:
    QString path_;
    const Clock* clock_ = nullptr;
};

} // namespace merleg
