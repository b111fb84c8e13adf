// TFCsopLevon: the group moisture/impurity window.
#include "ui/weighing/group_deduction_dialog.h"

#include "config/message_table.h"
#include "ui/dialogs/dialog_buttons.h"
#include "ui/dialogs/screen_fit.h"
#include "ui/window_scaling.h"
#include "ui/window_translation.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace merleg {
namespace {

// Builds one percentage field with two decimals, held to 0–100 and starting at 0. It has no spin
// arrows, so the value is only typed; typing 120 cannot leave the range, because the spin box
// keeps the value at 100 or below.
QDoubleSpinBox* percentEdit(QWidget* parent, const char* name) {
    auto* e = new QDoubleSpinBox(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setDecimals(2);
    e->setRange(0, 100);
    e->setValue(0);
    // Numbers as the interface language writes them ("14,50" in Hungarian).
    e->setLocale(UiLocale());
    e->setButtonSymbols(QAbstractSpinBox::NoButtons);
    e->setAlignment(Qt::AlignRight);
    e->setMinimumWidth(90);
    return e;
}

// The caption is decoded as UTF-8, so accented captions such as the ones in the constructor keep
// their letters.
QCheckBox* box(QWidget* parent, const char* name, const char* caption) {
    auto* c = new QCheckBox(QString::fromUtf8(caption), parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// setBuddy ties the caption to its field, so a mnemonic in the caption moves focus to that field.
QLabel* label(QWidget* parent, const char* name, const char* caption, QWidget* buddy) {
    auto* l = new QLabel(QString::fromUtf8(caption), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setBuddy(buddy);
    return l;
}

} // namespace

// Builds the widgets, grid and buttons, then the tab order, then the signal links. The initial
// enable state, translation, help, scaling and screen fitting come last, and focus starts on the
// impurity switch.
TFCsopLevon::TFCsopLevon(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFCsopLevon"));
    setWindowTitle(QStringLiteral("Víz- és szemét% beállítása"));
    auto* layout = new QVBoxLayout(this);
    lleiras = new QLabel(
        QStringLiteral("A kiválasztott mérlegjegyekhez csoportosan rendelhet  víz- és szemétszázalékot."), this);
    lleiras->setObjectName(QStringLiteral("lleiras"));
    lleiras->setWordWrap(true);
    layout->addWidget(lleiras);

    // Impurity first, moisture below it: the reading order is the tab order.
    auto* grid = new QGridLayout;
    // Each kind has three parts: a switch that turns group setting on, an option to overwrite
    // values already set, and the percentage itself.
    chkszemeton = box(this, "chkszemeton", "Szemétszázalék csoportos beállítása");
    chkszemetnulla = box(this, "chkszemetnulla", "Felülírva a már beállított értéket is");
    eszemet = percentEdit(this, "eszemet");
    lszemet = label(this, "lszemet", "Szemét %", eszemet);
    chkvizon = box(this, "chkvizon", "Vízszázalék csoportos beállítása");
    chkviznulla = box(this, "chkviznulla", "Felülírva a már beállított értéket is");
    eviz = percentEdit(this, "eviz");
    lviz = label(this, "lviz", "Víz %", eviz);
    // Column 0 stays an empty indent at least 20 pixels wide, so the overwrite option, caption and
    // field sit under their switch; column 2 takes the extra width.
    grid->addWidget(chkszemeton, 0, 0, 1, 3);
    grid->addWidget(chkszemetnulla, 1, 1, 1, 2);
    grid->addWidget(lszemet, 2, 1);
    grid->addWidget(eszemet, 2, 2);
    grid->addWidget(chkvizon, 3, 0, 1, 3);
    grid->addWidget(chkviznulla, 4, 1, 1, 2);
    grid->addWidget(lviz, 5, 1);
    grid->addWidget(eviz, 5, 2);
    grid->setColumnMinimumWidth(0, 20);
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);
    layout->addStretch();
    // AddDialogButtons hands the OK and back buttons out through the two pointers. The tab order
    // below uses them, so it must follow this call.
    AddDialogButtons(this, layout, &btnok, &btnvissza);
    setTabOrder(chkszemeton, chkszemetnulla);
    setTabOrder(chkszemetnulla, eszemet);
    setTabOrder(eszemet, chkvizon);
    setTabOrder(chkvizon, chkviznulla);
    setTabOrder(chkviznulla, eviz);
    setTabOrder(eviz, btnvissza);
    // Back comes before OK in the tab order, so the keyboard reaches the cancelling button first.
    setTabOrder(btnvissza, btnok);

    connect(chkszemeton, &QCheckBox::toggled, this, &TFCsopLevon::enableKinds);
    connect(chkvizon, &QCheckBox::toggled, this, &TFCsopLevon::enableKinds);
    // Called once directly because toggled only fires on a change; both switches start unchecked,
    // so both groups start disabled.
    enableKinds();
    // Translation runs before scaling and screen fitting, so those steps see the translated
    // captions.
    TranslateWindow(this, QStringLiteral("fcsoplevon"));
    SetHelpFile(this);
    ScaleWindow(this);
    FitToScreen(this);
    chkszemeton->setFocus();
}

// Each switch enables its own overwrite option, caption and value, and nothing else. The casts
// give the braced list a single QWidget* element type.
void TFCsopLevon::enableKinds() {
    for (QWidget* w :
         {static_cast<QWidget*>(chkszemetnulla), static_cast<QWidget*>(lszemet), static_cast<QWidget*>(eszemet)})
        w->setEnabled(chkszemeton->isChecked());
    for (QWidget* w : {static_cast<QWidget*>(chkviznulla), static_cast<QWidget*>(lviz), static_cast<QWidget*>(eviz)})
        w->setEnabled(chkvizon->isChecked());
}

// Values are read even when their switch is off, so the caller must test setImpurity and
// setMoisture first. For example, an unchecked impurity switch with 14,50 typed still yields
// impurity 14.5 with setImpurity false.
GroupDeductionSettings TFCsopLevon::settings() const {
    GroupDeductionSettings s;
    s.setImpurity = chkszemeton->isChecked();
    s.overwriteImpurity = chkszemetnulla->isChecked();
    s.impurity = eszemet->value();
    s.setMoisture = chkvizon->isChecked();
    s.overwriteMoisture = chkviznulla->isChecked();
    s.moisture = eviz->value();
    return s;
}

} // namespace merleg
