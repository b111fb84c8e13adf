// TFCsopLevon: one moisture and/or impurity percentage for every ticket of the weighing list.
#pragma once

#include "weighing/group_deduction.h"

#include <QDialog>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

namespace merleg {

// Asks for a group impurity and moisture percentage; the caller reads the choice through
// settings().
class TFCsopLevon : public QDialog {
    Q_OBJECT
public:
    explicit TFCsopLevon(QWidget* parent = nullptr);
    GroupDeductionSettings settings() const;

    // The constructor sets every widget pointer; they are public so code outside the dialog can
    // reach them.
    QLabel* lleiras = nullptr;
    QCheckBox* chkszemeton = nullptr;
    QCheckBox* chkszemetnulla = nullptr;
    QLabel* lszemet = nullptr;
    QDoubleSpinBox* eszemet = nullptr;
    QCheckBox* chkvizon = nullptr;
    QCheckBox* chkviznulla = nullptr;
    QLabel* lviz = nullptr;
    QDoubleSpinBox* eviz = nullptr;
    QPushButton* btnok = nullptr;
    QPushButton* btnvissza = nullptr;

private:
    // Keeps each kind's fields enabled only while its switch is checked; both switches' toggled
    // signals call it.
    void enableKinds();
};

} // namespace merleg
