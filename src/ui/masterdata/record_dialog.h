// Tfrecord: the generic record dialog that edits one row of any browsed table without a window of its own.
#pragma once

#include "masterdata/record_form.h"

#include <QDialog>
#include <functional>
#include <vector>

class QPushButton;
class QScrollArea;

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
    // Runs on confirm with the values as edited; the dialog closes only when it returns true, so a write
    // the database refuses leaves the operator's values in place to be corrected.
    using Saver = std::function<bool(const std::vector<RecordItem>& items)>;
    void setSaver(Saver saver) { saver_ = std::move(saver); }

    QPushButton* btnok = nullptr;
    QPushButton* btnvissza = nullptr;

protected:
    void accept() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<RecordItem> items_;
    std::vector<QWidget*> editors_;
    QScrollArea* scroll_ = nullptr;
    QWidget* form_ = nullptr;
    Saver saver_;
};

// The generic record dialog over row of dataset (new when id is 0 or empty): on confirm the row is written
// (INSERT or UPDATE) on the weighing database before the dialog closes. A write the database refuses, or an
// update of a row deleted meanwhile, is told to the operator and logged, and the dialog stays open with the
// values as typed. Returns whether it was saved and the saved identifier.
bool EditRecordGeneric(QWidget* owner, BrowseDataset& dataset, int row, const QVariant& id, const QString& defaults,
                       const QString& excluded, const QString& title, QVariant* savedId);

} // namespace merleg
