// Tfmnem: one movement type.
#include "ui/masterdata/movement_type_window.h"

#include "base/text_utils.h"
#include "config/message_table.h"
#include "config/param_store.h"
#include "masterdata/master_records.h"
#include "ui/masterdata/master_window_parts.h"
#include "ui/window_scaling.h"
#include "ui/window_translation.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace merleg {
namespace {

// The items get their texts after the window is translated: they come from shared messages, not from
// messages of this window.
QRadioButton* radio(QGroupBox* box, const char* name) {
    // box must already have a layout; the constructor installs one on each group box before it
    // calls this.
    auto* b = new QRadioButton(box);
    b->setObjectName(QString::fromLatin1(name));
    box->layout()->addWidget(b);
    return b;
}

// The fallback is UTF-8 source text and is shown only when the message table has no entry for key.
void setItemText(QAbstractButton* b, const char* key, const char* fallback) {
    b->setText(MessageOr(QString::fromLatin1(key), QString::fromUtf8(fallback)));
}

} // namespace

// The extra field definitions are read once, here; fields_ and fieldBoxes_ stay parallel by index
// for the whole life of the window, and save relies on that.
Tfmnem::Tfmnem(const MasterEditorContext& context, qint64 id, QWidget* parent)
    : QDialog(parent), ctx_(context), id_(id) {
    setObjectName(QStringLiteral("fmnem"));
    setWindowTitle(QStringLiteral("Mozgásnem"));
    // An empty extraFields function means no definitions, and the "Mezők" group is hidden further
    // down.
    if (ctx_.extraFields)
        fields_ = ctx_.extraFields();

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    emnrovidnev = NamedEdit(this, "emnrovidnev", 8);
    emnhosszunev = NamedEdit(this, "emnhosszunev", 50);
    rgtipus = new QGroupBox(QStringLiteral("Típus"), this);
    rgtipus->setObjectName(QStringLiteral("rgtipus"));
    // The layout is installed before radio() is called, because radio() adds each button through
    // box->layout().
    new QVBoxLayout(rgtipus);
    rbbevetel = radio(rgtipus, "rbbevetel");
    rbkiadas = radio(rgtipus, "rbkiadas");
    rbidegen = radio(rgtipus, "rbidegen");
    chkszarit = new QCheckBox(QStringLiteral("Terményszárítás"), this);
    chkszarit->setObjectName(QStringLiteral("chkszarit"));
    chkdb = new QCheckBox(QStringLiteral("Mennyiség"), this);
    chkdb->setObjectName(QStringLiteral("chkdb"));
    chklevonas = new QCheckBox(QStringLiteral("Levonás"), this);
    chklevonas->setObjectName(QStringLiteral("chklevonas"));
    rglevonas = new QGroupBox(MessageOr(QStringLiteral("_levonas"), QStringLiteral("Levonás")), this);
    rglevonas->setObjectName(QStringLiteral("rglevonas"));
    new QVBoxLayout(rglevonas);
    rbkontener = radio(rglevonas, "rbkontener");
    rbkalo = radio(rglevonas, "rbkalo");
    // deductionSwitched uses this group to find and clear the chosen deduction.
    deductions_ = new QButtonGroup(this);
    deductions_->addButton(rbkontener, 0);
    deductions_->addButton(rbkalo, 1);
    emnSzallminta = NamedEdit(this, "emnSzallminta", 20, true);
    lszallminta = NamedLabel(this, "lszallminta", QStringLiteral("Szállev. minta"), emnSzallminta);
    chkmnemaktiv = new QCheckBox(QStringLiteral("Aktív"), this);
    chkmnemaktiv->setObjectName(QStringLiteral("chkmnemaktiv"));

    // r counts grid rows: short name, long name, the type column beside the extra fields, the
    // pattern, then the active box.
    int r = 0;
    grid->addWidget(NamedLabel(this, "lrovidnev", QStringLiteral("Rövidítés:"), emnrovidnev), r, 0);
    grid->addWidget(emnrovidnev, r++, 1, 1, 2);
    grid->addWidget(NamedLabel(this, "lhosszunev", QStringLiteral("Megnevezés:"), emnhosszunev), r, 0);
    grid->addWidget(emnhosszunev, r++, 1, 1, 2);
    auto* left = new QVBoxLayout;
    left->addWidget(rgtipus);
    left->addWidget(chkszarit);
    left->addWidget(chkdb);
    left->addWidget(chklevonas);
    left->addWidget(rglevonas);
    left->addStretch(1);
    grid->addLayout(left, r, 1);
    // The extra fields the type shows, one check box each beside the deduction.
    auto* extras = new QGroupBox(QStringLiteral("Mezők"), this);
    extras->setObjectName(QStringLiteral("gbmezok"));
    auto* extrasLayout = new QVBoxLayout(extras);
    for (const Tmezodef& f : fields_) {
        auto* box = new QCheckBox(extras);
        box->setObjectName(QStringLiteral("chkmnem") + f.name);
        // A definition with no name still gets a hidden box, so box i keeps matching definition i.
        box->setVisible(!f.name.isEmpty());
        extrasLayout->addWidget(box);
        fieldBoxes_.push_back(box);
    }
    extrasLayout->addStretch(1);
    // With no definitions the whole group is hidden rather than left as an empty frame.
    extras->setVisible(!fields_.empty());
    grid->addWidget(extras, r++, 2);
    grid->addWidget(lszallminta, r, 0);
    grid->addWidget(emnSzallminta, r++, 1, 1, 2);
    grid->addWidget(chkmnemaktiv, r++, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnok = new QPushButton(QStringLiteral("OK"), this);
    btnok->setObjectName(QStringLiteral("btnok"));
    btnok->setDefault(true);
    buttons->addWidget(btnok);
    layout->addLayout(buttons);
    connect(btnok, &QPushButton::clicked, this, &Tfmnem::save);

    // The tab order is built as one list: the fixed fields, then the extra field boxes in
    // definition order, then the pattern, the active box and OK.
    std::vector<QWidget*> order{emnrovidnev, emnhosszunev, rbbevetel,  rbkiadas,   rbidegen,
                                chkszarit,   chkdb,        chklevonas, rbkontener, rbkalo};
    for (QCheckBox* b : fieldBoxes_)
        order.push_back(b);
    for (QWidget* w :
         {static_cast<QWidget*>(emnSzallminta), static_cast<QWidget*>(chkmnemaktiv), static_cast<QWidget*>(btnok)})
        order.push_back(w);
    // Each widget is chained to the one before it, so the list order is the Tab order.
    for (size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(chklevonas, &QCheckBox::toggled, this, &Tfmnem::deductionSwitched);

    TranslateWindow(this, QStringLiteral("fmnem"));
    SetHelpFile(this);
    setItemText(rbbevetel, "_bevetel", "Bevétel");
    setItemText(rbkiadas, "_kiadas", "Kiadás");
    setItemText(rbidegen, "_idegen", "Idegen");
    setItemText(rbkontener, "_levonas1", "Konténer");
    setItemText(rbkalo, "_levonas2", "Káló");
    for (size_t i = 0; i < fields_.size(); ++i)
        fieldBoxes_[i]->setText(fields_[i].label.isEmpty() ? fields_[i].name : fields_[i].label);
    // The drying box shows only when prg.termenyszaritas reads as a number above zero; it defaults
    // to "1", so it shows when the parameter is unset.
    chkszarit->setVisible(StrToFloatLoose(GetParam(QStringLiteral("prg.termenyszaritas"), QStringLiteral("1"))) > 0);
    // The delivery-note pattern row shows only when prt.szallev holds something other than spaces.
    const bool pattern = !GetParam(QStringLiteral("prt.szallev")).trimmed().isEmpty();
    lszallminta->setVisible(pattern);
    emnSzallminta->setVisible(pattern);

    // For a new type (id 0 or less), with no connection or with a failed load, the form shows a
    // default-constructed MoveTypeRecord.
    MoveTypeRecord m;
    if (id_ > 0 && ctx_.weighing)
        if (const auto loaded = LoadMoveTypeRecord(*ctx_.weighing, id_))
            m = *loaded;
    emnrovidnev->setText(m.rovidnev);
    emnhosszunev->setText(m.hosszunev);
    emnSzallminta->setText(m.szallminta);
    (m.tipus == QLatin1String("B") ? rbbevetel : m.tipus == QLatin1String("K") ? rbkiadas : rbidegen)->setChecked(true);
    chkszarit->setChecked(m.szarit);
    chkdb->setChecked(m.db);
    // When both deduction flags are set, the container choice wins.
    chklevonas->setChecked(m.kontener || m.kalo);
    if (m.kontener)
        rbkontener->setChecked(true);
    else if (m.kalo)
        rbkalo->setChecked(true);
    for (size_t i = 0; i < fields_.size(); ++i)
        fieldBoxes_[i]->setChecked(ExtraFieldFlag(m.def, fields_[i].name));
    chkmnemaktiv->setChecked(m.aktiv);
    // Called directly because an unchecked deduction box emits no toggled signal; without this
    // call the deduction group would stay enabled.
    deductionSwitched();

    ScaleWindow(this);
    emnrovidnev->setFocus();
}

// In an exclusive group the checked button cannot be unchecked, so exclusivity is switched off for
// the moment it is cleared.
void Tfmnem::deductionSwitched() {
    const bool on = chklevonas->isChecked();
    rglevonas->setEnabled(on);
    if (!on && deductions_->checkedButton()) {
        deductions_->setExclusive(false);
        deductions_->checkedButton()->setChecked(false);
        deductions_->setExclusive(true);
    }
}

// Checks the record and then writes it; a problem or a failed write keeps the window open with
// everything still entered, and only success closes it.
bool Tfmnem::save() {
    MoveTypeRecord m;
    m.rovidnev = emnrovidnev->text();
    m.hosszunev = emnhosszunev->text();
    m.szallminta = emnSzallminta->text();
    m.tipus = rbbevetel->isChecked()  ? QStringLiteral("B")
              : rbkiadas->isChecked() ? QStringLiteral("K")
                                      : QStringLiteral("X");
    m.szarit = chkszarit->isChecked();
    m.db = chkdb->isChecked();
    // Both flags are written as false whenever the deduction box is unchecked, whatever the radio
    // buttons show.
    m.kontener = chklevonas->isChecked() && rbkontener->isChecked();
    m.kalo = chklevonas->isChecked() && rbkalo->isChecked();
    // used is filled in fieldBoxes_ order, which is the order of fields_ that MoveTypeDefText
    // receives with it.
    std::vector<bool> used;
    for (QCheckBox* b : fieldBoxes_)
        used.push_back(b->isChecked());
    m.def = MoveTypeDefText(fields_, used);
    m.aktiv = chkmnemaktiv->isChecked();
    const QString problem = MoveTypeProblem(m);
    if (!problem.isEmpty()) {
        TellOperator(this, windowTitle(), problem);
        return false;
    }
    try {
        // savedId_ changes only when the write succeeds; otherwise it keeps -1.
        savedId_ = SaveMoveType(*ctx_.weighing, id_, m);
    } catch (const std::exception& e) {
        ReportSaveFailure(this, e);
        return false;
    }
    // The base class's accept is called by name: the overridden accept calls save, so calling it
    // here would loop.
    QDialog::accept();
    return true;
}

// The window lives on the stack for the modal run; RunEditWindow writes savedId only when the
// window was accepted.
bool EditMoveType(const MasterEditorContext& context, QWidget* owner, qint64 id, qint64* savedId) {
    Tfmnem window(context, id, owner);
    return RunEditWindow(window, savedId);
}

} // namespace merleg
