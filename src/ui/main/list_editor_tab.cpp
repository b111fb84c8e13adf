// The options page's editor of the user-defined lists.
#include "ui/main/list_editor_tab.h"

#include "app/data_module.h"
#include "base/question_asker.h"
#include "config/delphi_format.h"
#include "config/message_table.h"
#include "config/parameter_types.h"
#include "data/firebird.h"
#include "ui/dialogs/write_failure.h"
#include "weighing/data_queries.h"
#include "weighing/list_columns.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace merleg {
namespace {

// Creates a label owned by parent, with the caption read as UTF-8 for its accented letters and the
// object name as Latin-1. The constructor passes each widget the name of the member that holds it.
QLabel* label(QWidget* parent, const char* name, const char* caption) {
    auto* l = new QLabel(QString::fromUtf8(caption), parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    // With auto-default off, a focused button does not become the default that a Return key press
    // would click inside a dialog. Return in the name box and in the field box is handled by
    // eventFilter instead.
    b->setAutoDefault(false);
    return b;
}

// Every box allows one selected item at a time. Only the boxes made with reorder = true (the lists
// and the list's columns) can be dragged into a new order. The fields on offer keep the order that
// fillSources and lddelClick give them.
QListWidget* listBox(QWidget* parent, const char* name, bool reorder) {
    auto* l = new QListWidget(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    if (reorder) {
        // Dragging an item within the box moves it to the drop position.
        l->setDragDropMode(QAbstractItemView::InternalMove);
        l->setDefaultDropAction(Qt::MoveAction);
    }
    return l;
}

// Flag letters other than the two the editor sets survive an edit of the column.
QString otherFlags(const QString& flags) {
    // Removal ignores case, so "rBx" and "RBX" both leave "x". The letters for the two checkboxes
    // are added again by ldcbClick through ColumnFlags.
    QString rest = flags;
    rest.remove(QLatin1Char('R'), Qt::CaseInsensitive).remove(QLatin1Char('B'), Qt::CaseInsensitive);
    return rest;
}

// The four roles hold the column's real values, and they are what columns(), showColumn and the
// edit handlers read back. The shown text (label, then ", ", then widthAndFlags()) is only for
// display and is rebuilt on each call, so every change to a column goes through here.
void setColumnItem(QListWidgetItem* item, const QString& field, const QString& label, double width,
                   const QString& flags) {
    item->setData(ListEditorTab::FieldRole, field);
    item->setData(ListEditorTab::LabelRole, label);
    item->setData(ListEditorTab::WidthRole, width);
    item->setData(ListEditorTab::FlagsRole, flags);
    item->setText(label + QStringLiteral(", ") + ListColumnDefinition{field, width, flags}.widthAndFlags());
}

} // namespace

// data and asker are stored as callables and called at each use. The tab therefore works with
// whatever data module and asker they return at that moment.
ListEditorTab::ListEditorTab(QWidget* parent, std::function<TData*()> data, std::function<QuestionAsker&()> asker)
    : QWidget(parent), data_(std::move(data)), asker_(std::move(asker)) {
    setObjectName(QStringLiteral("pnllistak"));
    // Four column groups and the move buttons sit side by side. The stretch factors 3, 3, 4 and 3
    // share the spare width, and the move-button column takes only what its buttons need.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);

    // The lists, their name and the buttons that make or remove one.
    auto* lists = new QVBoxLayout;
    ldlblista = label(this, "ldlblista", "Definiálható listák");
    ldlistak = listBox(this, "ldlistak", true);
    ldlblista->setBuddy(ldlistak);
    ldeListaNev = new QLineEdit(this);
    ldeListaNev->setObjectName(QStringLiteral("ldeListaNev"));
    // "|" and double quotes would break the stored catalogue.
    ldeListaNev->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^|\"]{0,60}")), ldeListaNev));
    ldbtAddlista = button(this, "ldbtAddlista", "Új lista");
    ldbtTorles = button(this, "ldbtTorles", "Lista törlése");
    lists->addWidget(ldlblista);
    lists->addWidget(ldlistak, 1);
    lists->addWidget(ldeListaNev);
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(ldbtAddlista);
    listButtons->addWidget(ldbtTorles);
    lists->addLayout(listButtons);
    layout->addLayout(lists, 3);

    // The fields on offer, the two moving buttons and the list's columns.
    auto* sources = new QVBoxLayout;
    ldlbvalasztek = label(this, "ldlbvalasztek", "Választék");
    ldforras = listBox(this, "ldforras", false);
    ldlbvalasztek->setBuddy(ldforras);
    sources->addWidget(ldlbvalasztek);
    sources->addWidget(ldforras, 1);
    layout->addLayout(sources, 3);

    auto* moves = new QVBoxLayout;
    ldadd = button(this, "ldadd", ">");
    lddel = button(this, "lddel", "<");
    for (QPushButton* b : {ldadd, lddel}) {
        b->setFixedWidth(44);
        moves->addWidget(b);
    }
    // The stretches above and below centre the two buttons vertically between the field box and
    // the column box.
    moves->insertStretch(0, 1);
    moves->addStretch(1);
    layout->addLayout(moves);

    auto* targets = new QVBoxLayout;
    ldlblistaelemek = label(this, "ldlblistaelemek", "Lista-elemek");
    ldcel = listBox(this, "ldcel", true);
    ldlblistaelemek->setBuddy(ldcel);
    targets->addWidget(ldlblistaelemek);
    targets->addWidget(ldcel, 1);
    layout->addLayout(targets, 4);

    // The selected column's properties, the page and the list's width.
    auto* props = new QVBoxLayout;
    ldlbtulajd = label(this, "ldlbtulajd", "Tulajdonságaik");
    QFont bold = ldlbtulajd->font();
    bold.setBold(true);
    ldlbtulajd->setFont(bold);
    props->addWidget(ldlbtulajd);
    ldlbmezoszel = label(this, "ldlbmezoszel", "a mező szélessége:");
    ldemezoszel = new QSpinBox(this);
    ldemezoszel->setObjectName(QStringLiteral("ldemezoszel"));
    // The spin box holds whole millimetres, from 1 up to the landscape limit. Stored widths with
    // decimals are shown rounded by showColumn.
    ldemezoszel->setRange(1, kLandscapeWidthLimit);
    ldemezoszel->setSuffix(QStringLiteral(" mm"));
    ldemezoszel->setValue(kDefaultColumnWidth);
    ldlbmezoszel->setBuddy(ldemezoszel);
    auto* widthRow = new QHBoxLayout;
    widthRow->addWidget(ldlbmezoszel);
    widthRow->addWidget(ldemezoszel);
    props->addLayout(widthRow);
    ldcbjobbra = new QCheckBox(QStringLiteral("jobbra igazít"), this);
    ldcbjobbra->setObjectName(QStringLiteral("ldcbjobbra"));
    ldcbbold = new QCheckBox(QString::fromUtf8("félkövér"), this);
    ldcbbold->setObjectName(QStringLiteral("ldcbbold"));
    props->addWidget(ldcbjobbra);
    props->addWidget(ldcbbold);
    props->addSpacing(12);
    ldportrait = new QCheckBox(QString::fromUtf8("Nyomtatás álló lapra"), this);
    ldportrait->setObjectName(QStringLiteral("ldportrait"));
    props->addWidget(ldportrait);
    ldlbtotal = label(this, "ldlbtotal", "a lista szélessége:");
    ldlbtotal->setWordWrap(true);
    props->addWidget(ldlbtotal);
    ldprindszel = new QProgressBar(this);
    ldprindszel->setObjectName(QStringLiteral("ldprindszel"));
    ldprindszel->setTextVisible(true);
    props->addWidget(ldprindszel);
    props->addStretch(1);
    ldbtMentes = button(this, "ldbtMentes", "Lista mentése");
    ldbtDefault = button(this, "ldbtDefault", "Alapértelmezett");
    props->addWidget(ldbtMentes);
    props->addWidget(ldbtDefault);
    layout->addLayout(props, 3);

    // eventFilter acts only on Enter in the name box and in the field box. Events of ldlistak pass
    // on to QWidget::eventFilter unchanged.
    ldlistak->installEventFilter(this);
    ldeListaNev->installEventFilter(this);
    ldforras->installEventFilter(this);

    // Selecting a list goes through listRowChanged, which may ask about unsaved changes and put
    // the selection back.
    connect(ldlistak, &QListWidget::currentRowChanged, this, &ListEditorTab::listRowChanged);
    connect(ldbtAddlista, &QPushButton::clicked, this, &ListEditorTab::ldbtAddlistaClick);
    connect(ldbtMentes, &QPushButton::clicked, this, &ListEditorTab::ldbtMentesClick);
    connect(ldbtDefault, &QPushButton::clicked, this, &ListEditorTab::ldbtDefaultClick);
    connect(ldbtTorles, &QPushButton::clicked, this, &ListEditorTab::ldbtTorlesClick);
    connect(ldadd, &QPushButton::clicked, this, &ListEditorTab::ldaddClick);
    connect(lddel, &QPushButton::clicked, this, &ListEditorTab::lddelClick);
    // A double-click moves a field into the list, or a column back out, just as the two arrow
    // buttons do.
    connect(ldforras, &QListWidget::itemDoubleClicked, this, &ListEditorTab::ldaddClick);
    connect(ldcel, &QListWidget::itemDoubleClicked, this, &ListEditorTab::lddelClick);
    // Moving to another column only shows its properties. ldcelClick ignores moves made while
    // loading_ is set.
    connect(ldcel, &QListWidget::currentRowChanged, this, &ListEditorTab::ldcelClick);
    // The width and the two flags write back into the current column at once. Each handler returns
    // early while loading_ is set, so filling the controls from a column does not change it.
    connect(ldemezoszel, &QSpinBox::valueChanged, this, &ListEditorTab::ldemezoszelChange);
    connect(ldcbjobbra, &QCheckBox::toggled, this, &ListEditorTab::ldcbClick);
    connect(ldcbbold, &QCheckBox::toggled, this, &ListEditorTab::ldcbClick);
    connect(ldportrait, &QCheckBox::toggled, this, &ListEditorTab::ldportraitClick);
    // A dragged column changes the list's order; a dragged list the catalogue's, stored by the next save.
    // (A drop may arrive as a move or as an insertion and a removal.)
    auto columnsChanged = [this] {
        if (!loading_)
            setModified();
    };
    connect(ldcel->model(), &QAbstractItemModel::rowsMoved, this, columnsChanged);
    connect(ldcel->model(), &QAbstractItemModel::rowsInserted, this, columnsChanged);
    connect(ldcel->model(), &QAbstractItemModel::rowsRemoved, this, columnsChanged);

    // With no list and no columns yet, the gauge starts at a total of 0 and only the list buttons
    // that need no selection are shown.
    updateTotal();
    updateButtons();
}

