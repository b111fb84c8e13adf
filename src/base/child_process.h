// Programs the program starts must not inherit its blocked termination signals.
#pragma once

#include <csignal>

class QProcess;

namespace merleg {

// SIGTERM and SIGINT: blocked in the program and handled by its event loop.
sigset_t TerminationSignals();
// Unblocks them in the child of process (for start() and startDetached()).
void PrepareChildProcess(QProcess& process);

} // namespace merleg
