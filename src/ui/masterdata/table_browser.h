// Tftblview: the look-up browser of every master table, with quick search, active / all rows, new and edit;
// and the dispatch of new and edit to the table's own edit window or the generic record dialog.
#pragma once

#include "masterdata/browse_rules.h"

#include <QDialog>
#include <QVariant>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace merleg {

class BrowseDataset;

// A table's own edit window: opened with the identifier (0 = a new row); returns whether it saved, and the
// saved row's identifier.
using RecordEditor = std::function<bool(QWidget* owner, const QVariant& id, QVariant* savedId)>;
// Registers the edit window of a dataset by its component name (tblmnem, tblgk, qrykod, tblpartner); tables
// without one use the generic record dialog.
void SetRecordEditor(const QString& componentName, RecordEditor editor);

// Edit row: nothing for a null identifier; otherwise the table's edit window or the generic record dialog,
// and when it saved, the dataset read again with the cursor (returned) on the saved row. -1 when nothing was
// saved or the saved row is not shown. A dataset that cannot be read again is told to the operator and
// left closed; the result is still true, as the row was saved.
bool EditRow(QWidget* owner, BrowseDataset& dataset, const QVariant& id, const QString& defaults,
             const QString& excluded, const QString& title, int* savedRow);

class Tftblview : public QDialog {
    Q_OBJECT
public:
    Tftblview(QWidget* owner, BrowseDataset& dataset, const QString& title, const QString& options,
              const QString& editTitleKey, const QString& idField);
    ~Tftblview() override;

    // The shown row the operator picked (after OK or a double click), -1 otherwise.
    int pickedRow() const { return picked_; }
    int currentRow() const;
    // Places and sizes the window for the mouse position (the rules of BrowserGeometry).
    void place(const QPoint& mouse);

    // The controls' actions, also driven by tests.
    void searchChanged(const QString& text);
    void toggleActive(bool allRows);
    void toggleRestriction(bool allPartners);
    void newRow();
    void editRow();
    // Deletes the selected row after asking; a row that tickets or other rows use is made inactive instead.
    void deleteRow();
    void pick();

    QTableView* grdview = nullptr;
    QLabel* lflt = nullptr;
    QLineEdit* ceflt = nullptr;
    QPushButton* btnuj = nullptr;
    QPushButton* btnedit = nullptr;
    QPushButton* btntorol = nullptr;
    QPushButton* btnaktiv = nullptr;
    QToolButton* btnfilter = nullptr;
    QPushButton* btnok = nullptr;
    QPushButton* btnvissza = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void editAndSelect(const QVariant& id, const QString& defaults);
    void sizeColumns();
    void selectRow(int row);

    BrowseDataset& dataset_;
    BrowseOptions options_;
    QString editTitleKey_;
    QString idField_;
    std::function<bool(const std::function<QVariant(const QString&)>&)> savedRestriction_;
    int savedRestrictionTag_ = 0;
    int picked_ = -1;
    QVariant currentKey_; // the row the cursor is on, found again after a new order
};

// Browse: the browser over dataset, modal, placed at the mouse. Returns the picked shown row of the dataset
// (the caller reads its columns with dataset.value), or -1 when none was picked.
int Browse(QWidget* owner, const QString& title, const QString& options, const QString& editTitleKey,
           const QString& idField, BrowseDataset& dataset);

} // namespace merleg
