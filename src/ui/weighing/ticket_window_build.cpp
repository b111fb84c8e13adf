// Tfmjegy's controls: the data panel on the left, the measuring and look-up pages on the right, the live
// weight above and the buttons below, in the tab order an operator works through a ticket.
#include "config/message_table.h"
#include "config/param_store.h"
#include "scale/scale_module.h"
#include "ui/app/app_style.h"
#include "ui/dialogs/screen_fit.h"
#include "ui/scale/weight_label.h"
#include "ui/weighing/remark_box.h"
#include "ui/weighing/ticket_window.h"
#include "ui/window_translation.h"
#include "weighing/ticket.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace merleg {
namespace {

// The window's own accents; every text colour comes from the application style's checked pairs. The live
// weight keeps the colour the scale gives it.
QString windowStyle() {
    using namespace AccentColour;
    // Builds the window's style sheet: the first arg call fills %1 to %9 in order, and the second
    // fills %10 with the OK border and %11 with the header border, since those are then the lowest
    // placeholders left. A %n may appear in more than one rule and takes the same colour in each.
    // The #name selectors match the object names that named() sets.
    return QStringLiteral(R"(
#pnlfej { background: %1; border: 1px solid %11; border-radius: 6px; }
#lblmerlegid { color: %2; }
#lmerleg { font-size: 22pt; }
#lblmerlegid { font-size: 11pt; font-weight: bold; }
#lpozicio { background: %3; color: %4; border-radius: 4px; padding: 2px 6px; }
#lpozicioNincs { background: %5; color: %4; border-radius: 4px; padding: 2px 6px; }
#pnldata QLineEdit[readOnly="true"] { background: %6; }
#pnldata QLabel[side="true"] { color: %7; }
#pnldata QLineEdit:disabled, #pnldata QComboBox:disabled { color: %8; background: %9; }
#pnldata QLabel:disabled { color: %8; }
#grlnev { font-weight: bold; }
#btnmjsave { background: %3; color: %4; border: 1px solid %10; border-radius: 4px; padding: 5px 16px;
             font-weight: bold; }
)")
        .arg(CssColour(HeaderBackground), CssColour(HeaderText), CssColour(OkBackground), CssColour(OnColourText),
             CssColour(AlarmBackground), CssColour(ReadOnlyBackground), CssColour(InfoText), CssColour(DisabledText),
             CssColour(DisabledBackground))
        .arg(CssColour(OkBorder), CssColour(HeaderBorder));
}

