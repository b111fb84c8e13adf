// TFPartner: one partner's name, tax number, address and contact.
#include "ui/masterdata/partner_window.h"

#include "config/message_table.h"
#include "config/param_store.h"
#include "masterdata/browse_sources.h"
#include "masterdata/master_records.h"
#include "ui/dialogs/dialog_buttons.h"
#include "ui/masterdata/master_window_parts.h"
#include "ui/masterdata/table_browser.h"
#include "ui/window_scaling.h"
#include "ui/window_translation.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace merleg {
namespace {

// Trimmed and defaulting to "0": an empty value or exactly "0" means off, any other text means on,
// so "1" is on and " 0 " is off.
bool ekaerOn() {
    const QString v = GetParam(QStringLiteral("prg.ekaer"), QStringLiteral("0")).trimmed();
    return !v.isEmpty() && v != QLatin1String("0");
}

} // namespace

TFPartner::TFPartner(const MasterEditorContext& context, qint64 id, QWidget* parent)
    : QDialog(parent), ctx_(context), id_(id) {
    setObjectName(QStringLiteral("fpartner"));
    setWindowTitle(QStringLiteral("Partner"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);

    enev = NamedEdit(this, "enev", 50);
    eadoszam = NamedEdit(this, "eadoszam", 30, true);
    lAdoszamError = new QLabel(this);
    lAdoszamError->setObjectName(QStringLiteral("lAdoszamError"));
    lAdoszamError->setStyleSheet(QStringLiteral("color: #b00020; font-weight: bold;"));
    eOrszag = NamedEdit(this, "eOrszag", 2, true);
    // The country box is only as wide as three capital Ws plus a margin, enough for a two-letter
    // code.
    eOrszag->setMaximumWidth(eOrszag->fontMetrics().horizontalAdvance(QStringLiteral("WWW")) + 16);
    eOrszagbtn = NamedToolButton(this, "eOrszagbtn", QStringLiteral("+"),
                                 MessageOr(QStringLiteral("orszagok"), QStringLiteral("Országok")));
    lOrszagx = new QLabel(this);
    lOrszagx->setObjectName(QStringLiteral("lOrszagx"));
    eIrszam = NamedEdit(this, "eIrszam", 8, true);
    eVaros = NamedEdit(this, "eVaros", 50);
    eUtca = NamedEdit(this, "eUtca", 50);
    eTel = NamedEdit(this, "eTel", 50);
    eEmail = NamedEdit(this, "eEmail", 50);
    emegj = NamedEdit(this, "emegj", 80);
    chkaktiv = new QCheckBox(QStringLiteral("Aktív"), this);
    chkaktiv->setObjectName(QStringLiteral("chkaktiv"));

    int r = 0;
    grid->addWidget(NamedLabel(this, "lnev", QStringLiteral("Név:"), enev), r, 0);
    grid->addWidget(enev, r++, 1, 1, 4);
    grid->addWidget(NamedLabel(this, "ladoszam", QStringLiteral("Adószám:"), eadoszam), r, 0);
    grid->addWidget(eadoszam, r, 1, 1, 2);
    grid->addWidget(lAdoszamError, r++, 3, 1, 2);
    grid->addWidget(NamedLabel(this, "lorszag", QStringLiteral("Ország:"), eOrszag), r, 0);
    auto* country = new QHBoxLayout;
    country->addWidget(eOrszag);
    country->addWidget(eOrszagbtn);
    country->addWidget(lOrszagx, 1);
    grid->addLayout(country, r++, 1, 1, 4);
    grid->addWidget(NamedLabel(this, "lirszam", QStringLiteral("Irányítószám:"), eIrszam), r, 0);
    grid->addWidget(eIrszam, r, 1);
    grid->addWidget(NamedLabel(this, "lvaros", QStringLiteral("Település:"), eVaros), r, 2);
    grid->addWidget(eVaros, r++, 3, 1, 2);
    grid->addWidget(NamedLabel(this, "lutca", QStringLiteral("Cím:"), eUtca), r, 0);
    grid->addWidget(eUtca, r++, 1, 1, 4);
    grid->addWidget(NamedLabel(this, "ltel", QStringLiteral("Telefon:"), eTel), r, 0);
    grid->addWidget(eTel, r, 1);
    grid->addWidget(NamedLabel(this, "lemail", QStringLiteral("Email:"), eEmail), r, 2);
    grid->addWidget(eEmail, r++, 3, 1, 2);
    grid->addWidget(NamedLabel(this, "lmegj", QStringLiteral("Megjegyzés:"), emegj), r, 0);
    grid->addWidget(emegj, r++, 1, 1, 4);
    grid->addWidget(chkaktiv, r++, 1, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // The phone box is kept wide enough for a full sample number.
    eTel->setMinimumWidth(eTel->fontMetrics().horizontalAdvance(QStringLiteral("+36 30 123 4567")) + 16);
    // btnok and btnvissza are created here, so the tab order below must come after this call.
    AddDialogButtons(this, layout, &btnok, &btnvissza);

    setTabOrder(enev, eadoszam);
    setTabOrder(eadoszam, eOrszag);
    setTabOrder(eOrszag, eOrszagbtn);
    setTabOrder(eOrszagbtn, eIrszam);
    setTabOrder(eIrszam, eVaros);
    setTabOrder(eVaros, eUtca);
    setTabOrder(eUtca, eTel);
    setTabOrder(eTel, eEmail);
    setTabOrder(eEmail, emegj);
    setTabOrder(emegj, chkaktiv);
    setTabOrder(chkaktiv, btnvissza);
    setTabOrder(btnvissza, btnok);

    // textChanged also fires for the setText of a loaded partner; editingFinished checks the box
    // again when the operator leaves it.
    connect(eadoszam, &QLineEdit::textChanged, this, &TFPartner::checkTaxNumber);
    connect(eadoszam, &QLineEdit::editingFinished, this, &TFPartner::checkTaxNumber);
    connect(eOrszag, &QLineEdit::editingFinished, this, &TFPartner::showCountry);
    connect(eOrszagbtn, &QToolButton::clicked, this, &TFPartner::lookUpCountry);

    TranslateWindow(this, QStringLiteral("fpartner"));
    SetHelpFile(this);

    // A new partner starts active, with RO as its country when installLanguage is RO (spaces and
    // case ignored) and HU otherwise; showCountry then fills in the country name.
    if (id_ <= 0) {
        chkaktiv->setChecked(true);
        eOrszag->setText(ctx_.installLanguage.trimmed().toUpper() == QLatin1String("RO") ? QStringLiteral("RO")
                                                                                         : QStringLiteral("HU"));
        showCountry();
    } else if (ctx_.weighing) {
        if (const auto p = LoadPartner(*ctx_.weighing, id_)) {
            enev->setText(p->nev);
            eadoszam->setText(p->adoszam);
            eOrszag->setText(p->orszag);
            eIrszam->setText(p->irszam);
            eVaros->setText(p->varos);
            eUtca->setText(p->utca);
            eTel->setText(p->tel);
            eEmail->setText(p->email);
            emegj->setText(p->megj);
            chkaktiv->setChecked(p->aktiv);
            lOrszagx->setText(p->orszagNev);
            // The title shows the partner's name and identifier, as "Name (42)".
            setWindowTitle(QStringLiteral("%1 (%2)").arg(p->nev).arg(id_));
        }
    }
    // Needed for a new partner, where nothing has been typed yet and no textChanged signal has
    // fired, so the EKAER warning shows from the start.
    checkTaxNumber();
    // Long texts show their beginning, as typed.
    for (QLineEdit* e : {enev, eadoszam, eIrszam, eVaros, eUtca, eTel, eEmail, emegj})
        e->home(false);
    ScaleWindow(this);
    // The minimum width is the layout's hint plus 200, but at most 560: a hint of 300 gives 500, a
    // hint of 400 gives 560.
    setMinimumWidth(qMin(560, minimumSizeHint().width() + 200));
    enev->setFocus();
}

// The warning shows only while EKAER handling is on and the tax number is blank after trimming;
// otherwise the label is cleared.
void TFPartner::checkTaxNumber() {
    const bool warn = ekaerOn() && eadoszam->text().trimmed().isEmpty();
    lAdoszamError->setText(
        warn ? MessageOr(QStringLiteral("fpartner.ladoszamerror"), QStringLiteral("EKÁER kezeléséhez kötelező!"))
             : QString());
}

// The partner's country is looked up in TORSZAG.
void TFPartner::showCountry() {
    ShowCountryName(ctx_.weighing, QStringLiteral("TORSZAG"), eOrszag, lOrszagx);
}

// Without browse sources the button does nothing.
void TFPartner::lookUpCountry() {
    if (ctx_.browse)
        PickCountry(this, ctx_.weighing, ctx_.browse->countries(), QStringLiteral("orszag.edit"), eOrszag, lOrszagx);
}

// The record is built from the boxes as typed, untrimmed; PartnerProblem decides what is refused.
bool TFPartner::save() {
    PartnerRecord p;
    p.nev = enev->text();
    p.adoszam = eadoszam->text();
    p.orszag = eOrszag->text();
    p.irszam = eIrszam->text();
    p.varos = eVaros->text();
    p.utca = eUtca->text();
    p.tel = eTel->text();
    p.email = eEmail->text();
    p.megj = emegj->text();
    p.aktiv = chkaktiv->isChecked();
    const QString problem = PartnerProblem(p);
    if (!problem.isEmpty()) {
        TellOperator(this, windowTitle(), problem);
        (p.nev.trimmed().isEmpty() ? enev : static_cast<QWidget*>(btnok))->setFocus();
        return false;
    }
    try {
        savedId_ = SavePartner(*ctx_.weighing, id_, p);
    } catch (const std::exception& e) {
        ReportSaveFailure(this, e);
        return false;
    }
    // The base class's accept is called by name, because the overridden accept calls save and
    // would loop.
    QDialog::accept();
    return true;
}

bool EditPartner(const MasterEditorContext& context, QWidget* owner, qint64 id, qint64* savedId) {
    TFPartner window(context, id, owner);
    return RunEditWindow(window, savedId);
}

} // namespace merleg
