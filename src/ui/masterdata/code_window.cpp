// TFKod: one code of an extra field's list.
#include "ui/masterdata/code_window.h"

#include "masterdata/master_records.h"
#include "ui/dialogs/dialog_buttons.h"
#include "ui/masterdata/master_window_parts.h"
#include "ui/window_scaling.h"
#include "ui/window_translation.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace merleg {

TFKod::TFKod(const MasterEditorContext& context, qint64 id, const QString& field, QWidget* parent)
    : QDialog(parent), ctx_(context), id_(id), field_(field) {
    setObjectName(QStringLiteral("fkod"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    enev = NamedEdit(this, "enev", kCodeNameLength);
    // The remark box holds at most 80 characters.
    emegj = NamedEdit(this, "emegj", 80);
    chkaktiv = new QCheckBox(QStringLiteral("Aktív"), this);
    chkaktiv->setObjectName(QStringLiteral("chkaktiv"));
    grid->addWidget(NamedLabel(this, "lnev", QStringLiteral("Megnevezés"), enev), 0, 0);
    grid->addWidget(enev, 0, 1);
    grid->addWidget(NamedLabel(this, "lmegj", QStringLiteral("Megjegyzés:"), emegj), 1, 0);
    grid->addWidget(emegj, 1, 1);
    grid->addWidget(chkaktiv, 2, 1);
    grid->setColumnStretch(1, 1);
    // AddDialogButtons fills btnok and btnvissza, which the tab order below relies on.
    AddDialogButtons(this, layout, &btnok, &btnvissza);
    setTabOrder(enev, emegj);
    setTabOrder(emegj, chkaktiv);
    setTabOrder(chkaktiv, btnvissza);
    setTabOrder(btnvissza, btnok);

    TranslateWindow(this, QStringLiteral("fkod"));
    SetHelpFile(this);
    // A new code (id 0 or below) starts out active. An existing code is loaded only when a
    // weighing database is set; if no record is found, the boxes stay empty and the given field is
    // kept.
    if (id_ <= 0) {
        chkaktiv->setChecked(true);
    } else if (ctx_.weighing) {
        if (const auto c = LoadCode(*ctx_.weighing, id_)) {
            enev->setText(c->nev.left(kCodeNameLength));
            emegj->setText(c->megj);
            chkaktiv->setChecked(c->aktiv);
            // A loaded code keeps its own list's field, whatever field was passed in.
            field_ = c->tabla;
        }
    }
    // The caption says whose list the code goes to.
    if (!field_.isEmpty())
        setWindowTitle(windowTitle() + QStringLiteral(" – ") + field_);
    ScaleWindow(this);
    // The minimum width is the size hint plus 160 pixels, capped at 440: a hint of 250 gives 410,
    // and a hint of 300 gives 440.
    setMinimumWidth(qMin(440, minimumSizeHint().width() + 160));
    enev->setFocus();
}

// The record is built from the boxes, with field_ as its list. A problem text or any exception
// keeps the window open; only a successful save stores the new id in savedId_ and closes the
// window.
bool TFKod::save() {
    CodeRecord c;
    c.tabla = field_;
    c.nev = enev->text();
    c.megj = emegj->text();
    c.aktiv = chkaktiv->isChecked();
    try {
        const QString problem = CodeProblem(*ctx_.weighing, id_, c);
        if (!problem.isEmpty()) {
            TellOperator(this, windowTitle(), problem);
            enev->setFocus();
            return false;
        }
        savedId_ = SaveCode(*ctx_.weighing, id_, c);
    } catch (const std::exception& e) {
        ReportSaveFailure(this, e);
        return false;
    }
    // The base accept is called because this class's accept() calls save(), which would otherwise
    // call itself again.
    QDialog::accept();
    return true;
}

bool EditCode(const MasterEditorContext& context, QWidget* owner, qint64 id, const QString& field, qint64* savedId) {
    // The window is built for the given id and field and handed, with savedId, to RunEditWindow,
    // whose result is returned.
    TFKod window(context, id, field, owner);
    return RunEditWindow(window, savedId);
}

} // namespace merleg