// Fields and columns are relabelled only after Fill and with an open database; otherwise only the
// width text is rebuilt. Titles are keyed by lower-cased field name, and a field with no new title
// keeps its old label.
void ListEditorTab::retranslate() {
    TData* data = data_();
    if (filled_ && data && data->dbmerleg().isOpen()) {
        // The fields keep their place and their columns; only their labels follow the language.
        DataQueries& q = data->queries();
        QHash<QString, QString> titles;
        for (const ListColumn& c : WeighingListColumns(q.extraFields(), !q.mintaszam().isEmpty(), Messages()))
            titles.insert(c.field.toLower(), c.title);
        auto titleOf = [&titles](const QString& field, const QString& old) {
            return titles.value(field.toLower(), old);
        };
        for (Field& f : fields_)
            f.label = titleOf(f.name, f.label);
        // loading_ is saved and restored rather than cleared, so a call made during a load leaves
        // that load's guard in place.
        const bool was = loading_;
        loading_ = true;
        for (int r = 0; r < ldforras->count(); ++r) {
            QListWidgetItem* item = ldforras->item(r);
            const QString label = titleOf(item->data(FieldRole).toString(), item->text());
            item->setText(label);
            item->setData(LabelRole, label);
        }
        // Each column keeps its width and flags; only its label, and with it the shown text,
        // changes.
        for (int r = 0; r < ldcel->count(); ++r) {
            QListWidgetItem* item = ldcel->item(r);
            setColumnItem(item, item->data(FieldRole).toString(),
                          titleOf(item->data(FieldRole).toString(), item->data(LabelRole).toString()),
                          item->data(WidthRole).toDouble(), item->data(FlagsRole).toString());
        }
        loading_ = was;
    }
    // This runs in both cases, so the width text is formatted again from the message table in the
    // current language.
    updateTotal();
}

