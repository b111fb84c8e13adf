// Start-up failures printed for unattended runs.
#include "app/startup_reporter.h"

#include <cstdio>

namespace merleg {

// Caption and text share one line of standard error, converted to the local 8-bit encoding.
void ConsoleReporter::showError(const QString& caption, const QString& text) {
    std::fprintf(stderr, "%s: %s\n", caption.toLocal8Bit().constData(), text.toLocal8Bit().constData());
}

void ConsoleReporter::showMessage(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// Progress goes to standard output and is flushed at once, so each line is visible while the
// unattended run continues.
void ConsoleReporter::progress(const QString& text) {
    std::fprintf(stdout, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stdout);
}

} // namespace merleg
