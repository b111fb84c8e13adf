// The wait after repeated failed logins: guessing passwords at the login window becomes slow.
#pragma once

#include <QtGlobal>

namespace merleg {

class Clock;

class LoginThrottle {
public:
    static constexpr qint64 kMaxDelayMs = 30000;

    explicit LoginThrottle(Clock& clock) : clock_(clock) {}

    // The wait after the given number of failures in a row: none after the first (a typing error), then 1 s,
    // 2 s, 4 s, … and at most 30 s.
    static qint64 DelayAfter(int failures);

    void failed();
    void succeeded();
    int failures() const { return failures_; }
    // Milliseconds until the next attempt may be checked; 0 when it may be now.
    qint64 remainingMs() const;

private:
    Clock& clock_;
    int failures_ = 0;
    qint64 allowedAt_ = 0;
};

} // namespace merleg
