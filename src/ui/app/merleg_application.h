// The application object: every error that reaches the event loop is written to the error log and its message
// shown where the operator looks.
#pragma once

#include <QApplication>
#include <exception>
#include <functional>

namespace merleg {

class MerlegApplication : public QApplication {
public:
    MerlegApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// "message [class], Sender:sender" for an exception caught around an event of receiver.
void LogUnexpectedError(const std::exception* error, const QObject* receiver);
// What the event loop does with an error no action caught: the error log line, and the message through the
// notice (the main window's status bar) so that the operator sees that something failed. No message box:
// an error repeated at every event must not bury the window.
void ReportUnexpectedError(const std::exception* error, const QObject* receiver);
void SetUnexpectedErrorNotice(std::function<void(const QString& message)> notice);

} // namespace merleg