// Shows the formatted message under the list page's title, with OK as the only answer. The answer
// is not used.
void ListEditorTab::tell(const QString& messageKey, const QVariantList& arguments) {
    asker_().Ask(Message(QStringLiteral("fmain.pcoptdeflist")), FormatText(Message(messageKey), arguments), 1, 1,
                 QStringLiteral("OK"));
}

// loading_ is set first, so clearing ldlistak, which moves its current row, does not reach
// listRowChanged. current_ is cleared before the items it could point to are deleted. Any unsaved
// change of the previous list is dropped without a question.
void ListEditorTab::Fill() {
    loading_ = true;
    modified_ = false;
    current_ = nullptr;
    ldlistak->clear();
    auto* builtIn = new QListWidgetItem(QString::fromUtf8(kBuiltInListName));
    builtIn->setData(KeyRole, QString::fromLatin1(kBuiltInListKey));
    ldlistak->addItem(builtIn);
    fields_.clear();
    TData* data = data_();
    if (data && data->dbmerleg().isOpen()) {
        // Only columns offered to the designer become fields. A field met twice, compared without
        // case, keeps the title of its first occurrence.
        for (const ListColumn& c : data->queries().list().columns()) {
            if (!c.offeredToDesigner())
                continue;
            const bool known = std::any_of(fields_.begin(), fields_.end(), [&c](const Field& f) {
                return f.name.compare(c.field, Qt::CaseInsensitive) == 0;
            });
            if (!known)
                fields_.push_back({c.field, c.title});
        }
        try {
            // The built-in key is seeded first, so a catalogue entry using it is skipped, as are
            // repeated keys. For example, entries with keys A, B, a give lists A and B only.
            QStringList keys = {QString::fromLatin1(kBuiltInListKey)};
            for (const ListCatalogueEntry& e : ReadListCatalogue(data->mkSQL())) {
                // A key listed twice would let two entries edit the same rows.
                if (keys.contains(e.key, Qt::CaseInsensitive))
                    continue;
                keys << e.key;
                auto* item = new QListWidgetItem(e.name);
                item->setData(KeyRole, e.key);
                ldlistak->addItem(item);
            }
        } catch (const fb::Error& e) {
            // A read failure is reported, and the lists read before it stay. The built-in list is
            // there in either case.
            ReportActionFailure(this, QStringLiteral("olvasashiba"), {e.message()}, e.message(),
                                QStringLiteral("fb::Error"), this);
        }
    }
    ldlistak->setCurrentRow(-1);
    ldeListaNev->clear();
    ldeListaNev->setPlaceholderText(QString());
    ldeListaNev->setReadOnly(false);
    ldcel->clear();
    fillSources();
    {
        // The checkbox is blocked as well as guarded by loading_, so unchecking it cannot mark the
        // empty page as modified.
        const QSignalBlocker block(ldportrait);
        ldportrait->setChecked(false);
    }
    loading_ = false;
    filled_ = true;
    updateTotal();
    updateButtons();
}

