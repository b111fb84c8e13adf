// The remark box of the ticket window and its list panel.
#include "ui/weighing/remark_box.h"

#include "config/message_table.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace merleg {
namespace {

// Creates a flat, auto-raised panel button at least 26 pixels wide, so single-symbol captions stay
// easy to hit; the caller supplies the hint.
QToolButton* panelButton(QWidget* parent, const char* name, const QString& text, const QString& hint) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setMinimumWidth(26);
    return b;
}

} // namespace

// Builds the editable combo with the "…" button beside it, and a frame holding the entry list and
// its edit buttons. Both the combo items and the panel list are copies of list_, rebuilt together
// by refill().
RemarkBox::RemarkBox(RemarkList list, QWidget* parent) : QWidget(parent), list_(std::move(list)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    combo_ = new QComboBox(this);
    combo_->setObjectName(QStringLiteral("emjmegjcombo"));
    combo_->setEditable(true);
    // With NoInsert, Enter in the combo does not add the typed text to the drop-down. Entries
    // reach list_ only through addCurrent, so the combo items never drift from list_.
    combo_->setInsertPolicy(QComboBox::NoInsert);
    combo_->lineEdit()->setMaxLength(80);
    combo_->setMaxVisibleItems(12);
    row->addWidget(combo_, 1);
    btnlist_ =
        panelButton(this, "btnmegjlista", QStringLiteral("…"),
                    MessageOr(QStringLiteral("fmjegy.btnmegjlista.hint"), QStringLiteral("A megjegyzések listája")));
    // NoFocus lets a click on the button leave the keyboard focus in the combo.
    btnlist_->setFocusPolicy(Qt::NoFocus);
    row->addWidget(btnlist_);
    // Focusing the RemarkBox itself puts the focus into the combo.
    setFocusProxy(combo_);
    // Keys of the combo and of the panel list both pass through eventFilter.
    combo_->installEventFilter(this);

    // As a Qt::Popup, the panel closes by itself on a click outside it until the pin turns it into
    // a tool window.
    panel_ = new QFrame(this, Qt::Popup);
    panel_->setObjectName(QStringLiteral("pnlmegjlista"));
    panel_->setFrameShape(QFrame::StyledPanel);
    auto* v = new QVBoxLayout(panel_);
    v->setContentsMargins(4, 4, 4, 4);
    entries_ = new QListWidget(panel_);
    entries_->setObjectName(QStringLiteral("lbmegjlista"));
    entries_->installEventFilter(this);
    v->addWidget(entries_);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    auto* btnadd = panelButton(
        panel_, "btnmegjuj", QStringLiteral("+"),
        MessageOr(QStringLiteral("fmjegy.btnmegjuj.hint"), QStringLiteral("A beírt szöveg a listába (Insert)")));
    auto* btnedit = panelButton(
        panel_, "btnmegjjavit", QStringLiteral("✎"),
        MessageOr(QStringLiteral("fmjegy.btnmegjjavit.hint"), QStringLiteral("A kijelölt sor helyére a beírt szöveg")));
    auto* btndel = panelButton(
        panel_, "btnmegjtorol", QStringLiteral("−"),
        MessageOr(QStringLiteral("fmjegy.btnmegjtorol.hint"), QStringLiteral("A kijelölt sor törlése (Delete)")));
    auto* btnup =
        panelButton(panel_, "btnmegjfel", QStringLiteral("▲"),
                    MessageOr(QStringLiteral("fmjegy.btnmegjfel.hint"), QStringLiteral("Feljebb (Ctrl+Fel)")));
    auto* btndown =
        panelButton(panel_, "btnmegjle", QStringLiteral("▼"),
                    MessageOr(QStringLiteral("fmjegy.btnmegjle.hint"), QStringLiteral("Lejjebb (Ctrl+Le)")));
    btnpin =
        panelButton(panel_, "btnmegjrogzit", QStringLiteral("📌"),
                    MessageOr(QStringLiteral("fmjegy.btnmegjrogzit.hint"), QStringLiteral("Nyitva tartja a listát")));
    btnpin->setCheckable(true);
    for (QToolButton* b : {btnadd, btnedit, btndel, btnup, btndown})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(btnpin);
    v->addLayout(buttons);

    // The "…" button opens the panel when it is closed and closes it when it is open.
    connect(btnlist_, &QToolButton::clicked, this, [this] { panelVisible() ? hidePanel() : showPanel(); });
    connect(btnadd, &QToolButton::clicked, this, &RemarkBox::addCurrent);
    connect(btnedit, &QToolButton::clicked, this, &RemarkBox::replaceSelected);
    connect(btndel, &QToolButton::clicked, this, &RemarkBox::removeSelected);
    connect(btnup, &QToolButton::clicked, this, [this] { moveSelected(-1); });
    connect(btndown, &QToolButton::clicked, this, [this] { moveSelected(1); });
    // Both activation and a single click take the entry, so one click copies it into the box.
    connect(entries_, &QListWidget::itemActivated, this, [this] { takeSelected(); });
    connect(entries_, &QListWidget::itemClicked, this, [this] { takeSelected(); });
    // Changing window flags hides a widget in Qt. The visibility is therefore read first, and an
    // open panel is shown again under its new flags.
    connect(btnpin, &QToolButton::toggled, this, [this](bool pinned) {
        // A pinned panel is a tool window that stays while the operator works in the ticket.
        const bool shown = panel_->isVisible();
        panel_->setWindowFlags(pinned ? (Qt::Tool | Qt::FramelessWindowHint) : Qt::Popup);
        if (shown)
            panel_->show();
    });
    // Fills both lists at start with nothing selected.
    refill(-1);
}

