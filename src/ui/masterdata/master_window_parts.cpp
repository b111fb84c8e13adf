// Pieces shared by the master-data windows.
#include "ui/masterdata/master_window_parts.h"

#include "base/win1250.h"
#include "config/message_table.h"
#include "data/firebird.h"
#include "masterdata/browse_dataset.h"
#include "masterdata/master_records.h"
#include "masterdata/record_form.h"
#include "ui/dialogs/screen_fit.h"
#include "ui/dialogs/write_failure.h"
#include "ui/masterdata/table_browser.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QToolButton>

namespace merleg {

// Builds a right-aligned caption; buddy may be null, and then the label gets no buddy, so a
// mnemonic in its text moves the focus nowhere.
QLabel* NamedLabel(QWidget* parent, const char* name, const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

// A maxLength of zero or less leaves the box at QLineEdit's own limit.
QLineEdit* NamedEdit(QWidget* parent, const char* name, int maxLength, bool upperCase) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    if (upperCase)
        QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
            const QString upper = text.toUpper();
            // Already in capitals: the text is left alone, so the cursor and the undo history are
            // not disturbed.
            if (upper == text)
                return;
            // setText puts the cursor at the end, so the position is saved first and put back
            // after the swap.
            const int pos = edit->cursorPosition();
            edit->setText(upper);
            edit->setCursorPosition(pos);
        });
    return edit;
}

QToolButton* NamedToolButton(QWidget* parent, const char* name, const QString& text, const QString& tooltip) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

// adjustSize runs first so the size being bounded and centred is the layout's own size and not a
// leftover one.
void PlaceOverOwner(QDialog* dialog) {
    dialog->adjustSize();
    // The owner is the top-level window of the parent, so a dialog opened from a child widget
    // still centres on the whole window.
    QWidget* owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    // If there is no owner or it has no screen, the primary screen is used; with no screen at all
    // the dialog keeps its position and size.
    QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QSize size = dialog->size().boundedTo(area.size());
    dialog->resize(size);
    // A hidden owner's geometry is not used; the dialog then centres on the screen's free area.
    const QPoint centre = owner && owner->isVisible() ? owner->frameGeometry().center() : area.center();
    QRect frame(QPoint(0, 0), size);
    frame.moveCenter(centre);
    // Clamps the frame to the free area: for an area from x 0 to 1919 and a width of 800, the left
    // edge stays between 0 and 1120. The size was bounded above, so the upper bound is never below
    // the lower one.
    frame.moveLeft(qBound(area.left(), frame.left(), area.right() - size.width() + 1));
    frame.moveTop(qBound(area.top(), frame.top(), area.bottom() - size.height() + 1));
    dialog->move(frame.topLeft());
    // A layout whose minimum is larger than the screen would otherwise hold the window beyond its edges.
    FitToScreen(dialog, false);
}

// The most specific type is tested first: a database error shows the database's message, a deleted
// row shows the shared message, and any other exception shows its what() text, read as UTF-8.
void ReportSaveFailure(QWidget* window, const std::exception& error) {
    if (const auto* db = dynamic_cast<const fb::Error*>(&error))
        ReportWriteFailure(window, db->message(), window);
    else if (dynamic_cast<const RecordGoneError*>(&error))
        ReportWriteFailure(window,
                           MessageOr(QStringLiteral("rekord.nincsmeg"),
                                     QStringLiteral("A sort egy másik munkahely időközben törölte.")),
                           window);
    else
        ReportWriteFailure(window, QString::fromUtf8(error.what()), window);
}

// The box is trimmed and upper-cased before the look-up, so the code that is looked up is exactly
// the code the box shows.
void ShowCountryName(fb::Connection* weighing, const QString& table, QLineEdit* box, QLabel* label) {
    box->setText(box->text().trimmed().toUpper());
    std::optional<QString> name;
    if (weighing) {
        try {
            // A code the table does not know gives no name, and the label is cleared.
            name = CountryName(*weighing, table, box->text());
        } catch (const std::exception&) {
            // Only shown here; the save looks the code up again and reports a failure.
        }
    }
    label->setText(name.value_or(QString()));
}

// Browse returns the picked row, or a negative number when the operator closes it without a
// choice; then the box and the label stay as they were.
void PickCountry(QWidget* owner, fb::Connection* weighing, BrowseDataset& countries, const QString& editTitleKey,
                 QLineEdit* box, QLabel* label) {
    const int row = Browse(owner, MessageOr(QStringLiteral("orszagok"), QStringLiteral("Országok")), QString(),
                           editTitleKey, QStringLiteral("KOD"), countries);
    if (row >= 0) {
        box->setText(countries.value(row, QStringLiteral("KOD")).toString());
        // The table name comes from the country dataset's SQL, so the name is looked up in the
        // same table the code was picked from.
        ShowCountryName(weighing, TableNameOf(countries.sql()).toUpper(), box, label);
    }
    // The focus goes back to the box whether or not a code was picked.
    box->setFocus();
}

} // namespace merleg