// Rebuilds the field box from fields_, in its order, with every field on offer. loadDefinition
// then takes out the fields the list uses.
void ListEditorTab::fillSources() {
    ldforras->clear();
    for (const Field& f : fields_) {
        auto* item = new QListWidgetItem(f.label);
        item->setData(FieldRole, f.name);
        item->setData(LabelRole, f.label);
        ldforras->addItem(item);
    }
}

// A case-insensitive linear search. It returns -1 when the field is unknown, or when it is already
// a column, since a used field is no longer in ldforras.
int ListEditorTab::sourceRowOf(const QString& field) const {
    for (int r = 0; r < ldforras->count(); ++r)
        if (ldforras->item(r)->data(FieldRole).toString().compare(field, Qt::CaseInsensitive) == 0)
            return r;
    return -1;
}

// A null item is never built-in, so callers can pass current_ without checking it.
bool ListEditorTab::isBuiltIn(const QListWidgetItem* item) const {
    return item && item->data(KeyRole).toString().compare(QLatin1String(kBuiltInListKey), Qt::CaseInsensitive) == 0;
}

QString ListEditorTab::selectedKey() const {
    return current_ ? current_->data(KeyRole).toString() : QString();
}

void ListEditorTab::selectList(int row) {
    ldlistak->setCurrentRow(row);
}

// A drag within ldlistak moves the current row but keeps the same item, so the definition is not
// reloaded. Row -1 gives a null item, which equals current_ when no list was loaded.
void ListEditorTab::listRowChanged(int row) {
    // A dragged list keeps its definition: only another list is loaded.
    if (loading_ || ldlistak->item(row) == current_)
        return;
    if (!settleChanges()) {
        // The operator stays on the list with the unsaved changes.
        const QSignalBlocker block(ldlistak);
        ldlistak->setCurrentItem(current_);
        return;
    }
    ldlistakClick();
}

// There is nothing to ask when no list is loaded or nothing changed. Answer 1 saves, and the
// operator stays if the save fails or is declined. Answer 2 drops the changes, and any other
// answer keeps the operator where they are.
bool ListEditorTab::settleChanges() {
    if (!modified_ || !current_)
        return true;
    const int answer = asker_().Ask(Message(QStringLiteral("fmain.pcoptdeflist")),
                                    FormatText(Message(QStringLiteral("deflist.mentetlen")), {current_->text()}), 3, 1,
                                    Message(QStringLiteral("deflist.mentetlenans")));
    if (answer == 1)
        return ldbtMentesClick();
    if (answer == 2) {
        modified_ = false;
        return true;
    }
    return false;
}