QString RemarkBox::text() const {
    return combo_->currentText();
}

void RemarkBox::setText(const QString& text) {
    combo_->setEditText(text);
}

// Rebuilds the combo items and the panel list from list_, then selects row select only when it is
// in range; -1 or a row past the end selects nothing. The typed text is saved and put back because
// clear() would wipe it, and the combo's signals are blocked so the rebuild emits no change
// signals.
void RemarkBox::refill(int select) {
    const QString typed = combo_->currentText();
    combo_->blockSignals(true);
    combo_->clear();
    combo_->addItems(list_.items());
    combo_->setEditText(typed);
    combo_->blockSignals(false);
    entries_->clear();
    entries_->addItems(list_.items());
    if (select >= 0 && select < entries_->count())
        entries_->setCurrentRow(select);
}

void RemarkBox::showPanel() {
    // Selects the entry equal to the typed text; indexOf gives -1 when there is none, which leaves
    // no selection.
    refill(list_.items().indexOf(combo_->currentText()));
    // The panel is at least 320 pixels wide and 220 high, and opens just below the box in screen
    // coordinates.
    panel_->resize(qMax(width(), 320), 220);
    panel_->move(mapToGlobal(QPoint(0, height())));
    panel_->show();
    entries_->setFocus();
}

void RemarkBox::hidePanel() {
    panel_->hide();
    combo_->setFocus();
}

bool RemarkBox::panelVisible() const {
    return panel_->isVisible();
}

// Appends the typed text. When list_.add refuses it, the panel is left as it was; on success the
// new last row is selected.
void RemarkBox::addCurrent() {
    if (list_.add(combo_->currentText()))
        refill(static_cast<int>(list_.items().size()) - 1);
}

// currentRow is -1 when nothing is selected; list_.replace decides whether that row is accepted.
void RemarkBox::replaceSelected() {
    const int row = entries_->currentRow();
    if (list_.replace(row, combo_->currentText()))
        refill(row);
}

// Keeps the same row index selected, clamped to the new last row. Removing the last of 5 entries
// (row 4) selects row 3; removing the only entry gives -1, so nothing is selected.
void RemarkBox::removeSelected() {
    const int row = entries_->currentRow();
    if (list_.remove(row))
        refill(qMin(row, static_cast<int>(list_.items().size()) - 1));
}

// The selection follows the moved entry: moving row 2 with delta -1 selects row 1.
void RemarkBox::moveSelected(int delta) {
    const int row = entries_->currentRow();
    if (list_.move(row, delta))
        refill(row + delta);
}

// Copies the current entry into the box, if one is selected. The panel closes even without a
// selection, unless pinned, so a pinned panel lets several entries be taken one after another.
void RemarkBox::takeSelected() {
    if (auto* item = entries_->currentItem())
        combo_->setEditText(item->text());
    if (!btnpin->isChecked())
        hidePanel();
}

bool RemarkBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == combo_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Ctrl+Down opens the list panel from the keyboard (Alt+Down stays the plain drop-down).
        if (key->key() == Qt::Key_Down && (key->modifiers() & Qt::ControlModifier)) {
            showPanel();
            return true;
        }
    }
    if (watched == entries_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        switch (key->key()) {
        // Enter takes the entry, Escape closes the panel, Insert adds the typed text and Delete
        // removes the selected row. Returning true swallows the key so the list does not handle it
        // as well.
        case Qt::Key_Return:
        case Qt::Key_Enter:
            takeSelected();
            return true;
        case Qt::Key_Escape:
            hidePanel();
            return true;
        case Qt::Key_Insert:
            addCurrent();
            return true;
        case Qt::Key_Delete:
            removeSelected();
            return true;
        // Plain Up and Down fall through to the list's own navigation; only with Ctrl do they move
        // the selected entry.
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (ctrl) {
                moveSelected(key->key() == Qt::Key_Up ? -1 : 1);
                return true;
            }
            break;
        default:
            break;
        }
    }
    // Every other event and key goes on to the base class unchanged.
    return QWidget::eventFilter(watched, event);
}

} // namespace merleg
