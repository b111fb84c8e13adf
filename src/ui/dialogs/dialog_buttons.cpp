// The "Vissza" and "OK" buttons of the small dialogs.
#include "ui/dialogs/dialog_buttons.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

namespace merleg {

// Appends a right-aligned row with "Vissza" then "OK" to the end of layout. OK accepts and Vissza
// rejects, and both pointers are written back to the caller.
void AddDialogButtons(QDialog* dialog, QBoxLayout* layout, QPushButton** btnok, QPushButton** btnvissza) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* back = new QPushButton(QStringLiteral("Vissza"), dialog);
    back->setObjectName(QStringLiteral("btnvissza"));
    // With auto-default off, focusing Vissza does not make it the default, so Enter still triggers
    // OK.
    back->setAutoDefault(false);
    auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QStringLiteral("btnok"));
    ok->setDefault(true);
    row->addWidget(back);
    row->addWidget(ok);
    layout->addLayout(row);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(back, &QPushButton::clicked, dialog, &QDialog::reject);
    *btnok = ok;
    *btnvissza = back;
}

} // namespace merleg
