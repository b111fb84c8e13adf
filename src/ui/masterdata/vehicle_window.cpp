// TFGk: one vehicle of the register.
#include "ui/masterdata/vehicle_window.h"

#include "config/message_table.h"
#include "masterdata/browse_sources.h"
#include "masterdata/master_records.h"
#include "ui/dialogs/dialog_buttons.h"
#include "ui/masterdata/master_window_parts.h"
#include "ui/masterdata/table_browser.h"
#include "ui/window_scaling.h"
#include "ui/window_translation.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace merleg {
namespace {

const QString kStamp = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Makes an edit display-only. With click focus, Tab never lands on it, but a click still lets the
// operator select and copy its text. The same edit is returned so the call can wrap NamedEdit
// inline.
QLineEdit* readOnly(QLineEdit* edit) {
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::ClickFocus);
    return edit;
}

} // namespace

// Builds the widgets, lays them out and connects the buttons. When id is above 0, it then fills
// the fields from the stored record. An id of 0 or below is a new vehicle, which starts active
// with a tare of "0". If no weighing database is in the context, or LoadVehicleRecord returns
// nothing, the fields stay empty.
TFGk::TFGk(const MasterEditorContext& context, qint64 id, QWidget* parent) : QDialog(parent), ctx_(context), id_(id) {
    setObjectName(QStringLiteral("fgk"));
    setWindowTitle(QStringLiteral("Gépjármű"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);

    const QString clearTip = QStringLiteral("Törlés");
    enev = NamedEdit(this, "enev", 20, true);
    eOrszag = NamedEdit(this, "eOrszag", 2, true);
    // The country code box is sized to three wide letters plus room for frame and padding, so a
    // two-letter code does not sit in a wide, mostly empty box.
    eOrszag->setMaximumWidth(eOrszag->fontMetrics().horizontalAdvance(QStringLiteral("WWW")) + 16);
    eOrszagbtn = NamedToolButton(this, "eOrszagbtn", QStringLiteral("+"),
                                 MessageOr(QStringLiteral("orszagok"), QStringLiteral("Országok")));
    lOrszagx = new QLabel(this);
    lOrszagx->setObjectName(QStringLiteral("lOrszagx"));
    // Partner and carrier show only names. The identifiers live in partner_ and carrier_, and only
    // lookUpPartner and clearPartner change them, so typed text can never drift out of step with
    // them.
    epartner = readOnly(NamedEdit(this, "epartner", 0));
    epartnerbtn = NamedToolButton(this, "epartnerbtn", QStringLiteral("+"),
                                  MessageOr(QStringLiteral("partnerek"), QStringLiteral("Partnerek")));
    epartnerdel = NamedToolButton(this, "epartnerdel", QStringLiteral("-"), clearTip);
    efuvar = readOnly(NamedEdit(this, "efuvar", 0));
    efuvarbtn = NamedToolButton(this, "efuvarbtn", QStringLiteral("+"),
                                MessageOr(QStringLiteral("fuvarozok"), QStringLiteral("Fuvarozók")));
    efuvardel = NamedToolButton(this, "efuvardel", QStringLiteral("-"), clearTip);
    // The tare changes only through weighTare and clearTare. Both of them also refresh the time
    // label.
    etara = readOnly(NamedEdit(this, "etara", 0));
    etara->setAlignment(Qt::AlignRight);
    etara->setText(QStringLiteral("0"));
    etaradel = NamedToolButton(this, "etaradel", QStringLiteral("-"), clearTip);
    btnMer = new QPushButton(QStringLiteral("Tára mérése"), this);
    btnMer->setObjectName(QStringLiteral("btnMer"));
    btnMer->setAutoDefault(false);
    ltaraido = new QLabel(this);
    ltaraido->setObjectName(QStringLiteral("ltaraido"));
    rgtipus = new QGroupBox(QStringLiteral("Típus"), this);
    rgtipus->setObjectName(QStringLiteral("rgtipus"));
    rbidegen = new QRadioButton(QStringLiteral("Idegen"), rgtipus);
    rbidegen->setObjectName(QStringLiteral("rbidegen"));
    rbsajat = new QRadioButton(QStringLiteral("Saját"), rgtipus);
    rbsajat->setObjectName(QStringLiteral("rbsajat"));
    auto* types = new QHBoxLayout(rgtipus);
    types->addWidget(rbidegen);
    types->addWidget(rbsajat);
    types->addStretch(1);
    emegj = NamedEdit(this, "emegj", 80);
    chkaktiv = new QCheckBox(QStringLiteral("Aktív"), this);
    chkaktiv->setObjectName(QStringLiteral("chkaktiv"));

    // Builds one horizontal row in which only the widget passed as stretch takes the spare width.
    // For example, the country name label takes whatever the code box and its button leave.
    auto row = [](std::initializer_list<QWidget*> widgets, QWidget* stretch) {
        auto* h = new QHBoxLayout;
        for (QWidget* w : widgets)
            h->addWidget(w, w == stretch ? 1 : 0);
        return h;
    };
    // r counts grid rows. Each caption goes in column 0 and its field or row in column 1, and the
    // r++ on the second add moves on to the next row.
    int r = 0;
    grid->addWidget(NamedLabel(this, "lfrsz", QStringLiteral("Frsz:"), enev), r, 0);
    grid->addWidget(enev, r++, 1);
    grid->addWidget(NamedLabel(this, "lorszag", QStringLiteral("Ország:"), eOrszag), r, 0);
    grid->addLayout(row({eOrszag, eOrszagbtn, lOrszagx}, lOrszagx), r++, 1);
    grid->addWidget(NamedLabel(this, "lpartner", QStringLiteral("Partner:"), epartner), r, 0);
    grid->addLayout(row({epartner, epartnerbtn, epartnerdel}, epartner), r++, 1);
    grid->addWidget(NamedLabel(this, "lfuvar", QStringLiteral("Fuvar:"), efuvar), r, 0);
    grid->addLayout(row({efuvar, efuvarbtn, efuvardel}, efuvar), r++, 1);
    grid->addWidget(NamedLabel(this, "ltara", QStringLiteral("Tára:"), etara), r, 0);
    grid->addLayout(row({etara, etaradel, btnMer, ltaraido}, ltaraido), r++, 1);
    grid->addWidget(rgtipus, r++, 1);
    grid->addWidget(NamedLabel(this, "lmegj", QStringLiteral("Megjegyzés:"), emegj), r, 0);
    grid->addWidget(emegj, r++, 1);
    grid->addWidget(chkaktiv, r++, 1);
    grid->setColumnStretch(1, 1);
    AddDialogButtons(this, layout, &btnok, &btnvissza);

    // The read-only partner, carrier and tare edits are left out, so Tab goes from the country
    // button straight to the partner buttons. Each neighbouring pair is chained, so the 15 widgets
    // give 14 setTabOrder calls, and Cancel comes before OK.
    QWidget* order[] = {enev,   eOrszag,  eOrszagbtn, epartnerbtn, epartnerdel, efuvarbtn, efuvardel, etaradel,
                        btnMer, rbidegen, rbsajat,    emegj,       chkaktiv,    btnvissza, btnok};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // The country name is looked up once editing of the code ends, on Enter or on leaving the box,
    // not on every keystroke.
    connect(eOrszag, &QLineEdit::editingFinished, this, &TFGk::showCountry);
    connect(eOrszagbtn, &QToolButton::clicked, this, &TFGk::lookUpCountry);
    // One handler serves both partner and carrier. The flag picks which identifier and which edit
    // change.
    connect(epartnerbtn, &QToolButton::clicked, this, [this] { lookUpPartner(false); });
    connect(efuvarbtn, &QToolButton::clicked, this, [this] { lookUpPartner(true); });
    connect(epartnerdel, &QToolButton::clicked, this, [this] { clearPartner(false); });
    connect(efuvardel, &QToolButton::clicked, this, [this] { clearPartner(true); });
    connect(etaradel, &QToolButton::clicked, this, &TFGk::clearTare);
    connect(btnMer, &QPushButton::clicked, this, &TFGk::weighTare);

    // Translation runs after the design texts are set, so texts from the message table replace
    // them.
    TranslateWindow(this, QStringLiteral("fgk"));
    SetHelpFile(this);
    // Without a scale the button would do nothing: it stays disabled and says why.
    const bool scale = ctx_.measureWeight && (!ctx_.scaleConfigured || ctx_.scaleConfigured());
    // A context without a scaleConfigured check counts as having a scale. Only a missing
    // measureWeight, or a false answer from the check, disables the button.
    btnMer->setEnabled(scale);
    if (!scale)
        btnMer->setToolTip(MessageOr(QStringLiteral("fgk.btnmer.noscale"),
                                     QStringLiteral("Ezen a munkahelyen nincs mérleg beállítva.")));

    if (id_ <= 0) {
        chkaktiv->setChecked(true);
    } else if (ctx_.weighing) {
        if (const auto v = LoadVehicleRecord(*ctx_.weighing, id_)) {
            enev->setText(v->frsz);
            eOrszag->setText(v->orszag);
            lOrszagx->setText(v->orszagNev);
            partner_ = v->partner;
            epartner->setText(v->partnerNev);
            carrier_ = v->fuvar;
            efuvar->setText(v->fuvarNev);
            // A stored type "I" checks Idegen and "S" checks Saját. Any other value leaves both
            // unchecked, and save then writes an empty type.
            rbidegen->setChecked(v->jelleg == QLatin1String("I"));
            rbsajat->setChecked(v->jelleg == QLatin1String("S"));
            etara->setText(QString::number(v->dtara));
            tareTime_ = v->dtaraido;
            emegj->setText(v->megj);
            chkaktiv->setChecked(v->aktiv);
        }
    }
    // Runs for new and loaded vehicles alike. The label stays blank unless a valid time and a tare
    // above 0 are both present.
    showTareTime();
    // setText leaves the cursor at the end of the text. home(false) scrolls long texts back so
    // their start is visible.
    for (QLineEdit* e : {enev, epartner, efuvar, emegj})
        e->home(false);
    ScaleWindow(this);
    // The layout's minimum width plus 160 pixels, capped at 520. For example, a hint of 300 gives
    // 460, and a hint of 400 gives 520.
    setMinimumWidth(qMin(520, minimumSizeHint().width() + 160));
    enev->setFocus();
}

// The time is shown only for a tare above 0. Text that is not a number counts as 0 through toInt,
// so after clearTare the label goes blank while tareTime_ itself is kept.
void TFGk::showTareTime() {
    ltaraido->setText(tareTime_.isValid() && etara->text().toInt() > 0 ? tareTime_.toString(kStamp) : QString());
}

void TFGk::showCountry() {
    ShowCountryName(ctx_.weighing, QStringLiteral("TGKORSZAG"), eOrszag, lOrszagx);
}

// Without a browse source, the button does nothing.
void TFGk::lookUpCountry() {
    if (ctx_.browse)
        PickCountry(this, ctx_.weighing, ctx_.browse->plateCountries(), QStringLiteral("gkorszag.edit"), eOrszag,
                    lOrszagx);
}

// Both roles browse the same partners dataset; only the window title differs. A row below 0 means
// nothing was picked, and the current identifier and name stay as they are.
void TFGk::lookUpPartner(bool carrier) {
    if (!ctx_.browse)
        return;
    BrowseDataset& d = ctx_.browse->partners();
    const QString title = carrier ? MessageOr(QStringLiteral("fuvarozok"), QStringLiteral("Fuvarozók"))
                                  : MessageOr(QStringLiteral("partnerek"), QStringLiteral("Partnerek"));
    const int row = Browse(this, title, QString(), QStringLiteral("partner.edit"), QStringLiteral("PARTNERID"), d);
    if (row < 0)
        return;
    // The picked row's PARTNERID becomes the identifier kept for saving, and its PARTNERNEV
    // becomes the text shown.
    const qint64 id = d.value(row, QStringLiteral("PARTNERID")).toLongLong();
    const QString name = d.value(row, QStringLiteral("PARTNERNEV")).toString();
    (carrier ? carrier_ : partner_) = id;
    (carrier ? efuvar : epartner)->setText(name);
}

// An identifier of 0 stands for no partner or no carrier; save writes it as it stands.
void TFGk::clearPartner(bool carrier) {
    (carrier ? carrier_ : partner_) = 0;
    (carrier ? efuvar : epartner)->clear();
}

// Only the text returns to "0". showTareTime then blanks the label because the tare is 0.
void TFGk::clearTare() {
    etara->setText(QStringLiteral("0"));
    showTareTime();
}

// A weight of 0 or below leaves both the tare and its time unchanged.
void TFGk::weighTare() {
    if (!ctx_.measureWeight)
        return;
    const int weight = ctx_.measureWeight(MessageOr(QStringLiteral("atarameres"), QStringLiteral("Tára mérés")));
    if (weight <= 0)
        return;
    etara->setText(QString::number(weight));
    // The context's clock is used when one is given, otherwise the system clock.
    tareTime_ = ctx_.now ? ctx_.now() : QDateTime::currentDateTime();
    // Drops the milliseconds so the stored time matches the seconds shown. For example,
    // 10:15:42.738 becomes 10:15:42.
    tareTime_ = tareTime_.addMSecs(-tareTime_.time().msec());
    showTareTime();
}

// Gathers the fields into a VehicleRecord and asks VehicleProblem for a reason to refuse it. A
// non-empty answer is shown to the operator, focus goes to the plate and the window stays open.
// Otherwise SaveVehicle's returned identifier goes into savedId_ and the window closes as
// accepted. An exception is reported and also keeps the window open, and in that case savedId_ is
// not assigned.
bool TFGk::save() {
    VehicleRecord v;
    v.frsz = enev->text();
    v.orszag = eOrszag->text();
    v.partner = partner_;
    v.fuvar = carrier_;
    // Text that is not a number is saved as a tare of 0.
    v.dtara = etara->text().toInt();
    v.dtaraido = tareTime_;
    // With neither radio button checked, the type is empty.
    v.jelleg = rbidegen->isChecked() ? QStringLiteral("I") : rbsajat->isChecked() ? QStringLiteral("S") : QString();
    v.megj = emegj->text();
    v.aktiv = chkaktiv->isChecked();
    try {
        const QString problem = VehicleProblem(*ctx_.weighing, id_, v);
        if (!problem.isEmpty()) {
            TellOperator(this, windowTitle(), problem);
            enev->setFocus();
            return false;
        }
        savedId_ = SaveVehicle(*ctx_.weighing, id_, v);
    } catch (const std::exception& e) {
        ReportSaveFailure(this, e);
        return false;
    }
    // The base accept is called directly because this class's accept override calls save. Calling
    // accept() here would loop back into save.
    QDialog::accept();
    return true;
}

// The window exists only for this call. What RunEditWindow returns and writes to savedId decides
// the result.
bool EditVehicle(const MasterEditorContext& context, QWidget* owner, qint64 id, qint64* savedId) {
    TFGk window(context, id, owner);
    return RunEditWindow(window, savedId);
}

} // namespace merleg