// Loads the current row's list into the editor and makes it current_. Unsaved changes are not
// asked about here; callers settle them first. With no current row, the columns are emptied and
// every field is offered again, while the name box keeps its text.
void ListEditorTab::ldlistakClick() {
    QListWidgetItem* item = ldlistak->currentItem();
    current_ = item;
    modified_ = false;
    if (!item) {
        loading_ = true;
        ldlistak->clearSelection();
        ldcel->clear();
        fillSources();
        loading_ = false;
        updateTotal();
        updateButtons();
        return;
    }
    ldeListaNev->setText(item->text());
    ldeListaNev->setPlaceholderText(item->text());
    ldeListaNev->setToolTip(item->text());
    // The built-in list's name cannot be edited here, and catalogue() always stores it under
    // kBuiltInListName.
    ldeListaNev->setReadOnly(isBuiltIn(item));
    const QString key = item->data(KeyRole).toString();
    ListDefinition definition;
    TData* data = data_();
    if (data && data->dbmerleg().isOpen()) {
        try {
            // With the database closed, the definition stays default-constructed and that is what
            // gets loaded.
            definition = ReadListDefinition(data->mkSQL(), key);
        } catch (const fb::Error& e) {
            ReportActionFailure(this, QStringLiteral("olvasashiba"), {e.message()}, e.message(),
                                QStringLiteral("fb::Error"), this);
            // A list that could not be read is not shown, so an empty one cannot be saved over it.
            {
                const QSignalBlocker block(ldlistak);
                // The recursive call finds no current item, takes the branch above and ends there.
                ldlistak->setCurrentRow(-1);
            }
            ldlistakClick();
            return;
        }
    }
    loadDefinition(definition);
    // The problems are shown after loading, so the list is already on screen when the message
    // appears.
    if (!definition.problems.isEmpty())
        tell(QStringLiteral("deflist.hibas"), {item->text(), definition.problems.join(QStringLiteral(", "))});
}

// Each stored column whose field is still on offer moves from ldforras into ldcel. It carries the
// current language's label and the stored width and flags. A field named twice keeps only its
// first column, because the second search finds it gone and returns -1.
void ListEditorTab::loadDefinition(const ListDefinition& definition) {
    loading_ = true;
    // This is set under loading_, so ldportraitClick does not count it as an edit.
    ldportrait->setChecked(definition.portrait);
    ldcel->clear();
    fillSources();
    for (const ListColumnDefinition& c : definition.columns) {
        // Columns of fields the weighing list no longer has are left out.
        const int at = sourceRowOf(c.field);
        if (at < 0)
            continue;
        QListWidgetItem* source = ldforras->takeItem(at);
        auto* item = new QListWidgetItem;
        setColumnItem(item, source->data(FieldRole).toString(), source->data(LabelRole).toString(), c.width, c.flags);
        delete source;
        ldcel->addItem(item);
    }
    // The first column is selected so its properties fill the controls. An empty list leaves them
    // disabled by updateButtons.
    if (ldcel->count() > 0)
        ldcel->setCurrentRow(0);
    loading_ = false;
    showColumn(ldcel->currentItem());
    updateTotal();
    updateButtons();
}

// Save shows for any selected list, Default only for the built-in one, and Delete only for the
// others, so the editor offers no way to remove the built-in list. The arrows and the page choice
// need a list; the width and flags need a current column.
void ListEditorTab::updateButtons() {
    const bool selected = current_ != nullptr;
    const bool builtIn = isBuiltIn(current_);
    ldbtMentes->setVisible(selected);
    ldbtDefault->setVisible(selected && builtIn);
    ldbtTorles->setVisible(selected && !builtIn);
    for (QWidget* w : std::initializer_list<QWidget*>{ldadd, lddel, ldportrait})
        w->setEnabled(selected);
    const bool column = ldcel->currentItem() != nullptr;
    for (QWidget* w : std::initializer_list<QWidget*>{ldemezoszel, ldcbjobbra, ldcbbold})
        w->setEnabled(column);
}

void ListEditorTab::setModified() {
    modified_ = true;
    updateTotal();
}

