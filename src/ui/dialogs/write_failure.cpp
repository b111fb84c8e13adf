// Telling the operator about a refused write, and logging it.
#include "ui/dialogs/write_failure.h"

#include "base/program_logs.h"
#include "base/text_utils.h"
#include "config/delphi_format.h"
#include "config/message_table.h"

#include <QMessageBox>
#include <QWidget>

namespace merleg {
namespace {

// Empty until SetWriteFailureSink installs one; while it is set, it takes the caption and text
// instead of the message box.
std::function<void(const QString&, const QString&)>& sink() {
    static std::function<void(const QString&, const QString&)> s;
    return s;
}

} // namespace

// The error log line is written first, whether the operator then sees a box or the sink takes the
// message; the caption comes from "irashiba.cim".
void ReportActionFailure(QWidget* owner, const QString& messageKey, const QVariantList& arguments, const QString& error,
                         const QString& errorClass, const QObject* sender) {
    WriteErrorLog(error, errorClass, sender ? QString::fromLatin1(sender->metaObject()->className()) : QString());
    const QString caption = Message(QStringLiteral("irashiba.cim"));
    const QString text = BarsToLines(FormatText(Message(messageKey), arguments));
    if (sink()) {
        sink()(caption, text);
        return;
    }
    // Parented to owner's top-level window, or to none when owner is null.
    QMessageBox::critical(owner ? owner->window() : nullptr, caption, text);
}

// The database error is both the only argument of the message and the logged error, with class
// "fb::Error".
void ReportWriteFailure(QWidget* owner, const QString& databaseError, const QObject* sender) {
    ReportActionFailure(owner, QStringLiteral("irashiba"), {databaseError}, databaseError, QStringLiteral("fb::Error"),
                        sender);
}

void ReportConnectionLost(QWidget* owner, const QString& databaseError, const QObject* sender) {
    ReportActionFailure(owner, QStringLiteral("irashiba.kapcsolat"), {databaseError}, databaseError,
                        QStringLiteral("fb::Error"), sender);
}

// Since sink() is tested for being set, an empty function brings the message box back.
void SetWriteFailureSink(std::function<void(const QString&, const QString&)> s) {
    sink() = std::move(s);
}

} // namespace merleg