// Sets the object name and returns the same pointer, so a widget can be created, named and stored
// in one expression; the style sheet's #name rules only reach widgets named this way.
template <class W> W* named(W* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

// A right-aligned caption for the grid's first column, so every caption ends against its field.
QLabel* caption(QWidget* parent, const char* name, const QString& text) {
    auto* l = named(new QLabel(text, parent), name);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// The dynamic property side=true is what the style sheet's QLabel[side="true"] rule selects. The
// minimum width of 40 keeps the side column from collapsing while no match has been shown yet.
QLabel* sideLabel(QWidget* parent, const QString& name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setProperty("side", true);
    l->setMinimumWidth(40);
    return l;
}

// A right-aligned field capped at 110 pixels, used for the quantity, the weights, the deduction
// and the quality percentages.
QLineEdit* numberEdit(QWidget* parent, const char* name) {
    auto* e = named(new QLineEdit(parent), name);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(110);
    return e;
}

} // namespace

// Creates every control in one pass. lookups_ receives the five fixed look-ups in the order
// Article, Vehicle, MoveType, Partner, Carrier, and buildExtraFields then appends one Code look-up
// for each code-list extra field. Signals, event filters and the tab order are wired only after
// all controls exist, and the data panel is sized last.
void Tfmjegy::build() {
    setObjectName(QStringLiteral("fmjegy"));
    setWindowTitle(QStringLiteral("Mérlegjegy"));
    // A style sheet set on the dialog also reaches every child, so the selectors in windowStyle
    // cover the header, the panel and the buttons.
    setStyleSheet(windowStyle());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);
    outer->setSpacing(6);

    // Header: number and state, position, live weight.
    auto* fej = named(new QFrame(this), "pnlfej");
    auto* fh = new QHBoxLayout(fej);
    fh->setContentsMargins(10, 4, 10, 4);
    lblmerlegid = named(new QLabel(fej), "lblmerlegid");
    fh->addWidget(lblmerlegid);
    fh->addStretch(1);
    lpozicio = named(new QLabel(QStringLiteral("mérési pozícióban"), fej), "lpozicio");
    lpozicioNincs = named(new QLabel(QStringLiteral("nincs mérési pozícióban"), fej), "lpozicioNincs");
    btnTavozhat = named(new QToolButton(fej), "btnTavozhat");
    btnTavozhat->setText(QStringLiteral("➜"));
    btnTavozhat->setToolTip(QStringLiteral("A gépjármű távozhat"));
    btnTavozhat->setCheckable(true);
    btnTavozhat->setFocusPolicy(Qt::NoFocus);
    fh->addWidget(lpozicio);
    fh->addWidget(lpozicioNincs);
    fh->addWidget(btnTavozhat);
    fh->addSpacing(12);
    lmerleg = named(new QLabel(fej), "lmerleg"); // the scale module writes it
    lmerleg->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lmerleg->setMinimumWidth(190);
    fh->addWidget(lmerleg);
    outer->addWidget(fej);
    // The WeightLabel gets lmerleg as its label and is owned by the window through weightLabel_.
    weightLabel_ = std::make_unique<WeightLabel>(lmerleg);
    // A checkable button flips its state on each click, so clicking it while it is checked would
    // clear it; it is set checked again first. It then sets the may-leave flag on the scale.
    // Without a scale, nothing else happens. A thrown error goes to the status bar, or is dropped
    // when no status callback is set.
    connect(btnTavozhat, &QToolButton::clicked, this, [this] {
        btnTavozhat->setChecked(true);
        if (ctx_.scale) {
            try {
                ctx_.scale->SetMayLeave(true);
            } catch (const std::exception& e) {
                if (ctx_.status)
                    ctx_.status(QString::fromUtf8(e.what()));
            }
        }
    });

    // Stretch factor 1 gives the panel and pages all height that the header and buttons do not
    // need.
    auto* middle = new QHBoxLayout;
    middle->setSpacing(10);
    outer->addLayout(middle, 1);

    // The data panel.
    pnldata = named(new QWidget(this), "pnldata");
    // The window's eventFilter also sees the panel's own events, not only those of its fields.
    pnldata->installEventFilter(this);
    auto* grid = new QGridLayout(pnldata);
    // Room for the focus mark of the fields at the panel's edges, which the scrolling area would cut off.
    grid->setContentsMargins(kFocusMarkWidth + 1, kFocusMarkWidth + 1, kFocusMarkWidth + 1, kFocusMarkWidth + 1);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    // Names of up to 50 characters fit their fields; the side column shows the look-up's match.
    grid->setColumnStretch(1, 3);
    // Spare width is split 3:2 between the fields and the side column; the field column never goes
    // below 230 pixels.
    grid->setColumnStretch(2, 2);
    grid->setColumnMinimumWidth(1, 230);
    int row = 0;
    // Adds one look-up row. It captures row by reference, so each call uses the next grid row and
    // advances the counter for the rows that follow. A copy of the filled Lookup goes into
    // lookups_, and the edit is returned for the matching member.
    auto lookup = [&](Lookup::Kind kind, const char* captionName, const QString& captionText, const char* editName,
                      const char* sideName, const char* titleKey, const char* nameColumn, const char* keyColumn,
                      const char* editTitleKey, int maxLength) {
        Lookup l;
        l.kind = kind;
        l.caption = caption(pnldata, captionName, captionText);
        l.edit = named(new QLineEdit(pnldata), editName);
        l.edit->setMaxLength(maxLength);
        l.side = sideLabel(pnldata, QLatin1String(sideName));
        l.titleKey = QLatin1String(titleKey);
        l.nameColumn = QLatin1String(nameColumn);
        l.keyColumn = QLatin1String(keyColumn);
        l.editTitleKey = QLatin1String(editTitleKey);
        grid->addWidget(l.caption, row, 0);
        grid->addWidget(l.edit, row, 1);
        grid->addWidget(l.side, row, 2);
        ++row;
        lookups_.push_back(l);
        return l.edit;
    };
    // The last argument is the field's maximum length: 50 for article, partner and carrier names,
    // 30 for plates, 8 for move-type short names.
    emjcikk = lookup(Lookup::Article, "lmjcikk", QStringLiteral("Cikk:"), "emjcikk", "lmjxcikk", "fmjegy.grcikk",
                     "CIKKNEV", "CIKKID", "cikkmodositas", 50);
    emjfrsz = lookup(Lookup::Vehicle, "lmjfrsz", QStringLiteral("Gépjármű:"), "emjfrsz", "lmjxfrsz", "fmjegy.grgk",
                     "FRSZ", "GKID", "gkmodositas", 30);
    emjmnem = lookup(Lookup::MoveType, "lmjmnem", QStringLiteral("Mozgásnem:"), "emjmnem", "lmjxmnem", "fmjegy.grmnem",
                     "ROVIDNEV", "MNEMID", "mnemmodositas", 8);
    emjpartner = lookup(Lookup::Partner, "lmjpartner", QStringLiteral("Ügyfél:"), "emjpartner", "lmjxpartner",
                        "fmjegy.grugyfel", "PARTNERNEV", "PARTNERID", "partnermodositas", 50);
    emjfuvar = lookup(Lookup::Carrier, "lmjfuvar", QStringLiteral("Fuvarozó:"), "emjfuvar", "lmjxfuvar",
                      "fmjegy.grfuvar", "PARTNERNEV", "PARTNERID", "partnermodositas", 50);
    // Indices 0 to 4 follow the order of the five calls above; reordering those calls would point
    // these members at the wrong look-up's labels.
    lmjcikk = lookups_[0].caption;
    lmjxcikk = lookups_[0].side;
    lmjxfrsz = lookups_[1].side;
    lmjxmnem = lookups_[2].side;
    lmjxpartner = lookups_[3].side;
    lmjxfuvar = lookups_[4].side;

    lmjdb = caption(pnldata, "lmjdb", QStringLiteral("Mennyiség:"));
    emjdb = numberEdit(pnldata, "emjdb");
    // Only whole numbers from 0 to 99999999 can be typed as the quantity.
    emjdb->setValidator(new QIntValidator(0, 99999999, emjdb));
    lmegys = named(new QLabel(pnldata), "lmegys");
    grid->addWidget(lmjdb, row, 0);
    grid->addWidget(emjdb, row, 1, Qt::AlignLeft);
    // The unit label shares the quantity's row, and row advances only after the row's last widget
    // is placed.
    grid->addWidget(lmegys, row++, 2);

    // Adds a weight row whose field starts read-only, with a time label beside it.
    auto weightRow = [&](const char* captionName, const QString& text, const char* editName, const char* timeName,
                         QLineEdit*& edit, QLabel*& time) {
        grid->addWidget(caption(pnldata, captionName, text), row, 0);
        edit = numberEdit(pnldata, editName);
        edit->setReadOnly(true);
        grid->addWidget(edit, row, 1, Qt::AlignLeft);
        time = named(new QLabel(pnldata), timeName);
        // The time, or the note of a hand-typed weight, arrives after the panel has taken its width: the room
        // is kept from the start, or the panel's edge would cut the text.
        const QFontMetrics fm(time->font());
        // The label reserves the wider of two texts: a time formatted from a sample date with
        // two-digit parts, and the hand-entry message.
        time->setMinimumWidth(
            std::max(fm.horizontalAdvance(FormatTicketTime(QDateTime(QDate(2000, 12, 28), QTime(20, 58, 58)))),
                     fm.horizontalAdvance(Message(QStringLiteral("keziadatrogzites")))));
        grid->addWidget(time, row++, 2);
    };
    weightRow("lmjbtto", QStringLiteral("Bruttó:"), "emjbtto", "lmjbttoido", emjbtto, lmjbttoido);
    weightRow("lmjtara", QStringLiteral("Tára:"), "emjtara", "lmjtaraido", emjtara, lmjtaraido);

    lmjlevonas = caption(pnldata, "lmjlevonas", QStringLiteral("Levonás:"));
    emjlevonas = numberEdit(pnldata, "emjlevonas");
    grid->addWidget(lmjlevonas, row, 0);
    grid->addWidget(emjlevonas, row++, 1, Qt::AlignLeft);

    grid->addWidget(caption(pnldata, "lmjnetto", QStringLiteral("Nettó:")), row, 0);
    lmjnettoertek = named(new QLabel(pnldata), "lmjnettoertek");
    lmjnettoertek->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lmjnettoertek->setMinimumWidth(110);
    grid->addWidget(lmjnettoertek, row, 1, Qt::AlignLeft);
    // The side column of the net row holds lmintaszam.
    lmintaszam = named(new QLabel(pnldata), "lmintaszam");
    grid->addWidget(lmintaszam, row++, 2);

    lmjszemet = caption(pnldata, "lmjszemet", QStringLiteral("Szemét%:"));
    emjszemet = numberEdit(pnldata, "emjszemet");
    grid->addWidget(lmjszemet, row, 0);
    grid->addWidget(emjszemet, row++, 1, Qt::AlignLeft);
    lmjviz = caption(pnldata, "lmjviz", QStringLiteral("Víz%:"));
    emjviz = numberEdit(pnldata, "emjviz");
    grid->addWidget(lmjviz, row, 0);
    grid->addWidget(emjviz, row++, 1, Qt::AlignLeft);
    lmjveszteseg = caption(pnldata, "lmjveszteseg", QStringLiteral("Veszteség:"));
    lmjvesztesegertek = named(new QLabel(pnldata), "lmjvesztesegertek");
    lmjvesztesegertek->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lmjvesztesegertek->setMinimumWidth(110);
    grid->addWidget(lmjveszteseg, row, 0);
    grid->addWidget(lmjvesztesegertek, row++, 1, Qt::AlignLeft);
    lmjtiszta = caption(pnldata, "lmjtiszta", QStringLiteral("Tiszta súly:"));
    lmjtisztaertek = named(new QLabel(pnldata), "lmjtisztaertek");
    lmjtisztaertek->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lmjtisztaertek->setMinimumWidth(110);
    lmjtisztaertek->setStyleSheet(QStringLiteral("font-weight: bold;"));
    grid->addWidget(lmjtiszta, row, 0);
    grid->addWidget(lmjtisztaertek, row++, 1, Qt::AlignLeft);

    // The extra fields come after the clean weight and before the remark; row is passed by
    // reference, so the remark continues below the last extra field.
    buildExtraFields(grid, row);

    grid->addWidget(caption(pnldata, "lmjmegj", QStringLiteral("Megjegyzés:")), row, 0);
    emjmegj = named(new RemarkBox(RemarkList::FromParams(Params()), pnldata), "emjmegj");
    // The remark spans both the field and the side column.
    grid->addWidget(emjmegj, row++, 1, 1, 2);
    // The stretch goes to the empty row after the remark, so extra height collects below the
    // fields instead of spreading them apart.
    grid->setRowStretch(row, 1);
    sbdata = named(new QScrollArea(this), "sbdata");
    sbdata->setWidget(pnldata);
    // widgetResizable lets the panel follow the area's width. With the horizontal bar off, the
    // width comes from the minimum that fitDataPanel sets, and NoFocus keeps Tab from stopping on
    // the area itself.
    sbdata->setWidgetResizable(true);
    sbdata->setFrameShape(QFrame::NoFrame);
    sbdata->setFocusPolicy(Qt::NoFocus);
    sbdata->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The data panel and the pages share spare width 3:2.
    middle->addWidget(sbdata, 3);

    // The right-hand pages.
    mjnotebook = named(new QStackedWidget(this), "mjnotebook");
    mjnotebook->setMinimumWidth(300);
    pgmeres = named(new QWidget(mjnotebook), "pgmeres");
    auto* mv = new QVBoxLayout(pgmeres);
    mv->setContentsMargins(4, 0, 0, 0);
    chkmanbtto = named(new QCheckBox(QStringLiteral("bruttó érték kézi bevitele"), pgmeres), "chkmanbtto");
    chkmantara = named(new QCheckBox(QStringLiteral("tára érték kézi bevitele"), pgmeres), "chkmantara");
    mv->addWidget(chkmanbtto);
    mv->addWidget(chkmantara);
    auto* kalo = new QHBoxLayout;
    lmjkalo = named(new QLabel(QStringLiteral("egységnyi levonás:"), pgmeres), "lmjkalo");
    emjkalo = numberEdit(pgmeres, "emjkalo");
    kalo->addWidget(lmjkalo);
    kalo->addWidget(emjkalo);
    kalo->addStretch(1);
    mv->addLayout(kalo);
    mv->addStretch(1);
    mjnotebook->addWidget(pgmeres);

    pgtable = named(new QWidget(mjnotebook), "pgtable");
    auto* tv = new QVBoxLayout(pgtable);
    tv->setContentsMargins(4, 0, 0, 0);
    grlnev = named(new QLabel(pgtable), "grlnev");
    tv->addWidget(grlnev);
    // Whole-row, single selection with no in-place editing: the grid is only for choosing a row.
    grgr = named(new QTableView(pgtable), "grgr");
    grgr->setSelectionBehavior(QAbstractItemView::SelectRows);
    grgr->setSelectionMode(QAbstractItemView::SingleSelection);
    grgr->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grgr->verticalHeader()->hide();
    grgr->verticalHeader()->setDefaultSectionSize(20);
    grgr->horizontalHeader()->setStretchLastSection(true);
    // ClickFocus keeps Tab from ever entering the grid.
    grgr->setFocusPolicy(Qt::ClickFocus);
    grgr->setTabKeyNavigation(false); // arrows move between cells, Tab leaves the grid
    grgr->installEventFilter(this);
    tv->addWidget(grgr, 1);
    auto* gb = new QHBoxLayout;
    btngruj = named(new QPushButton(QStringLiteral("&Új"), pgtable), "btngruj");
    btngrjavit = named(new QPushButton(QStringLiteral("&Javít"), pgtable), "btngrjavit");
    btngraktiv = named(new QPushButton(QStringLiteral("Aktív / Minden"), pgtable), "btngraktiv");
    // Its toggled signal drives toggleAllRows with the new checked state.
    btngraktiv->setCheckable(true);
    btngratvesz = named(new QToolButton(pgtable), "btngratvesz");
    btngratvesz->setText(QStringLiteral("☝"));
    btngratvesz->setToolTip(QStringLiteral("Kattintásra átvétel"));
    btngratvesz->setCheckable(true);
    // Checked at start: a single click takes a row. When unchecked, only a double click does, as
    // wired below.
    btngratvesz->setChecked(true);
    for (QWidget* w : {static_cast<QWidget*>(btngruj), static_cast<QWidget*>(btngrjavit),
                       static_cast<QWidget*>(btngraktiv), static_cast<QWidget*>(btngratvesz)}) {
        // The loop casts each button to QWidget so that one initializer list can hold the push
        // buttons and the tool button.
        w->setFocusPolicy(Qt::NoFocus); // the look-up field keeps the keyboard
        gb->addWidget(w);
    }
    gb->addStretch(1);
    tv->addLayout(gb);
    mjnotebook->addWidget(pgtable);
    middle->addWidget(mjnotebook, 2);

    // Buttons.
    auto* buttons = new QHBoxLayout;
    btnbtto = named(new QPushButton(QStringLiteral("&Bruttó mérlegelés"), this), "btnbtto");
    btntara = named(new QPushButton(QStringLiteral("&Tára mérlegelés"), this), "btntara");
    btnEkaer = named(new QPushButton(QStringLiteral("&Ekáer"), this), "btnEkaer");
    btnmjsave = named(new QPushButton(QStringLiteral("&Mentés"), this), "btnmjsave");
    btnmjexit = named(new QPushButton(QStringLiteral("&Kilépés"), this), "btnmjexit");
    btnbtto->setToolTip(QStringLiteral("Ctrl+B"));
    btntara->setToolTip(QStringLiteral("Ctrl+T"));
    btnmjsave->setToolTip(QStringLiteral("F2"));
    btnmjexit->setToolTip(QStringLiteral("Esc"));
    // Enter presses the button that has the focus; no button is pressed by Enter in a field.
    for (QPushButton* b : {btnbtto, btntara, btnEkaer, btnmjsave, btnmjexit}) {
        b->setAutoDefault(true);
        b->setDefault(false);
    }
    buttons->addWidget(btnbtto);
    buttons->addWidget(btntara);
    buttons->addWidget(btnEkaer);
    buttons->addStretch(1);
    buttons->addWidget(btnmjsave);
    buttons->addWidget(btnmjexit);
    outer->addLayout(buttons);
    // The road-freight button is shown only when the context enables it.
    btnEkaer->setVisible(ctx_.ekaer);

    // Creates a named action with a window-wide shortcut, so the key works whichever child has the
    // focus, and connects it to a member function taking no arguments.
    auto action = [&](const char* name, const QString& text, const QKeySequence& key, void (Tfmjegy::*slot)()) {
        auto* a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    action("acmjbtto", QStringLiteral("Bruttó mérlegelés"), QKeySequence(Qt::CTRL | Qt::Key_B), &Tfmjegy::btnbttoClick);
    action("acmjtara", QStringLiteral("Tára mérlegelés"), QKeySequence(Qt::CTRL | Qt::Key_T), &Tfmjegy::btntaraClick);
    // The save action is built by hand because btnmjsaveClick returns bool and does not fit the
    // helper's void member-pointer parameter; the lambda drops the result.
    auto* save = new QAction(QStringLiteral("Mentés"), this);
    save->setObjectName(QStringLiteral("acmjsave"));
    save->setShortcut(QKeySequence(Qt::Key_F2));
    addAction(save);
    connect(save, &QAction::triggered, this, [this] { btnmjsaveClick(); });

    connect(btnbtto, &QPushButton::clicked, this, &Tfmjegy::btnbttoClick);
    connect(btntara, &QPushButton::clicked, this, &Tfmjegy::btntaraClick);
    connect(btnmjsave, &QPushButton::clicked, this, [this] { btnmjsaveClick(); });
    // Exit rejects the dialog, which passes through the overridden done().
    connect(btnmjexit, &QPushButton::clicked, this, &Tfmjegy::reject);
    connect(btnEkaer, &QPushButton::clicked, this, &Tfmjegy::btnEkaerClick);
    // clicked, unlike toggled, is not emitted by setChecked, so code that sets these boxes does
    // not call merlegchkman.
    connect(chkmanbtto, &QCheckBox::clicked, this, [this] { merlegchkman(chkmanbtto); });
    connect(chkmantara, &QCheckBox::clicked, this, [this] { merlegchkman(chkmantara); });
    connect(btngruj, &QPushButton::clicked, this, [this] { newOrEditRow(false); });
    connect(btngrjavit, &QPushButton::clicked, this, [this] { newOrEditRow(true); });
    connect(btngraktiv, &QPushButton::toggled, this, &Tfmjegy::toggleAllRows);
    connect(grgr, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (btngratvesz->isChecked())
            takeGridRow(index.row());
    });
    connect(grgr, &QTableView::doubleClicked, this, [this](const QModelIndex& index) { takeGridRow(index.row()); });
    // textChanged is also emitted by setText, so filling the fields from a ticket recalculates the
    // totals just as typing does.
    for (QLineEdit* e : {emjdb, emjbtto, emjtara, emjlevonas, emjszemet, emjviz, emjkalo})
        connect(e, &QLineEdit::textChanged, this, [this] { Mjegykalkulacio(); });
    // textEdited fires only on user typing, so filling a look-up from code starts no search. The
    // lambda captures the index and finds the element only when it runs.
    for (size_t i = 0; i < lookups_.size(); ++i)
        connect(lookups_[i].edit, &QLineEdit::textEdited, this,
                [this, i](const QString& text) { lookupEdited(lookups_[i], text); });

    // Every field reports focus and keys to the window (page switching, Enter, leaving a look-up).
    for (QWidget* w : pnldata->findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w))
            w->installEventFilter(this);
    // emjkalo lives on the measuring page, not in pnldata, so the loop above misses it.
    emjkalo->installEventFilter(this);
    // The filter on the dialog itself lets eventFilter see window-level events as well.
    installEventFilter(this);
    // Leaving the look-ups for a box or a button brings the measuring page back, so that its controls are
    // where Tab and Shift+Tab expect them.
    for (QWidget* w :
         std::initializer_list<QWidget*>{chkmanbtto, chkmantara, btnbtto, btntara, btnEkaer, btnmjsave, btnmjexit})
        w->installEventFilter(this);

    // Reading order: the data panel from the top, the measuring page beside it, the buttons from the left.
    QList<QWidget*> order{emjcikk, emjfrsz, emjmnem,    emjpartner, emjfuvar, emjdb,
                          emjbtto, emjtara, emjlevonas, emjszemet,  emjviz};
    // Extra fields enter the tab order after the water percentage, in the order of ctx_.fields.
    for (const ExtraControl& c : extras_)
        order << c.control;
    // The remark is reached through its combo, the widget that takes focus inside RemarkBox.
    order << emjmegj->combo() << chkmanbtto << chkmantara << emjkalo << btnbtto << btntara << btnEkaer << btnmjsave
          << btnmjexit;
    // Chaining each neighbouring pair gives the whole list's order in one pass.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));

    // This runs once every control exists; the extra captions below are written after it, so those
    // texts are the ones kept.
    TranslateWindow(this, QStringLiteral("fmjegy"));
    // The extra fields' captions are the site's own texts, not messages of the window.
    for (ExtraControl& c : extras_)
        c.caption->setText(c.def.label + QLatin1Char(':'));
    // The window opens on the measuring page; the look-up page replaces it only while a look-up is
    // in use.
    mjnotebook->setCurrentWidget(pgmeres);
    fitDataPanel();
    // The size is set before FitToScreen, which can then shrink it for a small screen.
    resize(820, 500);
    FitToScreen(this);
}

