// The main window's options page.
#include "ui/main/options_page.h"

#include "app/data_module.h"
#include "base/question_asker.h"
#include "base/text_utils.h"
#include "config/delphi_format.h"
#include "config/message_table.h"
#include "config/param_store.h"
#include "config/parameter_types.h"
#include "data/sql_helpers.h"
#include "ui/dialogs/write_failure.h"
#include "ui/main/extra_field_grid.h"
#include "ui/main/list_editor_tab.h"
#include "ui/main/main_window.h"
#include "ui/main/options_personal_tab.h"
#include "ui/main/parameter_editor.h"
#include "ui/main/users_tab.h"
#include "weighing/data_queries.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace merleg {
namespace {

// Builds the options page's five tabs and runs its parameter grid: the rows of one section of the
// parameter table, each with a key, a value and a name, where the value is edited in place. The
// personal, field, list and user tabs are their own widgets; the field and list tabs are filled
// when chosen. At most one row is in editing at a time (editedRow_). Leaving that row, changing
// section, hiding the grid or pressing the button posts it through CheckParameterValue and
// writeValue, and a refused value either keeps the cursor on the row or goes back to its stored
// text. filling_ mutes the model's itemChanged, so that changes the page makes itself are not
// taken as edits.
constexpr int kDefaultRole = Qt::UserRole + 1; // on the key: the parameter's DEF
constexpr int kStoredRole = Qt::UserRole + 2;  // on the value: ERTEK as the table holds it
// The column order of the model that fillParameters fills.
enum { ColKod = 0, ColErtek = 1, ColNev = 2 };

} // namespace

OptionsPage::OptionsPage(Tfmerlegmain* main) : QWidget(main), main_(main) {
    setObjectName(QStringLiteral("mopt"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    pcopt = new QTabWidget(this);
    pcopt->setObjectName(QStringLiteral("pcopt"));
    pcopt->setTabPosition(QTabWidget::South);
    pcopt->setStyleSheet(QStringLiteral("QTabBar::tab { min-height: 30px; padding: 0 12px; }"));
    layout->addWidget(pcopt);

    // The captions are UTF-8 literals, hence fromUtf8; the object names are plain ASCII.
    auto tab = [&](QWidget*& page, const char* name, const char* caption) {
        page = new QWidget(pcopt);
        page->setObjectName(QString::fromLatin1(name));
        pcopt->addTab(page, QString::fromUtf8(caption));
    };
    tab(pcoptreg, "pcoptreg", "személyes");
    tab(pcoptpar, "pcoptpar", "a program paraméterei");
    tab(pcoptdef, "pcoptdef", "definiálható mezők");
    tab(pcoptdeflist, "pcoptdeflist", "definiálható listák");
    tab(pcoptfelh, "pcoptfelh", "felhasználók");
    // The tabs get the data module and the asker as functions, so each call reads the window's
    // current ones, for example an asker set later with setAsker.
    auto dataOf = [this] { return main_->data(); };
    auto askerOf = [this]() -> QuestionAsker& { return main_->asker(); };
    auto* reg = new QVBoxLayout(pcoptreg);
    reg->setContentsMargins(0, 0, 0, 0);
    personal = new OptionsPersonalTab(pcoptreg, dataOf, askerOf);
    reg->addWidget(personal);
    auto* def = new QVBoxLayout(pcoptdef);
    def->setContentsMargins(0, 0, 0, 0);
    fields = new ExtraFieldGrid(pcoptdef, dataOf, askerOf);
    def->addWidget(fields);
    auto* deflist = new QVBoxLayout(pcoptdeflist);
    deflist->setContentsMargins(0, 0, 0, 0);
    listEditor = new ListEditorTab(pcoptdeflist, dataOf, askerOf);
    deflist->addWidget(listEditor);
    auto* felh = new QVBoxLayout(pcoptfelh);
    usersTab = new UsersTab(pcoptfelh);
    felh->addWidget(usersTab);

    auto* par = new QVBoxLayout(pcoptpar);
    grdopt = new QTableView(pcoptpar);
    grdopt->setObjectName(QStringLiteral("grdopt"));
    grdopt->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdopt->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing any key opens the editor; only the value cell can be edited, because the key and name
    // items lose ItemIsEditable.
    grdopt->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    // Tab leaves the grid instead of moving from cell to cell.
    grdopt->setTabKeyNavigation(false);
    grdopt->setAlternatingRowColors(true);
    grdopt->verticalHeader()->hide();
    parameters = new QStandardItemModel(0, 3, this);
    grdopt->setModel(parameters);
    grdopt->horizontalHeader()->setStretchLastSection(true);
    // The filter turns Return/Enter into the button and Escape into a revert (see eventFilter).
    grdopt->installEventFilter(this);
    par->addWidget(grdopt, 1);
    auto* bar = new QHBoxLayout;
    lblszekciok = new QLabel(QStringLiteral("Szekciók:"), pcoptpar);
    lblszekciok->setObjectName(QStringLiteral("lblszekciok"));
    eszekciok = new QComboBox(pcoptpar);
    eszekciok->setObjectName(QStringLiteral("eszekciok"));
    eszekciok->setMinimumWidth(180);
    lblszekciok->setBuddy(eszekciok);
    btnoptjav = new QPushButton(QStringLiteral("módosítások érvényesítése"), pcoptpar);
    btnoptjav->setObjectName(QStringLiteral("btnoptjav"));
    btnoptdef = new QPushButton(QStringLiteral("alapértelmezett érték"), pcoptpar);
    btnoptdef->setObjectName(QStringLiteral("btnoptdef"));
    bar->addWidget(lblszekciok);
    bar->addWidget(eszekciok);
    bar->addStretch(1);
    bar->addWidget(btnoptjav);
    bar->addWidget(btnoptdef);
    par->addLayout(bar);

    connect(eszekciok, &QComboBox::activated, this, &OptionsPage::SectionChanged);
    connect(btnoptjav, &QPushButton::clicked, this, &OptionsPage::btnoptjavClick);
    connect(btnoptdef, &QPushButton::clicked, this, &OptionsPage::btnoptdefClick);
    // Only changes to the value column made by the operator count as edits.
    connect(parameters, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) {
        if (!filling_ && item->column() == ColErtek)
            valueEdited(item->row());
    });
    // Moving off the row in editing tries to post it (currentRowChanged).
    connect(grdopt->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) {
                currentRowChanged(current.row(), previous.row());
            });
    // Tabs are filled only when they are chosen.
    connect(pcopt, &QTabWidget::currentChanged, this, &OptionsPage::FillTab);
}

