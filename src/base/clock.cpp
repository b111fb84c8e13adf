// The one source of "now" and of timers, so that timed behaviour is tested without sleeping.
#include "base/clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <algorithm>

namespace merleg {
namespace {

// Forwards QTimer's timeout to Timer::fire, so the onTimeout handler runs from the Qt event loop
// of the creating thread.
class QtTimer : public Timer {
public:
    QtTimer() {
        QObject::connect(&timer_, &QTimer::timeout, [this] { fire(); });
    }
    void start(int intervalMs) override { timer_.start(intervalMs); }
    void stop() override { timer_.stop(); }
    bool isActive() const override { return timer_.isActive(); }
    int interval() const override { return timer_.interval(); }
    void setSingleShot(bool singleShot) override { timer_.setSingleShot(singleShot); }

private:
    QTimer timer_;
};

QElapsedTimer& monotonic() {
    // Started on first use, so monotonicMs counts from the first call in the process, not from
    // program start.
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t;
}

} // namespace

Clock& Clock::system() {
    static SystemClock clock;
    return clock;
}

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTime();
}
qint64 SystemClock::monotonicMs() const {
    return monotonic().elapsed();
}
std::unique_ptr<Timer> SystemClock::createTimer() {
    return std::make_unique<QtTimer>();
}

void SystemClock::pumpEvents(int ms) {
    // Without an application object there is no event loop to run, so the thread only sleeps;
    // negative ms count as zero in both branches.
    if (!QCoreApplication::instance()) {
        QThread::msleep(static_cast<unsigned long>(std::max(ms, 0)));
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(std::max(ms, 0), &loop, &QEventLoop::quit);
    loop.exec();
}

class ManualClock::ManualTimer : public Timer {
public:
    // Registers itself so advance() can find it and unregisters on destruction; ~ManualClock nulls
    // clock_ so a timer outliving its clock does not touch it.
    explicit ManualTimer(ManualClock* clock) : clock_(clock) { clock_->timers_.push_back(this); }
    ~ManualTimer() override {
        if (clock_)
            std::erase(clock_->timers_, this);
    }
    void start(int intervalMs) override {
        interval_ = std::max(intervalMs, 0);
        due_ = clock_ ? clock_->elapsed_ + interval_ : 0;
        active_ = true;
    }
    void stop() override { active_ = false; }
    bool isActive() const override { return active_; }
    int interval() const override { return interval_; }
    void setSingleShot(bool singleShot) override { singleShot_ = singleShot; }

    ManualClock* clock_;
    qint64 due_ = 0;
    int interval_ = 0;
    bool active_ = false;
    bool singleShot_ = false;
    // A repeating timer moves its due time on by at least 1 ms, so a zero-interval timer still
    // ends an advance: started at 0, advance(3) fires it at 0, 1, 2 and 3.
    void trigger() {
        if (singleShot_)
            active_ = false;
        else
            due_ += std::max(interval_, 1);
        fire();
    }
};

ManualClock::ManualClock(QDateTime start) : start_(std::move(start)) {}

ManualClock::~ManualClock() {
    for (ManualTimer* t : timers_)
        t->clock_ = nullptr;
}

std::unique_ptr<Timer> ManualClock::createTimer() {
    return std::make_unique<ManualTimer>(this);
}

// Each round rescans all timers because a handler may start, stop or create timers; the earliest
// due one fires, and the first registered wins ties. Example: a repeating 100 ms timer started at
// 0 and advance(250) fires at 100 and 200, leaving elapsed_ at 250.
void ManualClock::advance(qint64 ms) {
    const qint64 target = elapsed_ + std::max<qint64>(ms, 0);
    for (;;) {
        ManualTimer* next = nullptr;
        for (ManualTimer* t : timers_)
            if (t->active_ && t->due_ <= target && (!next || t->due_ < next->due_))
                next = t;
        if (!next)
            break;
        // Time never moves backwards, even for a timer whose due time already lies behind
        // elapsed_.
        elapsed_ = std::max(elapsed_, next->due_);
        next->trigger();
    }
    elapsed_ = target;
    // Events posted by the handlers are delivered afterwards, as a real event loop would.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void ManualClock::setNow(const QDateTime& when) {
    // Only the start is shifted, so now() returns when while elapsed_, monotonicMs and pending
    // timers stay unchanged.
    start_ = when.addMSecs(-elapsed_);
}

} // namespace merleg
