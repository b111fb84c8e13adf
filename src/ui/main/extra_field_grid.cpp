// The options page's grid of extra ticket field definitions.
#include "ui/main/extra_field_grid.h"

#include "app/data_module.h"
#include "base/question_asker.h"
#include "base/text_utils.h"
#include "config/delphi_format.h"
#include "config/message_table.h"
#include "data/extra_fields.h"
#include "data/firebird.h"
#include "masterdata/browse_rules.h"
#include "ui/dialogs/write_failure.h"
#include "weighing/extra_field_definitions.h"

#include <QAction>
#include <QCursor>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace merleg {
namespace {

constexpr int kStoredTypeRole = Qt::UserRole + 1;

// Only the first letter, trimmed and upper-cased, decides the word. For example, " lista" gives
// the sgpopuplista message, "V" gives sgpopupvalasztek, and anything else, including empty text,
// gives sgpopupszoveg.
QString typeWord(const QString& letters) {
    const QString first = letters.trimmed().left(1).toUpper();
    if (first == QLatin1String("V"))
        return Message(QStringLiteral("fmain.sgpopupvalasztek"));
    if (first == QLatin1String("L"))
        return Message(QStringLiteral("fmain.sgpopuplista"));
    return Message(QStringLiteral("fmain.sgpopupszoveg"));
}

// A cell with no item reads as empty text, so cells never filled count as empty.
QString cellText(const QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

// data and asker are functions called at each use, so Fill and Save reach the TData and asker
// current at that moment.
ExtraFieldGrid::ExtraFieldGrid(QWidget* parent, std::function<TData*()> data, std::function<QuestionAsker&()> asker)
    : QWidget(parent), data_(std::move(data)), asker_(std::move(asker)) {
    setObjectName(QStringLiteral("pnlmezok"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    sg = new QTableWidget(0, ExtraFieldColumnCount, this);
    sg->setObjectName(QStringLiteral("sg"));
    sg->verticalHeader()->hide();
    sg->horizontalHeader()->setSectionsMovable(true);
    sg->horizontalHeader()->setHighlightSections(false);
    sg->horizontalHeader()->setStretchLastSection(true);
    sg->setSelectionMode(QAbstractItemView::SingleSelection);
    sg->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Arrow keys move between cells; Tab leaves the grid.
    sg->setTabKeyNavigation(false);
    // Any key starts editing, except in the type column, whose items are not editable; keys there
    // reach eventFilter.
    sg->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                        QAbstractItemView::AnyKeyPressed);
    sg->setColumnWidth(ColName, 110);
    sg->setColumnWidth(ColCaption, 80);
    sg->setColumnWidth(ColType, 100);
    sg->setColumnWidth(ColLength, 40);
    sg->setColumnWidth(ColChoices, 400);
    sg->setColumnWidth(ColFlags, 50);
    // The filter sees sg's focus loss and keys before the table handles them.
    sg->installEventFilter(this);
    layout->addWidget(sg, 1);

    sghlplabel = new QLabel(this);
    sghlplabel->setObjectName(QStringLiteral("sghlplabel"));
    sghlplabel->setWordWrap(true);
    sghlplabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Room for two lines of help text plus 4 px, so a longer hint does not resize the layout.
    sghlplabel->setMinimumHeight(sghlplabel->fontMetrics().height() * 2 + 4);
    auto* bar = new QHBoxLayout;
    bar->addWidget(sghlplabel, 1);
    btnoptdefok = new QPushButton(QStringLiteral("módosítások érvényesítése"), this);
    btnoptdefok->setObjectName(QStringLiteral("btnoptdefok"));
    bar->addWidget(btnoptdefok, 0, Qt::AlignVCenter);
    layout->addLayout(bar);

    sgpopup = new QMenu(this);
    sgpopup->setObjectName(QStringLiteral("sgpopup"));
    auto entry = [this](QAction*& action, const char* name, const char* caption) {
        action = sgpopup->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromLatin1(name));
    };
    entry(sgpopupszoveg, "sgpopupszoveg", "Szöveg");
    entry(sgpopupvalasztek, "sgpopupvalasztek", "Választék");
    entry(sgpopuplista, "sgpopuplista", "Lista");
    // A replaceable function that runs the menu modally at a point and returns the chosen action,
    // or null when dismissed.
    popupMenu = [](QMenu* menu, const QPoint& at) { return menu->exec(at); };

    // Every edit made outside Fill and the name check records its cell. CheckRememberedCell later
    // tests it when it is a name.
    connect(sg, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (filling_ || checking_)
            return;
        rememberedRow_ = item->row();
        rememberedColumn_ = item->column();
    });
    connect(sg, &QTableWidget::currentCellChanged, this, &ExtraFieldGrid::cellMoved);
    connect(sg, &QTableWidget::cellClicked, this,
            [this](int row, int column) { cellClicked(row, column, QCursor::pos()); });
    connect(btnoptdefok, &QPushButton::clicked, this, &ExtraFieldGrid::Save);
    retranslate();
}

// The header titles come from one bar-separated message, padded with empty titles and cut to the
// column count. For example, four titles for six columns leave the last two headers blank.
void ExtraFieldGrid::retranslate() {
    QStringList titles = Message(QStringLiteral("deffieldhead")).split(QLatin1Char('|'));
    while (titles.size() < ExtraFieldColumnCount)
        titles << QString();
    sg->setHorizontalHeaderLabels(titles.mid(0, ExtraFieldColumnCount));
    // The type words follow the language; the stored letters stay.
    const bool wasFilling = filling_;
    filling_ = true;
    for (int r = 0; r < sg->rowCount(); ++r)
        if (QTableWidgetItem* type = sg->item(r, ColType))
            if (!type->text().isEmpty())
                type->setText(typeWord(ExtraFieldTypeLetters(type->text(), type->data(kStoredTypeRole).toString())));
    filling_ = wasFilling;
}

// Replaces every cell of the row with a new item, padding missing cells with empty text. A null
// storedType marks a new row; an empty but non-null one is still stored in the role.
void ExtraFieldGrid::setRow(int row, const QStringList& cells, const QString& storedType) {
    for (int c = 0; c < ExtraFieldColumnCount; ++c) {
        auto* item = new QTableWidgetItem(c < cells.size() ? cells.at(c) : QString());
        if (c == ColType) {
            // The type comes from the pop-up, never from typing. A stored row remembers its letters.
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (!storedType.isNull())
                item->setData(kStoredTypeRole, storedType);
        }
        sg->setItem(row, c, item);
    }
}

// Rebuilds the grid from the database: one row per stored definition plus an empty row for a new
// entry. A read failure is reported and leaves only the empty row. filling_ keeps itemChanged and
// cellMoved quiet meanwhile.
void ExtraFieldGrid::Fill() {
    filling_ = true;
    sg->clearContents();
    QStringList texts;
    if (TData* data = data_(); data && data->dbmerleg().isOpen()) {
        try {
            texts = ReadExtraFieldTexts(data->mkSQL());
        } catch (const fb::Error& e) {
            ReportActionFailure(this, QStringLiteral("olvasashiba"), {e.message()}, e.message(),
                                QStringLiteral("fb::Error"), this);
        }
    }
    sg->setRowCount(static_cast<int>(texts.size()) + 1);
    for (int r = 0; r < texts.size(); ++r) {
        QStringList cells = ExtraFieldCells(texts.at(r));
        // A null type becomes an empty non-null string, so setRow still marks the row as stored
        // even when its definition has no type letters.
        const QString letters = cells.at(ColType).isNull() ? QStringLiteral("") : cells.at(ColType);
        cells[ColType] = typeWord(letters);
        setRow(r, cells, letters);
    }
    setRow(static_cast<int>(texts.size()), {}, QString());
    sghlplabel->clear();
    // After a reload no cell is pending, so no name check runs on rows that were just replaced.
    rememberedRow_ = rememberedColumn_ = -1;
    filling_ = false;
}

// Includes the empty last row and uses the logical column order, whatever visual order the movable
// header shows.
std::vector<QStringList> ExtraFieldGrid::rows() const {
    std::vector<QStringList> out;
    for (int r = 0; r < sg->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < ExtraFieldColumnCount; ++c)
            cells << cellText(sg, r, c);
        out.push_back(cells);
    }
    return out;
}

