// Tftblview: the look-up browser of the master tables.
#include "ui/masterdata/table_browser.h"

#include "base/program_logs.h"
#include "base/question_asker.h"
#include "config/delphi_format.h"
#include "config/message_table.h"
#include "data/firebird.h"
#include "masterdata/browse_dataset.h"
#include "masterdata/row_removal.h"
#include "ui/dialogs/custom_message.h"
#include "ui/dialogs/screen_fit.h"
#include "ui/dialogs/write_failure.h"
#include "ui/masterdata/master_editors.h"
#include "ui/masterdata/record_dialog.h"
#include "ui/window_scaling.h"
#include "ui/window_translation.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace merleg {
namespace {

// Registry of the tables' own edit windows, keyed by lower-cased component name; the
// function-local static is built on first use, so a registration made before any browser opens
// still finds it.
QMap<QString, RecordEditor>& editors() {
    static QMap<QString, RecordEditor> map;
    return map;
}

// Reads the dataset again. A failure is told to the operator (the grid is then empty) instead of leaving the
// slot that started the action.
bool reopenOrTell(QWidget* owner, BrowseDataset& dataset) {
    try {
        dataset.Reopen();
        return true;
    } catch (const fb::Error& e) {
        ReportActionFailure(owner, QStringLiteral("olvasashiba"), {e.message()}, e.message(),
                            QStringLiteral("fb::Error"), owner);
        return false;
    }
}

} // namespace

void SetRecordEditor(const QString& componentName, RecordEditor editor) {
    // An empty function removes the registration, so the table goes back to the generic record
    // dialog; names are lower-cased on both insert and lookup, so "TblMnem" and "tblmnem" are one
    // key, and a second registration under a name replaces the first.
    if (editor)
        editors().insert(componentName.toLower(), std::move(editor));
    else
        editors().remove(componentName.toLower());
}

bool EditRow(QWidget* owner, BrowseDataset& dataset, const QVariant& id, const QString& defaults,
             const QString& excluded, const QString& title, int* savedRow) {
    // Set to -1 before anything else, so every early return below leaves the caller with no row to
    // select.
    if (savedRow)
        *savedRow = -1;
    // A null identifier is what editRow passes when the grid has no current row; 0 is a new row
    // and goes on to an editor.
    if (id.isNull())
        return false;
    QVariant saved;
    bool ok = false;
    // Looked up lower-cased to match SetRecordEditor; a registered window gets only the
    // identifier, while the generic dialog also needs the row's shown position.
    const auto editor = editors().constFind(dataset.componentName().toLower());
    if (editor != editors().constEnd()) {
        ok = (*editor)(owner, id, &saved);
    } else {
        const int row = dataset.rowOfKey(id);
        ok = EditRecordGeneric(owner, dataset, row, id, defaults, excluded, title, &saved);
    }
    if (!ok)
        return false;
    // The row is saved whether or not the list can be read again.
    if (!reopenOrTell(owner, dataset))
        return true;
    // An identifier below 0 means "no row to go to".
    bool numeric = false;
    // The saved identifier is read as text, so an integer and a numeric string both count: -1
    // gives numeric true and n = -1, and savedRow stays -1; a non-numeric key is still looked up
    // by rowOfKey.
    const qlonglong n = saved.toString().toLongLong(&numeric);
    if (savedRow && !(numeric && n < 0))
        *savedRow = dataset.rowOfKey(saved);
    return true;
}

