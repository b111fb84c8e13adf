// The list page's view of the data module's weighing list: the sorted column's title in bold with an arrow
// of its direction, and outbound tickets' rows in their own colour.
#pragma once

#include <QIdentityProxyModel>

namespace merleg {

class ListViewModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    void setSortedColumn(int column, bool ascending = true);
    int sortedColumn() const { return sorted_; }
    bool sortedAscending() const { return ascending_; }
    // The column holding the movement kind (B, K, X), -1 for none.
    void setKindColumn(int column) { kind_ = column; }

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    int sorted_ = -1;
    bool ascending_ = true;
    int kind_ = -1;
};

} // namespace merleg
