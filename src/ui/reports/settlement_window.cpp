// TFrmElszlap: the grain settlement sheet window.
#include "ui/reports/settlement_window.h"

#include "config/message_table.h"
#include "ui/dialogs/screen_fit.h"
#include "ui/window_scaling.h"
#include "ui/window_translation.h"

#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <iterator>

namespace merleg {
namespace {

// Entering an edit selects its whole text, also by mouse, so a typed value replaces the old one.
class SelectAllOnEntry : public QObject {
public:
    using QObject::QObject;
    // The select-all is queued with a zero timer so it runs after the focus event, and after any
    // mouse press that places the cursor, has been handled; otherwise that handling would undo the
    // selection. Returning false lets the spin box still receive the event.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn)
            if (auto* box = qobject_cast<QAbstractSpinBox*>(watched))
                QTimer::singleShot(0, box, [box] { box->selectAll(); });
        return false;
    }
};

// Captions are UTF-8 literals because they hold Hungarian accented letters. The object name is set
// on every label so the widget can be found by name.
QLabel* Label(QWidget* parent, const char* name, const char* caption = "") {
    auto* l = new QLabel(QString::fromUtf8(caption), parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// A value shown right-aligned, so the digits of the column stand under each other.
QLabel* Value(QWidget* parent, const char* name) {
    QLabel* l = Label(parent, name);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A common minimum width keeps the value columns of all rows the same size.
    l->setMinimumWidth(110);
    return l;
}

// Shared setup for every numeric edit: no arrow buttons, right-aligned digits, the interface
// locale for separators, and the shared select-on-entry filter.
template <class Box> Box* Edit(QWidget* parent, const char* name, QObject* selectAll) {
    auto* e = new Box(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setLocale(UiLocale());
    e->setButtonSymbols(QAbstractSpinBox::NoButtons);
    e->setAlignment(Qt::AlignRight);
    e->setMinimumWidth(80);
    e->installEventFilter(selectAll);
    return e;
}

QDoubleSpinBox* FloatEdit(QWidget* parent, const char* name, QObject* selectAll, double max) {
    auto* e = Edit<QDoubleSpinBox>(parent, name, selectAll);
    // One decimal place, and nothing below zero; percentages are capped at 100 by their callers.
    e->setDecimals(1);
    e->setRange(0, max);
    return e;
}

QSpinBox* PriceEdit(QWidget* parent, const char* name, QObject* selectAll) {
    auto* e = Edit<QSpinBox>(parent, name, selectAll);
    // Integer prices from 0 up to 999 999 999; a typed value outside this range is not accepted by
    // the spin box.
    e->setRange(0, 999999999);
    // Prices are typed as the operator reads them from the price list: "12 500" in Hungarian.
    e->setGroupSeparatorShown(true);
    return e;
}

void Bold(QLabel* l) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
}

} // namespace

// The order matters. Widgets are built first and translated, the title from the options is applied
// after translation so it takes effect, rows are hidden, fixed texts are set, and only then are
// the edits connected and the first recomputation run.
TFrmElszlap::TFrmElszlap(const TszaritasRec& record, const SettlementOptions& options, PrintSheet print,
                         QWidget* parent)
    : QDialog(parent), rec_(record), options_(options), print_(std::move(print)) {
    setObjectName(QStringLiteral("TFrmElszlap"));
    setWindowTitle(QStringLiteral("Terményelszámolólap"));
    auto* layout = new QVBoxLayout(this);
    buildQuantities();
    layout->addWidget(pnMennyiseg);
    buildFees();
    layout->addWidget(pnDijkalk);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnprt = new QPushButton(QStringLiteral("Elszámolólap nyomtatása"), this);
    btnprt->setObjectName(QStringLiteral("btnprt"));
    btnprt->setDefault(true);
    btnVissza = new QPushButton(QStringLiteral("Vissza"), this);
    btnVissza->setObjectName(QStringLiteral("btnVissza"));
    buttons->addWidget(btnprt);
    buttons->addWidget(btnVissza);
    layout->addLayout(buttons);
    connect(btnprt, &QPushButton::clicked, this, &TFrmElszlap::btnprtClick);
    connect(btnVissza, &QPushButton::clicked, this, &QDialog::reject);

    TranslateWindow(this, QStringLiteral("felsz"));
    if (!options_.title.isEmpty())
        setWindowTitle(options_.title);

    // With storage loss hidden, its percentage is also zeroed in the window's copy of the record,
    // so it plays no part in the sums or in the printed sheet.
    if (!options_.showStorageLoss) {
        rec_.storageLossPercent = 0;
        for (QWidget* w : storageLossRow_)
            w->hide();
    }
    if (!options_.showFees)
        pnDijkalk->hide();

    // The fixed texts of the sheet; the rest follow every recomputation.
    lugyfel->setText(rec_.partnerName);
    ltermeny->setText(rec_.articleName);
    // The storage-loss edit is only a display: it is never connected to recompute and recompute
    // does not read it, so the record's percentage stays as loaded, or zero.
    etarvesztsz->setValue(rec_.storageLossPercent);
    // This first display pass, made before any recomputation, supplies the texts that do not
    // change: the price captions and the VAT caption.
    const SettlementTexts fixed = SettlementDisplay(rec_, options_);
    lroar->setText(fixed.lroar);
    lszar->setText(fixed.lszar);
    lbear->setText(fixed.lbear);
    lkiar->setText(fixed.lkiar);
    lszallar->setText(fixed.lszallar);
    losszafac->setText(fixed.losszafac);

    // The edits are connected only after the fixed texts are set, and recompute is then called
    // once by hand to fill every computed label.
    for (QDoubleSpinBox* e : {etortszemsz, eszallkm})
        connect(e, &QDoubleSpinBox::valueChanged, this, &TFrmElszlap::recompute);
    for (QSpinBox* e : {eroar, eszar, ebear, ekiar, eszallar})
        connect(e, &QSpinBox::valueChanged, this, &TFrmElszlap::recompute);
    recompute();

    // Reading order: the broken-kernel percentage, then the fee rows left to right, then the buttons.
    QWidget* order[] = {etortszemsz, eroar, eszar, ebear, ekiar, eszallkm, eszallar, btnprt, btnVissza};
    // Nine widgets are chained in eight setTabOrder pairs; the bound i + 1 < size stops at the
    // last pair.
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
    SetHelpFile(this);
    ScaleWindow(this);
    FitToScreen(this);
    // Focus starts on the broken-kernel percentage, the first value the operator types.
    etortszemsz->setFocus();
}

void TFrmElszlap::buildQuantities() {
    pnMennyiseg = new QWidget(this);
    pnMennyiseg->setObjectName(QStringLiteral("pnMennyiseg"));
    auto* grid = new QGridLayout(pnMennyiseg);
    QWidget* p = pnMennyiseg;
    // One filter object, owned by the window, serves every edit of this panel.
    auto selectAll = new SelectAllOnEntry(this);
    int row = 0;
    // The lambda writes into the row counter it captures by reference and advances it, so rows
    // follow call order; the value spans columns 1 to 3.
    const auto line = [&](const char* captionName, const char* caption, QLabel*& value, const char* valueName) {
        grid->addWidget(Label(p, captionName, caption), row, 0);
        value = Value(p, valueName);
        grid->addWidget(value, row, 1, 1, 3);
        ++row;
    };
    // Names run the whole width: they are not numbers.
    grid->addWidget(Label(p, "lugyfelc", "Ügyfél: "), row, 0);
    lugyfel = Label(p, "lugyfel");
    grid->addWidget(lugyfel, row++, 1, 1, 3);
    grid->addWidget(Label(p, "ltermenyc", "Termény: "), row, 0);
    ltermeny = Label(p, "ltermeny");
    grid->addWidget(ltermeny, row++, 1, 1, 3);
    for (QLabel* l : {lugyfel, ltermeny})
        Bold(l);
    line("lnyersc", "Nyers termény: ", lnyers, "lnyers");
    line("lszemetc", "Szemét, porlás ocsu: ", lszemet, "lszemet");
    line("lszarkiadc", "Szárításra kiadva: ", lszarkiad, "lszarkiad");
    line("lnyersvizszc", "Nyers termény víztartalma: ", lnyersvizsz, "lnyersvizsz");
    line("lszarazvizszc", "Száraz termény víztartalma: ", lszarazvizsz, "lszarazvizsz");
    line("lvizelvonasc", "Vízelvonás:", lvizelvonaskg, "lvizelvonaskg");
    line("lszarazc", "Száraz termény mennyisége :", lszarazkg, "lszarazkg");

    etortszemsz = FloatEdit(p, "etortszemsz", selectAll, 100);
    QLabel* ltortszemc = Label(p, "ltortszemc", "Kiadható törtszem:");
    ltortszemc->setBuddy(etortszemsz);
    grid->addWidget(ltortszemc, row, 0);
    grid->addWidget(etortszemsz, row, 1);
    grid->addWidget(Label(p, "ltortszemsz", "%"), row, 2);
    ltortszemkg = Value(p, "ltortszemkg");
    grid->addWidget(ltortszemkg, row++, 3);

    etarvesztsz = FloatEdit(p, "etarvesztsz", selectAll, 100);
    // Read-only and NoFocus keep the storage-loss edit out of typing and out of the tab chain.
    etarvesztsz->setReadOnly(true);
    etarvesztsz->setFocusPolicy(Qt::NoFocus);
    QLabel* ltarvesztc = Label(p, "ltarvesztc", "Tárolási veszteség:");
    QLabel* ltarvesztsz = Label(p, "ltarvesztsz", "%");
    ltarvesztkg = Value(p, "ltarvesztkg");
    grid->addWidget(ltarvesztc, row, 0);
    grid->addWidget(etarvesztsz, row, 1);
    grid->addWidget(ltarvesztsz, row, 2);
    grid->addWidget(ltarvesztkg, row++, 3);
    // The four widgets of the storage-loss row are kept together so the constructor can hide them
    // in one loop.
    storageLossRow_ = {ltarvesztc, etarvesztsz, ltarvesztsz, ltarvesztkg};

    lkiadhatoc = Label(p, "lkiadhatoc", "Kiadható száraz termény:");
    lkiadhatokg = Value(p, "lkiadhatokg");
    Bold(lkiadhatoc);
    Bold(lkiadhatokg);
    grid->addWidget(lkiadhatoc, row, 0);
    grid->addWidget(lkiadhatokg, row++, 1, 1, 3);
    // Column 0 takes the extra width, keeping the values packed at the right.
    grid->setColumnStretch(0, 1);
}

void TFrmElszlap::buildFees() {
    pnDijkalk = new QGroupBox(QStringLiteral("Díjkalkuláció"), this);
    pnDijkalk->setObjectName(QStringLiteral("pndijkalk"));
    auto* grid = new QGridLayout(pnDijkalk);
    QWidget* p = pnDijkalk;
    auto selectAll = new SelectAllOnEntry(this);
    int row = 0;
    // Each fee row has five columns: caption, quantity, price edit, price caption and fee. The
    // caption's buddy is the price edit, so its mnemonic focuses the price.
    const auto feeRow = [&](QLabel* caption, QWidget* quantity, QSpinBox*& price, const char* priceName,
                            QLabel*& priceCaption, const char* priceCaptionName, QLabel*& fee, const char* feeName) {
        price = PriceEdit(p, priceName, selectAll);
        caption->setBuddy(price);
        priceCaption = Label(p, priceCaptionName);
        fee = Value(p, feeName);
        grid->addWidget(caption, row, 0);
        grid->addWidget(quantity, row, 1);
        grid->addWidget(price, row, 2);
        grid->addWidget(priceCaption, row, 3);
        grid->addWidget(fee, row++, 4);
    };
    lroto = Value(p, "lroto");
    feeRow(Label(p, "lroc", "Előrostálás, nyers termény:"), lroto, eroar, "eroar", lroar, "lroar", lroft, "lroft");
    // The placeholder in this caption is never shown, because recompute replaces it with the text
    // from the settlement display.
    lszc = Label(p, "lszc", "Szárítási díj (%.1f °):");
    lszto = Value(p, "lszto");
    feeRow(lszc, lszto, eszar, "eszar", lszar, "lszar", lszft, "lszft");
    lbeto = Value(p, "lbeto");
    feeRow(Label(p, "lbec", "Betárolás:"), lbeto, ebear, "ebear", lbear, "lbear", lbeft, "lbeft");
    lkito = Value(p, "lkito");
    feeRow(Label(p, "lkic", "Kitárolás:"), lkito, ekiar, "ekiar", lkiar, "lkiar", lkift, "lkift");

    // Transport: the distance is typed in front of the quantity.
    auto* transport = new QWidget(p);
    auto* tl = new QHBoxLayout(transport);
    tl->setContentsMargins(0, 0, 0, 0);
    // The distance allows one decimal up to 100 000 km; recompute passes it through
    // WholeKilometres before storing it.
    eszallkm = FloatEdit(transport, "eszallkm", selectAll, 100000);
    eszallkm->setMinimumWidth(60);
    lszallto = Value(transport, "lszallto");
    tl->addWidget(eszallkm);
    tl->addWidget(Label(transport, "lszallkmc", "km"));
    tl->addWidget(lszallto, 1);
    QLabel* lszallc = Label(p, "lszallc", "Szállítás:");
    feeRow(lszallc, transport, eszallar, "eszallar", lszallar, "lszallar", lszallft, "lszallft");
    // This must come after feeRow, which made the price edit the buddy; the mnemonic of
    // "Szállítás" then focuses the distance instead.
    lszallc->setBuddy(eszallkm);

    // A sum caption spans columns 0 to 3 and is right-aligned beside its value in the fee column.
    // The caption is returned so callers can keep or bold it.
    const auto sumRow = [&](const char* captionName, const char* caption, QLabel*& value, const char* valueName) {
        QLabel* c = Label(p, captionName, caption);
        c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value = Value(p, valueName);
        grid->addWidget(c, row, 0, 1, 4);
        grid->addWidget(value, row++, 4);
        return c;
    };
    sumRow("lossznettoc", "Összesen:", lossznetto, "lossznetto");
    // The VAT caption is kept because its text is later set from the display texts rather than the
    // literal here.
    losszafac = sumRow("losszafac", "27% áfa:", losszafa, "losszafa");
    QLabel* payable = sumRow("losszbttoc", "Fizetendő:", losszbtto, "losszbtto");
    Bold(payable);
    Bold(losszbtto);
    grid->setColumnStretch(0, 1);
}

// Copies the broken-kernel percentage, the five prices, the distance and the VAT factor from the
// options into the record, recomputes it with the options' fee rules, and then rewrites every
// computed label from a fresh display pass.
void TFrmElszlap::recompute() {
    rec_.brokenPercent = etortszemsz->value();
    rec_.preScreening.price = eroar->value();
    rec_.drying.price = eszar->value();
    rec_.storageIn.price = ebear->value();
    rec_.storageOut.price = ekiar->value();
    rec_.transport.price = eszallar->value();
    rec_.distanceKm = WholeKilometres(eszallkm->value());
    rec_.vatFactor = options_.vatFactor;
    RecomputeSettlement(rec_, options_.fees);
    const SettlementTexts t = SettlementDisplay(rec_, options_);
    // Each label is paired with a pointer into t; the pointers are used only inside this call,
    // while t is alive.
    const std::pair<QLabel*, const QString*> shown[] = {{lnyers, &t.lnyers},
                                                        {lszemet, &t.lszemet},
                                                        {lszarkiad, &t.lszarkiad},
                                                        {lnyersvizsz, &t.lnyersvizsz},
                                                        {lszarazvizsz, &t.lszarazvizsz},
                                                        {lvizelvonaskg, &t.lvizelvonaskg},
                                                        {lszarazkg, &t.lszarazkg},
                                                        {ltortszemkg, &t.ltortszemkg},
                                                        {ltarvesztkg, &t.ltarvesztkg},
                                                        {lkiadhatokg, &t.lkiadhatokg},
                                                        {lroto, &t.lroto},
                                                        {lszto, &t.lszto},
                                                        {lbeto, &t.lbeto},
                                                        {lkito, &t.lkito},
                                                        {lszallto, &t.lszallto},
                                                        {lroft, &t.lroft},
                                                        {lszft, &t.lszft},
                                                        {lbeft, &t.lbeft},
                                                        {lkift, &t.lkift},
                                                        {lszallft, &t.lszallft},
                                                        {lossznetto, &t.lossznetto},
                                                        {losszafa, &t.losszafa},
                                                        {losszbtto, &t.losszbtto},
                                                        {lszc, &t.lszc}};
    for (const auto& [label, text] : shown)
        label->setText(*text);
}

// With no print callback the button does nothing. Otherwise it prints the record as left by the
// last recomputation, which ran on every edit change.
void TFrmElszlap::btnprtClick() {
    if (print_)
        print_(rec_, options_);
}

} // namespace merleg