// The id field falls back to the dataset's key field when none is given; options is parsed once,
// and its allowEdit and editableId decide the edit buttons and whether the id column can be typed
// in the editor.
Tftblview::Tftblview(QWidget* owner, BrowseDataset& dataset, const QString& title, const QString& options,
                     const QString& editTitleKey, const QString& idField)
    : QDialog(owner), dataset_(dataset), options_(ParseBrowseOptions(options)), editTitleKey_(editTitleKey),
      idField_(idField.isEmpty() ? dataset.keyField() : idField) {
    setObjectName(QStringLiteral("ftblview"));
    auto* layout = new QVBoxLayout(this);
    grdview = new QTableView(this);
    grdview->setObjectName(QStringLiteral("grdview"));
    // One whole row at a time and no editing in the cells: changes go only through the edit
    // dialogs.
    grdview->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdview->setSelectionMode(QAbstractItemView::SingleSelection);
    grdview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdview->setAlternatingRowColors(true);
    grdview->verticalHeader()->hide();
    // Row height is the font height plus 8 pixels of padding, so it follows the font that
    // ScaleWindow and the platform give.
    grdview->verticalHeader()->setDefaultSectionSize(grdview->fontMetrics().height() + 8);
    grdview->horizontalHeader()->setHighlightSections(false);
    // The arrow keys move between the cells; Tab goes on to the search box and the buttons.
    grdview->setTabKeyNavigation(false);
    // The dataset itself is the grid's model, so Reopen and Refilter show up in the grid without
    // further calls.
    grdview->setModel(&dataset_);
    layout->addWidget(grdview, 1);

    auto* bar = new QHBoxLayout;
    lflt = new QLabel(QStringLiteral("Keresés:"), this);
    lflt->setObjectName(QStringLiteral("lflt"));
    ceflt = new QLineEdit(this);
    ceflt->setObjectName(QStringLiteral("ceflt"));
    ceflt->setClearButtonEnabled(true);
    lflt->setBuddy(ceflt);
    btnuj = new QPushButton(QStringLiteral("&Új"), this);
    btnuj->setObjectName(QStringLiteral("btnuj"));
    btnedit = new QPushButton(QStringLiteral("&Módosít"), this);
    btnedit->setObjectName(QStringLiteral("btnedit"));
    btntorol = new QPushButton(QStringLiteral("&Töröl"), this);
    btntorol->setObjectName(QStringLiteral("btntorol"));
    btnaktiv = new QPushButton(QStringLiteral("Aktív / Minden"), this);
    btnaktiv->setObjectName(QStringLiteral("btnaktiv"));
    btnaktiv->setCheckable(true);
    btnfilter = new QToolButton(this);
    btnfilter->setObjectName(QStringLiteral("btnfilter"));
    btnfilter->setText(QStringLiteral("⚑"));
    btnfilter->setToolTip(QStringLiteral("Szűrt / Minden"));
    btnfilter->setCheckable(true);
    btnok = new QPushButton(QStringLiteral("OK"), this);
    btnok->setObjectName(QStringLiteral("btnok"));
    btnvissza = new QPushButton(QStringLiteral("Vissza"), this);
    btnvissza->setObjectName(QStringLiteral("btnvissza"));
    // No button takes Enter merely by having the focus; only OK is the default, so Enter anywhere
    // in the dialog picks the current row.
    for (QPushButton* b : {btnuj, btnedit, btntorol, btnaktiv, btnok, btnvissza})
        b->setAutoDefault(false);
    btnok->setDefault(true);
    // The search with its switches on one row, the buttons on the next: a browser stays narrow enough for a
    // small screen whatever the language of its captions.
    bar->addWidget(lflt);
    bar->addWidget(ceflt, 1);
    bar->addWidget(btnfilter);
    bar->addWidget(btnaktiv);
    layout->addLayout(bar);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnuj);
    buttons->addWidget(btnedit);
    buttons->addWidget(btntorol);
    buttons->addStretch(1);
    buttons->addWidget(btnok);
    buttons->addWidget(btnvissza);
    layout->addLayout(buttons);
    // Reading order: the grid, then the rows below it from left to right.
    QWidget::setTabOrder(grdview, ceflt);
    QWidget::setTabOrder(ceflt, btnfilter);
    QWidget::setTabOrder(btnfilter, btnaktiv);
    QWidget::setTabOrder(btnaktiv, btnuj);
    QWidget::setTabOrder(btnuj, btnedit);
    QWidget::setTabOrder(btnedit, btntorol);
    QWidget::setTabOrder(btntorol, btnok);
    QWidget::setTabOrder(btnok, btnvissza);

    connect(ceflt, &QLineEdit::textChanged, this, &Tftblview::searchChanged);
    connect(btnaktiv, &QPushButton::toggled, this, &Tftblview::toggleActive);
    connect(btnfilter, &QToolButton::toggled, this, &Tftblview::toggleRestriction);
    connect(btnuj, &QPushButton::clicked, this, &Tftblview::newRow);
    connect(btnedit, &QPushButton::clicked, this, &Tftblview::editRow);
    connect(btntorol, &QPushButton::clicked, this, &Tftblview::deleteRow);
    connect(btnok, &QPushButton::clicked, this, &Tftblview::pick);
    connect(btnvissza, &QPushButton::clicked, this, &QDialog::reject);
    // The double-clicked index is not used: the click has already made its row current, and pick
    // reads the current row.
    connect(grdview, &QTableView::doubleClicked, this, [this] { pick(); });
    // Up and down in the search box move the cursor of the grid.
    ceflt->installEventFilter(this);

    // The partner restriction of the ticket window, switchable here.
    btnfilter->setVisible(dataset_.componentName().compare(QLatin1String("tblpartner"), Qt::CaseInsensitive) == 0 &&
                          dataset_.restrictionTag() != 0);
    // Saved before the browser touches anything; toggleRestriction and the destructor put the
    // caller's restriction back from these two.
    savedRestriction_ = dataset_.restriction();
    savedRestrictionTag_ = dataset_.restrictionTag();

    // Every browser opens unfiltered and showing the active rows, in its usual order.
    dataset_.Close();
    dataset_.filter().Reset();
    dataset_.resetOrder();
    // The base statement and table name are derived from the dataset's own SQL and kept in the
    // freshly reset filter.
    dataset_.filter().baseStatement = BaseStatementOf(dataset_.sql());
    dataset_.filter().tableName = TableNameOf(dataset_.sql());
    // On a closed connection the dataset stays closed and the grid empty; a read that fails on an
    // open one is told to the operator by reopenOrTell.
    if (dataset_.connection().isOpen())
        reopenOrTell(this, dataset_);

    btnuj->setVisible(options_.allowEdit);
    btnedit->setVisible(options_.allowEdit);
    btntorol->setVisible(options_.allowEdit);

    TranslateWindow(this, QStringLiteral("ftblview"));
    SetHelpFile(this);
    setWindowTitle(WithoutAccelerators(title));
    sizeColumns();
    ScaleWindow(this);
    // The title of the column the rows are ordered by shows the direction; a click orders by another column.
    QHeaderView* header = grdview->horizontalHeader();
    header->setSortIndicatorShown(true);
    // The indicator starts from the order resetOrder just set, so the header matches the rows as
    // read.
    header->setSortIndicator(dataset_.sortColumn(), dataset_.sortOrder());
    // With sorting on, a header click sorts the model, which is the dataset itself.
    grdview->setSortingEnabled(true);
    // A new order keeps the row the operator was on.
    connect(grdview->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& now) {
        // An invalid index, as when the selection is cleared, keeps the last key instead of
        // forgetting it.
        if (now.isValid())
            currentKey_ = dataset_.value(now.row(), idField_);
    });
    connect(header, &QHeaderView::sortIndicatorChanged, this, [this] {
        const int row = dataset_.rowOfKey(currentKey_);
        // A key that is no longer shown gives -1, and the cursor goes to the first row instead.
        selectRow(row < 0 ? 0 : row);
    });
    // On an empty dataset selectRow ignores row 0, so nothing is selected.
    selectRow(0);
    ceflt->setFocus();
}

