// The generic record dialog's content and its write: one item per stored field of a browsed table, the
// values of a new row from the caller's defaults, and the INSERT or UPDATE that saves them.
#pragma once

#include "masterdata/browse_dataset.h"

#include <QLocale>
#include <QVariant>
#include <stdexcept>
#include <vector>

namespace merleg {

namespace fb {
class Statement;
}

struct RecordItem {
    QString field;
    QString label; // the display label and ":"
    BrowseColumn::Kind kind = BrowseColumn::Kind::Text;
    int maxLength = 0; // texts
    QVariant value;    // the value shown first
};

// The items of a row: row -1 (or identifier "0" / empty) is a new row whose values come from defaults
// ("|"-separated name=value items; missing values are empty, numbers then 0). Calculated columns, columns
// of no editable kind and the excluded ones are left out; excluded is a "|"-separated list compared with
// each field's display label and with its name. A new row of a table whose identifier is text (a country
// code) needs that identifier typed, so it stays in even when excluded.
std::vector<RecordItem> RecordItems(const BrowseDataset& dataset, int row, bool newRow, const QString& defaults,
                                    const QString& excluded);

// The statement that saves the items: for a new row INSERT ... RETURNING the identifier, otherwise UPDATE ...
// WHERE identifier = the quoted identifier. Floats are written with "." and no blanks; an empty date is NULL.
QString RecordStatement(const QString& table, const QString& idField, const QVariant& idValue, bool newRow,
                        const std::vector<RecordItem>& items);

// A decimal as the interface language writes it: its decimal sign, no group separators and no exponent, so
// that the text can be typed back as it stands.
QString DecimalText(double value, const QLocale& locale);

// A typed decimal: "," and "." are both taken as the decimal sign, blanks around it are ignored and an empty
// text is 0. A text that is no number (two decimal signs, a lone sign, letters) sets ok false.
double ParseDecimalText(const QString& text, bool* ok);

// The row an update was meant for no longer exists (another workstation deleted it meanwhile).
class RecordGoneError : public std::runtime_error {
public:
    RecordGoneError(const QString& table, const QVariant& id);
};

// Runs the statement on sql with a hard commit and returns the saved identifier: for a new row the returned
// value, for an update the identifier the row has afterwards. Database errors propagate as fb::Error, an
// update that finds no row as RecordGoneError; nothing is saved then.
QVariant SaveRecord(fb::Statement& sql, const QString& table, const QString& idField, const QVariant& idValue,
                    bool newRow, const std::vector<RecordItem>& items);

} // namespace merleg
