// Start-up failures shown in message boxes.
#include "ui/app/message_box_reporter.h"

#include <QMessageBox>

namespace merleg {

void MessageBoxReporter::showError(const QString& caption, const QString& text) {
    QMessageBox::critical(nullptr, caption, text);
}

void MessageBoxReporter::showMessage(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok);
    box.exec();
}

} // namespace merleg
