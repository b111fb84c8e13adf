// SIGTERM and SIGINT end the run the way closing the main window does.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace merleg {

// Blocks SIGTERM and SIGINT in the calling thread (and every thread started afterwards) and routes them to
// a descriptor the event loop reads. The database client's own handlers would shut its engine down under
// the running program; with the signals blocked they never run. Call first thing in main.
void InstallTerminationHandlers();

// Delivers a received signal into the event loop: closes every top-level window, then quits.
class TerminationWatcher : public QObject {
public:
    explicit TerminationWatcher(QObject* parent = nullptr);

private:
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace merleg