// adjustSize comes first so that sizeHint reflects the panel's current fields.
void Tfmjegy::fitDataPanel() {
    // Room for the header, the buttons, the margins and a title bar around the panel.
    constexpr int kAround = 170;
    pnldata->adjustSize();
    const QSize wanted = pnldata->sizeHint();
    const int room = AvailableArea(this).height() - kAround;
    // The vertical bar's width is added so that a bar, once shown, does not squeeze the fields;
    // the horizontal bar is off.
    sbdata->setMinimumWidth(pnldata->minimumSizeHint().width() + sbdata->verticalScrollBar()->sizeHint().width());
    // Example: with 900 pixels available, room is 730. A panel wanting 620 gets 620 and does not
    // scroll; one wanting 800 gets 730 and scrolls the rest. When room is zero or less, the full
    // height is asked for.
    sbdata->setMinimumHeight(room > 0 ? qMin(wanted.height(), room) : wanted.height());
}

// Adds one row and one ExtraControl for each entry of ctx_.fields, in order, so extras_ indices
// match the field list.
void Tfmjegy::buildExtraFields(QGridLayout* grid, int& row) {
    for (size_t i = 0; i < ctx_.fields.size(); ++i) {
        const Tmezodef& def = ctx_.fields[i];
        ExtraControl c;
        c.def = def;
        c.caption = new QLabel(pnldata);
        c.caption->setObjectName(QStringLiteral("lmj") + def.name);
        c.caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (def.kind == Tmezodef::ValueList) {
            auto* cb = new QComboBox(pnldata);
            // The empty first item lets a value-list field be left unset.
            cb->addItem(QString());
            // Items are split on commas, trimmed, and empty pieces are skipped: "a, b,,c" gives
            // "", "a", "b", "c".
            for (const QString& item : def.values.split(QLatin1Char(',')))
                if (!item.trimmed().isEmpty())
                    cb->addItem(item.trimmed());
            cb->setMaxVisibleItems(12);
            c.control = cb;
        } else {
            auto* e = new QLineEdit(pnldata);
            // A maximum length of zero or less leaves the field's default length.
            if (def.maxLength > 0)
                e->setMaxLength(def.maxLength);
            if (def.integer)
                e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), e));
            c.control = e;
        }
        c.control->setObjectName(QStringLiteral("xmj") + def.name);
        grid->addWidget(c.caption, row, 0);
        grid->addWidget(c.control, row, 1);
        // Only code-list fields get a side label and a Code look-up. The static_cast holds because
        // a code-list field is not a value list, so its control was made as a QLineEdit above.
        if (def.kind == Tmezodef::CodeList) {
            c.side = sideLabel(pnldata, QStringLiteral("lmjx") + def.name);
            grid->addWidget(c.side, row, 2);
            Lookup l;
            l.kind = Lookup::Code;
            l.edit = static_cast<QLineEdit*>(c.control);
            l.caption = c.caption;
            l.side = c.side;
            l.nameColumn = QStringLiteral("NEV");
            l.keyColumn = QStringLiteral("KODID");
            l.editTitleKey = QStringLiteral("kodadatainakmodositasa");
            // extraIndex is the field's position in ctx_.fields, which is also its position in
            // extras_, since each field pushes exactly one entry.
            l.extraIndex = static_cast<int>(i);
            lookups_.push_back(l);
        }
        // The row advances for every extra field, whether or not it has a side label.
        ++row;
        extras_.push_back(c);
    }
}

} // namespace merleg
