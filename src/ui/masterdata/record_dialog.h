// Tfrecord: the generic record dialog that edits one row of any browsed table without a window of its own.
#pragma once

#include "masterdata/record_form.h"

#include <QDialog>
#include <vector>

class QPushButton;

namespace merleg {

class Tfrecord : public QDialog {
    Q_OBJECT
public:
    explicit Tfrecord(QWidget* parent = nullptr);
    // One row per item: the label right-aligned, the editor by the item's kind.
    void setItems(const std::vector<RecordItem>& items);
    // The items with the values as edited; false (and a message) when a value cannot be read.
    bool readValues(std::vector<RecordItem>* items, QString* error) const;
    QWidget* editor(const QString& field) const;

    QPushButton* btnok = nullptr;
    QPushButton* btnvissza = nullptr;

protected:
    void accept() override;

private:
    std::vector<RecordItem> items_;
    std::vector<QWidget*> editors_;
    QWidget* form_ = nullptr;
};

// The generic record dialog over row of dataset (new when id is 0 or empty): on confirm the row is written
// (INSERT or UPDATE) on the weighing database. Returns whether it was saved and the saved identifier. A
// write the database refuses is told to the operator and logged; nothing is saved then.
bool EditRecordGeneric(QWidget* owner, BrowseDataset& dataset, int row, const QVariant& id, const QString& defaults,
                       const QString& excluded, const QString& title, QVariant* savedId);

} // namespace merleg