void OptionsPage::retranslate() {
    usersTab->retranslate();
    listEditor->retranslate();
    parameters->setHorizontalHeaderLabels({MessageOr(QStringLiteral("topt.kod"), QStringLiteral("KOD")),
                                           MessageOr(QStringLiteral("topt.ertek"), QStringLiteral("ERTEK")),
                                           MessageOr(QStringLiteral("topt.nev"), QStringLiteral("NEV"))});
    fields->retranslate();
    // Refilling the visible grid brings in the section names and the parameter names in the new
    // language.
    if (shown_)
        ShowParameterControls(true);
}

void OptionsPage::showFirstTab() {
    pcopt->setCurrentIndex(0);
}

void OptionsPage::LoadOptionValues() {
    personal->LoadValues();
}

bool OptionsPage::saveopciok() {
    return personal->saveopciok();
}

void OptionsPage::FillTab(int index) {
    // The defined fields are read again on every visit to their tab.
    if (pcopt->widget(index) == pcoptdef)
        fields->Fill();
    // The lists are read once; the editor keeps what the operator has not saved yet.
    if (pcopt->widget(index) == pcoptdeflist && !listEditor->filled())
        listEditor->Fill();
}

void OptionsPage::ShowParameterControls(bool on) {
    // An edit still open when the grid closes or changes section is posted; a refused one is dropped.
    if (editedRow_ >= 0 && !PostEditedRow())
        cancelEdit();
    shown_ = on;
    for (QWidget* w : std::initializer_list<QWidget*>{grdopt, lblszekciok, eszekciok, btnoptjav, btnoptdef})
        w->setVisible(on);
    if (!on) {
        parameters->removeRows(0, parameters->rowCount());
        return;
    }
    eszekciok->clear();
    // The section names come from the '|'-separated sys.szekciok message; SectionPrefix matches
    // them by position to the prefixes in sys.szekcio.
    eszekciok->addItems(Message(QStringLiteral("sys.szekciok")).split(QLatin1Char('|')));
    eszekciok->setCurrentIndex(0);
    SectionChanged(0);
}

// Section index i takes field i+1 of the '|'-separated sys.szekcio parameter: with "a|b", index 1
// gives "b". A negative index, or a field that comes out empty (index 2 here), falls back to
// "prg".
QString OptionsPage::SectionPrefix(int index) {
    const QString prefix =
        index < 0 ? QString() : FieldN(index + 1, QLatin1Char('|'), GetParam(QStringLiteral("sys.szekcio")));
    return prefix.isEmpty() ? QStringLiteral("prg") : prefix;
}

void OptionsPage::SectionChanged(int index) {
    if (editedRow_ >= 0 && !PostEditedRow())
        cancelEdit();
    fillParameters(SectionPrefix(index));
}

