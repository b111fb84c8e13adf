// Ttablafilter: quick search and the active-only switch of a browsable table.
#include "masterdata/table_filter.h"

#include "base/text_utils.h"

#include <QRegularExpression>

namespace merleg {

// Blanks are dropped before splitting, so "name, city" gives NAME and CITY. An empty list gives no
// columns. Reset then sets the starting search state.
Ttablafilter::Ttablafilter(const QString& list) {
    QString text = list;
    text.remove(QLatin1Char(' '));
    for (const QString& name : text.toUpper().split(QLatin1Char(','), Qt::SkipEmptyParts))
        columns << name.left(12);
    Reset();
}

void Ttablafilter::Reset() {
    searchText.clear();
    activeOnly = true;
}

bool Ttablafilter::Match(const RowValue& row) const {
    if (searchText.isEmpty())
        return true;
    QString text = searchText.toUpper();
    // A leading "%" switches from prefix to contains and is removed, so "%ab" matches any value
    // holding AB anywhere. With no columns, a non-empty search matches nothing.
    const bool contains = text.startsWith(QLatin1Char('%'));
    if (contains)
        text.remove(0, 1);
    for (const QString& column : columns) {
        const QString value = row(column).toString().toUpper();
        if (contains ? value.contains(text) : value.startsWith(text))
            return true;
    }
    return false;
}

bool Ttablafilter::Accept(const RowValue& row) const {
    if (!Match(row))
        return false;
    if (!activeOnly)
        return true;
    const QVariant active = row(QStringLiteral("AKTIV"));
    // A missing or empty AKTIV reads as 0, as a whole number would.
    return (StrToIntDigits(active.toString()) & 0xFF) != 0;
}

QString BaseStatementOf(const QString& sql) {
    // The first "WHERE " anywhere counts, including one inside a subquery. The text before it
    // keeps its trailing blank: "SELECT * FROM T WHERE A=1" gives "SELECT * FROM T ".
    const int where = sql.indexOf(QStringLiteral("WHERE "), 0, Qt::CaseInsensitive);
    return where < 0 ? sql : sql.left(where);
}

QString TableNameOf(const QString& sql) {
    QString text = sql;
    // Line breaks become blanks so that a FROM at the end of a line is still found as "FROM ". The
    // text after those five characters goes to WordN.
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const int from = text.indexOf(QStringLiteral("FROM "), 0, Qt::CaseInsensitive);
    if (from < 0)
        return {};
    return WordN(1, text.mid(from + 5));
}

} // namespace merleg
