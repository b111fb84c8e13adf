// SIGTERM and SIGINT end the run the way closing the main window does.
#include "ui/app/termination_signals.h"

#include "base/child_process.h"

#include <QApplication>
#include <QSocketNotifier>
#include <sys/signalfd.h>
#include <unistd.h>

namespace merleg {
namespace {

// Stays -1 until InstallTerminationHandlers gets a descriptor from signalfd; a watcher built while
// it is -1 connects nothing, so signals stay blocked and unhandled.
int g_signalFd = -1;

} // namespace

void InstallTerminationHandlers() {
    // Once a descriptor exists, further calls change nothing.
    if (g_signalFd >= 0)
        return;
    const sigset_t set = TerminationSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    g_signalFd = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
}

TerminationWatcher::TerminationWatcher(QObject* parent) : QObject(parent) {
    if (g_signalFd < 0)
        return;
    notifier_ = new QSocketNotifier(g_signalFd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [] {
        signalfd_siginfo info;
        // The descriptor is non-blocking, so the loop drains every pending signal and stops;
        // several signals that arrive together give one close and quit.
        while (::read(g_signalFd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        }
        // In an unattended run the instance is a plain QCoreApplication with no windows, so only
        // quit runs.
        if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
            app->closeAllWindows();
        QCoreApplication::quit();
    });
}

} // namespace merleg