// Refills the grid with the parameters whose KOD starts with the prefix. The pending edit is
// forgotten because its row is replaced.
void OptionsPage::fillParameters(const QString& prefix) {
    filling_ = true;
    editedRow_ = -1;
    parameters->removeRows(0, parameters->rowCount());
    TData* data = main_->data();
    // With no open parameter database, the grid stays empty without any message.
    if (!data || !data->dbvk().isOpen()) {
        filling_ = false;
        return;
    }
    DataQueries& q = data->queries();
    q.optionsQuery.where = LikeFilter(QStringLiteral("P.KOD"), prefix + QLatin1Char('%'));
    // The grid is filled by a page change or a section choice: a failed read is told there and leaves it empty.
    try {
        fb::Transaction transaction(data->dbvk());
        fb::Statement st(data->dbvk(), &transaction);
        // The query takes the two-letter language code of the current messages.
        st.execute(q.optionsSql(Messages().language().left(2)));
        const int kod = st.columnIndex(QStringLiteral("KOD"));
        const int ertek = st.columnIndex(QStringLiteral("ERTEK"));
        const int nev = st.columnIndex(QStringLiteral("NEV"));
        const int def = st.columnIndex(QStringLiteral("DEF"));
        while (st.next()) {
            auto* key = new QStandardItem(st.text(kod));
            // When the query has no DEF or NEV column (index below 0), the default and the name
            // stay empty.
            key->setData(def < 0 ? QString() : st.text(def), kDefaultRole);
            key->setFlags(key->flags() & ~Qt::ItemIsEditable);
            auto* item = new QStandardItem(st.text(ertek));
            // The value as read is kept next to the text, so a refused or cancelled edit can be
            // put back.
            item->setData(st.text(ertek), kStoredRole);
            auto* name = new QStandardItem(nev < 0 ? QString() : st.text(nev));
            name->setFlags(name->flags() & ~Qt::ItemIsEditable);
            parameters->appendRow({key, item, name});
            // Marks the row bold if its value is not the default.
            styleValue(parameters->rowCount() - 1);
        }
        st.close();
        transaction.commit();
    } catch (const fb::Error& e) {
        parameters->removeRows(0, parameters->rowCount());
        filling_ = false;
        ReportActionFailure(this, QStringLiteral("olvasashiba"), {e.message()}, e.message(),
                            QStringLiteral("fb::Error"), this);
        return;
    }
    filling_ = false;
    grdopt->resizeColumnToContents(ColKod);
    // The value column is widened to at least 200 pixels and never narrowed.
    grdopt->setColumnWidth(ColErtek, qMax(grdopt->columnWidth(ColErtek), 200));
    if (parameters->rowCount() > 0)
        grdopt->setCurrentIndex(parameters->index(0, ColErtek));
}

// Finds a key without regard to case; -1 when the section does not contain it.
int OptionsPage::rowOf(const QString& key) const {
    for (int r = 0; r < parameters->rowCount(); ++r)
        if (parameters->item(r, ColKod)->text().compare(key, Qt::CaseInsensitive) == 0)
            return r;
    return -1;
}

// True when styleValue found the row's value different from its default.
bool OptionsPage::isBold(int row) const {
    const QStandardItem* item = parameters->item(row, ColErtek);
    return item && item->font().bold();
}

void OptionsPage::styleValue(int row) {
    QStandardItem* item = parameters->item(row, ColErtek);
    if (!item)
        return;
    const QString value = item->text();
    const QString def = parameters->item(row, ColKod)->data(kDefaultRole).toString();
    QFont f = item->font();
    // A value that differs from its default stands out; one not yet written is slanted.
    f.setBold(!value.isEmpty() && value.toUpper() != def.toUpper());
    f.setItalic(row == editedRow_);
    // setFont emits itemChanged, so filling_ is raised for it; restoring the earlier state keeps
    // it raised when this runs inside fillParameters.
    const bool was = filling_;
    filling_ = true;
    item->setFont(f);
    filling_ = was;
}

// For example, row 3 holds an invalid value and the operator types in row 5: row 3 is posted and
// refused, so row 5 gets its stored text back and row 3 stays in editing.
void OptionsPage::valueEdited(int row) {
    if (editedRow_ >= 0 && editedRow_ != row && !PostEditedRow()) {
        // Only one row is edited at a time: the new edit waits for the refused one.
        const bool was = filling_;
        filling_ = true;
        parameters->item(row, ColErtek)->setText(parameters->item(row, ColErtek)->data(kStoredRole).toString());
        filling_ = was;
        return;
    }
    editedRow_ = row;
    styleValue(row);
}

