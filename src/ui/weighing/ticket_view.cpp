// TMerlegView, the read-only view of one weighing ticket.
#include "ui/weighing/ticket_view.h"

#include "config/message_table.h"
#include "data/firebird.h"
#include "ui/dialogs/screen_fit.h"
#include "ui/images/gallery_window.h"
#include "ui/main/icons.h"
#include "ui/window_translation.h"
#include "weighing/audit_trail.h"
#include "weighing/ticket_summary.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace merleg {
namespace {

// The layouts and the height calculation in SetTicket both use these sizes, so the two must agree.
constexpr int kMargin = 8;        // the columns' distance from the window's edges
constexpr int kBottomHeight = 50; // the button panel
constexpr int kColumnGap = 6;     // between a caption and its value

// Plain text keeps ticket data from being read as rich text, and mouse selection lets values be
// copied. Top alignment keeps captions and values in line, row by row; values are bold.
QLabel* column(QWidget* parent, const char* name, Qt::Alignment alignment, bool bold) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(alignment | Qt::AlignTop);
    l->setTextFormat(Qt::PlainText);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

// Both columns start every line with a line break; the first one would only leave an empty line on top.
QString withoutFirstBreak(const QString& text) {
    // Only one leading break goes: "\nBruttó\nTára" becomes "Bruttó\nTára".
    return text.startsWith(QLatin1Char('\n')) ? text.mid(1) : text;
}

} // namespace

