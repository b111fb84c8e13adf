// Tfrecord: the generic record dialog.
#include "ui/masterdata/record_dialog.h"

#include "base/text_utils.h"
#include "config/message_table.h"
#include "data/firebird.h"
#include "masterdata/browse_rules.h"
#include "masterdata/master_records.h"
#include "ui/dialogs/dialog_buttons.h"
#include "ui/dialogs/screen_fit.h"
#include "ui/dialogs/write_failure.h"
#include "ui/masterdata/master_editors.h"
#include "ui/window_scaling.h"
#include "ui/window_translation.h"

#include <QCheckBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace merleg {
namespace {

// Used both as the placeholder and as the display format, and it is the first format parseDate
// tries, so any value the dialog shows can be read back.
const QString kDateFormat = QStringLiteral("yyyy.MM.dd HH:mm:ss");

// The text is trimmed, then each format is tried in turn and the first that gives a valid value
// wins; a date with no time becomes midnight, and text no format accepts gives an invalid
// QDateTime.
QDateTime parseDate(const QString& text) {
    for (const char* f :
         {"yyyy.MM.dd HH:mm:ss", "yyyy.MM.dd HH:mm", "yyyy.MM.dd", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd"}) {
        const QDateTime d = QDateTime::fromString(text.trimmed(), QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    return {};
}

} // namespace

Tfrecord::Tfrecord(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frecord"));
    setWindowTitle(QStringLiteral("Adatok"));
    auto* layout = new QVBoxLayout(this);
    // A table of many columns scrolls on a small screen; the buttons below stay in sight.
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("sbfields"));
    // With a resizable widget the form takes the scroll area's width and scrolls only vertically
    // while the window is wide enough.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    // The scroll area itself never takes the focus, so Tab moves only between the fields and the
    // buttons.
    scroll_->setFocusPolicy(Qt::NoFocus);
    form_ = new QWidget(scroll_);
    scroll_->setWidget(form_);
    layout->addWidget(scroll_, 1);
    AddDialogButtons(this, layout, &btnok, &btnvissza);
    // Enter confirms only in the last edit box.
    btnok->setDefault(false);
    btnok->setAutoDefault(false);
}

// editors_ is filled in the same order as items_; editor() and readValues find a field's widget by
// the shared index.
void Tfrecord::setItems(const std::vector<RecordItem>& items) {
    items_ = items;
    editors_.clear();
    auto* form = new QFormLayout(form_);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QLineEdit* lastLine = nullptr;
    for (const RecordItem& item : items_) {
        QWidget* editor = nullptr;
        switch (item.kind) {
        // A small integer is shown as a check box: any non-zero value is checked.
        case BrowseColumn::Kind::SmallInt: {
            auto* box = new QCheckBox(form_);
            box->setChecked(item.value.toInt() != 0);
            editor = box;
            break;
        }
        case BrowseColumn::Kind::TextBlob: {
            auto* text = new QPlainTextEdit(item.value.toString(), form_);
            // Tab leaves the text box instead of typing a tab character; the box is about four
            // lines tall.
            text->setTabChangesFocus(true);
            text->setFixedHeight(text->fontMetrics().height() * 4 + 10);
            editor = text;
            break;
        }
        default: {
            auto* line = new QLineEdit(form_);
            if (item.kind == BrowseColumn::Kind::Text) {
                if (item.maxLength > 0)
                    line->setMaxLength(item.maxLength);
                line->setText(item.value.toString());
            } else if (item.kind == BrowseColumn::Kind::Float) {
                // Allows an optional minus sign, digits and at most one '.' or ',': "-12,5" is
                // accepted and "1.2.3" is not.
                line->setValidator(
                    new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*[.,]?[0-9]*")), line));
                line->setText(item.value.isNull() ? QString() : DecimalText(item.value.toDouble(), UiLocale()));
            } else if (item.kind == BrowseColumn::Kind::DateTime) {
                line->setPlaceholderText(kDateFormat);
                line->setText(item.value.isNull() ? QString() : item.value.toDateTime().toString(kDateFormat));
            } else {
                // Integer and every other kind take an optional minus sign and digits only.
                line->setValidator(
                    new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), line));
                line->setText(item.value.isNull() ? QString() : QString::number(item.value.toLongLong()));
            }
            // Only line edits are remembered here, so Enter confirms in the last line edit even
            // when check boxes or text boxes come after it.
            lastLine = line;
            editor = line;
        }
        }
        // The editor's name is "e" plus the field in lower case, so field NEV gives "enev".
        editor->setObjectName(QStringLiteral("e") + item.field.toLower());
        form->addRow(item.label, editor);
        editors_.push_back(editor);
    }
    // Enter in the last edit box confirms.
    if (lastLine)
        connect(lastLine, &QLineEdit::returnPressed, this, &QDialog::accept);
    if (!editors_.empty())
        editors_.front()->setFocus();
    // Tall enough for every field unless the screen is smaller; the field that gets the focus scrolls into view.
    form_->adjustSize();
    // The width includes the vertical scroll bar's width, so a scroll bar that appears does not
    // cover the fields.
    scroll_->setMinimumWidth(form_->sizeHint().width() + scroll_->verticalScrollBar()->sizeHint().width());
    // The requested height is the form plus the buttons and a margin; FitToScreen, called later by
    // EditRecordGeneric, keeps it within the screen.
    resize(sizeHint().width(), form_->sizeHint().height() + btnok->sizeHint().height() + 40);
    // Each editor is watched for FocusIn so eventFilter can scroll it into view.
    for (QWidget* e : editors_)
        e->installEventFilter(this);
    // Reading order: the fields from the top, then the buttons from the left (they were made first).
    QWidget* previous = nullptr;
    for (QWidget* w : editors_) {
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    }
    if (previous)
        setTabOrder(previous, btnvissza);
    setTabOrder(btnvissza, btnok);
}

// Never consumes an event: it only scrolls the focused editor into view and passes the event on.
bool Tfrecord::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn)
        if (auto* w = qobject_cast<QWidget*>(watched))
            scroll_->ensureWidgetVisible(w);
    return QDialog::eventFilter(watched, event);
}