void OptionsPage::cancelEdit() {
    const int row = editedRow_;
    // editedRow_ is cleared before styleValue, so the reverted row loses its italic.
    editedRow_ = -1;
    if (row < 0 || row >= parameters->rowCount())
        return;
    const bool was = filling_;
    filling_ = true;
    QStandardItem* item = parameters->item(row, ColErtek);
    item->setText(item->data(kStoredRole).toString());
    filling_ = was;
    styleValue(row);
}

// Writes one value through UpdateParameterValue and then makes it the stored value. Returns false
// when there is no open database, the row is out of range or the write fails.
bool OptionsPage::writeValue(int row, const QString& value) {
    TData* data = main_->data();
    if (!data || !data->dbvk().isOpen() || row < 0 || row >= parameters->rowCount())
        return false;
    const QString key = parameters->item(row, ColKod)->text();
    try {
        UpdateParameterValue(data->vksql(), key, value);
    } catch (const fb::Error& e) {
        // The row stays in editing with what the operator typed.
        ReportActionFailure(this, QStringLiteral("irashiba"), {e.message()}, e.message(), QStringLiteral("fb::Error"),
                            this);
        return false;
    }
    QStandardItem* item = parameters->item(row, ColErtek);
    const bool was = filling_;
    filling_ = true;
    item->setText(value);
    item->setData(value, kStoredRole);
    filling_ = was;
    // The edit state is cleared only for the row in editing; btnoptdefClick sets that row first so
    // it ends the same way.
    if (editedRow_ == row)
        editedRow_ = -1;
    styleValue(row);
    return true;
}

// True when there is nothing to post. Otherwise the text is checked against the type taken from
// the key and the default; a refusal shows the check's message and returns false, and an accepted
// value is written as check.value, not as the raw text.
bool OptionsPage::PostEditedRow() {
    const int row = editedRow_;
    if (row < 0 || row >= parameters->rowCount())
        return true;
    // A value still in the cell editor belongs to the row.
    grdopt->setFocus(Qt::OtherFocusReason);
    const QString key = parameters->item(row, ColKod)->text();
    const QString def = parameters->item(row, ColKod)->data(kDefaultRole).toString();
    const ParameterCheck check =
        CheckParameterValue(key, ParameterTypeOf(key, def), parameters->item(row, ColErtek)->text());
    if (!check.ok) {
        QVariantList args;
        for (const QString& a : check.arguments)
            args << a;
        main_->asker().Ask(Message(QStringLiteral("fmain.pcoptpar")), FormatText(Message(check.messageKey), args), 1, 1,
                           QStringLiteral("OK"));
        return false;
    }
    return writeValue(row, check.value);
}

// Only a move away from the row in editing matters; moves made while the grid is filling are
// ignored.
void OptionsPage::currentRowChanged(int row, int previous) {
    if (filling_ || editedRow_ < 0 || editedRow_ != previous || row == previous)
        return;
    if (!PostEditedRow()) {
        const int back = editedRow_;
        // Putting the cursor back waits until the current selection change has finished.
        QTimer::singleShot(0, grdopt, [this, back] {
            // The rows may have been replaced in the meantime, so the old index is checked first.
            if (back < parameters->rowCount())
                grdopt->setCurrentIndex(parameters->index(back, ColErtek));
        });
    }
}

// With an edit pending, the button posts it. Otherwise it opens ParameterEditor on the current row
// and writes its value only if accepted.
bool OptionsPage::btnoptjavClick() {
    if (editedRow_ >= 0)
        return PostEditedRow();
    const int row = grdopt->currentIndex().row();
    if (row < 0 || row >= parameters->rowCount())
        return false;
    const QString key = parameters->item(row, ColKod)->text();
    ParameterEditor editor(this, key, parameters->item(row, ColNev)->text(), parameters->item(row, ColErtek)->text(),
                           parameters->item(row, ColKod)->data(kDefaultRole).toString(), main_->asker());
    if (editor.exec() != QDialog::Accepted)
        return false;
    return writeValue(row, editor.value());
}

// Writes the current row's default. A pending edit in another row must be posted first, or nothing
// is written.
bool OptionsPage::btnoptdefClick() {
    const int row = grdopt->currentIndex().row();
    if (parameters->rowCount() == 0 || row < 0)
        return false;
    if (editedRow_ >= 0 && editedRow_ != row && !PostEditedRow())
        return false;
    // The row counts as edited, so a failed write leaves it in editing, as a typed value would be.
    editedRow_ = row;
    return writeValue(row, parameters->item(row, ColKod)->data(kDefaultRole).toString());
}

// Return/Enter act as the apply button and Escape reverts a pending edit; every other key, and
// Escape with no edit, goes on to the grid.
bool OptionsPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grdopt && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            btnoptjavClick();
            return true;
        }
        if (key->key() == Qt::Key_Escape && editedRow_ >= 0) {
            cancelEdit();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace merleg
