// How the start-up tells a person about a failure: message boxes in a normal run, standard error when the
// program runs unattended (SETUP, INIT).
#pragma once

#include <QString>

namespace merleg {

class StartupReporter {
public:
    virtual ~StartupReporter() = default;
    // An error box with a caption.
    virtual void showError(const QString& caption, const QString& text) = 0;
    // A plain message box.
    virtual void showMessage(const QString& text) = 0;
    // Progress of an unattended run ("created …"); ignored by a windowed run.
    virtual void progress(const QString& text) { (void)text; }
};

// Prints to standard error (errors and messages) and standard output (progress).
class ConsoleReporter : public StartupReporter {
public:
    void showError(const QString& caption, const QString& text) override;
    void showMessage(const QString& text) override;
    void progress(const QString& text) override;
};

} // namespace merleg