// Runs on Enter in the name box. The new name goes into the item at once and is written by the
// next save, together with the catalogue. An empty, unchanged or built-in name is ignored.
void ListEditorTab::ldeListaNevKeyUp() {
    QListWidgetItem* item = current_;
    const QString name = ldeListaNev->text().trimmed();
    if (!item || isBuiltIn(item) || name.isEmpty() || name == item->text())
        return;
    item->setText(name);
    ldeListaNev->setPlaceholderText(name);
    modified_ = true;
}

// There are two cases. With "A" in the box while list "A" is selected, or with an empty box, the
// selection is cleared so a new name can be typed. With "B" typed, changes are settled first, then
// a new list "B" is added and selected.
void ListEditorTab::ldbtAddlistaClick() {
    const QString name = ldeListaNev->text().trimmed();
    // Any non-empty name makes the box editable, including the built-in list's name left there by
    // a read-only display.
    if (!name.isEmpty())
        ldeListaNev->setReadOnly(false);
    if (name.isEmpty() || (current_ && name == current_->text())) {
        // A press on the selected list's own name (or on no name) starts a new name; a list without a name
        // is never made.
        if (!settleChanges())
            return;
        {
            const QSignalBlocker block(ldlistak);
            ldlistak->setCurrentRow(-1);
        }
        ldlistakClick();
        ldeListaNev->clear();
        ldeListaNev->setPlaceholderText(QString());
        ldeListaNev->setReadOnly(false);
        ldeListaNev->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!settleChanges())
        return;
    QStringList keys;
    // MakeListKey gets every key now in ldlistak, the built-in one included.
    for (const ListCatalogueEntry& e : catalogue())
        keys << e.key;
    auto* item = new QListWidgetItem(name);
    item->setData(KeyRole, MakeListKey(name, keys));
    ldlistak->addItem(item);
    // Selecting the item runs listRowChanged and ldlistakClick, which load what the store holds
    // for the new key and clear modified_. That is why the flag is set after this line.
    ldlistak->setCurrentItem(item);
    // A new list is not in the catalogue until it is saved.
    modified_ = true;
}

// Replaces the editor's columns and page choice with the definition stored under DefaultColumnsKey
// of the selected key. Nothing is written until the operator saves.
void ListEditorTab::ldbtDefaultClick() {
    const QString key = selectedKey();
    TData* data = data_();
    if (key.isEmpty() || !data || !data->dbmerleg().isOpen())
        return;
    ListDefinition definition;
    try {
        definition = ReadListDefinition(data->mkSQL(), DefaultColumnsKey(key));
    } catch (const fb::Error& e) {
        ReportActionFailure(this, QStringLiteral("olvasashiba"), {e.message()}, e.message(),
                            QStringLiteral("fb::Error"), this);
        return;
    }
    // current_ is non-null here, because a non-empty selectedKey comes only from current_.
    if (definition.columns.empty()) {
        // Nothing to load: the operator's columns stay as they are.
        tell(QStringLiteral("deflist.nincsalap"), {current_->text()});
        return;
    }
    loadDefinition(definition);
    modified_ = true;
}

void ListEditorTab::ldbtTorlesClick() {
    if (!current_ || isBuiltIn(current_))
        return;
    const int row = ldlistak->row(current_);
    // The flag is cleared first, so the removed list's unsaved changes are not asked about when
    // the next list loads.
    modified_ = false;
    {
        const QSignalBlocker block(ldlistak);
        delete ldlistak->takeItem(row);
        current_ = nullptr;
        // The list that takes its place is shown, so the removal can be saved with it.
        ldlistak->setCurrentRow(std::min(row, ldlistak->count() - 1));
    }
    // Called directly because the signal was blocked while the row changed.
    ldlistakClick();
}

// The new column goes right after the current one, or at the end when none is current (row -1
// gives 0). With three columns and row 1 current, it lands at row 2. It starts at
// kDefaultColumnWidth with no flags.
void ListEditorTab::ldaddClick() {
    QListWidgetItem* source = ldforras->currentItem();
    if (!source || !current_)
        return;
    const int at = ldcel->currentRow() + 1;
    auto* item = new QListWidgetItem;
    setColumnItem(item, source->data(FieldRole).toString(), source->data(LabelRole).toString(), kDefaultColumnWidth,
                  QString());
    // loading_ keeps the insert from reaching columnsChanged and the selection change from
    // reaching ldcelClick. showColumn and setModified then run once each.
    loading_ = true;
    delete ldforras->takeItem(ldforras->row(source));
    ldcel->insertItem(at <= 0 ? ldcel->count() : at, item);
    ldcel->setCurrentItem(item);
    loading_ = false;
    showColumn(item);
    setModified();
    updateButtons();
}

