// TfFilterMore: the further conditions of the list.
#include "ui/main/filter_more_dialog.h"

#include "config/param_store.h"
#include "data/extra_fields.h"
#include "ui/dialogs/dialog_buttons.h"
#include "ui/dialogs/screen_fit.h"
#include "ui/main/date_entry.h"
#include "ui/window_scaling.h"
#include "ui/window_translation.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace merleg {

TfFilterMore::TfFilterMore(ListPage* list) : QDialog(list), list_(list) {
    // Without a list page (the translation test) the window is built empty.
    const QDateTime now = QDateTime::currentDateTime();
    setObjectName(QStringLiteral("fFilterMore"));
    setWindowTitle(QStringLiteral("További keresési feltételek"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    int row = 0;
    // The lambda captures row by reference, so each call puts its right-aligned label in column 0
    // and its DateBox in column 1 of the next grid row.
    auto picker = [&](QLabel*& label, DateBox*& edit, const char* name, const char* caption, const char* editName,
                      const QDateTime& value) {
        label = new QLabel(QString::fromUtf8(caption), this);
        label->setObjectName(QString::fromLatin1(name));
        edit = new DateBox(this, true);
        edit->setDateTime(value);
        edit->setObjectName(QString::fromLatin1(editName));
        grid->addWidget(label, row, 0, Qt::AlignRight);
        grid->addWidget(edit, row, 1);
        ++row;
    };
    // Without a list page, both the start and the end default to the current time.
    QDateTime end = list ? list->end : now;
    // An end at midnight means the whole day.
    if (end.time().hour() == 0 && end.time().minute() == 0)
        end = QDateTime(end.date(), QTime(23, 59));
    // Example: an end of 00:00 on a given date is shown as 23:59 of that same date; an end at any
    // other time is kept as it is.
    picker(lmtol, dtTol, "lmtol", "Kezdő:", "dtTol", list ? list->start : now);
    picker(lmig, dtIg, "lmig", "Záró:", "dtIg", end);

    lSzallIdc = new QLabel(QStringLiteral("Szállev:"), this);
    lSzallIdc->setObjectName(QStringLiteral("lSzallIdc"));
    eSzallIdc = new QLineEdit(list ? list->DeliveryNoteFilter : QString(), this);
    eSzallIdc->setObjectName(QStringLiteral("eSzallIdc"));
    // textEdited fires only on user edits and not on setText, so the upper-casing does not feed
    // back into itself; the cursor is restored because setText moves it to the end.
    connect(eSzallIdc, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int cursor = eSzallIdc->cursorPosition();
        eSzallIdc->setText(text.toUpper());
        eSzallIdc->setCursorPosition(cursor);
    });
    // The delivery-note row is always added to the grid but is shown only when the prt.szallev
    // parameter is not blank.
    const bool deliveryNotes = !GetParam(QStringLiteral("prt.szallev")).trimmed().isEmpty();
    grid->addWidget(lSzallIdc, row, 0, Qt::AlignRight);
    grid->addWidget(eSzallIdc, row, 1);
    lSzallIdc->setVisible(deliveryNotes);
    eSzallIdc->setVisible(deliveryNotes);
    ++row;

    // Only controls with place 4 or higher are copied. Each copy keeps the original's other
    // members, while its caption and value are replaced by new widgets owned by this dialog.
    for (const ExtraFilterControl& hidden : list ? list->extraFilterControls() : std::vector<ExtraFilterControl>{}) {
        if (hidden.place < 4)
            continue;
        ExtraFilterControl copy = hidden;
        const QString caption = hidden.field->label + QLatin1Char(':');
        // A push-button caption becomes a flat button with a pointing-hand cursor, wired to
        // lookupCode below; any other caption becomes a plain label.
        if (qobject_cast<QPushButton*>(hidden.caption)) {
            auto* b = new QPushButton(caption, this);
            b->setFlat(true);
            b->setCursor(Qt::PointingHandCursor);
            copy.caption = b;
        } else {
            copy.caption = new QLabel(caption, this);
        }
        copy.caption->setObjectName(hidden.caption->objectName());
        // A combo box is copied by item texts only, plus its visible-item count and current index.
        // Any other value becomes a line edit, which takes the text and maximum length only when
        // the source is also a line edit.
        if (auto* combo = qobject_cast<QComboBox*>(hidden.value)) {
            auto* c = new QComboBox(this);
            for (int i = 0; i < combo->count(); ++i)
                c->addItem(combo->itemText(i));
            c->setMaxVisibleItems(combo->maxVisibleItems());
            c->setCurrentIndex(combo->currentIndex());
            copy.value = c;
        } else {
            auto* source = qobject_cast<QLineEdit*>(hidden.value);
            auto* e = new QLineEdit(source ? source->text() : QString(), this);
            if (source)
                e->setMaxLength(source->maxLength());
            copy.value = e;
        }
        // The object names are copied from the originals, because apply matches each copy to its
        // original by the value widget's object name.
        copy.value->setObjectName(hidden.value->objectName());
        if (auto* b = qobject_cast<QPushButton*>(copy.caption))
            connect(b, &QPushButton::clicked, this, [this, copy] { list_->lookupCode(copy, copy.value); });
        grid->addWidget(copy.caption, row, 0, Qt::AlignRight);
        grid->addWidget(copy.value, row, 1);
        ++row;
        copies.push_back(copy);
    }
    layout->addLayout(grid);
    AddDialogButtons(this, layout, &btnok, &btnvissza);

    TranslateWindow(this, QStringLiteral("ffilter"));
    // The copies carry their field's caption, not a text of the window.
    for (const ExtraFilterControl& c : copies)
        c.showCaption();
    SetHelpFile(this);
    ScaleWindow(this);
    adjustSize();
    // Tab reads the window as it is laid out: the dates, the delivery note, each extra field's caption and
    // value, then the buttons.
    QList<QWidget*> order{dtTol, dtIg, eSzallIdc};
    for (const ExtraFilterControl& c : copies)
        order << c.caption << c.value;
    order << btnvissza << btnok;
    // Each widget is chained to the next in the list, so Tab follows the order built above.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
    // The bottom-right corner meets the main window's; a main window larger than the screen must not push
    // the dialog off it.
    if (QWidget* main = list ? list->window() : nullptr) {
        const QRect frame = main->frameGeometry();
        // This aligns the right and bottom edges. QRect::right() is left + width - 1, hence the +
        // 1: a main frame ending at x 1023 and a dialog 400 wide give x = 624, so the dialog spans
        // 624 to 1023.
        move(frame.right() - frameGeometry().width() + 1, frame.bottom() - frameGeometry().height() + 1);
    }
    FitToScreen(this, false);
}

// Without a list page this does nothing. The dates and the delivery-note text are written back,
// then each copy's text goes to every original whose value has the same object name. datesChanged
// runs last, after all the values are set.
void TfFilterMore::apply() {
    if (!list_)
        return;
    list_->start = dtTol->dateTime();
    list_->end = dtIg->dateTime();
    list_->DeliveryNoteFilter = eSzallIdc->text();
    const auto& hidden = list_->extraFilterControls();
    for (const ExtraFilterControl& copy : copies)
        for (const ExtraFilterControl& h : hidden)
            if (h.value->objectName() == copy.value->objectName())
                h.setText(copy.text());
    list_->datesChanged();
}

} // namespace merleg
