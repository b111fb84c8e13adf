// The application object: every error that reaches the event loop is written to the error log.
#include "ui/app/merleg_application.h"

#include "base/program_logs.h"

#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace merleg {
namespace {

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

bool MerlegApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        LogUnexpectedError(&e, receiver);
    } catch (...) {
        LogUnexpectedError(nullptr, receiver);
    }
    return false;
}

} // namespace merleg
