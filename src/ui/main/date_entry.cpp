// Date fields that follow the interface language.
#include "ui/main/date_entry.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <algorithm>
#include <array>

namespace merleg {
namespace {

// Runs of one pattern letter widened to the given width (a single "d" becomes "dd").
QString widenRuns(const QString& format, QChar letter, int width) {
    // Example for letter d and width 2: "d.M" becomes "dd.M", while "dddd" stays as it is; a year
    // run of any length becomes width letters.
    QString out;
    for (int i = 0; i < format.size();) {
        if (format.at(i) != letter) {
            out += format.at(i++);
            continue;
        }
        int j = i;
        while (j < format.size() && format.at(j) == letter)
            ++j;
        // Three or more letters are names (of months or days): they stay.
        out += (j - i <= 2 || letter == QLatin1Char('y')) ? QString(width, letter) : format.mid(i, j - i);
        i = j;
    }
    return out;
}

enum Part { Year, Month, Day };

// The order of year, month and day in the locale's date format.
std::array<Part, 3> partOrder(const QLocale& locale) {
    const QString f = locale.dateFormat(QLocale::ShortFormat);
    std::array<std::pair<qsizetype, Part>, 3> at{{{f.indexOf(QLatin1Char('y')), Year},
                                                  {f.indexOf(QLatin1Char('M')), Month},
                                                  {f.indexOf(QLatin1Char('d')), Day}}};
    std::sort(at.begin(), at.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return {at[0].second, at[1].second, at[2].second};
}

// "24" gives 2024, "7" gives 2007, and "124" gives -1, which the caller rejects.
int fullYear(const QString& digits) {
    if (digits.size() == 4)
        return digits.toInt();
    if (digits.size() <= 2)
        return 2000 + digits.toInt();
    return -1;
}

} // namespace

// Example: "M/d/yy" becomes "M/d/yyyy", then "MM/d/yyyy", then "MM/dd/yyyy".
QString DateEntryFormat(const QLocale& locale, bool withTime) {
    QString f = locale.dateFormat(QLocale::ShortFormat);
    f = widenRuns(f, QLatin1Char('y'), 4);
    f = widenRuns(f, QLatin1Char('M'), 2);
    f = widenRuns(f, QLatin1Char('d'), 2);
    return withTime ? f + QStringLiteral(" HH:mm") : f;
}

QDateTime ParseTypedDateTime(const QString& text, const QLocale& locale, const QDateTime& current) {
    // Any character besides digits, whitespace and . , / : - makes the text no date.
    if (text.contains(QRegularExpression(QStringLiteral("[^\\d\\s.,/:\\-]"))))
        return {};
    QStringList groups;
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("\\d+")).globalMatch(text);
    while (it.hasNext())
        groups << it.next().captured(0);
    const std::array<Part, 3> order = partOrder(locale);
    int year = current.date().year();
    int month = 0;
    int day = 0;
    QTime time = current.time();
    auto take = [&](Part part, const QString& digits) {
        if (part == Year)
            year = fullYear(digits);
        else if (part == Month)
            month = digits.size() <= 2 ? digits.toInt() : -1;
        else
            day = digits.size() <= 2 ? digits.toInt() : -1;
    };
    // Digit groups are read by their count: one run of 8 or 6 digits, 2 groups (day and month), 3
    // groups (a date keeping the current time), or 5 groups (a date with hour and minute). Example
    // in a day-month-year order: "150324" gives day 15, month 3, year 2024.
    if (groups.size() == 1 && (groups.at(0).size() == 8 || groups.at(0).size() == 6)) {
        // All digits: the parts one after the other, the year with four or two digits.
        const QString& g = groups.at(0);
        const int yearWidth = g.size() == 8 ? 4 : 2;
        int pos = 0;
        for (Part part : order) {
            const int width = part == Year ? yearWidth : 2;
            take(part, g.mid(pos, width));
            pos += width;
        }
    } else if (groups.size() == 2) {
        // Day and month of the year shown.
        int i = 0;
        for (Part part : order)
            if (part != Year)
                take(part, groups.at(i++));
    } else if (groups.size() == 3 || groups.size() == 5) {
        for (int i = 0; i < 3; ++i)
            take(order[static_cast<size_t>(i)], groups.at(i));
        if (groups.size() == 5) {
            time = QTime(groups.at(3).toInt(), groups.at(4).toInt());
            // A group longer than two digits or an invalid time such as 25:00 rejects the whole
            // text.
            if (groups.at(3).size() > 2 || groups.at(4).size() > 2 || !time.isValid())
                return {};
        }
    } else {
        return {};
    }
    const QDate date(year, month, day);
    // -1 marks an over-long group, and 0 is a part that was never filled.
    if (year < 0 || month <= 0 || day <= 0 || !date.isValid())
        return {};
    return QDateTime(date, time);
}

// withTime_ is set in the initializer list, before applyLocale reads it.
DateBox::DateBox(QWidget* parent, bool withTime) : QDateTimeEdit(parent), withTime_(withTime) {
    setCalendarPopup(true);
    applyLocale(QLocale());
}

void DateBox::applyLocale(const QLocale& locale) {
    // A half-typed entry is dropped before the display format changes under it.
    cancelTyping();
    setLocale(locale);
    setDisplayFormat(DateEntryFormat(locale, withTime_));
    if (QCalendarWidget* calendar = calendarWidget())
        calendar->setLocale(locale);
}

// Returns true when nothing is being typed. On failure the field shows the previous value again,
// because cancelTyping rewrites it from dateTime().
bool DateBox::commitTyped() {
    if (!typing_)
        return true;
    const QDateTime value = ParseTypedDateTime(typed_, locale(), dateTime());
    cancelTyping();
    if (!value.isValid()) {
        // The value in the field stays; the sound says the typed text was no date.
        QApplication::beep();
        return false;
    }
    setDateTime(value);
    return true;
}

void DateBox::cancelTyping() {
    if (!typing_)
        return;
    typing_ = false;
    typed_.clear();
    lineEdit()->setText(textFromDateTime(dateTime()));
}

// In typing mode the raw text is collected in typed_, bypassing the section editing. Enter commits
// and emits entered, even when the text was no date; Escape drops the text; Backspace shortens it,
// and emptying it drops it. Digits, punctuation and spaces are appended, and any other key commits
// first and then goes to the base class.
void DateBox::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const QString text = event->text();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (typing_) {
        if (enter) {
            commitTyped();
            emit entered();
        } else if (key == Qt::Key_Escape) {
            cancelTyping();
        } else if (key == Qt::Key_Backspace) {
            typed_.chop(1);
            if (typed_.isEmpty())
                cancelTyping();
            else
                lineEdit()->setText(typed_);
        } else if (text.size() == 1 && (text.at(0).isDigit() || text.at(0).isPunct() || text.at(0).isSpace())) {
            typed_ += text;
            lineEdit()->setText(typed_);
        } else {
            commitTyped();
            QDateTimeEdit::keyPressEvent(event);
            return;
        }
        event->accept();
        return;
    }
    QLineEdit* edit = lineEdit();
    // Typing starts only over a full selection or with the cursor at the very start, so a digit
    // typed inside a section still edits that section.
    const bool whole = edit->hasSelectedText() && edit->selectedText() == edit->text();
    const bool atStart = !edit->hasSelectedText() && edit->cursorPosition() == 0;
    if (text.size() == 1 && text.at(0).isDigit() && (whole || atStart)) {
        // A digit typed over the whole field starts a whole new date.
        typing_ = true;
        typed_ = text;
        edit->setText(typed_);
        edit->setCursorPosition(static_cast<int>(typed_.size()));
        event->accept();
        return;
    }
    QDateTimeEdit::keyPressEvent(event);
    // Enter outside typing mode also emits entered, after the base class has handled the key.
    if (enter)
        emit entered();
}

// A mouse click keeps its cursor position; only keyboard and programmatic focus select all.
void DateBox::focusInEvent(QFocusEvent* event) {
    QDateTimeEdit::focusInEvent(event);
    // Entered by the keyboard, the whole date is selected, so typing replaces it.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
        event->reason() == Qt::ShortcutFocusReason || event->reason() == Qt::OtherFocusReason)
        lineEdit()->selectAll();
}

void DateBox::focusOutEvent(QFocusEvent* event) {
    // Leaving the field commits what was typed.
    commitTyped();
    QDateTimeEdit::focusOutEvent(event);
}

bool DateBox::focusNextPrevChild(bool next) {
    commitTyped();
    // Calling QWidget's version instead of QDateTimeEdit's makes Tab leave the field rather than
    // step between its sections.
    return QWidget::focusNextPrevChild(next);
}

QValidator::State DateBox::validate(QString& input, int& pos) const {
    // While typing, free text such as "15.3" does not match the display format; Intermediate keeps
    // the base class from rejecting it.
    if (typing_)
        return QValidator::Intermediate;
    return QDateTimeEdit::validate(input, pos);
}

} // namespace merleg