// Matches the field name regardless of case and returns the first match, or null when no item has
// that field.
QWidget* Tfrecord::editor(const QString& field) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return editors_[i];
    return nullptr;
}

// Works on a copy, so a value that cannot be read leaves *out untouched; it stops at the first
// such value and reports its label and text separated by one space.
bool Tfrecord::readValues(std::vector<RecordItem>* out, QString* error) const {
    std::vector<RecordItem> items = items_;
    for (size_t i = 0; i < items.size(); ++i) {
        RecordItem& item = items[i];
        QWidget* e = editors_[i];
        if (auto* box = qobject_cast<QCheckBox*>(e)) {
            // A check box is written back as 1 or 0.
            item.value = box->isChecked() ? 1 : 0;
        } else if (auto* text = qobject_cast<QPlainTextEdit*>(e)) {
            item.value = text->toPlainText();
        } else if (auto* line = qobject_cast<QLineEdit*>(e)) {
            const QString t = line->text();
            switch (item.kind) {
            case BrowseColumn::Kind::Float: {
                bool ok = false;
                item.value = ParseDecimalText(t, &ok);
                if (!ok) {
                    if (error)
                        *error = item.label + QLatin1Char(' ') + t;
                    return false;
                }
                break;
            }
            case BrowseColumn::Kind::Integer:
            case BrowseColumn::Kind::Other:
                // Integer text has no error path: whatever StrToIntDigits makes of it is stored.
                item.value = static_cast<qlonglong>(StrToIntDigits(t));
                break;
            case BrowseColumn::Kind::DateTime:
                // A blank date box stores a null value; only text that is not blank must parse.
                if (t.trimmed().isEmpty()) {
                    item.value = QVariant();
                } else {
                    const QDateTime d = parseDate(t);
                    if (!d.isValid()) {
                        if (error)
                            *error = item.label + QLatin1Char(' ') + t;
                        return false;
                    }
                    item.value = d;
                }
                break;
            default:
                // Text and any other kind keep the box's text exactly as typed, untrimmed.
                item.value = t;
            }
        }
    }
    *out = std::move(items);
    return true;
}

// An unreadable value shows a warning and keeps the dialog open; a saver that returns false keeps
// it open too, and with no saver the dialog closes once the values read.
void Tfrecord::accept() {
    std::vector<RecordItem> items;
    QString error;
    if (!readValues(&items, &error)) {
        QMessageBox::warning(this, windowTitle(), error);
        return;
    }
    if (saver_ && !saver_(items))
        return;
    QDialog::accept();
}

bool EditRecordGeneric(QWidget* owner, BrowseDataset& dataset, int row, const QVariant& id, const QString& defaults,
                       const QString& excluded, const QString& title, QVariant* savedId) {
    // The row counts as new when the key is null, empty or "0".
    const bool newRow = id.isNull() || id.toString().isEmpty() || id.toString() == QLatin1String("0");
    Tfrecord dialog(owner);
    TranslateWindow(&dialog, QStringLiteral("frecord"));
    dialog.setWindowTitle(WithoutAccelerators(title));
    // RecordItems builds the fields from the dataset's row, with defaults for a new row and
    // without the excluded fields.
    dialog.setItems(RecordItems(dataset, row, newRow, defaults, excluded));
    ScaleWindow(&dialog);
    FitToScreen(&dialog);
    QVariant saved;
    // The saver captures the dataset, the key, the dialog and saved by reference; it is used only
    // while exec runs inside this function. Returning false for a problem or a failed write keeps
    // the dialog open.
    dialog.setSaver([&](const std::vector<RecordItem>& items) {
        const QString problem = RecordItemsProblem(dataset.tableName(), items);
        if (!problem.isEmpty()) {
            TellOperator(&dialog, dialog.windowTitle(), problem);
            return false;
        }
        try {
            // The statement runs on the dataset's own connection.
            fb::Statement sql(dataset.connection());
            saved = SaveRecord(sql, dataset.tableName(), dataset.keyField(), id, newRow, items);
            return true;
        } catch (const fb::Error& e) {
            ReportWriteFailure(&dialog, e.message(), &dialog);
        } catch (const RecordGoneError& e) {
            // The shared message is used when it exists; otherwise the exception's own text is
            // shown.
            ReportWriteFailure(&dialog, MessageOr(QStringLiteral("rekord.nincsmeg"), QString::fromUtf8(e.what())),
                               &dialog);
        } catch (const std::exception& e) {
            // A text the database's code page cannot hold, found while the statement was encoded.
            ReportWriteFailure(&dialog, QString::fromUtf8(e.what()), &dialog);
        }
        return false;
    });
    // savedId is written only when the dialog was accepted, and then holds the value SaveRecord
    // returned.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (savedId)
        *savedId = saved;
    return true;
}

} // namespace merleg
