// BrowseDataset: a master table read into memory and narrowed by its quick search.
#include "masterdata/browse_dataset.h"

#include "config/message_table.h"
#include "data/firebird.h"

#include <QCollator>
#include <QRegularExpression>
#include <algorithm>
#include <ibase.h>

namespace merleg {
namespace {

// Scaled integer columns (negative scale) are tested before the plain SMALLINT and INTEGER cases.
// A SQL_LONG with scale -2 therefore becomes Float and shows its fraction, not Integer.
BrowseColumn::Kind kindOf(const fb::Column& c) {
    if (c.type == SQL_TEXT || c.type == SQL_VARYING)
        return BrowseColumn::Kind::Text;
    if ((c.type == SQL_SHORT || c.type == SQL_LONG || c.type == SQL_INT64) && c.scale < 0)
        return BrowseColumn::Kind::Float;
    if (c.type == SQL_SHORT)
        return BrowseColumn::Kind::SmallInt;
    if (c.type == SQL_LONG || c.type == SQL_INT64)
        return BrowseColumn::Kind::Integer;
    if (c.type == SQL_FLOAT || c.type == SQL_DOUBLE || c.type == SQL_D_FLOAT)
        return BrowseColumn::Kind::Float;
    if (c.type == SQL_TIMESTAMP || c.type == SQL_TYPE_DATE)
        return BrowseColumn::Kind::DateTime;
    // Only text blobs (sub-type 1) get their own kind. Every other blob falls to Other, which
    // displayText shows as empty when its value is a byte array.
    if (c.type == SQL_BLOB && c.subType == 1)
        return BrowseColumn::Kind::TextBlob;
    return BrowseColumn::Kind::Other;
}

// The display width is in characters. Texts use their declared length clamped to 4..30, so a
// CHAR(2) gets 4 and a VARCHAR(80) gets 30. Integer, Float and Other all get 9.
int widthOf(BrowseColumn::Kind kind, int size) {
    switch (kind) {
    case BrowseColumn::Kind::Text:
        return qBound(4, size, 30);
    case BrowseColumn::Kind::SmallInt:
        return 5;
    case BrowseColumn::Kind::DateTime:
        return 16;
    case BrowseColumn::Kind::TextBlob:
        return 20;
    default:
        return 9;
    }
}

// The first column of the statement's ORDER BY, without a table alias; empty when it has none.
QString statementOrderColumn(const QString& sql) {
    // The first "order by" in the text wins, and one "alias." prefix is dropped. For "... ORDER BY
    // p.PARTNERNEV, X" the capture is "PARTNERNEV". The expression is static, so it is compiled
    // only once.
    static const QRegularExpression orderBy(QStringLiteral("\\border\\s+by\\s+(?:\\w+\\.)?(\\w+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = orderBy.match(sql);
    return m.hasMatch() ? m.captured(1) : QString();
}

// This decides whether applyOrder compares a column through collation keys rather than by value.
bool isText(BrowseColumn::Kind kind) {
    return kind == BrowseColumn::Kind::Text || kind == BrowseColumn::Kind::TextBlob;
}

} // namespace

BrowseDataset::BrowseDataset(fb::Connection& weighing, const QString& componentName, const QString& sql,
                             const QString& keyField, const QString& filterColumns, const QString& titlePrefix,
                             QObject* parent)
    : QAbstractTableModel(parent), weighing_(weighing), componentName_(componentName), sql_(sql), keyField_(keyField),
      titlePrefix_(titlePrefix), filter_(filterColumns) {
    // The filter takes its base statement and table name from the statement given here. setSql
    // later replaces only sql_.
    setObjectName(componentName);
    filter_.baseStatement = BaseStatementOf(sql);
    filter_.tableName = TableNameOf(sql);
}

BrowseDataset::~BrowseDataset() = default;

// COUNT and MAX form the stamp that OutOfDate compares against the one saved by Open. It is read
// in the caller's transaction, so in Open it sees the same snapshot as the rows. tableName()
// follows the current sql_.
QVariantList BrowseDataset::readTableStamp(fb::Transaction& transaction) {
    // The identifier and table come from the program's own statements, never from what an operator typed.
    fb::Statement st(weighing_, &transaction);
    st.prepare(QStringLiteral("SELECT COUNT(*), MAX(") + keyField_ + QStringLiteral(") FROM ") + tableName());
    st.execute();
    QVariantList stamp;
    if (st.next())
        stamp = {st.value(0), st.value(1)};
    st.close();
    return stamp;
}

bool BrowseDataset::OutOfDate(std::chrono::milliseconds maxAge) {
    // The cheap cases come first and need no database round trip: not open, never read, or read
    // longer ago than maxAge.
    if (!open_ || !readAt_.isValid() || readAt_.elapsed() > maxAge.count())
        return true;
    try {
        fb::Transaction transaction(weighing_);
        const QVariantList stamp = readTableStamp(transaction);
        transaction.commit();
        // An empty stamp never matches, so a dataset whose table could not be counted reads again
        // at every check. For example, Open saw {120, 4711}; once another row is added the stamp
        // is {121, 4712} and this returns true.
        return stamp.isEmpty() || stamp != tableStamp_;
    } catch (const fb::Error&) {
        return true; // reading the rows again reports what is wrong
    }
}

void BrowseDataset::Open() {
    if (open_)
        return;
    // Columns, rows and stamp are built in locals first. If any statement throws, columns_, rows_
    // and open_ keep their old values and no model reset has begun.
    std::vector<BrowseColumn> columns;
    std::vector<std::vector<QVariant>> rows;
    QVariantList stamp;
    {
        fb::Transaction transaction(weighing_);
        // Counted before the rows are read: a row added in between makes the next check read again rather
        // than go unnoticed.
        try {
            stamp = readTableStamp(transaction);
        } catch (const fb::Error&) {
            stamp.clear(); // a statement whose table cannot be counted is simply read again each time
        }
        fb::Statement st(weighing_, &transaction);
        st.prepare(sql_);
        // A parameter never given through setParameter binds a default-constructed QVariant from
        // parameters_.value.
        for (const QString& name : st.parameterNames())
            st.bind(name, parameters_.value(name));
        st.execute();
        for (const fb::Column& c : st.columns()) {
            BrowseColumn col;
            // The alias wins, so "X AS Y" is known as Y. columnOf, hidden_ and the message keys
            // all go by this name.
            col.name = c.alias.isEmpty() ? c.name : c.alias;
            col.kind = kindOf(c);
            col.size = col.kind == BrowseColumn::Kind::Text ? static_cast<int>(c.length) : 0;
            col.width = widthOf(col.kind, col.size);
            columns.push_back(col);
        }
        while (st.next()) {
            std::vector<QVariant> row;
            row.reserve(columns.size());
            for (int i = 0; i < st.columnCount(); ++i)
                row.push_back(st.value(i));
            rows.push_back(std::move(row));
        }
        st.close();
        transaction.commit();
    }
    beginResetModel();
    // Calculated columns are appended after the stored ones. Indices below storedCount_ read
    // rows_; indices at or above it index calculated_.
    storedCount_ = static_cast<int>(columns.size());
    for (const Calculated& c : calculated_) {
        BrowseColumn col;
        col.name = c.name;
        col.calculated = true;
        col.width = c.width;
        columns.push_back(col);
    }
    columns_ = std::move(columns);
    for (BrowseColumn& c : columns_)
        c.visible = !hidden_.contains(c.name, Qt::CaseInsensitive);
    rows_ = std::move(rows);
    open_ = true;
    tableStamp_ = stamp;
    readAt_.start();
    // A clicked sort survives a reopen unless its index no longer exists. Without a click, both
    // the default column and the ascending direction are restored.
    if (!sortChosen_ || sortColumn_ >= static_cast<int>(columns_.size()))
        sortColumn_ = defaultSortColumn();
    if (!sortChosen_)
        sortOrder_ = Qt::AscendingOrder;
    // Ordering happens inside the reset. Refilter then builds shown_ from order_ with a reset of
    // its own.
    applyOrder();
    endResetModel();
    retitle();
    Refilter();
}

int BrowseDataset::defaultSortColumn() const {
    // The name column comes first if it is set and present, then the statement's ORDER BY column,
    // then -1. For example, tblmnem has no name order, so it gets MNEMID.
    const int names = nameOrder_.isEmpty() ? -1 : columnOf(nameOrder_);
    return names >= 0 ? names : columnOf(statementOrderColumn(sql_));
}

void BrowseDataset::resetOrder() {
    sortChosen_ = false;
    if (!open_)
        return;
    // sort() marks the order as chosen, so the flag is cleared again afterwards. The next Open
    // then recomputes the default instead of keeping it as a click.
    sort(defaultSortColumn(), Qt::AscendingOrder);
    sortChosen_ = false;
}

void BrowseDataset::sort(int column, Qt::SortOrder order) {
    // An out-of-range column means -1, which is the statement's order. While closed, the choice is
    // only remembered, and Open applies it because sortChosen_ is set.
    sortColumn_ = column >= 0 && column < static_cast<int>(columns_.size()) ? column : -1;
    sortOrder_ = order;
    sortChosen_ = true;
    if (!open_)
        return;
    applyOrder();
    Refilter();
}

QVariant BrowseDataset::sourceValue(size_t source, int column) const {
    if (column < storedCount_)
        return stored(source, column);
    // Calculated values receive an accessor that reads only stored columns. One calculated column
    // therefore cannot read another.
    return calculated_[static_cast<size_t>(column - storedCount_)].value(accessor(source));
}

void BrowseDataset::applyOrder() {
    // order_ starts as the identity, which is the statement's order.
    order_.resize(rows_.size());
    for (size_t i = 0; i < order_.size(); ++i)
        order_[i] = i;
    const int c = sortColumn_;
    // Sorting is skipped for -1, and for the ORDER BY column unless it is also the name column.
    // tblgk's FRSZ keeps the database order, while tblpartner's PARTNERNEV is re-sorted by the
    // collator.
    const bool statementOrder =
        c < 0 || (columns_[static_cast<size_t>(c)].name.compare(statementOrderColumn(sql_), Qt::CaseInsensitive) == 0 &&
                  columns_[static_cast<size_t>(c)].name.compare(nameOrder_, Qt::CaseInsensitive) != 0);
    if (!statementOrder) {
        const BrowseColumn& column = columns_[static_cast<size_t>(c)];
        // Ties keep the statement's order; empty values come first, as the database puts nulls.
        if (isText(column.kind) || column.calculated) {
            // A sort key is computed once per row instead of comparing strings inside each
            // comparison. A null becomes an empty string and so sorts first. Calculated columns
            // always take this path.
            QCollator collator(UiLocale());
            std::vector<QCollatorSortKey> keys;
            keys.reserve(rows_.size());
            for (size_t i = 0; i < rows_.size(); ++i)
                keys.push_back(collator.sortKey(sourceValue(i, c).toString()));
            std::stable_sort(order_.begin(), order_.end(),
                             [&](size_t a, size_t b) { return keys[a].compare(keys[b]) < 0; });
        } else if (column.kind == BrowseColumn::Kind::DateTime) {
            std::stable_sort(order_.begin(), order_.end(), [&](size_t a, size_t b) {
                return sourceValue(a, c).toDateTime() < sourceValue(b, c).toDateTime();
            });
        } else {
            // A null sorts before any non-null value. Two nulls compare equal, so stable_sort
            // keeps their statement order.
            std::stable_sort(order_.begin(), order_.end(), [&](size_t a, size_t b) {
                const QVariant va = sourceValue(a, c);
                const QVariant vb = sourceValue(b, c);
                if (va.isNull() || vb.isNull())
                    return va.isNull() && !vb.isNull();
                return va.toDouble() < vb.toDouble();
            });
        }
    }
    // Descending reverses the whole ascending order. Nulls then end last and ties come in reverse
    // statement order; with -1 this reverses the database's order.
    if (sortOrder_ == Qt::DescendingOrder)
        std::reverse(order_.begin(), order_.end());
}

void BrowseDataset::Close() {
    // columns_, their titles and their visibility stay, so headers and columnOf still answer. With
    // open_ false, OutOfDate reports true.
    if (!open_)
        return;
    beginResetModel();
    rows_.clear();
    shown_.clear();
    order_.clear();
    open_ = false;
    endResetModel();
}

void BrowseDataset::Refilter() {
    beginResetModel();
    shown_.clear();
    // order_ is rebuilt whenever its size no longer matches rows_.
    if (order_.size() != rows_.size())
        applyOrder();
    for (const size_t i : order_) {
        const RowValue row = accessor(i);
        // A restriction counts only while a function is set and its tag is non-zero. Tag 0
        // disables even a set function. Each entry of shown_ is an index into rows_, in display
        // order.
        if (filter_.Accept(row) && (!restriction_ || restrictionTag_ == 0 || restriction_(row)))
            shown_.push_back(i);
    }
    endResetModel();
}

void BrowseDataset::setRestriction(std::function<bool(const RowValue&)> accept, int tag) {
    // No refilter happens here; the caller calls Refilter for the restriction to take effect.
    restriction_ = std::move(accept);
    restrictionTag_ = tag;
}

// The search is linear and ignores case. When two columns share a name, the first one wins.
int BrowseDataset::columnOf(const QString& name) const {
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

void BrowseDataset::setColumnVisible(const QString& name, bool visible) {
    // Names are stored in upper case and removed before being added, so hidden_ holds no
    // duplicates. This also works before Open, which applies the list.
    hidden_.removeAll(name.toUpper());
    if (!visible)
        hidden_ << name.toUpper();
    const int c = columnOf(name);
    if (c >= 0 && columns_[static_cast<size_t>(c)].visible != visible) {
        columns_[static_cast<size_t>(c)].visible = visible;
        emit headerDataChanged(Qt::Horizontal, c, c);
    }
}

void BrowseDataset::retitle() {
    for (BrowseColumn& c : columns_) {
        // The message key is, for example, "tpartner.partnernev" for prefix "tpartner" and column
        // PARTNERNEV. A missing message leaves the column name as the title.
        const QString title = MessageOr(titlePrefix_ + QLatin1Char('.') + c.name.toLower(), QString());
        c.title = title.isEmpty() ? c.name : title;
    }
    if (!columns_.empty())
        emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(columns_.size()) - 1);
}

int BrowseDataset::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int BrowseDataset::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant BrowseDataset::stored(size_t source, int column) const {
    // Calculated column indices and out-of-range rows give a null QVariant.
    if (column < 0 || column >= storedCount_ || source >= rows_.size())
        return {};
    return rows_[source][static_cast<size_t>(column)];
}

BrowseDataset::RowValue BrowseDataset::accessor(size_t source) const {
    // The accessor captures this and a row index, so it is valid only until rows_ is replaced.
    // Each lookup costs one columnOf scan.
    return [this, source](const QString& name) { return stored(source, columnOf(name)); };
}

QVariant BrowseDataset::value(int row, const QString& name) const {
    // row is a shown row, mapped through shown_ to the read row.
    if (row < 0 || row >= static_cast<int>(shown_.size()))
        return {};
    const size_t source = shown_[static_cast<size_t>(row)];
    const int c = columnOf(name);
    if (c < 0)
        return {};
    if (c < storedCount_)
        return stored(source, c);
    return calculated_[static_cast<size_t>(c - storedCount_)].value(accessor(source));
}

QString BrowseDataset::displayText(const QVariant& v, const BrowseColumn& c) const {
    if (v.isNull())
        return {};
    switch (c.kind) {
    case BrowseColumn::Kind::DateTime:
        // The date format is fixed and does not depend on the locale.
        return v.toDateTime().toString(QStringLiteral("yyyy.MM.dd HH:mm"));
    case BrowseColumn::Kind::Float:
        // The value is shown in the interface locale with up to 10 significant digits. In a
        // comma-decimal locale, 1234.5 becomes "1234,5".
        return UiLocale().toString(v.toDouble(), 'g', 10);
    case BrowseColumn::Kind::TextBlob:
        // Line breaks become spaces and the text is cut to 60 characters, so a memo stays on one
        // grid line.
        return v.toString().replace(QLatin1Char('\n'), QLatin1Char(' ')).left(60);
    case BrowseColumn::Kind::Other:
        return v.typeId() == QMetaType::QByteArray ? QString() : v.toString();
    default:
        return v.toString();
    }
}

QVariant BrowseDataset::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() >= static_cast<int>(columns_.size()))
        return {};
    const BrowseColumn& c = columns_[static_cast<size_t>(index.column())];
    if (role == Qt::DisplayRole)
        return displayText(value(index.row(), c.name), c);
    // Integer and Float columns, scaled integers included, are right-aligned.
    if (role == Qt::TextAlignmentRole && (c.kind == BrowseColumn::Kind::Integer || c.kind == BrowseColumn::Kind::Float))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant BrowseDataset::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(columns_.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return columns_[static_cast<size_t>(section)].title;
    return {};
}

// The key is compared as text, ignoring case, over shown rows only. A row the filter hides gives
// -1, and a key of 42 matches "42".
int BrowseDataset::rowOfKey(const QVariant& key) const {
    if (key.isNull())
        return -1;
    const QString wanted = key.toString();
    for (int r = 0; r < rowCount(); ++r)
        if (value(r, keyField_).toString().compare(wanted, Qt::CaseInsensitive) == 0)
            return r;
    return -1;
}

} // namespace merleg
