// The one source of "now" and of timers, so that timed behaviour is tested without sleeping.
#pragma once

#include <QDateTime>
#include <QObject>
#include <functional>
#include <memory>

namespace merleg {

// A single-shot or repeating timer created by a Clock.
class Timer {
public:
    virtual ~Timer() = default;
    virtual void start(int intervalMs) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    virtual int interval() const = 0;
    virtual void setSingleShot(bool singleShot) = 0;
    void onTimeout(std::function<void()> handler) { handler_ = std::move(handler); }

protected:
    void fire() {
        if (handler_)
            handler_();
    }

private:
    std::function<void()> handler_;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // Milliseconds on a monotonic scale, for measuring waits.
    virtual qint64 monotonicMs() const = 0;
    virtual std::unique_ptr<Timer> createTimer() = 0;
    // Lets pending events and due timers run for at most ms milliseconds (used by waits that keep the
    // event loop running, such as a measurement). A manual clock advances its time instead.
    virtual void pumpEvents(int ms) = 0;

    // The clock of the running program.
    static Clock& system();
};

// System clock: QDateTime::currentDateTime, QElapsedTimer and QTimer.
class SystemClock : public Clock {
public:
    QDateTime now() const override;
    qint64 monotonicMs() const override;
    std::unique_ptr<Timer> createTimer() override;
    void pumpEvents(int ms) override;
};

// A clock for tests: time moves only when advance() is called, and due timers fire then, in order.
class ManualClock : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2024, 1, 15), QTime(8, 0)));
    ~ManualClock() override;
    QDateTime now() const override { return start_.addMSecs(elapsed_); }
    qint64 monotonicMs() const override { return elapsed_; }
    std::unique_ptr<Timer> createTimer() override;
    void pumpEvents(int ms) override { advance(ms); }
    void advance(qint64 ms);
    void setNow(const QDateTime& when);

private:
    class ManualTimer;
    friend class ManualTimer;
    QDateTime start_;
    qint64 elapsed_ = 0;
    std::vector<ManualTimer*> timers_;
};

} // namespace merleg
