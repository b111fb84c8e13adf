// Where the rows of a detail band come from: a small cursor interface, an in-memory table, data views.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

class QAbstractItemModel;

namespace merleg {

// Rows and fields by name, read front to back. A report run calls first() before the first row, so a
// source may be read more than once.
class ReportDataSource {
public:
    virtual ~ReportDataSource() = default;
    virtual QStringList fieldNames() const = 0;
    // Goes back before the first row.
    virtual void first() = 0;
    // Moves to the next row; false when there is none.
    virtual bool next() = 0;
    virtual QVariant value(int field) const = 0;
};

// Rows held in memory (tests, benchmarks and small computed reports).
class TableDataSource : public ReportDataSource {
public:
    explicit TableDataSource(QStringList fields) : fields_(std::move(fields)) {}
    void addRow(std::vector<QVariant> row) { rows_.push_back(std::move(row)); }
    int rowCount() const { return static_cast<int>(rows_.size()); }

    QStringList fieldNames() const override { return fields_; }
    void first() override { current_ = -1; }
    bool next() override { return ++current_ < static_cast<int>(rows_.size()); }
    QVariant value(int field) const override;

private:
    QStringList fields_;
    std::vector<std::vector<QVariant>> rows_;
    int current_ = -1;
};

// The rows of a table model (such as the weighing list), one field per column. The field names are given,
// or taken from the horizontal header (role fieldNameRole) when none are.
class ItemModelDataSource : public ReportDataSource {
public:
    explicit ItemModelDataSource(const QAbstractItemModel* model, QStringList fields = {},
                                 int fieldNameRole = Qt::DisplayRole, int valueRole = Qt::DisplayRole);
    QStringList fieldNames() const override { return fields_; }
    void first() override { row_ = -1; }
    bool next() override;
    QVariant value(int field) const override;

private:
    const QAbstractItemModel* model_;
    QStringList fields_;
    int valueRole_;
    int row_ = -1;
};

// A data connection of a project: the source of one query, owned by the connection or lent by the program.
class ReportDataConnection {
public:
    ReportDataConnection(QString name, std::unique_ptr<ReportDataSource> owned)
        : Name(std::move(name)), owned_(std::move(owned)), source_(owned_.get()) {}
    ReportDataConnection(QString name, ReportDataSource* lent) : Name(std::move(name)), source_(lent) {}
    QString Name;
    ReportDataSource* source() const { return source_; }

private:
    std::unique_ptr<ReportDataSource> owned_;
    ReportDataSource* source_;
};

// A data view: the fields of one data connection as the report sees them. A view read from a layout file
// names its connection and is attached to it when the report runs.
class TRaveDataView {
public:
    QString Name;
    QString ConnectionName;
    ReportDataConnection* connection = nullptr;
    QStringList fields;
    // Index of a field by name without regard to case; -1 when none.
    int fieldIndex(const QString& name) const;
};

} // namespace merleg
