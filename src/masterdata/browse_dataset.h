// BrowseDataset: one browsable master table or query (partners, articles, vehicles, ...) read into memory
// and narrowed by its Ttablafilter, as an item model for the look-up browser and the record dialog.
#pragma once

#include "masterdata/table_filter.h"

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QVariantList>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <vector>

namespace merleg {

namespace fb {
class Connection;
class Transaction;
} // namespace fb

struct BrowseColumn {
    enum class Kind { Text, SmallInt, Integer, Float, DateTime, TextBlob, Other };
    QString name;  // as the statement names it (upper case); calculated columns in lower case
    QString title; // display label
    Kind kind = Kind::Text;
    int size = 0;  // texts: the maximum length in characters
    int width = 0; // display width in characters
    bool visible = true;
    bool calculated = false;
    bool stored() const { return !calculated; }
};

class BrowseDataset : public QAbstractTableModel {
    Q_OBJECT
public:
    using RowValue = Ttablafilter::RowValue;
    // A calculated column: its value from the row's stored values.
    struct Calculated {
        QString name;
        std::function<QVariant(const RowValue&)> value;
        int width = 16;
    };

    // componentName names the dataset as the windows know it ("tblpartner", "qrykod", ...): a name that
    // begins with "qry" is a query whose statement the browser may rewrite. titlePrefix gives the column
    // titles (message titlePrefix + "." + column).
    BrowseDataset(fb::Connection& weighing, const QString& componentName, const QString& sql, const QString& keyField,
                  const QString& filterColumns, const QString& titlePrefix, QObject* parent = nullptr);
    ~BrowseDataset() override;

    const QString& componentName() const { return componentName_; }
    bool isQuery() const { return componentName_.startsWith(QLatin1String("qry"), Qt::CaseInsensitive); }
    const QString& keyField() const { return keyField_; }
    // The table a record dialog writes to: the first word after FROM.
    QString tableName() const { return TableNameOf(sql_); }
    const QString& sql() const { return sql_; }
    void setSql(const QString& sql) { sql_ = sql; }
    void setParameter(const QString& name, const QVariant& value) { parameters_[name] = value; }
    QVariant parameter(const QString& name) const { return parameters_.value(name); }
    void addCalculated(const Calculated& column) { calculated_.push_back(column); }
    Ttablafilter& filter() { return filter_; }
    fb::Connection& connection() { return weighing_; }

    // Reads every row of the statement in a transaction of its own (committed at once) and shows those the
    // filter accepts. Database errors propagate as fb::Error; the dataset then stays closed.
    void Open();
    void Close();
    void Reopen() {
        Close();
        Open();
    }
    bool isOpen() const { return open_; }
    // Whether the rows read may no longer be the table's: not read, read longer ago than maxAge, or the
    // table's row count or highest key has changed since (another workstation added or deleted a row). The
    // check is one small statement; when it fails the rows count as out of date.
    bool OutOfDate(std::chrono::milliseconds maxAge);
    // Shows the rows again through the filter (after a change of search text or switch) without reading.
    void Refilter();

    // A further condition a caller puts on the rows (the ticket window's partner restriction); tag 0 = none.
    void setRestriction(std::function<bool(const RowValue&)> accept, int tag);
    int restrictionTag() const { return restrictionTag_; }
    std::function<bool(const RowValue&)> restriction() const { return restriction_; }

    const std::vector<BrowseColumn>& columns() const { return columns_; }
    int columnOf(const QString& name) const;
    void setColumnVisible(const QString& name, bool visible);
    // Titles again from the messages of the current language.
    void retitle();

    // Shown rows.
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The value of a column (stored or calculated) in a shown row.
    QVariant value(int row, const QString& column) const;
    // The shown row whose key equals key (texts compared without regard to case); -1 when none.
    int rowOfKey(const QVariant& key) const;
    // Rows read by the last Open, before any filtering.
    int readRows() const { return static_cast<int>(rows_.size()); }

    // The column of names that the rows are sorted by, in the order of the interface language ("Bácskai"
    // before "Bihari", "Őszi árpa" before "Zab"); without one the statement's own order stands (codes and
    // numbers). Applies from the next Open.
    void setNameOrder(const QString& column) { nameOrder_ = column; }
    // A click on a column title: names and texts in the language's order, numbers and times by value; the
    // statement's ORDER BY column keeps the database's order. -1 = the statement's order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // The order a browser opens with: by the names, or by the statement's ORDER BY column.
    void resetOrder();
    // The column the shown rows are ordered by (-1 = none known) and its direction, for the grid's title.
    int sortColumn() const { return sortColumn_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }

private:
    QVariantList readTableStamp(fb::Transaction& transaction);
    QVariant stored(size_t source, int column) const;
    RowValue accessor(size_t source) const;
    QString displayText(const QVariant& value, const BrowseColumn& column) const;
    QVariant sourceValue(size_t source, int column) const;
    void applyOrder();
    int defaultSortColumn() const;

    fb::Connection& weighing_;
    QString componentName_;
    QString sql_;
    QString keyField_;
    QString titlePrefix_;
    Ttablafilter filter_;
    QVariantMap parameters_;
    std::vector<Calculated> calculated_;
    std::vector<BrowseColumn> columns_;
    int storedCount_ = 0;
    std::vector<std::vector<QVariant>> rows_;
    std::vector<size_t> shown_;
    std::vector<size_t> order_; // the read rows in the order they are shown
    QString nameOrder_;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    bool sortChosen_ = false; // a column title was clicked since the last resetOrder
    std::function<bool(const RowValue&)> restriction_;
    int restrictionTag_ = 0;
    QStringList hidden_;
    bool open_ = false;
    QElapsedTimer readAt_;    // started by the last Open
    QVariantList tableStamp_; // the row count and highest key the last Open saw
};

} // namespace merleg