// Builds a scroll area holding two caption/value column pairs and the change trail, with a fixed
// button panel below. SetTicket fills the content later; without a gallery function, ShowGallery
// is used.
TMerlegView::TMerlegView(TicketViewContext context, QWidget* parent) : QDialog(parent), ctx_(std::move(context)) {
    setObjectName(QStringLiteral("fmerlegview"));
    setWindowTitle(QStringLiteral("Mérlegjegy"));
    if (!ctx_.showGallery)
        ctx_.showGallery = ShowGallery;

    auto* scroll = scroll_ = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("pnscroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The page follows the window width, and a page taller than the viewport scrolls.
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* body = new QWidget;
    auto* columns = new QHBoxLayout(body);
    columns->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    columns->setSpacing(2 * kMargin);

    pninfo = new QWidget(body);
    pninfo->setObjectName(QStringLiteral("pninfo"));
    auto* info = new QHBoxLayout(pninfo);
    info->setContentsMargins(0, 0, 0, 0);
    info->setSpacing(kColumnGap);
    lbmjnev = column(pninfo, "lbmjnev", Qt::AlignRight, false);
    lbmjdat = column(pninfo, "lbmjdat", Qt::AlignLeft, true);
    info->addWidget(lbmjnev);
    info->addWidget(lbmjdat);

    pnkieg = new QWidget(body);
    pnkieg->setObjectName(QStringLiteral("pnkieg"));
    auto* extra = new QHBoxLayout(pnkieg);
    extra->setContentsMargins(0, 0, 0, 0);
    extra->setSpacing(kColumnGap);
    lbmjkiegnev = column(pnkieg, "lbmjkiegnev", Qt::AlignRight, false);
    lbmjkiegdat = column(pnkieg, "lbmjkiegdat", Qt::AlignLeft, true);
    extra->addWidget(lbmjkiegnev);
    extra->addWidget(lbmjkiegdat);

    // Both column pairs hang from the top, and the stretch keeps them on the left.
    columns->addWidget(pninfo, 0, Qt::AlignTop);
    columns->addWidget(pnkieg, 0, Qt::AlignTop);
    columns->addStretch(1);

    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    pageLayout->addWidget(body);
    lnaplo = new QLabel(QStringLiteral("Módosítások"), page);
    lnaplo->setObjectName(QStringLiteral("lnaplo"));
    lnaplo->setContentsMargins(kMargin, 0, kMargin, 0);
    grnaplo = new QTreeWidget(page);
    grnaplo->setObjectName(QStringLiteral("grnaplo"));
    grnaplo->setRootIsDecorated(false);
    grnaplo->setUniformRowHeights(true);
    grnaplo->setAlternatingRowColors(true);
    // The trail is display only. Its own scroll bars are off because fillTrail sizes it to every
    // row, and the outer scroll area does any scrolling.
    grnaplo->setSelectionMode(QAbstractItemView::NoSelection);
    grnaplo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grnaplo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grnaplo->header()->setStretchLastSection(true);
    auto* trail = new QHBoxLayout;
    trail->setContentsMargins(kMargin, 0, kMargin, kMargin);
    trail->addWidget(grnaplo);
    pageLayout->addWidget(lnaplo);
    pageLayout->addLayout(trail);
    pageLayout->addStretch(1);
    scroll->setWidget(page);

    pnbottom = new QWidget(this);
    pnbottom->setObjectName(QStringLiteral("pnbottom"));
    pnbottom->setFixedHeight(kBottomHeight);
    // Shared setup for the three bottom buttons; each gets the photos icon first, and the trail
    // button gets the print icon afterwards.
    auto photoButton = [this](const char* name, const char* hint) {
        auto* b = new QToolButton(pnbottom);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(QString::fromUtf8(hint));
        b->setIcon(MainIcon(QStringLiteral("photos")));
        b->setIconSize(QSize(24, 24));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setFocusPolicy(Qt::StrongFocus);
        return b;
    };
    btnbtto = photoButton("btnbtto", "Bruttó mérlegelés fotói");
    btntara = photoButton("btntara", "Tára mérlegelés fotói");
    btnnaplo = photoButton("btnnaplo", "Módosítások nyomtatása");
    btnnaplo->setIcon(MainIcon(QStringLiteral("print")));
    btnnaplo->setText(QStringLiteral("Napló"));
    btnok = new QPushButton(QStringLiteral("OK"), pnbottom);
    btnok->setObjectName(QStringLiteral("btnok"));
    btnok->setDefault(true);
    connect(btnok, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnbtto, &QToolButton::clicked, this, &TMerlegView::btnbttoClick);
    connect(btntara, &QToolButton::clicked, this, &TMerlegView::btntaraClick);
    connect(btnnaplo, &QToolButton::clicked, this, &TMerlegView::btnnaploClick);

    // The photo buttons on the left, OK in the middle of the window.
    auto* bottom = new QGridLayout(pnbottom);
    bottom->setContentsMargins(kMargin, 0, kMargin, 0);
    auto* photos = new QHBoxLayout;
    photos->addWidget(btnbtto);
    photos->addWidget(btntara);
    photos->addWidget(btnnaplo);
    photos->addStretch(1);
    bottom->addLayout(photos, 0, 0);
    // Columns 0 and 2 stretch equally while column 2 stays empty, so OK in column 1 stays centred
    // in the window.
    bottom->addWidget(btnok, 0, 1, Qt::AlignCenter);
    bottom->setColumnStretch(0, 1);
    bottom->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(scroll, 1);
    layout->addWidget(pnbottom);

    setTabOrder(btnbtto, btntara);
    setTabOrder(btntara, btnnaplo);
    setTabOrder(btnnaplo, btnok);
    TranslateWindow(this, QStringLiteral("fmerlegview"));
}

// Loads the ticket by id and fills the view. It returns false for an id of 0 or less, a missing
// database or a failed load. t_ is assigned only after a successful load, so earlier content stays
// on failure.
bool TMerlegView::SetTicket(int merlegid) {
    if (merlegid <= 0 || !ctx_.mkSQL)
        return false;
    Tmerlegjegy t;
    // The load starts from a cleared ticket, so fields the load does not set have no leftover
    // values.
    ClearTicket(t, ctx_.prefix);
    if (!LoadTicket(*ctx_.mkSQL, t, merlegid))
        return false;
    t_ = t;
    BuildSummary(t_);
    lbmjnev->setText(withoutFirstBreak(t_.SummaryCaptions));
    lbmjdat->setText(withoutFirstBreak(t_.SummaryValues));
    // The further lines start afresh, in their own columns; the summary above is kept aside meanwhile.
    Tmerlegjegy extra = t_;
    BuildExtraSummary(extra, ctx_.fields, false);
    lbmjkiegnev->setText(withoutFirstBreak(extra.SummaryCaptions));
    lbmjkiegdat->setText(withoutFirstBreak(extra.SummaryValues));
    // The extra column pair is hidden when both its captions and its values are blank after
    // trimming.
    pnkieg->setVisible(!extra.SummaryValues.trimmed().isEmpty() || !extra.SummaryCaptions.trimmed().isEmpty());

    setWindowTitle(t_.mjegyid);
    btnbtto->setText(Message(QStringLiteral("tmerleg.bimg")));
    btntara->setText(Message(QStringLiteral("tmerleg.timg")));
    // Each photo button appears only when its ticket has at least one snapshot name.
    btnbtto->setVisible(!SnapshotNameList(t_.BIMG).isEmpty());
    btntara->setVisible(!SnapshotNameList(t_.TIMG).isEmpty());

    // The window is as high as the value column with its margins and the button panel; a summary taller
    // than the screen scrolls. Measured from the labels: the layouts settle only when the window is shown.
    const QSize names = lbmjnev->sizeHint(), values = lbmjdat->sizeHint();
    // For captions 150 wide and values 200 wide: 16 + 150 + 6 + 200 = 372. An extra pair of 120
    // and 180 adds 16 + 120 + 6 + 180, for 694 in all.
    int width = 2 * kMargin + names.width() + kColumnGap + values.width();
    int valueHeight = values.height();
    // isVisibleTo is used because the window is not shown yet; isVisible would be false here for
    // every child.
    if (pnkieg->isVisibleTo(this)) {
        const QSize extraNames = lbmjkiegnev->sizeHint(), extraValues = lbmjkiegdat->sizeHint();
        width += 2 * kMargin + extraNames.width() + kColumnGap + extraValues.width();
        valueHeight = std::max(valueHeight, extraValues.height());
    }
    // The window is at least as wide as the button panel.
    width = std::max(width, pnbottom->sizeHint().width());
    const int trailHeight = fillTrail();
    if (trailHeight > 0)
        width = std::max(width, grnaplo->header()->length() + 2 * kMargin + 2 * grnaplo->frameWidth());
    // For a value column 300 high and a trail needing 200: 300 + 16 + 50 + 200 = 566, which then
    // goes to FitToScreen.
    const int height = valueHeight + 2 * kMargin + kBottomHeight + trailHeight;
    resize(width, height);
    FitToScreen(this);
    btnok->setFocus();
    return true;
}

// Fills the trail grid and returns the height it needs in the window, or 0 when there are no
// steps.
int TMerlegView::fillTrail() {
    grnaplo->clear();
    grnaplo->setHeaderLabels({Message(QStringLiteral("naplo.ido")), Message(QStringLiteral("naplo.felhasznalo")),
                              Message(QStringLiteral("naplo.munkahely")), Message(QStringLiteral("naplo.muvelet")),
                              Message(QStringLiteral("naplo.oszlop")), Message(QStringLiteral("naplo.regi")),
                              Message(QStringLiteral("naplo.uj"))});
    // Reads this ticket's trail through ctx_.mkSQL, which SetTicket has already checked, then
    // groups it into steps.
    const std::vector<AuditStep> steps = GroupAuditSteps(ReadAuditTrail(ctx_.mkSQL->connection(), t_.MERLEGID));
    for (const AuditStep& step : steps) {
        // The step's who and when stand on its first line only; its further lines list the other columns.
        const std::vector<AuditChange> changes = step.changes.empty() ? std::vector<AuditChange>{{}} : step.changes;
        bool first = true;
        for (const AuditChange& c : changes) {
            auto* item = new QTreeWidgetItem(grnaplo);
            if (first) {
                item->setText(0, FormatTicketTime(step.time));
                item->setText(1, step.user);
                item->setText(2, step.workstation);
                item->setText(3, AuditOperationText(step.operation));
            }
            // An empty column name gives an empty cell instead of a caption lookup.
            item->setText(4, c.column.isEmpty() ? QString() : AuditColumnCaption(c.column));
            item->setText(5, c.oldValue);
            item->setText(6, c.newValue);
            first = false;
        }
    }
    const bool any = !steps.empty();
    lnaplo->setText(Message(QStringLiteral("fmerlegview.lnaplo")));
    lnaplo->setVisible(any);
    grnaplo->setVisible(any);
    // The print button appears only when there is a trail and a print function was given.
    btnnaplo->setVisible(any && ctx_.printTrail);
    if (!any)
        return 0;
    for (int c = 0; c < grnaplo->columnCount(); ++c)
        grnaplo->resizeColumnToContents(c);
    const int rows = grnaplo->topLevelItemCount();
    // The first row's height stands for every row because uniform row heights are on. Header 24, 5
    // rows of 20 and frame 1 give 24 + 100 + 2 + 2 = 128; the return value adds the caption's
    // height and kMargin.
    const int rowHeight = grnaplo->sizeHintForRow(0);
    // The whole trail is shown; the window scrolls when it grows taller than the screen.
    const int height = grnaplo->header()->sizeHint().height() + rows * rowHeight + 2 * grnaplo->frameWidth() + 2;
    grnaplo->setFixedHeight(height);
    return height + lnaplo->sizeHint().height() + kMargin;
}

// Prints only when a print function exists and a ticket has been loaded.
void TMerlegView::btnnaploClick() {
    if (ctx_.printTrail && t_.MERLEGID > 0)
        ctx_.printTrail(this, t_.MERLEGID);
}

// An empty snapshot list opens nothing. Otherwise the gallery opens over this window with the
// image store, the list and the translated title.
void TMerlegView::openGallery(const QString& list, const char* titleKey) {
    if (SnapshotNameList(list).isEmpty())
        return;
    ctx_.showGallery(this, ctx_.imageStore, list, Message(QLatin1String(titleKey)));
}

void TMerlegView::btnbttoClick() {
    openGallery(t_.BIMG, "bruttofotok");
}

void TMerlegView::btntaraClick() {
    openGallery(t_.TIMG, "tarafotok");
}

// Shows the ticket modally and returns true after the window closes. It returns false without
// showing anything for an id of 0 or less, or when the load fails.
bool ShowTicketView(QWidget* owner, TicketViewContext context, int merlegid) {
    if (merlegid <= 0)
        return false;
    TMerlegView view(std::move(context), owner);
    if (!view.SetTicket(merlegid))
        return false;
    view.exec();
    return true;
}

} // namespace merleg
