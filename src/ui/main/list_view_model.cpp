// The list page's view of the weighing list.
#include "ui/main/list_view_model.h"

#include "ui/main/main_colours.h"

#include <QColor>
#include <QFont>

namespace merleg {

void ListViewModel::setSortedColumn(int column, bool ascending) {
    const int before = sorted_;
    sorted_ = column;
    ascending_ = ascending;
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, qMax(0, qMin(before, column)), columnCount() - 1);
}

QVariant ListViewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::FontRole) {
        QFont f;
        f.setBold(section == sorted_);
        return f;
    }
    // The direction is told by a sign as well as by the bold title.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section == sorted_)
        return QIdentityProxyModel::headerData(section, orientation, role).toString() +
               (ascending_ ? QStringLiteral(" \u25B2") : QStringLiteral(" \u25BC"));
    return QIdentityProxyModel::headerData(section, orientation, role);
}

QVariant ListViewModel::data(const QModelIndex& index, int role) const {
    if (role == Qt::ForegroundRole && kind_ >= 0 && index.isValid()) {
        // Dispatch is subtracted from every total; its rows read in a colour of their own.
        const QString kind = QIdentityProxyModel::data(this->index(index.row(), kind_), Qt::DisplayRole).toString();
        if (kind == QLatin1String("K"))
            return MainWindowColours().outboundRow;
    }
    return QIdentityProxyModel::data(index, role);
}

} // namespace merleg
