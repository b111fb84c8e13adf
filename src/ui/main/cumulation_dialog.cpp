// TfTeremtesEdit: the cumulation start date.
#include "ui/main/cumulation_dialog.h"

#include "ui/dialogs/dialog_buttons.h"
#include "ui/dialogs/screen_fit.h"
#include "ui/main/date_entry.h"
#include "ui/window_scaling.h"
#include "ui/window_translation.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace merleg {

TfTeremtesEdit::TfTeremtesEdit(QWidget* parent, const QDate& date) : QDialog(parent) {
    setObjectName(QStringLiteral("fTeremtesEdit"));
    setWindowTitle(QStringLiteral("Dátum beállítása"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    lteremtes = new QLabel(QStringLiteral("A göngyölítés kezdődátuma:"), this);
    lteremtes->setObjectName(QStringLiteral("lteremtes"));
    dtTeremtes = new DateBox(this);
    // An invalid date, such as a default QDate, falls back to 1 January 2000.
    dtTeremtes->setDate(date.isValid() ? date : QDate(2000, 1, 1));
    dtTeremtes->setObjectName(QStringLiteral("dtTeremtes"));
    row->addWidget(lteremtes);
    row->addWidget(dtTeremtes);
    layout->addLayout(row);
    // This creates btnok and btnvissza, which the tab order below needs.
    AddDialogButtons(this, layout, &btnok, &btnvissza);
    TranslateWindow(this, QStringLiteral("fteremtes"));
    SetHelpFile(this);
    ScaleWindow(this);
    // Tab runs from the date to the back button, then to OK.
    QWidget::setTabOrder(dtTeremtes, btnvissza);
    QWidget::setTabOrder(btnvissza, btnok);
    FitToScreen(this);
}

// The field's value as it stands, read after exec.
QDate TfTeremtesEdit::date() const {
    return dtTeremtes->date();
}

} // namespace merleg
