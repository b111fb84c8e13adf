// In-memory and table-model row sources, and field look-up of data views.
#include "reports/report_data.h"

#include <QAbstractItemModel>

namespace merleg {

QVariant TableDataSource::value(int field) const {
    // Before the first next(), or after the last row, the cursor is out of range and the value is
    // null. A field past the end of a short row is null too.
    if (current_ < 0 || current_ >= static_cast<int>(rows_.size()))
        return {};
    const auto& row = rows_[static_cast<size_t>(current_)];
    return field >= 0 && field < static_cast<int>(row.size()) ? row[static_cast<size_t>(field)] : QVariant();
}

ItemModelDataSource::ItemModelDataSource(const QAbstractItemModel* model, QStringList fields, int fieldNameRole,
                                         int valueRole)
    : model_(model), fields_(std::move(fields)), valueRole_(valueRole) {
    // Header names are read only when no fields were given; with a null model the list stays
    // empty.
    if (fields_.isEmpty() && model_) {
        for (int c = 0; c < model_->columnCount(); ++c)
            fields_ << model_->headerData(c, Qt::Horizontal, fieldNameRole).toString();
    }
}

bool ItemModelDataSource::next() {
    if (!model_)
        return false;
    ++row_;
    // The row count is asked on each step, so rows added to the model during a read are reached.
    return row_ < model_->rowCount();
}

QVariant ItemModelDataSource::value(int field) const {
    // Fields are checked against the model's columns, not against fields_.
    if (!model_ || row_ < 0 || row_ >= model_->rowCount() || field < 0 || field >= model_->columnCount())
        return {};
    return model_->data(model_->index(row_, field), valueRole_);
}

int TRaveDataView::fieldIndex(const QString& name) const {
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace merleg