// The field goes back in front of the first offered field that comes later in fields_. For
// example, with fields_ a, b, c, d and a and d on offer, returning c (order 2) passes a (0) and
// stops at d (3), giving a, c, d. A field missing from fields_ gets the size as its order and goes
// after all known ones.
void ListEditorTab::lddelClick() {
    QListWidgetItem* column = ldcel->currentItem();
    if (!column)
        return;
    const QString field = column->data(FieldRole).toString();
    // The field goes back to its place among the fields on offer.
    int order = 0;
    while (order < static_cast<int>(fields_.size()) && fields_.at(order).name != field)
        ++order;
    int at = 0;
    while (at < ldforras->count()) {
        const QString f = ldforras->item(at)->data(FieldRole).toString();
        int o = 0;
        while (o < static_cast<int>(fields_.size()) && fields_.at(o).name != f)
            ++o;
        if (o > order)
            break;
        ++at;
    }
    // The label comes from the column item, so a label set by retranslate stays.
    auto* source = new QListWidgetItem(column->data(LabelRole).toString());
    source->setData(FieldRole, field);
    source->setData(LabelRole, column->data(LabelRole));
    loading_ = true;
    ldforras->insertItem(at, source);
    ldforras->setCurrentItem(source);
    delete ldcel->takeItem(ldcel->row(column));
    loading_ = false;
    // The removal moves ldcel's current row, so the next column's properties are shown. With no
    // columns left, the controls are disabled.
    showColumn(ldcel->currentItem());
    setModified();
    updateButtons();
}

// loading_ is set and then restored, so filling the spin box and checkboxes does not write back
// into the column. A null item leaves the controls as they are, and updateButtons disables them.
void ListEditorTab::showColumn(QListWidgetItem* item) {
    const bool was = loading_;
    loading_ = true;
    if (item) {
        // Widths round to the nearest whole millimetre, with halves rounding away from zero, so
        // 35.5 shows as 36.
        ldemezoszel->setValue(static_cast<int>(std::lround(item->data(WidthRole).toDouble())));
        const QString flags = item->data(FlagsRole).toString();
        ldcbjobbra->setChecked(flags.contains(QLatin1Char('R'), Qt::CaseInsensitive));
        ldcbbold->setChecked(flags.contains(QLatin1Char('B'), Qt::CaseInsensitive));
    }
    loading_ = was;
    updateButtons();
}

void ListEditorTab::ldcelClick() {
    if (loading_)
        return;
    showColumn(ldcel->currentItem());
}

void ListEditorTab::ldemezoszelChange() {
    QListWidgetItem* item = ldcel->currentItem();
    if (loading_ || !item)
        return;
    // A stored width with decimals stays until the operator picks another value.
    const double stored = item->data(WidthRole).toDouble();
    // For example, a stored 35.5 shows as 36. A valueChanged of 36 keeps 35.5, while stepping to
    // 37 stores 37.
    const double width = std::lround(stored) == ldemezoszel->value() ? stored : ldemezoszel->value();
    setColumnItem(item, item->data(FieldRole).toString(), item->data(LabelRole).toString(), width,
                  item->data(FlagsRole).toString());
    setModified();
}

void ListEditorTab::ldcbClick() {
    QListWidgetItem* item = ldcel->currentItem();
    if (loading_ || !item)
        return;
    // The two checkboxes give the right-align and bold part through ColumnFlags. Any other letters
    // of the stored flags are kept after it.
    const QString flags =
        ColumnFlags(ldcbjobbra->isChecked(), ldcbbold->isChecked()) + otherFlags(item->data(FlagsRole).toString());
    setColumnItem(item, item->data(FieldRole).toString(), item->data(LabelRole).toString(),
                  item->data(WidthRole).toDouble(), flags);
    setModified();
}

// The page choice changes only the width limit; setModified redraws the gauge against it.
void ListEditorTab::ldportraitClick() {
    if (loading_)
        return;
    setModified();
}

// Row order is read at each call, so a dragged column is saved in its new place.
std::vector<ListColumnDefinition> ListEditorTab::columns() const {
    std::vector<ListColumnDefinition> out;
    for (int r = 0; r < ldcel->count(); ++r) {
        const QListWidgetItem* item = ldcel->item(r);
        out.push_back(
            {item->data(FieldRole).toString(), item->data(WidthRole).toDouble(), item->data(FlagsRole).toString()});
    }
    return out;
}

