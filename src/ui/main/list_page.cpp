// The main window's list page.
#include "ui/main/list_page.h"

#include "app/data_module.h"
#include "base/clock.h"
#include "base/program_logs.h"
#include "base/text_utils.h"
#include "config/delphi_format.h"
#include "config/message_table.h"
#include "config/param_store.h"
#include "data/extra_fields.h"
#include "data/sql_helpers.h"
#include "masterdata/browse_sources.h"
#include "ui/dialogs/write_failure.h"
#include "ui/main/cumulation_dialog.h"
#include "ui/main/date_entry.h"
#include "ui/main/export_actions.h"
#include "ui/main/filter_grid.h"
#include "ui/main/filter_more_dialog.h"
#include "ui/main/icons.h"
#include "ui/main/list_view_model.h"
#include "ui/main/main_colours.h"
#include "ui/main/main_window.h"
#include "ui/main/weighing_actions.h"
#include "ui/masterdata/table_browser.h"
#include "weighing/data_queries.h"
#include "weighing/ticket_list_actions.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace merleg {
namespace {

// Creates a flat button with a hand cursor, owned by parent through Qt's parent chain. It also
// sets the dynamic property lookup to true so the filter captions that open a pick list can be
// told apart from other buttons by that property.
QPushButton* flatButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setProperty("lookup", true);
    return b;
}

// Creates an empty label that has only an object name. Its text is filled in later, for example by
// SetSummaCimkek.
QLabel* namedLabel(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// A strip of labels: those of left at the left edge, those of right at the right edge.
void fillStrip(QWidget* strip, std::initializer_list<QLabel*> left, std::initializer_list<QLabel*> right) {
    // The layout is installed on strip itself, so fillStrip must be called once per strip. A
    // second layout would be refused by Qt.
    auto* h = new QHBoxLayout(strip);
    h->setContentsMargins(8, 2, 8, 2);
    for (QLabel* l : left)
        h->addWidget(l);
    // The stretch takes all spare width, so the left group stays packed to the left edge and the
    // right group to the right edge.
    h->addStretch(1);
    for (QLabel* l : right)
        h->addWidget(l);
}

// A filter text box with Qt's clear button, so the operator can empty one condition with one
// click.
QLineEdit* box(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setClearButtonEnabled(true);
    return e;
}

// Reads the parameter with a default of "1" and parses it loosely as a number. A missing parameter
// therefore counts as on, "0" counts as off, and any positive value counts as on.
bool dryingOn() {
    return StrToFloatLoose(GetParam(QStringLiteral("prg.termenyszaritas"), QStringLiteral("1"))) > 0;
}

} // namespace

// Mouse tracking is switched on in buildGrid, so every move over the grid emits activity, even
// with no button pressed. The base class still gets the event.
void ListGrid::mouseMoveEvent(QMouseEvent* event) {
    emit activity();
    QTableView::mouseMoveEvent(event);
}

void ListGrid::keyReleaseEvent(QKeyEvent* event) {
    // Only a real release with no modifiers counts. A held key fires once, on its final release,
    // and Shift+B or Ctrl+T are passed on untouched.
    if (!event->isAutoRepeat() && event->modifiers() == Qt::NoModifier) {
        if (event->key() == Qt::Key_B)
            emit grossKey();
        else if (event->key() == Qt::Key_T)
            emit tareKey();
    }
    // The base handler runs in every case, so B and T still reach the view after the signal has
    // been emitted.
    QTableView::keyReleaseEvent(event);
}

QString ExtraFilterControl::text() const {
    // The value widget is either a choice box or a line edit. Any other widget, or none, gives an
    // empty string.
    if (auto* c = qobject_cast<QComboBox*>(value))
        return c->currentText();
    if (auto* e = qobject_cast<QLineEdit*>(value))
        return e->text();
    return {};
}

void ExtraFilterControl::setText(const QString& text) const {
    if (auto* c = qobject_cast<QComboBox*>(value)) {
        // An unknown text falls back to item 0, which CreateExtraFilterControls fills with an
        // empty entry. An unmatched value therefore clears the filter rather than keeping the old
        // choice.
        const int i = c->findText(text);
        c->setCurrentIndex(i >= 0 ? i : 0);
    } else if (auto* e = qobject_cast<QLineEdit*>(value)) {
        e->setText(text);
    }
}

void ExtraFilterControl::showCaption() const {
    // Code-list fields have a push button as their caption and all others have a label, so both
    // widget types are tried.
    const QString caption = field->label + QLatin1Char(':');
    if (auto* l = qobject_cast<QLabel*>(this->caption))
        l->setText(caption);
    else if (auto* b = qobject_cast<QPushButton*>(this->caption))
        b->setText(caption);
}

