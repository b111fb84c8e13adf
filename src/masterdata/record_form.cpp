// The generic record dialog's items and the statement that saves them.
#include "masterdata/record_form.h"

#include "base/program_logs.h"
#include "base/text_utils.h"
#include "data/firebird.h"
#include "data/sql_helpers.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace merleg {
namespace {

bool editableKind(BrowseColumn::Kind kind) {
    // Binary data has no form; it is neither shown nor written.
    return kind != BrowseColumn::Kind::Other;
}

// Example: defaults "VIZ=14|MEGJ|AKTIV=1" give "14" for field "viz", and empty for "MEGJ" (no '=')
// or for a field not listed. Names are trimmed and matched ignoring case, values are kept as
// written, and the first match wins.
QString defaultOf(const QString& defaults, const QString& field) {
    for (const QString& item : defaults.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const int eq = item.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? item : item.left(eq);
        if (name.trimmed().compare(field, Qt::CaseInsensitive) == 0)
            return eq < 0 ? QString() : item.mid(eq + 1);
    }
    return {};
}

// Turns a default text into the column's kind. An empty DateTime gives a null value and an
// unparsable one an invalid QDateTime; literal writes either as NULL.
QVariant typedDefault(const QString& text, BrowseColumn::Kind kind) {
    switch (kind) {
    case BrowseColumn::Kind::SmallInt:
    case BrowseColumn::Kind::Integer:
        return StrToIntDigits(text);
    case BrowseColumn::Kind::Float:
        return StrToFloatLoose(text);
    case BrowseColumn::Kind::DateTime:
        return text.isEmpty() ? QVariant()
                              : QVariant(QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    default:
        return text;
    }
}

// Every value, numbers included, goes into the SQL as a quoted text literal; only a null or
// invalid date becomes an unquoted NULL.
QString literal(const RecordItem& item) {
    const QVariant& v = item.value;
    switch (item.kind) {
    case BrowseColumn::Kind::SmallInt:
    case BrowseColumn::Kind::Integer:
        return QuoteText(QString::number(v.toLongLong()));
    case BrowseColumn::Kind::Float:
        return QuoteText(FloatLiteral(v.toDouble()));
    case BrowseColumn::Kind::DateTime:
        if (v.isNull() || !v.toDateTime().isValid())
            return QStringLiteral("NULL");
        return QuoteText(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    default:
        return QuoteText(v.toString());
    }
}

} // namespace

std::vector<RecordItem> RecordItems(const BrowseDataset& dataset, int row, bool newRow, const QString& defaults,
                                    const QString& excluded) {
    // The bars on both sides make names match whole: excluded "viz|megj" becomes "|VIZ|MEGJ|", so
    // VIZ matches but VIZFAKTOR does not. A column is excluded by its title or by its name.
    const QString excludedList = QLatin1Char('|') + excluded.toUpper() + QLatin1Char('|');
    auto isExcluded = [&](const BrowseColumn& c) {
        if (excluded.isEmpty())
            return false;
        return excludedList.contains(QLatin1Char('|') + c.title.toUpper() + QLatin1Char('|')) ||
               excludedList.contains(QLatin1Char('|') + c.name.toUpper() + QLatin1Char('|'));
    };
    std::vector<RecordItem> items;
    for (const BrowseColumn& c : dataset.columns()) {
        if (!c.stored() || !editableKind(c.kind))
            continue;
        // On a new row a text key column is kept even when it is excluded.
        const bool typedKey = newRow && c.name.compare(dataset.keyField(), Qt::CaseInsensitive) == 0 &&
                              c.kind == BrowseColumn::Kind::Text;
        if (isExcluded(c) && !typedKey)
            continue;
        RecordItem item;
        item.field = c.name;
        item.label = c.title + QLatin1Char(':');
        item.kind = c.kind;
        // Only text columns carry a length limit; all other kinds get 0.
        item.maxLength = c.kind == BrowseColumn::Kind::Text ? c.size : 0;
        // A new row takes its values from the defaults, an existing one from the dataset row.
        item.value = newRow ? typedDefault(defaultOf(defaults, c.name), c.kind) : dataset.value(row, c.name);
        items.push_back(item);
    }
    // Articles are edited in the order an operator thinks of them: name, the grain values, then the rest.
    if (dataset.tableName().compare(QLatin1String("TCIKK"), Qt::CaseInsensitive) == 0) {
        static const QStringList order{QStringLiteral("CIKKNEV"),  QStringLiteral("VIZ"),  QStringLiteral("VIZFAKTOR"),
                                       QStringLiteral("TARVESZT"), QStringLiteral("VTSZ"), QStringLiteral("MEGYS"),
                                       QStringLiteral("MEGJ"),     QStringLiteral("AKTIV")};
        // Fields not in the list rank after all listed ones. stable_sort keeps them, and any equal
        // ranks, in the dataset's column order.
        auto rank = [](const RecordItem& i) {
            const qsizetype r = order.indexOf(i.field.toUpper());
            return r < 0 ? order.size() : r;
        };
        std::stable_sort(items.begin(), items.end(),
                         [&](const RecordItem& a, const RecordItem& b) { return rank(a) < rank(b); });
    }
    return items;
}

// Example: 1.5 with a locale whose decimal sign is ',' gives "1,5"; FloatingPointShortest writes
// no trailing zeros.
QString DecimalText(double value, const QLocale& locale) {
    // The C locale writes the digits and the minus sign; only the decimal sign is the language's.
    return QLocale::c()
        .toString(value, 'f', QLocale::FloatingPointShortest)
        .replace(QLatin1Char('.'), locale.decimalPoint());
}

// Accepts ',' or '.' as the decimal sign, and blank text is a valid 0. Example: " -2,5 " gives
// -2.5 and ".5" gives 0.5, while "1.2.3", "1e3" and "+1" set ok to false and return 0.
double ParseDecimalText(const QString& text, bool* ok) {
    QString t = text.trimmed();
    if (t.isEmpty()) {
        *ok = true;
        return 0.0;
    }
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    static const QRegularExpression number(QStringLiteral("^-?(\\d+\\.?\\d*|\\.\\d+)$"));
    *ok = number.match(t).hasMatch();
    return *ok ? QLocale::c().toDouble(t) : 0.0;
}

// Names and values are built in step, so the i-th VALUES entry or SET pair belongs to the i-th
// item. An insert returns the key column, and an update's WHERE quotes idValue.
QString RecordStatement(const QString& table, const QString& idField, const QVariant& idValue, bool newRow,
                        const std::vector<RecordItem>& items) {
    QStringList names;
    QStringList values;
    for (const RecordItem& item : items) {
        names << item.field;
        values << literal(item);
    }
    if (newRow)
        return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names.join(QLatin1Char(',')) +
               QStringLiteral(") VALUES (") + values.join(QLatin1Char(',')) + QStringLiteral(") RETURNING ") + idField;
    QStringList sets;
    for (int i = 0; i < names.size(); ++i)
        sets << names.at(i) + QLatin1Char('=') + values.at(i);
    return QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(QLatin1Char(',')) +
           QStringLiteral(" WHERE ") + idField + QLatin1Char('=') + QuoteValue(idValue);
}

// Example: table TCIKK and id 7 give "TCIKK: no row with the identifier 7".
RecordGoneError::RecordGoneError(const QString& table, const QVariant& id)
    : std::runtime_error(QStringLiteral("%1: no row with the identifier %2").arg(table, id.toString()).toStdString()) {}

QVariant SaveRecord(fb::Statement& sql, const QString& table, const QString& idField, const QVariant& idValue,
                    bool newRow, const std::vector<RecordItem>& items) {
    QString text = RecordStatement(table, idField, idValue, newRow, items);
    // The update returns the key it wrote: no row back means the row is gone, and a changed key is the new one.
    if (!newRow)
        text += QStringLiteral(" RETURNING ") + idField;
    WriteLog(text);
    QVariant saved = idValue;
    // Any cursor left on the caller's statement from an earlier use is closed before the new
    // transaction starts.
    sql.close();
    try {
        sql.transaction().start();
        sql.execute(text);
        // A returned key counts only when it is not NULL. For an update it replaces idValue, so a
        // key changed in the form comes back as the new one.
        const bool returned = sql.next() && !sql.isNull(0);
        if (returned)
            saved = sql.value(0);
        else if (!newRow)
            throw RecordGoneError(table, idValue);
        sql.close();
        sql.transaction().commit();
    } catch (...) {
        // On any error the cursor is closed and the transaction abandoned before rethrowing, so
        // nothing from this save is committed.
        sql.close();
        sql.transaction().abandon();
        throw;
    }
    return saved;
}

} // namespace merleg
