// The application object: every error that reaches the event loop is written to the error log.
#pragma once

#include <QApplication>

namespace merleg {

class MerlegApplication : public QApplication {
public:
    MerlegApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// "message [class], Sender:sender" for an exception caught around an event of receiver.
void LogUnexpectedError(const std::exception* error, const QObject* receiver);

} // namespace merleg