// The page is stacked top to bottom: the totals header, the grid (the only part that takes extra
// height, stretch 1), the sums strip and the controls. The build methods must run before the
// layout adds their widgets.
ListPage::ListPage(Tfmerlegmain* main) : QWidget(main), main_(main) {
    setObjectName(QStringLiteral("mview"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    buildHeader();
    layout->addWidget(pnListHeader);
    buildGrid();
    layout->addWidget(grmerlegview, 1);
    layout->addWidget(pnlsumma);
    buildControls();
    layout->addWidget(pnlviewcont);
    // The default range runs from three months before today to today, both at midnight. Prepare
    // later replaces the start with the season start.
    const QDate today = main_->clock().now().date();
    start = QDateTime(today.addMonths(-3), QTime(0, 0));
    end = QDateTime(today, QTime(0, 0));
    // Copies start and end into the date boxes while the guard is set, so the boxes' dateChanged
    // handler does not write them back.
    datesChanged();
    // Tab order is set last, because it walks widgets that buildControls has only just created.
    setReadingTabOrder();
}

ListPage::~ListPage() = default;

void ListPage::buildHeader() {
    // The header strip stays hidden until Prepare finds the cumulation parameter switched on.
    pnListHeader = new QWidget(this);
    pnListHeader->setObjectName(QStringLiteral("pnListHeader"));
    pnListHeader->setCursor(Qt::PointingHandCursor);
    // Clicks on the strip and on each of its labels are caught in eventFilter, where they open the
    // cumulation-start dialog.
    pnListHeader->installEventFilter(this);
    lPrevNetto = namedLabel(pnListHeader, "lPrevNetto");
    lPrevTiszta = namedLabel(pnListHeader, "lPrevTiszta");
    ltotalnetto = namedLabel(pnListHeader, "ltotalnetto");
    ltotaltiszta = namedLabel(pnListHeader, "ltotaltiszta");
    for (QLabel* l : {lPrevNetto, lPrevTiszta, ltotalnetto, ltotaltiszta})
        l->installEventFilter(this);
    // The grid starts empty. Because of the isEmpty test in arrangeHeader, the first call there
    // always places the labels.
    auto* grid = new QGridLayout(pnListHeader);
    grid->setContentsMargins(8, 2, 8, 2);
    grid->setVerticalSpacing(0);
    arrangeHeader();
    pnListHeader->setVisible(false);
}

void ListPage::arrangeHeader() {
    // The earlier and the cumulated totals on one line when they fit, else the net ones over the clean ones.
    auto* grid = static_cast<QGridLayout*>(pnListHeader->layout());
    // The 40 pixels cover the margins and the stretched gap. Hidden labels add nothing, so fewer
    // visible totals fit on one line more easily.
    int wanted = 40;
    for (QLabel* l : {lPrevNetto, lPrevTiszta, ltotalnetto, ltotaltiszta})
        wanted += l->isHidden() ? 0 : l->sizeHint().width();
    const bool oneLine = wanted <= width();
    // The labels are re-placed only when the one-line decision flips. This keeps resize events
    // cheap.
    if (!grid->isEmpty() && oneLine == headerOnOneLine_)
        return;
    headerOnOneLine_ = oneLine;
    for (QLabel* l : {lPrevNetto, lPrevTiszta, ltotalnetto, ltotaltiszta})
        grid->removeWidget(l);
    // Old stretch factors are cleared before the new arrangement, so only column 2 stretches
    // afterwards.
    for (int c = 0; c < grid->columnCount(); ++c)
        grid->setColumnStretch(c, 0);
    if (oneLine) {
        grid->addWidget(lPrevNetto, 0, 0);
        grid->addWidget(lPrevTiszta, 0, 1);
        // Column 2 is left empty. Its stretch in the last line pushes the cumulated totals in
        // columns 3 and 4 to the right edge.
        grid->addWidget(ltotalnetto, 0, 3);
        grid->addWidget(ltotaltiszta, 0, 4);
    } else {
        grid->addWidget(lPrevNetto, 0, 0);
        grid->addWidget(lPrevTiszta, 1, 0);
        grid->addWidget(ltotalnetto, 0, 3);
        grid->addWidget(ltotaltiszta, 1, 3);
    }
    grid->setColumnStretch(2, 1);
}

void ListPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The header layout is decided again after every size change, since whether the totals fit on
    // one line depends on width().
    arrangeHeader();
}

void ListPage::buildGrid() {
    grmerlegview = new ListGrid(this);
    grmerlegview->setObjectName(QStringLiteral("grmerlegview"));
    // Whole rows are selected, one at a time, and nothing is edited in place. Edits go through
    // btnmeditClick instead.
    grmerlegview->setSelectionBehavior(QAbstractItemView::SelectRows);
    grmerlegview->setSelectionMode(QAbstractItemView::SingleSelection);
    grmerlegview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The arrow keys move in the grid; Tab and Shift+Tab leave it for the next control.
    grmerlegview->setTabKeyNavigation(false);
    grmerlegview->setAlternatingRowColors(true);
    grmerlegview->setMouseTracking(true);
    grmerlegview->setWordWrap(false);
    grmerlegview->verticalHeader()->hide();
    // Fixed row heights keep a long list cheap to lay out: only the rows on screen are asked for.
    grmerlegview->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The row height is the font height plus 8 pixels of padding.
    grmerlegview->verticalHeader()->setDefaultSectionSize(grmerlegview->fontMetrics().height() + 8);
    grmerlegview->horizontalHeader()->setHighlightSections(false);
    grmerlegview->horizontalHeader()->setSectionsClickable(true);
    grmerlegview->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    view_ = new ListViewModel(this);
    grmerlegview->setModel(view_);
    connect(grmerlegview->horizontalHeader(), &QHeaderView::sectionClicked, this, &ListPage::titleClick);
    // Width changes made by showColumns happen under sizingColumns_. Only drags by the operator
    // set ownWidths_, which then stops automatic sizing.
    connect(grmerlegview->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (!sizingColumns_)
            ownWidths_ = true;
    });
    connect(grmerlegview, &ListGrid::activity, main_, &Tfmerlegmain::NemTetlen);
    // The B and T keys trigger the same main-window actions as the gross and tare buttons in the
    // operations row.
    connect(grmerlegview, &ListGrid::grossKey, main_, [this] { main_->acmjbtto->trigger(); });
    connect(grmerlegview, &ListGrid::tareKey, main_, [this] { main_->acmjtara->trigger(); });
    connect(grmerlegview, &QTableView::doubleClicked, this, [this] { btnmeditClick(); });
    // A single click updates the delivery-note print action for the row clicked (see gridClicked).
    connect(grmerlegview, &QTableView::clicked, this, [this] { gridClicked(); });

    // Over an empty list: that no ticket matches the filters, rather than a blank grid.
    lnincsjegy = new QLabel(QStringLiteral("Nincs a keresési feltételeknek megfelelő mérlegjegy."), grmerlegview);
    lnincsjegy->setObjectName(QStringLiteral("lnincsjegy"));
    lnincsjegy->setAlignment(Qt::AlignCenter);
    lnincsjegy->setWordWrap(true);
    // The message label passes mouse events through, so clicks still reach the grid underneath.
    lnincsjegy->setAttribute(Qt::WA_TransparentForMouseEvents);
    lnincsjegy->hide();
    // The viewport's resize and show events drive the message placement and the column widths in
    // eventFilter.
    grmerlegview->viewport()->installEventFilter(this);

    pnlsumma = new QWidget(this);
    pnlsumma->setObjectName(QStringLiteral("pnlsumma"));
    lfiltermore = namedLabel(pnlsumma, "lfiltermore");
    lsummenny = namedLabel(pnlsumma, "lsummenny");
    lsumtiszta = namedLabel(pnlsumma, "lsumtiszta");
    lsumnetto = namedLabel(pnlsumma, "lsumnetto");
    QFont bold = lsumnetto->font();
    bold.setBold(true);
    // The sum labels are bold and 15% larger than the normal label font.
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    for (QLabel* l : {lsummenny, lsumtiszta, lsumnetto})
        l->setFont(bold);
    // The further-conditions text sits at the left of the sums strip and the three totals at the
    // right.
    fillStrip(pnlsumma, {lfiltermore}, {lsummenny, lsumtiszta, lsumnetto});
}