// Run even when the operator switched the restriction off with btnfilter, so the caller's dataset
// comes back as it was handed in.
Tftblview::~Tftblview() {
    // The restriction belongs to the caller; a browser never leaves it switched off.
    dataset_.setRestriction(savedRestriction_, savedRestrictionTag_);
}

void Tftblview::sizeColumns() {
    const int charWidth = fontMetrics().averageCharWidth();
    int width = 0;
    const auto& columns = dataset_.columns();
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        const BrowseColumn& col = columns[static_cast<size_t>(c)];
        grdview->setColumnHidden(c, !col.visible);
        if (!col.visible)
            continue;
        // The wider of the column's width in characters plus 12 and the title plus 32: for width
        // 10, a 7-pixel character and a 60-pixel title, max(82, 92) gives 92.
        const int w = qMax(col.width * charWidth + 12,
                           fontMetrics().horizontalAdvance(col.title) + 32); // room for the order arrow
        grdview->setColumnWidth(c, w);
        width += w;
    }
    // Hidden columns add nothing; e.g. columns of 150 and 180 give 358 + 28 = 386, raised to the
    // 420 minimum, and the height is always 420.
    resize(qMax(width + 28, 420), 420);
}

void Tftblview::place(const QPoint& mouse) {
    QScreen* screen = QGuiApplication::screenAt(mouse);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // With no screen at all the window keeps the position Qt gives it.
    if (!screen)
        return;
    // The free area, so that the buttons never end up under a panel or off a small screen.
    setGeometry(BrowserGeometry(screen->availableGeometry(), mouse, width(), height()));
    FitToScreen(this, false);
}

int Tftblview::currentRow() const {
    const QModelIndex index = grdview->currentIndex();
    // -1 when the grid has no current index, as on an empty grid.
    return index.isValid() ? index.row() : -1;
}

void Tftblview::selectRow(int row) {
    // Out-of-range rows are ignored, so selectRow(0) on an empty grid or selectRow(-1) after the
    // last row is deleted does nothing.
    if (row >= 0 && row < dataset_.rowCount())
        grdview->selectRow(row);
}

bool Tftblview::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ceflt && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // The grid gets the key as if pressed on it, while typed characters still go to the
            // search box; true keeps the line edit from handling the key as well.
            QCoreApplication::sendEvent(grdview, event);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            pick();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tftblview::searchChanged(const QString& text) {
    // Filters the rows already read, without going back to the database, and puts the cursor on
    // the first match.
    dataset_.filter().searchText = text;
    dataset_.Refilter();
    selectRow(0);
}

void Tftblview::toggleActive(bool allRows) {
    // The row filter hides inactive rows, also for queries whose statement has a condition of its own, so
    // the statement is kept and only read again.
    dataset_.filter().activeOnly = !allRows;
    // The search is dropped both in the box and in the filter before the rows are read again, so
    // the new set is shown whole.
    ceflt->clear();
    dataset_.filter().searchText.clear();
    reopenOrTell(this, dataset_);
    selectRow(0);
}

