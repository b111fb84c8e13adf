// Running a shell command with its standard output and error captured together, and the countdown of the
// timed command window.
#pragma once

#include <QString>
#include <functional>

namespace merleg {

struct ShellCommandResult {
    QString output;    // everything the command printed, standard error merged in
    int exitCode = -1; // -1 when it could not be started or crashed
    bool started = false;
};

// Runs "/bin/sh -c command" in folder (the current folder when empty) and waits for it to end. whileWaiting
// runs every few milliseconds meanwhile (the window uses it to keep painting). Output bytes are read as
// UTF-8 when they are valid UTF-8, else as Windows-1250.
ShellCommandResult RunShellCommand(const QString& command, const QString& folder,
                                   const std::function<void()>& whileWaiting = {});

// text as one word of a "/bin/sh -c" command line: in single quotes, a quote inside written as '\''.
QString ShellQuoted(const QString& text);

// The countdown of the timed command window: ticks once a second from the given number of seconds.
class CommandCountdown {
public:
    explicit CommandCountdown(int seconds) : remaining_(seconds) {}
    // One second has passed: the remaining count goes down by one. True when the window closes now
    // (the count reached exactly 0; one started at 0 counts below zero and never closes by itself).
    bool tick();
    int remaining() const { return remaining_; }
    // " (5) OK"
    QString buttonText() const;

private:
    int remaining_;
};

} // namespace merleg
