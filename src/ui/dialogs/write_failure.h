// A write the operator started (delete, void, restore, a saved record) that the database refused: the
// operator is told with the database's own message, and the error log gets the line too.
#pragma once

#include <QString>
#include <functional>

class QObject;
class QWidget;

namespace merleg {

void ReportWriteFailure(QWidget* owner, const QString& databaseError, const QObject* sender);
// Tests take the message instead of a message box (an empty function brings the box back).
void SetWriteFailureSink(std::function<void(const QString& caption, const QString& text)> sink);

} // namespace merleg