void ListPage::buildControls() {
    pnlviewcont = new QWidget(this);
    pnlviewcont->setObjectName(QStringLiteral("pnlviewcont"));
    auto* v = new QVBoxLayout(pnlviewcont);
    v->setContentsMargins(0, 2, 0, 0);
    v->setSpacing(4);

    // The operations on the selected ticket.
    auto* ops = new QHBoxLayout;
    // Creates an operations-row button with autoDefault off and adds it straight to the ops
    // layout.
    auto button = [&](QPushButton*& b, const char* name, const char* caption) {
        b = new QPushButton(QString::fromUtf8(caption), pnlviewcont);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        ops->addWidget(b);
    };
    // Creates an auto-raised 22×22 icon button under the given parent. The caller adds it to a
    // layout, because the parent varies.
    auto tool = [&](QToolButton*& b, QWidget* parent, const char* name, const char* icon, const char* hint) {
        b = new QToolButton(parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(MainIcon(QString::fromLatin1(icon)));
        b->setIconSize(QSize(22, 22));
        b->setToolTip(QString::fromUtf8(hint));
        b->setAutoRaise(true);
    };
    lstate = new QLabel(pnlviewcont);
    lstate->setAlignment(Qt::AlignCenter);
    lstate->setMinimumWidth(110);
    ops->addWidget(lstate);
    button(btnmedit, "btnmedit", "javítás");
    button(btnprint, "btnprint", "Nyomtat");
    button(btnmdel, "btnmdel", "törlés");
    button(btnmdelVissza, "btnmdelVissza", "vissza");
    // The gross, tare and close buttons share one panel, so SetFilter can show or hide them
    // together for the open list only.
    pnlfelkesz = new QWidget(pnlviewcont);
    pnlfelkesz->setObjectName(QStringLiteral("pnlfelkesz"));
    auto* f = new QHBoxLayout(pnlfelkesz);
    f->setContentsMargins(0, 0, 0, 0);
    tool(btnbtto, pnlfelkesz, "btnbtto", "gross", "Bruttó mérlegelés");
    tool(btntara, pnlfelkesz, "btntara", "tare", "Tára mérlegelés");
    btnlezar = new QPushButton(QStringLiteral("Lezárás"), pnlfelkesz);
    btnlezar->setObjectName(QStringLiteral("btnlezar"));
    btnlezar->setAutoDefault(false);
    f->addWidget(btnbtto);
    f->addWidget(btntara);
    f->addWidget(btnlezar);
    ops->addWidget(pnlfelkesz);
    // btnvizszemet is given an empty icon name and shows only its text.
    tool(btnvizszemet, pnlviewcont, "btnvizszemet", "", "csoportos víz és szemét%");
    btnvizszemet->setText(QStringLiteral("levonás%"));
    btnvizszemet->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ops->addWidget(btnvizszemet);
    button(btnmklon, "btnmklon", "klón");
    tool(btnView, pnlviewcont, "btnView", "photos", "A mérlegjegy fotói");
    ops->addWidget(btnView);
    ops->addStretch(1);
    v->addLayout(ops);

    // The filter: its fields in reading order, in as many columns as the page's width allows.
    filters_ = new FilterGrid(pnlviewcont);
    filters_->setObjectName(QStringLiteral("pnlfilter"));
    rgmnem = new QGroupBox(QStringLiteral("Mozgásnem"), filters_);
    rgmnem->setObjectName(QStringLiteral("rgmnem"));
    auto* kinds = new QHBoxLayout(rgmnem);
    kinds->setContentsMargins(6, 2, 6, 2);
    rgmnemButtons = new QButtonGroup(rgmnem);
    const char* kindItems[] = {"minden", "saját", "bevétel", "kiadás", "idegen"};
    // Button ids 0 to 4 follow the array order. Id 0 means no restriction and id 2 is the one
    // tested by the dryingOn logic. filterState passes the id on as the movement kind.
    for (int i = 0; i < 5; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(kindItems[i]), rgmnem);
        rgmnemButtons->addButton(r, i);
        kinds->addWidget(r);
    }
    rgmnemButtons->button(0)->setChecked(true);
    connect(rgmnemButtons, &QButtonGroup::idClicked, this, [this] { rgmnemClick(); });
    TabStopOnCheckedButton(rgmnemButtons);

    auto label = [&](QLabel*& l, const char* name, const char* caption) {
        l = new QLabel(QString::fromUtf8(caption), filters_);
        l->setObjectName(QString::fromLatin1(name));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    };
    label(lmtol, "lmtol", "Kezdő:");
    dttol = new DateBox(filters_);
    dttol->setObjectName(QStringLiteral("dttol"));
    label(lmig, "lmig", "Záró:");
    dtig = new DateBox(filters_);
    dtig->setObjectName(QStringLiteral("dtig"));
    for (DateBox* d : {dttol, dtig}) {
        // Enter in a date searches, as it does in every other filter field.
        connect(d, &DateBox::entered, this, &ListPage::btnfilterClick);
        // The handler replaces only the date part of start or end and keeps its time. It does
        // nothing while datesChanged is filling the boxes.
        connect(d, &QDateTimeEdit::dateChanged, this, [this, d](const QDate& date) {
            if (settingDates_)
                return;
            QDateTime& target = d == dttol ? start : end;
            target = QDateTime(date, target.time());
        });
    }

    // The captions of these boxes are buttons. Clicking one opens a pick list that fills the box
    // next to it (see the lookups table below).
    lmfrsz = flatButton(filters_, "lmfrsz", QStringLiteral("Gépjármű:"));
    emfrsz = box(filters_, "emfrsz");
    lmcikk = flatButton(filters_, "lmcikk", QStringLiteral("Cikk:"));
    emcikk = box(filters_, "emcikk");
    lmnem = flatButton(filters_, "lmnem", QStringLiteral("Mozgásnem:"));
    emmnem = box(filters_, "emmnem");
    lmpartner = flatButton(filters_, "lmpartner", QStringLiteral("Ügyfél:"));
    empartner = box(filters_, "empartner");
    lmfuvar = flatButton(filters_, "lmfuvar", QStringLiteral("Fuvarozó:"));
    emfuvar = box(filters_, "emfuvar");
    label(lbmj, "lbmj", "Megjegyzés:");
    emj = new QComboBox(filters_);
    emj->setObjectName(QStringLiteral("emj"));
    // The remark box takes free text, but NoInsert stops typed text from being added to its stock
    // list.
    emj->setEditable(true);
    emj->setInsertPolicy(QComboBox::NoInsert);
    emj->setMinimumWidth(140);
    searchOnEnter(emj);
    // Tickets whose weight was typed by hand or that were changed after their closing.
    chkkezimod = new QCheckBox(QStringLiteral("kézi súly / módosított"), filters_);
    chkkezimod->setObjectName(QStringLiteral("chkkezimod"));

    auto* actions = new QWidget(filters_);
    actions->setObjectName(QStringLiteral("pnlfilterbtns"));
    auto* act = new QHBoxLayout(actions);
    act->setContentsMargins(0, 0, 0, 0);
    btnfilter = new QPushButton(QStringLiteral("Keresés"), actions);
    btnfilter->setObjectName(QStringLiteral("btnfilter"));
    btnfilter->setAutoDefault(false);
    btnfilter->setProperty("accent", true);
    tool(btnfilternull, actions, "btnfilternull", "reset", "Keresési feltételek alaphelyzetbe állítása");
    tool(btnfiltermore, actions, "btnfiltermore", "more", "További keresési feltételek");
    act->addWidget(btnfilter);
    act->addWidget(btnfilternull);
    act->addWidget(btnfiltermore);
    act->addStretch(1);

    // The movement-kind group spans two places and has no caption. The checkbox below likewise has
    // none.
    filters_->addField(nullptr, rgmnem, 2);
    filters_->addField(lmtol, dttol);
    filters_->addField(lmig, dtig);
    filters_->addField(lmfrsz, emfrsz);
    filters_->addField(lmcikk, emcikk);
    filters_->addField(lmnem, emmnem);
    filters_->addField(lmpartner, empartner);
    filters_->addField(lmfuvar, emfuvar);
    filters_->addField(lbmj, emj);
    filters_->addField(nullptr, chkkezimod);
    filters_->setTrailing(actions);
    v->addWidget(filters_);

    // Places 4 and beyond of the extra filter fields lie in the hidden panel that the further-conditions
    // window copies; places 1 to 3 join the fields above.
    pnFilterMore = new QWidget(this);
    pnFilterMore->setObjectName(QStringLiteral("pnFilterMore"));
    // The layout is created without a name. CreateExtraFilterControls reads it back with a static
    // cast to QGridLayout, so it must stay a grid.
    new QGridLayout(pnFilterMore);
    pnFilterMore->hide();
    // A box's look-up identifier is forgotten as soon as its text changes.
    connect(emcikk, &QLineEdit::textChanged, this, [this] { SelArticle = 0; });
    connect(empartner, &QLineEdit::textChanged, this, [this] { SelPartner = 0; });
    connect(emfuvar, &QLineEdit::textChanged, this, [this] { SelCarrier = 0; });
    connect(emmnem, &QLineEdit::textChanged, this, [this] { SelMoveType = 0; });
    // Enter in any of the five text boxes starts the search at once.
    for (QLineEdit* e : {emmnem, emfrsz, emcikk, empartner, emfuvar})
        connect(e, &QLineEdit::returnPressed, this, &ListPage::btnfilterClick);

    connect(btnfilter, &QPushButton::clicked, this, &ListPage::btnfilterClick);
    // Ticking the checkbox searches at once. btnfilternullClick blocks this signal so that its
    // reset searches only once.
    connect(chkkezimod, &QCheckBox::toggled, this, &ListPage::btnfilterClick);
    connect(btnfilternull, &QToolButton::clicked, this, &ListPage::btnfilternullClick);
    connect(btnfiltermore, &QToolButton::clicked, this, &ListPage::openFilterMore);
    connect(btnmedit, &QPushButton::clicked, this, &ListPage::btnmeditClick);
    connect(btnmdel, &QPushButton::clicked, this, &ListPage::btnmdelClick);
    connect(btnmdelVissza, &QPushButton::clicked, this, &ListPage::btnmdelVisszaClick);
    connect(btnprint, &QPushButton::clicked, main_, [this] { main_->acmjprint->trigger(); });
    connect(btnbtto, &QToolButton::clicked, main_, [this] { main_->acmjbtto->trigger(); });
    connect(btntara, &QToolButton::clicked, main_, [this] { main_->acmjtara->trigger(); });
    connect(btnvizszemet, &QToolButton::clicked, main_, [this] { main_->avizszemet->trigger(); });
    // The right-click menu of the grid: the export file of the selected ticket again.
    grmerlegview->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grmerlegview, &QWidget::customContextMenuRequested, main_, [this](const QPoint& pos) {
        // The menu is shown only while the list page is the current page of the main window.
        if (onListPage())
            main_->exports().showGridMenu(grmerlegview->viewport()->mapToGlobal(pos));
    });
    connect(btnlezar, &QPushButton::clicked, main_, [this] { main_->weighing().btnlezarClick(); });
    connect(btnmklon, &QPushButton::clicked, main_, [this] { main_->weighing().btnmklonClick(); });
    connect(btnView, &QToolButton::clicked, main_, [this] {
        // Photos are opened only while there are rows. currentTicket gives 0 when no row is
        // current.
        if (onListPage() && rowCount() > 0)
            main_->MerlegjegyView(currentTicket());
    });

    // The look-up caption buttons: the browser to pick from, the box it fills, the column shown and the key
    // kept (none for plates: that filter always matches by text), and the title of its edit window.
    struct LookupButton {
        QPushButton* caption;
        // A pointer to the BrowseSources member function that returns this caption's dataset. It
        // is called only at click time, on the sources that exist then.
        BrowseDataset& (BrowseSources::*dataset)();
        QLineEdit* box;
        const char* nameField;
        const char* idField;
        // A pointer to the ListPage field that receives the chosen id. It is nullptr for the plate
        // box, whose filter keeps no id.
        int ListPage::*selection;
        const char* editTitleKey;
    };
    const LookupButton lookups[] = {
        {lmcikk, &BrowseSources::articles, emcikk, "CIKKNEV", "CIKKID", &ListPage::SelArticle,
         "cikkadatainakmodositasa"},
        {lmpartner, &BrowseSources::partners, empartner, "PARTNERNEV", "PARTNERID", &ListPage::SelPartner,
         "partnermodositas"},
        {lmfuvar, &BrowseSources::partners, emfuvar, "PARTNERNEV", "PARTNERID", &ListPage::SelCarrier,
         "partnermodositas"},
        {lmnem, &BrowseSources::moveTypes, emmnem, "ROVIDNEV", "MNEMID", &ListPage::SelMoveType, "mnemmodositas"},
        {lmfrsz, &BrowseSources::vehicles, emfrsz, "FRSZ", "GKID", nullptr, "gkmodositas"},
    };
    // Each lambda captures its table entry by value, because the local array no longer exists when
    // the button is clicked.
    for (const LookupButton& l : lookups)
        connect(l.caption, &QPushButton::clicked, this, [this, l] {
            // Without browse sources the click does nothing.
            if (auto* s = main_->browseSources())
                lookup(l.caption, &(s->*l.dataset)(), l.box, QLatin1String(l.nameField), QLatin1String(l.idField),
                       l.selection ? &(this->*l.selection) : nullptr, QLatin1String(l.editTitleKey));
        });
}