// Checks only a remembered cell in the name column. The name is normalized in place, and checking_
// hides that change from itemChanged. A reserved name is reported, and the cell stays remembered
// so the next move or save checks it again.
bool ExtraFieldGrid::CheckRememberedCell() {
    if (rememberedColumn_ != ColName || rememberedRow_ < 0 || rememberedRow_ >= sg->rowCount())
        return true;
    QTableWidgetItem* item = sg->item(rememberedRow_, ColName);
    if (!item)
        return true;
    const QString name = NormalizeExtraFieldName(item->text());
    checking_ = true;
    item->setText(name);
    checking_ = false;
    if (IsReservedExtraFieldName(name)) {
        tell(Message(QStringLiteral("fmain.pcoptdef")),
             FormatText(Message(QStringLiteral("fmain.sgfoglaltnev")), {name}));
        return false;
    }
    rememberedRow_ = rememberedColumn_ = -1;
    return true;
}

void ExtraFieldGrid::cellMoved(int row, int column, int previousRow, int previousColumn) {
    Q_UNUSED(previousRow);
    Q_UNUSED(previousColumn);
    if (filling_ || checking_)
        return;
    if (!CheckRememberedCell()) {
        // The cell keeps the focus until its name is changed.
        const int keepRow = rememberedRow_;
        checking_ = true;
        sg->setCurrentCell(keepRow, ColName);
        checking_ = false;
        return;
    }
    if (column >= 0 && row >= 0)
        sghlplabel->setText(BarsToLines(Message(QStringLiteral("fmain.sghlp") + QString::number(column))));
}