// The order follows ldlistak, including dragged lists. The built-in entry is always named
// kBuiltInListName, whatever its item shows.
std::vector<ListCatalogueEntry> ListEditorTab::catalogue() const {
    std::vector<ListCatalogueEntry> out;
    for (int r = 0; r < ldlistak->count(); ++r) {
        const QListWidgetItem* item = ldlistak->item(r);
        out.push_back(
            {item->data(KeyRole).toString(), isBuiltIn(item) ? QString::fromUtf8(kBuiltInListName) : item->text()});
    }
    return out;
}

double ListEditorTab::totalWidth() const {
    return ListTotalWidth(columns());
}

int ListEditorTab::widthLimit() const {
    return ListWidthLimit(ldportrait->isChecked());
}

// For example, a total of 212.6 mm against a limit of 190 gives the text "213 / 190 mm" and a bar
// held at 190. The chunk and the label turn red when ListFitsPage says the columns do not fit.
void ListEditorTab::updateTotal() {
    const auto cols = columns();
    const double total = ListTotalWidth(cols);
    const int limit = widthLimit();
    const bool fits = ListFitsPage(cols, ldportrait->isChecked());
    ldlbtotal->setText(FormatText(Message(QStringLiteral("deflistw")), {total, limit}));
    QPalette p = ldlbtotal->palette();
    // A fitting list takes the tab's own text colour back, undoing an earlier red.
    p.setColor(QPalette::WindowText, fits ? palette().color(QPalette::WindowText) : QColor(Qt::red));
    ldlbtotal->setPalette(p);
    const int rounded = static_cast<int>(std::lround(total));
    ldprindszel->setRange(0, limit);
    // The bar stops at the page's edge; its text still tells how far the list goes.
    ldprindszel->setValue(std::min(rounded, limit));
    ldprindszel->setFormat(QStringLiteral("%1 / %2 mm").arg(rounded).arg(limit));
    ldprindszel->setStyleSheet(fits ? QString() : QStringLiteral("QProgressBar::chunk { background-color: #d32f2f; }"));
}

// Returns false when there is no list or no open database. The name typed in the box is applied
// first, even without Enter, so the catalogue carries it. The item keeps the new name even if the
// save then stops.
bool ListEditorTab::ldbtMentesClick() {
    QListWidgetItem* item = current_;
    TData* data = data_();
    if (!item || !data || !data->dbmerleg().isOpen())
        return false;
    const QString name = ldeListaNev->text().trimmed();
    if (!isBuiltIn(item) && !name.isEmpty())
        item->setText(name);
    const auto entries = catalogue();
    // Every name in the catalogue is checked, not only the selected list's, since the whole
    // catalogue is written. The first name with a character outside Windows-1250 stops the save.
    for (const ListCatalogueEntry& e : entries) {
        const QString bad = FirstNonWin1250Character(e.name);
        if (!bad.isEmpty()) {
            tell(QStringLiteral("fmain.optnemwin1250"), {e.name, bad});
            return false;
        }
    }
    const auto cols = columns();
    const bool portrait = ldportrait->isChecked();
    if (!ListFitsPage(cols, portrait)) {
        // Saved only when the operator says so: the print does not shrink the columns to fit.
        const int answer = asker_().Ask(Message(QStringLiteral("fmain.pcoptdeflist")),
                                        FormatText(Message(QStringLiteral("deflist.nemfer")),
                                                   {item->text(), ListTotalWidth(cols), ListWidthLimit(portrait)}),
                                        2, 2, Message(QStringLiteral("deflist.nemferans")));
        // Only answer 1 of the two goes on to write the list.
        if (answer != 1)
            return false;
    }
    try {
        // One call writes the whole catalogue, in ldlistak order, together with the selected
        // list's columns and page choice. No other list's columns are passed.
        SaveListDefinition(data->mkSQL(), entries, item->data(KeyRole).toString(), cols, portrait);
    } catch (const fb::Error& e) {
        ReportActionFailure(this, QStringLiteral("irashiba"), {e.message()}, e.message(), QStringLiteral("fb::Error"),
                            this);
        // modified_ stays set, so a later switch of list asks again.
        return false;
    }
    ldeListaNev->setPlaceholderText(item->text());
    modified_ = false;
    return true;
}

// Only Return or Enter with no modifier counts; Enter on the keypad carries Qt::KeypadModifier and
// so passes on. Returning true consumes the key, so the line edit or list box does not act on it
// as well.
bool ListEditorTab::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter =
            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier;
        if (enter && watched == ldeListaNev) {
            // Enter in the name box renames the list in the editor only; saving is left to
            // ldbtMentesClick.
            ldeListaNevKeyUp();
            return true;
        }
        if (enter && watched == ldforras) {
            ldaddClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace merleg