bool ListPage::eventFilter(QObject* watched, QEvent* event) {
    // Any click release on the header strip or one of its labels opens the cumulation-start
    // dialog. The event is consumed, so no other handler sees it.
    if (event->type() == QEvent::MouseButtonRelease &&
        (watched == pnListHeader || watched == lPrevNetto || watched == lPrevTiszta || watched == ltotalnetto ||
         watched == ltotaltiszta)) {
        openCumulationStart();
        return true;
    }
    // The viewport's own size: the grid's resize comes to a filter before the viewport is laid out.
    if (grmerlegview && watched == grmerlegview->viewport() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        // Placement and column widths are refitted to the new viewport size. The event is then
        // passed on to the base class.
        placeEmptyListText();
        showColumns();
        // The selected ticket stays in sight when the window changes its size.
        if (grmerlegview->currentIndex().isValid())
            grmerlegview->scrollTo(grmerlegview->currentIndex());
    }
    // Enter in a choice box searches, as in the text boxes (an open drop-down list takes its own Enter).
    if (event->type() == QEvent::KeyPress && watched->property("searchesOnEnter").toBool()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btnfilterClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ListPage::placeEmptyListText() {
    QWidget* viewport = grmerlegview->viewport();
    // The viewport's rectangle is expressed in grid coordinates, because the label is a child of
    // the grid, not of the viewport.
    const QRect area(viewport->mapTo(grmerlegview, QPoint(0, 0)), viewport->size());
    // The text is inset 12 pixels on each side, and 8 pixels from the top when the header row has
    // any height.
    lnincsjegy->setGeometry(area.adjusted(12, grmerlegview->horizontalHeader()->height() > 0 ? 8 : 0, -12, 0));
    // raise keeps the label above the viewport, which is a sibling of the label inside the grid.
    lnincsjegy->raise();
}

void ListPage::updateEmptyListText() {
    TData* data = main_->data();
    // The message shows only when the list query is open and returned no rows. It stays hidden
    // before the first query and when there is no data.
    const bool empty = data && data->queries().list().isOpen() && rowCount() == 0;
    lnincsjegy->setVisible(empty);
    if (empty)
        placeEmptyListText();
}

void ListPage::searchOnEnter(QComboBox* combo) {
    // Both the combo and its editable line edit are marked, since an editable combo's key presses
    // reach the line edit first.
    combo->setProperty("searchesOnEnter", true);
    combo->installEventFilter(this);
    if (QLineEdit* edit = combo->lineEdit()) {
        edit->setProperty("searchesOnEnter", true);
        edit->installEventFilter(this);
    }
}

void ListPage::datesChanged() {
    // The flag suppresses the dateChanged handlers, which would otherwise copy the boxes back into
    // start and end while they are being set.
    settingDates_ = true;
    dttol->setDate(start.date());
    dtig->setDate(end.date());
    settingDates_ = false;
}

void ListPage::CreateExtraFilterControls(const std::vector<Tmezodef>& fields) {
    auto* moreLayout = static_cast<QGridLayout*>(pnFilterMore->layout());
    // Only search fields with a non-empty name are used. n counts just these, and the layout
    // choices below depend on it.
    std::vector<const Tmezodef*> filters;
    for (const Tmezodef& d : fields)
        if (d.isSearchField() && !d.name.isEmpty())
            filters.push_back(&d);
    const int n = static_cast<int>(filters.size());
    int place = 0;
    for (const Tmezodef* d : filters) {
        ++place;
        // Places are numbered from 1. Places 1 to 3 join the visible filter grid, and the rest go
        // to the hidden pnFilterMore grid at row place − 4. With five fields, places 4 and 5 take
        // rows 0 and 1.
        QWidget* parent = place <= 3 ? static_cast<QWidget*>(filters_) : pnFilterMore;
        ExtraFilterControl c;
        c.field = d;
        c.place = place;
        const QString caption = d->label + QLatin1Char(':');
        if (d->kind == Tmezodef::CodeList) {
            // A code-list caption is a button whose tag property keeps the chosen code id. It
            // starts at 0, and lookupCode fills it in.
            auto* b = flatButton(parent, "", caption);
            // The prefixes lmj, cmj and emj are exactly three characters long. filterState and
            // PrtSzukitesiFeltetelek rely on mid(3) of the value widget's name to get the field
            // name back.
            b->setObjectName(QStringLiteral("lmj") + d->name);
            b->setProperty("tag", 0);
            c.caption = b;
        } else {
            auto* l = new QLabel(caption, parent);
            l->setObjectName(QStringLiteral("lmj") + d->name);
            l->setAlignment(place <= 3 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignCenter);
            c.caption = l;
        }
        if (d->kind == Tmezodef::ValueList) {
            auto* combo = new QComboBox(parent);
            combo->setObjectName(QStringLiteral("cmj") + d->name);
            // The empty first item means "no condition". ExtraFilterControl::setText falls back to
            // this item for any text it cannot find.
            combo->addItem(QString());
            combo->addItems(d->values.split(QLatin1Char(',')));
            combo->setMaxVisibleItems(12);
            combo->setCurrentIndex(0);
            // With fewer than three extra fields the choice box is wider, 140 pixels rather than
            // 90.
            combo->setMinimumWidth(n < 3 ? 140 : 90);
            searchOnEnter(combo);
            c.value = combo;
        } else {
            auto* e = new QLineEdit(parent);
            e->setObjectName(QStringLiteral("emj") + d->name);
            if (d->maxLength > 0)
                e->setMaxLength(d->maxLength);
            e->setClearButtonEnabled(true);
            connect(e, &QLineEdit::returnPressed, this, &ListPage::btnfilterClick);
            c.value = e;
        }
        if (place <= 3) {
            // A choice box counts as two places when there are fewer than three fields.
            filters_->addField(c.caption, c.value, qobject_cast<QComboBox*>(c.value) && n < 3 ? 2 : 1);
        } else {
            moreLayout->addWidget(c.caption, place - 4, 0, Qt::AlignRight);
            moreLayout->addWidget(c.value, place - 4, 1);
        }
        // extras_ is only appended to here. The controls keep the order of their places.
        extras_.push_back(c);
    }
    // The lookup connection captures a copy of the control, including its field and widget
    // pointers, so it does not depend on extras_ storage.
    for (const ExtraFilterControl& c : extras_)
        if (auto* b = qobject_cast<QPushButton*>(c.caption))
            connect(b, &QPushButton::clicked, this, [this, c] { lookupCode(c, c.value); });
    // The further-conditions button shows when some field lies in the hidden panel, when the hours
    // setting is "1", or when a delivery-note print pattern is configured.
    btnfiltermore->setVisible(place >= 4 || GetParam(QStringLiteral("attekint.oraperc")) == QLatin1String("1") ||
                              !GetParam(QStringLiteral("prt.szallev")).trimmed().isEmpty());
    // The new extra widgets are woven into the tab order, since they did not exist when the
    // constructor set it.
    setReadingTabOrder();
}

void ListPage::setReadingTabOrder() {
    // Tab follows the page as it is read: the grid, the operations row, then the filters row by row.
    QList<QWidget*> order{grmerlegview};
    // Only direct children of the controls panel, other than the filter grid, are walked, together
    // with their descendants. pnFilterMore is a child of the page itself, so it stays out of the
    // chain.
    for (QWidget* w : pnlviewcont->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != filters_)
            for (QWidget* inner : QList<QWidget*>{w} + w->findChildren<QWidget*>())
                if (inner->focusPolicy() != Qt::NoFocus && !order.contains(inner))
                    order << inner;
    order += filters_->readingOrder();
    // Each consecutive pair is chained, so Tab moves from order[i−1] to order[i].
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
}

void ListPage::Prepare() {
    TData* data = main_->data();
    const QDate today = main_->clock().now().date();
    // Step 6 of the window's creation: the order, the end today, the start at the season's beginning.
    order_ = ListOrder{};
    end = QDateTime(today, QTime(0, 0));
    start = SeasonStart(GetParam(QStringLiteral("attekint.szezon")), today);
    datesChanged();
    // Step 7: the header strip and the cumulation start.
    pnListHeader->setVisible(GetParam(QStringLiteral("attekint.gongyolites")) == QLatin1String("1"));
    // This fixed date in the code stays the cumulation start unless a valid stored value is read
    // below.
    CumulationStart = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
    // isVisibleTo(this) checks the header's own setting even while the page itself is not yet
    // shown.
    if (pnListHeader->isVisibleTo(this) && data) {
        // The stored value uses the yyyy-MM-dd format that openCumulationStart writes. An empty or
        // malformed value keeps the default.
        const QDate stored = QDate::fromString(ReadSystemValue(data->mkSQL(), QStringLiteral("gongyoliteskezdete")),
                                               QStringLiteral("yyyy-MM-dd"));
        if (stored.isValid())
            CumulationStart = QDateTime(stored, QTime(0, 0));
    }
    if (data) {
        // The view model wraps the list query's model. The MNEMTIPUS column is handed over for the
        // view model's use.
        view_->setSourceModel(&data->queries().list());
        view_->setKindColumn(data->queries().list().columnOf(QStringLiteral("MNEMTIPUS")));
    }
    // Step 20: the stock remarks.
    emj->clear();
    emj->addItem(QString());
    if (data)
        for (const QString& line : ReadFileLines(data->mkSQL(), QStringLiteral("merlegmegj.txt")))
            if (!line.trimmed().isEmpty())
                emj->addItem(line);
    emj->setCurrentIndex(0);
    // Only the conditions are set here. The list is read later, by a search or by Requery.
    SetFilter();
}

int ListPage::listState() const {
    const int id = main_->rgtipusButtons->checkedId();
    // The checked id of the main window's list-type group is the state. With no button checked,
    // the open list is assumed.
    return id < 0 ? OpenList : id;
}

bool ListPage::headerVisible() const {
    // const_cast is needed because isVisibleTo takes a non-const widget pointer.
    return pnListHeader->isVisibleTo(const_cast<ListPage*>(this));
}

ListFilterState ListPage::filterState() const {
    ListFilterState s;
    s.state = listState();
    // qMax turns the id −1 of an unchecked group into 0, the unrestricted kind.
    s.movementKind = qMax(0, rgmnemButtons->checkedId());
    s.start = start;
    s.end = end;
    s.plate = emfrsz->text();
    s.article = emcikk->text();
    s.partner = empartner->text();
    s.carrier = emfuvar->text();
    s.moveType = emmnem->text();
    s.SelArticle = SelArticle;
    s.SelPartner = SelPartner;
    s.SelCarrier = SelCarrier;
    s.SelMoveType = SelMoveType;
    s.remark = emj->currentText();
    s.DeliveryNoteFilter = DeliveryNoteFilter;
    s.handOrChanged = chkkezimod->isChecked();
    for (const ExtraFilterControl& c : extras_)
        s.extras.push_back({c.value->objectName().mid(3), c.text()});
    s.CumulationStart = CumulationStart;
    return s;
}

void ListPage::SetFilter() {
    // FilterStr may adjust the end date and the plate text. Both are written back so the boxes
    // show what is actually filtered.
    const ListConditions c = FilterStr(filterState());
    end = c.end;
    // The plate box is written only when its text differs, which leaves the operator's cursor
    // alone otherwise.
    if (emfrsz->text() != c.plate)
        emfrsz->setText(c.plate);
    datesChanged();
    // dateColumn_ decides in showColumns which of CRIDO and PRINTIDO is shown.
    dateColumn_ = c.dateColumn;
    if (TData* data = main_->data()) {
        DataQueries& q = data->queries();
        q.listQuery.where = c.list;
        q.listQuery.orderBy = order_.field;
        q.listQuery.ascending = order_.ascending;
        // The totals query gets the conditions for the earlier period, while the list query gets
        // those for the chosen range.
        q.totalsQuery.where = c.earlier;
    }
    const int state = listState();
    // Gross, tare and close appear only for the open list. Delete and restore swap places for the
    // deleted list.
    pnlfelkesz->setVisible(state == OpenList);
    btnmdel->setVisible(state != DeletedList);
    btnmdelVissza->setVisible(state == DeletedList);
    btnvizszemet->setVisible(main_->avizszemet->isEnabled());
    setStateColours();
    showColumns();
}

void ListPage::setStateColours() {
    // The state is clamped to 0–2 so it indexes the three badge colours and the message items
    // safely. A message with fewer items gives an empty badge.
    const int state = qBound(0, listState(), 2);
    const MainColours& colours = MainWindowColours();
    const QStringList items = Message(QStringLiteral("mainlistaszuro")).split(QLatin1Char('|'));
    lstate->setText(state < items.size() ? items.at(state) : QString());
    lstate->setStyleSheet(QStringLiteral("background: %1; color: %2; font-weight: bold; border-radius: 4px; "
                                         "padding: 3px 10px;")
                              .arg(colours.badgeBackground[state].name(), colours.badgeText[state].name()));
}

void ListPage::showColumns() {
    TData* data = main_->data();
    // There is nothing to size before Prepare has given the view model its source.
    if (!data || view_->sourceModel() == nullptr)
        return;
    const auto& columns = data->queries().list().columns();
    // Widths are in characters: numbers and times in digits (as wide as the widest of them), names in
    // average letters, so a small screen still shows the weights beside the names.
    const QFontMetrics metrics = grmerlegview->fontMetrics();
    const int digitWidth = metrics.horizontalAdvance(QLatin1Char('0'));
    const int letterWidth = metrics.averageCharWidth();
    QFont boldFont = grmerlegview->horizontalHeader()->font();
    boldFont.setBold(true);
    const QFontMetrics titleMetrics(boldFont);
    // A change in the number of columns discards the operator's widths, since they no longer match
    // the columns.
    if (sizedColumns_ != columns.size())
        ownWidths_ = false;
    const int viewportWidth = grmerlegview->viewport()->width();
    // Automatic sizing runs only without operator widths, and only when the column count or the
    // viewport width has changed since the last sizing.
    const bool resize = !ownWidths_ && (sizedColumns_ != columns.size() || sizedWidth_ != viewportWidth);
    std::vector<int> widths(columns.size(), 0);
    std::vector<bool> text(columns.size(), false);
    int total = 0;
    int textTotal = 0;
    // Hiding a column resizes it too: only the operator's own resizing keeps the widths.
    sizingColumns_ = true;
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        const auto k = static_cast<size_t>(i);
        const ListColumn& c = columns[k];
        bool visible = c.visible;
        // The two time columns exclude each other: CRIDO shows when it is the date column of the
        // filter, and PRINTIDO in every other case.
        if (c.field == QLatin1String("CRIDO"))
            visible = dateColumn_ == QLatin1String("CRIDO");
        else if (c.field == QLatin1String("PRINTIDO"))
            visible = dateColumn_ != QLatin1String("CRIDO");
        grmerlegview->setColumnHidden(i, !visible);
        if (!visible)
            continue;
        // Plain columns with no calculation, or with an extra-field calculation, count as text and
        // are sized in average letters. All others are sized in digit widths.
        text[k] = c.format == ListColumn::Format::Plain &&
                  (c.calc == ListColumn::Calc::None || c.calc == ListColumn::Calc::ExtraField);
        const int chars = qMax(4, c.width > 0 ? c.width : 10);
        // Example: a numeric column of width 8 with a digit 7 pixels wide gives 8 × 7 + 12 = 68
        // pixels. The column is never narrower than its bold title with a sort arrow plus 16.
        widths[k] = qMax(chars * (text[k] ? letterWidth : digitWidth) + 12,
                         titleMetrics.horizontalAdvance(c.title + QStringLiteral(" \u25B2")) + 16);
        total += widths[k];
        textTotal += text[k] ? widths[k] : 0;
    }
    // The operator's own widths stay until the columns change. A wide screen gives its room to the names.
    if (resize) {
        sizedWidth_ = viewportWidth;
        const int room = viewportWidth - total - 4;
        for (size_t k = 0; k < columns.size(); ++k) {
            if (widths[k] == 0)
                continue;
            // Spare room is shared among the text columns in proportion to their widths. Example:
            // room 196 with text columns of 132 and 66 (textTotal 198) gives them 130 and 65 extra
            // pixels. Hidden columns, with a width of 0, are skipped.
            const int extra = room > 0 && textTotal > 0 && text[k] ? room * widths[k] / textTotal : 0;
            grmerlegview->setColumnWidth(static_cast<int>(k), widths[k] + extra);
        }
    }
    sizingColumns_ = false;
    sizedColumns_ = columns.size();
    // The kind column is looked up again, because the set of columns may have changed since
    // Prepare.
    view_->setKindColumn(data->queries().list().columnOf(QStringLiteral("MNEMTIPUS")));
    markSortedColumn();
}

void ListPage::markSortedColumn() {
    TData* data = main_->data();
    if (!data)
        return;
    // The view model is told which column is sorted and in which direction, by looking up
    // order_.field among the list's columns.
    view_->setSortedColumn(data->queries().list().columnOf(order_.field), order_.ascending);
}

int ListPage::rowCount() const {
    return view_->rowCount();
}

int ListPage::currentTicket() const {
    TData* data = main_->data();
    const QModelIndex index = grmerlegview->currentIndex();
    if (!data || !index.isValid())
        return 0;
    // The ticket id is read from the list model at the current row. A missing data module or no
    // current row gives 0.
    return data->queries().list().value(index.row(), QStringLiteral("MERLEGID")).toInt();
}

void ListPage::Requery(int merlegid) {
    TData* data = main_->data();
    if (!data) {
        // Even without data, the idle timer is restarted, as at the end of a normal re-read.
        main_->TetlensegIndit();
        return;
    }
    const bool header = headerVisible();
    try {
        // The header flag is passed with the re-read. A failure is only logged and shown, and the
        // page is still refreshed below.
        data->queries().Requery(header);
    } catch (const fb::Error& e) {
        // A failed re-read is logged; the filter stays as it is.
        WriteErrorLog(e.message(), QStringLiteral("fb::Error"), QStringLiteral("ListPage"));
        main_->setStatusText(e.message());
    }
    showColumns();
    // merlegid 0 puts the cursor on the last row (see placeCursor).
    placeCursor(merlegid);
    SetSummaCimkek();
    updateEmptyListText();
    // TetlensegIndit is called at the end of every Requery. Callers that suspended it rely on
    // this.
    main_->TetlensegIndit();
}

void ListPage::placeCursor(int merlegid) {
    TData* data = main_->data();
    if (!data)
        return;
    auto& model = data->queries().list();
    int row = -1;
    try {
        // Only a positive id is searched for. 0 or a negative id goes straight to the last row.
        if (merlegid > 0)
            row = model.rowOfTicket(merlegid);
    } catch (const fb::Error& e) {
        // The cursor then goes to the last row, as for a ticket the list does not hold.
        WriteErrorLog(e.message(), QStringLiteral("fb::Error"), QStringLiteral("ListPage"));
    }
    if (row < 0)
        row = view_->rowCount() - 1;
    // An empty list leaves the cursor unset.
    if (row < 0)
        return;
    // The column is the one shown at the left edge of the header. −1, meaning no column there,
    // becomes 0.
    const QModelIndex index = view_->index(row, qMax(0, grmerlegview->horizontalHeader()->logicalIndexAt(0)));
    grmerlegview->setCurrentIndex(index);
    grmerlegview->selectRow(row);
    grmerlegview->scrollTo(index);
}

void ListPage::SetSummaCimkek() {
    // The scope guard re-arranges the header on every exit, including the early return, because
    // new texts change the label widths.
    const auto arrange = qScopeGuard([this] { arrangeHeader(); });
    TData* data = main_->data();
    if (!data)
        return;
    const DataQueries& q = data->queries();
    lsumnetto->setText(SummaText(QStringLiteral("sumnetto"), q.TotalNet));
    lsumtiszta->setText(SummaText(QStringLiteral("sumtiszta"), q.TotalClean));
    // The quantity total shows only when it is non-zero and has a single known unit. The
    // mixed-units marker hides it.
    const bool quantity = q.TotalQuantity != 0 && !q.QuantityUnit.isEmpty() && q.QuantityUnit != MixedUnitsMarker();
    lsummenny->setVisible(quantity);
    if (quantity)
        lsummenny->setText(
            QStringLiteral("   ") +
            FormatText(Message(QStringLiteral("summennyiseg")),
                       {FormatThousands(static_cast<double>(q.TotalQuantity)) + QLatin1Char(' ') + q.QuantityUnit}) +
            QStringLiteral("   "));
    if (headerVisible()) {
        lPrevNetto->setText(SummaText(QStringLiteral("prevnetto"), q.SeasonNet));
        lPrevTiszta->setText(SummaText(QStringLiteral("prevtiszta"), q.SeasonClean));
        // The cumulated totals are the earlier season sums plus the sums of the current list.
        ltotalnetto->setText(SummaText(QStringLiteral("totalnetto"), q.SeasonNet + q.TotalNet));
        ltotaltiszta->setText(SummaText(QStringLiteral("totaltiszta"), q.SeasonClean + q.TotalClean));
    }
}

QString ListPage::PrtTolIgString() {
    const bool hours = GetParam(QStringLiteral("attekint.oraperc")) == QLatin1String("1");
    const QString text = merleg::PrtTolIgString(start, end, hours);
    // The range text shows in the sums strip only when the hours setting is "1". It is returned in
    // either case.
    lfiltermore->setText(hours ? text : QString());
    return text;
}

QString ListPage::PrtSzukitesiFeltetelek() {
    FilterDescriptionInput in;
    const int kind = rgmnemButtons->checkedId();
    // Id 0 (all kinds) and −1 (none checked) add no movement-kind condition to the description.
    if (kind > 0)
        in.movementItem = rgmnemButtons->button(kind)->text();
    in.moveType = emmnem->text();
    in.plate = emfrsz->text();
    in.article = emcikk->text();
    in.partner = empartner->text();
    in.carrier = emfuvar->text();
    in.remark = emj->currentText();
    in.DeliveryNoteFilter = DeliveryNoteFilter;
    in.handOrChanged = chkkezimod->isChecked();
    for (const ExtraFilterControl& c : extras_)
        in.extras.push_back({c.field->label, c.text()});
    const QString text = merleg::PrtSzukitesiFeltetelek(in);
    // The description is also shown in the main window's status bar.
    main_->setStatusText(text);
    return text;
}

bool ListPage::onListPage() const {
    // mview is the object name set in the constructor, so the main window's page name must match
    // it.
    return main_->currentPage() == QLatin1String("mview");
}

void ListPage::btnfilterClick() {
    // A search from the login page first switches to the list page. From any other page it does
    // nothing.
    if (!onListPage()) {
        if (main_->currentPage() != QLatin1String("mlogin"))
            return;
        main_->showPage(QStringLiteral("mview"));
    }
    // The conditions must be set before Requery, which runs the queries with them. The texts are
    // built afterwards.
    SetFilter();
    Requery(0);
    PrtTolIgString();
    PrtSzukitesiFeltetelek();
    const int state = listState();
    main_->btnstat->setEnabled(state == ClosedList);
    // The settlement button is checked only with drying on and movement kind 2 selected.
    if (dryingOn() && rgmnemButtons->checkedId() == 2)
        updateSettlementButton();
    // Deleted tickets, and closed ones when editing closed tickets is not allowed (the parameter
    // is 0 or missing), get the view caption instead of the edit caption.
    const bool view =
        state == DeletedList || (state == ClosedList && GetParamInt(QStringLiteral("attekint.lezartjegy.jav"), 0) == 0);
    btnmedit->setText(Message(view ? QStringLiteral("megtekint") : QStringLiteral("javitas")));
}

void ListPage::updateSettlementButton() {
    // The settlement sheet needs one article and one partner over the whole list.
    TData* data = main_->data();
    // An empty list never enables the button.
    bool same = rowCount() > 0;
    if (data && same) {
        auto& model = data->queries().list();
        try {
            // Every row is compared: one statement rather than page after page.
            model.fetchAll();
        } catch (const fb::Error& e) {
            WriteErrorLog(e.message(), QStringLiteral("fb::Error"), QStringLiteral("ListPage"));
            // A failed fetch leaves the button disabled.
            main_->btnelsz->setEnabled(false);
            return;
        }
        const QVariant article = model.value(0, QStringLiteral("CIKK"));
        const QVariant partner = model.value(0, QStringLiteral("PARTNER"));
        // The first row's article and partner must both be positive. Each later row must then
        // equal them, and the loop stops at the first mismatch.
        same = article.toInt() > 0 && partner.toInt() > 0;
        for (int r = 1; same && r < rowCount(); ++r)
            same = model.value(r, QStringLiteral("CIKK")) == article &&
                   model.value(r, QStringLiteral("PARTNER")) == partner;
    }
    main_->btnelsz->setEnabled(same);
}

void ListPage::rgmnemClick() {
    if (dryingOn()) {
        // With drying on, the three main-window controls are enabled only for movement kind 2, and
        // disabled for every other kind.
        const bool intake = rgmnemButtons->checkedId() == 2;
        main_->btnvprint2->setEnabled(intake);
        main_->btnelsz->setEnabled(intake);
        main_->avizszemet->setEnabled(intake);
    }
    btnfilterClick();
}

void ListPage::btnfilternullClick() {
    for (QLineEdit* e : {emmnem, emfrsz, emcikk, empartner, emfuvar})
        e->clear();
    // Only the end date returns to today. The start date is kept as it was.
    end = QDateTime(main_->clock().now().date(), QTime(0, 0));
    datesChanged();
    // The kind is reset to "all" only when another kind was chosen. Only then are the
    // drying-related controls disabled.
    if (rgmnemButtons->checkedId() != 0) {
        rgmnemButtons->button(0)->setChecked(true);
        if (dryingOn()) {
            main_->btnvprint2->setEnabled(false);
            main_->btnelsz->setEnabled(false);
            main_->avizszemet->setEnabled(false);
        }
    }
    SelArticle = SelPartner = SelCarrier = SelMoveType = 0;
    DeliveryNoteFilter.clear();
    {
        const QSignalBlocker quiet(chkkezimod); // the filter is applied once, below
        chkkezimod->setChecked(false);
    }
    for (const ExtraFilterControl& c : extras_) {
        c.setText(QString());
        // The tag of a code-list caption returns to 0, so no chosen code id outlives the cleared
        // text.
        c.caption->setProperty("tag", 0);
    }
    // The reset ends with the same steps as a search, but the buttons that depend on the state are
    // not updated.
    SetFilter();
    Requery(0);
    PrtTolIgString();
    PrtSzukitesiFeltetelek();
}

void ListPage::titleClick(int column) {
    // Any header click counts as activity for the idle logic.
    main_->NemTetlen();
    TData* data = main_->data();
    if (!data)
        return;
    const auto& columns = data->queries().list().columns();
    // Clicks outside the list's column range are ignored.
    if (column < 0 || column >= static_cast<int>(columns.size()))
        return;
    const ListColumn& c = columns[static_cast<size_t>(column)];
    // When SortByColumn reports no change of order, nothing is re-read.
    if (!SortByColumn(order_, c.field, c.isStored()))
        return;
    DataQueries& q = data->queries();
    q.listQuery.orderBy = order_.field;
    q.listQuery.ascending = order_.ascending;
    // The re-read keeps the current ticket under the cursor. The sort marker is refreshed after
    // it.
    Requery(currentTicket());
    markSortedColumn();
}

void ListPage::lookup(QPushButton* caption, BrowseDataset* dataset, QLineEdit* target, const QString& nameField,
                      const QString& idField, int* selected, const QString& editTitleKey) {
    // Browse returns the chosen row of the dataset, or a negative value when nothing was picked.
    const int row = Browse(this, caption->text(), QString(), editTitleKey, idField, *dataset);
    if (row < 0)
        return;
    // The name first: its change clears the identifier, which is set right after.
    target->setText(dataset->value(row, nameField).toString());
    // selected is null for the plate box, which keeps only its text.
    if (selected)
        *selected = dataset->value(row, idField).toInt();
}

void ListPage::lookupCode(const ExtraFilterControl& control, QWidget* target) {
    BrowseSources* sources = main_->browseSources();
    if (!sources || !control.field)
        return;
    // Each code-list field has its own codes dataset, found by the field's name.
    BrowseDataset& codes = sources->codes(control.field->name);
    const int row = Browse(this, control.field->label, QString(), QStringLiteral("kodadatainakmodositasa"),
                           QStringLiteral("KODID"), codes);
    if (row < 0)
        return;
    // Only a line edit receives the code's name. The chosen KODID is kept in the caption's tag
    // property in every case.
    if (auto* e = qobject_cast<QLineEdit*>(target))
        e->setText(codes.value(row, QStringLiteral("NEV")).toString());
    control.caption->setProperty("tag", codes.value(row, QStringLiteral("KODID")));
}

void ListPage::btnmeditClick() {
    if (!onListPage() || rowCount() == 0)
        return;
    // The idle timer is paused while the modal edit window is open and restarted after it closes.
    main_->TetlensegFelfuggeszt();
    main_->MerlegjegyEdit(currentTicket());
    main_->TetlensegIndit();
}

void ListPage::btnmdelClick() {
    TData* data = main_->data();
    if (!data || !onListPage() || rowCount() == 0)
        return;
    main_->TetlensegFelfuggeszt();
    const int id = currentTicket();
    try {
        // The current list state decides how DeleteOrVoidTicket treats the ticket. The result says
        // whether to export, whether to reissue and whether anything changed.
        const ListActionResult r = DeleteOrVoidTicket(main_->asker(), data->mkSQL(), id, listState());
        if (r.exportFile)
            exportTicket(id);
        if (r.reissue)
            main_->weighing().reissue(id);
        // When nothing changed, the idle timer is restarted and the list is not re-read. Otherwise
        // Requery restarts it.
        if (!r.changed) {
            main_->TetlensegIndit();
            return;
        }
    } catch (const fb::Error& e) {
        // A failed write is reported, and the list is still re-read below.
        ReportWriteFailure(this, e.message(), this);
    }
    Requery(0);
}

void ListPage::btnmdelVisszaClick() {
    TData* data = main_->data();
    if (!data || !onListPage() || rowCount() == 0)
        return;
    main_->TetlensegFelfuggeszt();
    const int id = currentTicket();
    try {
        // Restoring may also call for the ticket's export file. The list is re-read whether or not
        // the restore succeeded.
        if (RestoreTicket(main_->asker(), data->mkSQL(), id).exportFile)
            exportTicket(id);
    } catch (const fb::Error& e) {
        ReportWriteFailure(this, e.message(), this);
    }
    Requery(0);
}

void ListPage::exportTicket(int merlegid) {
    main_->exports().exportTicket(merlegid);
}

void ListPage::gridClicked() {
    // The delivery-note print item is managed only when a print pattern is configured and the
    // print menu exists.
    if (GetParam(QStringLiteral("prt.szallev")).trimmed().isEmpty() || !main_->MenuPrint)
        return;
    TData* data = main_->data();
    for (QAction* a : main_->MenuPrint->actions())
        if (a->objectName() == QLatin1String("mnuol_szallitolevelnyomtat_")) {
            const QModelIndex index = grmerlegview->currentIndex();
            // The row's SZALLMINTA must be non-blank. The item is enabled only for the closed
            // list.
            const bool pattern =
                data && index.isValid() &&
                !data->queries().list().value(index.row(), QStringLiteral("SZALLMINTA")).toString().trimmed().isEmpty();
            a->setEnabled(listState() == ClosedList && pattern);
        }
}

void ListPage::openCumulationStart() {
    TData* data = main_->data();
    if (!data)
        return;
    main_->TetlensegFelfuggeszt();
    // The dialog starts from the current cumulation start. Cancelling restarts the idle timer
    // without any change.
    TfTeremtesEdit dialog(this, CumulationStart.date());
    if (dialog.exec() != QDialog::Accepted) {
        main_->TetlensegIndit();
        return;
    }
    try {
        // The date is stored as yyyy-MM-dd, the format Prepare reads. The member is updated only
        // after the write succeeds.
        WriteSystemValue(data->mkSQL(), QStringLiteral("gongyoliteskezdete"),
                         dialog.date().toString(QStringLiteral("yyyy-MM-dd")));
        CumulationStart = QDateTime(dialog.date(), QTime(0, 0));
    } catch (const fb::Error& e) {
        ReportWriteFailure(this, e.message(), this);
    }
    // The conditions are rebuilt and the list re-read with the ticket kept. Requery restarts the
    // idle timer.
    SetFilter();
    Requery(currentTicket());
}

void ListPage::openFilterMore() {
    TfFilterMore dialog(this);
    if (dialog.exec() == QDialog::Accepted) {
        // The dialog's choices are applied before the search runs with them.
        dialog.apply();
        btnfilterClick();
    }
}

void ListPage::retranslate() {
    // Resetting the sized column count makes the next showColumns drop the operator's widths and
    // size the columns afresh for the new texts.
    sizedColumns_ = 0;
    for (DateBox* d : {dttol, dtig})
        d->applyLocale(UiLocale());
    const QStringList kinds = Message(QStringLiteral("mainmnemszuro")).split(QLatin1Char('|'));
    // At most five captions are taken from the message. Buttons without an item keep their old
    // text.
    for (int i = 0; i < 5 && i < kinds.size(); ++i)
        rgmnemButtons->button(i)->setText(kinds.at(i));
    for (const ExtraFilterControl& c : extras_)
        c.showCaption();
    setStateColours();
    const int state = listState();
    const bool view =
        state == DeletedList || (state == ClosedList && GetParamInt(QStringLiteral("attekint.lezartjegy.jav"), 0) == 0);
    btnmedit->setText(Message(view ? QStringLiteral("megtekint") : QStringLiteral("javitas")));
    // The sums are rebuilt with the new messages, which also re-arranges the header.
    SetSummaCimkek();
}

} // namespace merleg
