// The application object: every error that reaches the event loop is written to the error log and its message
// shown where the operator looks.
#include "ui/app/merleg_application.h"

#include "base/program_logs.h"

#include <cxxabi.h>
#include <functional>
#include <memory>
#include <typeinfo>

namespace merleg {
namespace {

std::function<void(const QString&)>& notice() {
    static std::function<void(const QString&)> n;
    return n;
}

QString demangled(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return QString::fromLatin1(status == 0 && name ? name.get() : type.name());
}

} // namespace

MerlegApplication::MerlegApplication(int& argc, char** argv) : QApplication(argc, argv) {}

void LogUnexpectedError(const std::exception* error, const QObject* receiver) {
    const QString sender = receiver ? QString::fromLatin1(receiver->metaObject()->className()) : QStringLiteral("nil");
    if (error)
        WriteErrorLog(QString::fromUtf8(error->what()), demangled(typeid(*error)), sender);
    else
        WriteErrorLog(QStringLiteral("Unknown error"), QStringLiteral("unknown"), sender);
}

void ReportUnexpectedError(const std::exception* error, const QObject* receiver) {
    LogUnexpectedError(error, receiver);
    if (!notice())
        return;
    // The notice must not throw out of the handler that catches everything else.
    try {
        notice()(error ? QString::fromUtf8(error->what()) : QStringLiteral("Unknown error"));
    } catch (...) {
    }
}

void SetUnexpectedErrorNotice(std::function<void(const QString& message)> n) {
    notice() = std::move(n);
}

bool MerlegApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ReportUnexpectedError(&e, receiver);
    } catch (...) {
        ReportUnexpectedError(nullptr, receiver);
    }
    return false;
}

} // namespace merleg
