// Date fields that follow the interface language: the locale's own order of year, month and day, a calendar
// in that language, and a date typed whole (year included) taken as typed.
#pragma once

#include <QDateTimeEdit>
#include <QLocale>
#include <QString>

namespace merleg {

// The locale's short date format with a four-digit year and two-digit day and month, so every date has the
// same width; withTime adds hours and minutes.
QString DateEntryFormat(const QLocale& locale, bool withTime = false);

// A date (and time) typed as text, read in the order of the locale's date format: groups of digits split at
// any other character. Two groups are day and month of the year of current; a two-digit year is of this
// century. An impossible date or stray text gives an invalid QDateTime.
QDateTime ParseTypedDateTime(const QString& text, const QLocale& locale, const QDateTime& current);

// A date (or date-and-time) field: arrow keys step the section under the cursor, the calendar pops up, and a
// date typed after the field was entered or wholly selected replaces the whole value when the operator
// presses Enter or Tab or leaves the field. A typed text that is no date is dropped and the value stays.
class DateBox : public QDateTimeEdit {
    Q_OBJECT
public:
    explicit DateBox(QWidget* parent = nullptr, bool withTime = false);
    // Display format, calendar and parsing in this locale.
    void applyLocale(const QLocale& locale);
    bool typing() const { return typing_; }
    // Takes what was typed now (as Enter would); false when it was no date.
    bool commitTyped();

signals:
    // Enter or Return, after the typed text was taken.
    void entered();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Tab leaves the field; the arrow keys move between its sections.
    bool focusNextPrevChild(bool next) override;
    QValidator::State validate(QString& input, int& pos) const override;

private:
    void cancelTyping();
    bool withTime_;
    bool typing_ = false;
    QString typed_;
};

} // namespace merleg
