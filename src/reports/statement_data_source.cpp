// Feeds a report from an executed database query.
#include "reports/statement_data_source.h"

#include "data/firebird.h"

namespace merleg {

QStringList StatementDataSource::fieldNames() const {
    QStringList names;
    for (const fb::Column& c : statement_.columns())
        names << (c.alias.isEmpty() ? c.name : c.alias);
    return names;
}

void StatementDataSource::first() {
    // A fresh cursor is already before its first row; one that has been read is run again.
    if (started_ || !statement_.isOpen()) {
        statement_.close();
        statement_.execute();
    }
    started_ = false;
    onRow_ = false;
}

bool StatementDataSource::next() {
    started_ = true;
    onRow_ = statement_.next();
    return onRow_;
}

QVariant StatementDataSource::value(int field) const {
    if (!onRow_ || field < 0 || field >= statement_.columnCount())
        return {};
    return statement_.value(field);
}

} // namespace merleg