void Tftblview::toggleRestriction(bool allPartners) {
    // Switched on, the restriction is cleared; switched off, the caller's saved restriction is put
    // back; either way only a Refilter runs.
    if (allPartners)
        dataset_.setRestriction({}, 0);
    else
        dataset_.setRestriction(savedRestriction_, savedRestrictionTag_);
    dataset_.Refilter();
    selectRow(0);
}

void Tftblview::editAndSelect(const QVariant& id, const QString& defaults) {
    // The id field is kept out of the editor unless the options make it editable.
    const QString excluded = options_.editableId ? QString() : idField_;
    int row = -1;
    // The row is selected only when something was saved; a row of -1 is ignored by selectRow, and
    // the focus returns to the grid in every case.
    if (EditRow(this, dataset_, id, defaults, excluded, Message(editTitleKey_), &row))
        selectRow(row);
    grdview->setFocus();
}

void Tftblview::newRow() {
    // Identifier 0 opens the editor on a new row, and the defaults make it start active.
    editAndSelect(0, QStringLiteral("AKTIV=1"));
}

void Tftblview::editRow() {
    const int row = currentRow();
    // With no current row a null identifier goes on, and EditRow then opens nothing.
    editAndSelect(row < 0 ? QVariant() : dataset_.value(row, idField_), QString());
}

void Tftblview::deleteRow() {
    const int row = currentRow();
    if (row < 0)
        return;
    const QVariant id = dataset_.value(row, idField_);
    // The row as the operator knows it: its first searched column.
    const QStringList& searched = dataset_.filter().columns;
    // The first searched column, trimmed, names the row in the question; with no searched columns
    // or a blank value the identifier is used.
    QString name = searched.isEmpty() ? id.toString() : dataset_.value(row, searched.first()).toString().trimmed();
    if (name.isEmpty())
        name = id.toString();
    const QString caption = MessageOr(QStringLiteral("torles.cim"), QStringLiteral("Törlés"));
    const QString question =
        FormatText(MessageOr(QStringLiteral("torles.kerdes"), QStringLiteral("Biztosan törli: %s?")), {name});
    const QString buttons = MessageOr(QStringLiteral("torles.kerdesa"), QStringLiteral("Törlés|Mégsem"));
    // When a QuestionAsker is set, it answers in place of the modal question.
    QuestionAsker* asker = MasterDataAsker();
    const int answer =
        asker ? asker->Ask(caption, question, 2, 2, buttons) : Ask(this, caption, question, true, 2, 2, buttons);
    // Only answer 1 goes on to the removal; any other answer leaves the row untouched.
    if (answer != 1)
        return;
    Removal done = Removal::Deleted;
    try {
        // A removal the database refuses is told and logged and returns without reading the rows
        // again; Deleted is the value only until RemoveRow returns.
        done = RemoveRow(dataset_.connection(), dataset_.tableName(), dataset_.keyField(), id);
    } catch (const fb::Error& e) {
        TellOperator(this, caption, RefusedRemovalText(e));
        WriteLog(e.message());
        return;
    }
    // Read again also after a deactivation, so the row shows its new state or drops out of an
    // active-only list.
    reopenOrTell(this, dataset_);
    if (done == Removal::Deactivated)
        TellOperator(this, caption,
                     FormatText(MessageOr(QStringLiteral("torles.inaktiv"),
                                          QStringLiteral("A(z) %s sort mérlegjegyek vagy más törzsadatok használják, "
                                                         "ezért nem töröltük, hanem inaktívvá tettük.")),
                                {name}));
    // Keeps the cursor at the same position, or the last row: deleting index 4 of 5 rows leaves 4
    // rows, and min(4, 3) selects index 3; an emptied grid gives -1, which is ignored.
    selectRow(qMin(row, dataset_.rowCount() - 1));
    grdview->setFocus();
}

void Tftblview::pick() {
    // Kept even when -1, but the dialog is accepted only with a current row, so OK on an empty
    // grid does nothing.
    picked_ = currentRow();
    if (picked_ >= 0)
        accept();
}

int Browse(QWidget* owner, const QString& title, const QString& options, const QString& editTitleKey,
           const QString& idField, BrowseDataset& dataset) {
    // Read before the browser is built, so the window is placed where the mouse was when Browse
    // was called.
    const QPoint mouse = QCursor::pos();
    Tftblview browser(owner, dataset, title, options, editTitleKey, idField);
    browser.place(mouse);
    if (browser.exec() != QDialog::Accepted)
        return -1;
    // Read after exec, before the browser goes out of scope and its destructor restores the
    // restriction.
    return browser.pickedRow();
}

} // namespace merleg
