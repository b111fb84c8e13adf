// Ttablafilter: the quick search of a browsable table (prefix or "%" contains over its listed columns) and
// its active-only switch; and the parts of a browsed query's statement that the browser rewrites.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace merleg {

class Ttablafilter {
public:
    // Create: the column list without blanks, upper-cased, split at ","; each name cut to 12 characters.
    explicit Ttablafilter(const QString& columns = {});

    // Search text empty, active only on.
    void Reset();

    // A row's value of a column by its (upper-case) name.
    using RowValue = std::function<QVariant(const QString& column)>;
    // True when the search text is empty, or when any listed column begins with it ("%" in front: contains
    // it), without regard to case.
    bool Match(const RowValue& row) const;
    // Match, and with active only on, AKTIV's lowest byte is not zero.
    bool Accept(const RowValue& row) const;

    QString searchText;
    bool activeOnly = true;
    QStringList columns;
    QString baseStatement; // a browsed query's statement up to its "WHERE "
    QString tableName;     // a browsed query's table: the first word after "FROM "
};

// The statement up to the first "WHERE " (without regard to case); the whole statement when there is none.
QString BaseStatementOf(const QString& sql);
// The first word after "FROM " (line breaks read as blanks); empty when there is none.
QString TableNameOf(const QString& sql);

} // namespace merleg
