// The wait after repeated failed logins.
#include "masterdata/login_throttle.h"

#include "base/clock.h"

#include <algorithm>

namespace merleg {

qint64 LoginThrottle::DelayAfter(int failures) {
    if (failures < 2)
        return 0;
    // 2^(failures-2) seconds; the shift stops growing well before it could overflow.
    const int shift = std::min(failures - 2, 15);
    return std::min<qint64>(1000LL << shift, kMaxDelayMs);
}

void LoginThrottle::failed() {
    ++failures_;
    allowedAt_ = clock_.monotonicMs() + DelayAfter(failures_);
}

void LoginThrottle::succeeded() {
    failures_ = 0;
    allowedAt_ = 0;
}

qint64 LoginThrottle::remainingMs() const {
    return std::max<qint64>(0, allowedAt_ - clock_.monotonicMs());
}

} // namespace merleg