// Adds a row only when the last row has a name, so the grid ends with one blank row for a new
// definition. With no rows at all, last is -1 and row 0 is created.
void ExtraFieldGrid::ensureEmptyLastRow() {
    const int last = sg->rowCount() - 1;
    if (last < 0 || !cellText(sg, last, ColName).isEmpty()) {
        filling_ = true;
        sg->insertRow(last + 1);
        setRow(last + 1, {}, QString());
        filling_ = false;
    }
}

// When the current row's name is empty and the row above is empty too, the current cell moves up
// one row. For example, with rows 3 and 4 empty, a click on row 4 selects row 3. It moves only one
// step.
void ExtraFieldGrid::cellClicked(int row, int column, const QPoint& at) {
    if (checking_ || row < 0)
        return;
    const int current = sg->currentRow();
    if (current >= 0 && cellText(sg, current, ColName).isEmpty()) {
        int target = current;
        // A click below the last definition lands on the first empty row.
        if (current >= 1 && cellText(sg, current - 1, ColName).isEmpty())
            target = current - 1;
        sg->setCurrentCell(target, ColName);
    }
    ensureEmptyLastRow();
    if (column == ColType)
        popUpType(row, at);
}

// Does nothing when the menu is dismissed or the row is gone. Only the shown word changes; the
// stored-letters role is kept.
void ExtraFieldGrid::popUpType(int row, const QPoint& at) {
    QAction* chosen = popupMenu(sgpopup, at);
    if (!chosen || row < 0 || row >= sg->rowCount())
        return;
    QTableWidgetItem* type = sg->item(row, ColType);
    if (!type)
        return;
    type->setText(WithoutAccelerators(chosen->text()));
}

