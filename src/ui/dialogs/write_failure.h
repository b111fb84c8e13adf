// A write the operator started (delete, void, restore, a saved record) that the database refused: the
// operator is told with the database's own message, and the error log gets the line too.
#pragma once

#include <QString>
#include <QVariantList>
#include <functional>

class QObject;
class QWidget;

namespace merleg {

void ReportWriteFailure(QWidget* owner, const QString& databaseError, const QObject* sender);
// The same for a failure that showed the database server gone: the operator learns that nothing was changed
// and that the work can be repeated once the server is back.
void ReportConnectionLost(QWidget* owner, const QString& databaseError, const QObject* sender);
// Any other action of the operator that failed: the message messageKey with its %s filled from arguments,
// in the same box, and the error (of errorClass) in the error log.
void ReportActionFailure(QWidget* owner, const QString& messageKey, const QVariantList& arguments, const QString& error,
                         const QString& errorClass, const QObject* sender);
// Tests take the message instead of a message box (an empty function brings the box back).
void SetWriteFailureSink(std::function<void(const QString& caption, const QString& text)> sink);

} // namespace merleg
