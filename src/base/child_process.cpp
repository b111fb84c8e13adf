// Programs the program starts must not inherit its blocked termination signals.
#include "base/child_process.h"

#include <QProcess>

namespace merleg {

sigset_t TerminationSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

void PrepareChildProcess(QProcess& process) {
    process.setChildProcessModifier([] {
        const sigset_t set = TerminationSignals();
        sigprocmask(SIG_UNBLOCK, &set, nullptr);
    });
}

} // namespace merleg