bool ExtraFieldGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sg && event->type() == QEvent::FocusOut && !checking_) {
        // A message box or the pop-up taking the focus is no leaving of the grid.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Focus lost to another window or to a pop-up is ignored. Otherwise a failed check brings
        // focus back after the current focus change has finished, instead of inside this event.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !CheckRememberedCell()) {
            const int keepRow = rememberedRow_;
            // With sg as context, the queued call is dropped if sg is destroyed first.
            QTimer::singleShot(0, sg, [this, keepRow] {
                checking_ = true;
                sg->setCurrentCell(keepRow, ColName);
                sg->setFocus(Qt::OtherFocusReason);
                checking_ = false;
            });
        }
    } else if (watched == sg && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int row = sg->currentRow();
        const int column = sg->currentColumn();
        // The type column is not editable, so Space, F2, Return and Enter open the type menu under
        // the cell instead; the key is consumed.
        if (row >= 0 && column == ColType &&
            (key->key() == Qt::Key_Space || key->key() == Qt::Key_F2 || key->key() == Qt::Key_Return ||
             key->key() == Qt::Key_Enter)) {
            const QRect cell = sg->visualRect(sg->model()->index(row, ColType));
            popUpType(row, sg->viewport()->mapToGlobal(cell.bottomLeft()));
            return true;
        }
        // Each emptied cell fires itemChanged, so an emptied name becomes the remembered cell. The
        // key is consumed so the table does not start editing.
        if (row >= 0 && column >= 0 && key->key() == Qt::Key_Delete) {
            // Delete empties the cell; Ctrl+Delete the whole row (a field is removed by emptying its name).
            for (int c = 0; c < ExtraFieldColumnCount; ++c)
                if ((key->modifiers() & Qt::ControlModifier) || c == column)
                    if (QTableWidgetItem* item = sg->item(row, c))
                        item->setText(QString());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ExtraFieldGrid::tell(const QString& caption, const QString& text) {
    // One-button message shown through the asker with an "OK" caption.
    asker_().Ask(caption, text, 1, 1, QStringLiteral("OK"));
}

// Steps in order: name check, building and checking the definitions, a warning about removed
// fields, writing, then a reload. Returns true only after the definitions were written.
bool ExtraFieldGrid::Save() {
    TData* data = data_();
    if (!data || !data->dbmerleg().isOpen())
        return false;
    if (!CheckRememberedCell()) {
        sg->setCurrentCell(rememberedRow_, ColName);
        return false;
    }
    const QString caption = Message(QStringLiteral("fmain.pcoptdef"));
    std::vector<ExtraFieldGridRow> gridRows;
    for (const QStringList& cells : rows()) {
        // gridRows.size() equals the row being read, since rows are pushed in grid order.
        const QTableWidgetItem* type = sg->item(static_cast<int>(gridRows.size()), ColType);
        const QVariant stored = type ? type->data(kStoredTypeRole) : QVariant();
        // A valid stored role marks a row loaded from the database, as against one added in the
        // grid.
        gridRows.push_back({cells, stored.isValid(), stored.toString()});
    }
    const ExtraFieldDefinitionSet set = BuildExtraFieldDefinitions(gridRows);
    // A non-empty messageKey means the definitions were refused. set.row and set.column point to
    // the offending cell, which gets the focus.
    if (!set.messageKey.isEmpty()) {
        QVariantList args;
        for (const QString& a : set.arguments)
            args << a;
        tell(caption, FormatText(Message(set.messageKey), args));
        sg->setCurrentCell(set.row, set.column);
        sg->setFocus(Qt::OtherFocusReason);
        return false;
    }
    try {
        std::vector<ExtraFieldDefinition> stored;
        // The stored definitions are read again from the database, not from the grid, to find
        // which fields the new set drops.
        for (const QString& text : ReadExtraFieldTexts(data->mkSQL())) {
            const Tmezodef d = ParseExtraFieldDef(text);
            stored.push_back({d.name, d.label, text});
        }
        const std::vector<ExtraFieldDefinition> removed = RemovedExtraFields(stored, set);
        if (!removed.empty()) {
            QString text = Message(QStringLiteral("deffieldpropdel"));
            for (const ExtraFieldDefinition& d : removed)
                text += QLatin1Char('|') + d.caption + QStringLiteral(" (") + d.name + QLatin1Char(')');
            text += QStringLiteral("||") + Message(QStringLiteral("deffieldcont"));
            // Answer 1 goes on to save. Answer 3 reloads the grid, dropping the edits, and stops.
            // Any other answer stops without saving.
            const int answer = asker_().Ask(caption, text, 2, 2, Message(QStringLiteral("deffieldans")));
            if (answer == 3)
                Fill();
            if (answer != 1)
                return false;
        }
        SaveExtraFieldDefinitions(data->mkSQL(), set);
    } catch (const fb::Error& e) {
        ReportActionFailure(this, QStringLiteral("irashiba"), {e.message()}, e.message(), QStringLiteral("fb::Error"),
                            this);
        return false;
    }
    // The reload gives saved rows their stored letters and clears the remembered cell.
    Fill();
    tell(caption, Message(QStringLiteral("deffieldsavesucc")));
    return true;
}

} // namespace merleg
