// Tfmnem: the window that adds or changes one movement type: its kind, drying, quantity, deduction, the
// extra ticket fields it shows and its delivery-note pattern.
#pragma once

#include "ui/masterdata/master_editors.h"

#include <QDialog>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace merleg {

class Tfmnem : public QDialog {
    Q_OBJECT
public:
    Tfmnem(const MasterEditorContext& context, qint64 id, QWidget* parent = nullptr);

    // rglevonas is enabled exactly while chklevonas is checked; disabling clears its choice.
    void deductionSwitched();
    bool save();
    qint64 savedId() const { return savedId_; }
    // The extra field check boxes, one per definition in order ("chkmnem" + name).
    const std::vector<QCheckBox*>& fieldBoxes() const { return fieldBoxes_; }

    QLineEdit* emnrovidnev = nullptr;
    QLineEdit* emnhosszunev = nullptr;
    QGroupBox* rgtipus = nullptr;
    QRadioButton *rbbevetel = nullptr, *rbkiadas = nullptr, *rbidegen = nullptr;
    QCheckBox* chkszarit = nullptr;
    QCheckBox* chkdb = nullptr;
    QCheckBox* chklevonas = nullptr;
    QGroupBox* rglevonas = nullptr;
    QRadioButton *rbkontener = nullptr, *rbkalo = nullptr;
    QLabel* lszallminta = nullptr;
    QLineEdit* emnSzallminta = nullptr;
    QCheckBox* chkmnemaktiv = nullptr;
    QPushButton* btnok = nullptr;

protected:
    void accept() override { save(); }

private:
    MasterEditorContext ctx_;
    qint64 id_;
    qint64 savedId_ = -1;
    std::vector<Tmezodef> fields_;
    std::vector<QCheckBox*> fieldBoxes_;
    QButtonGroup* deductions_ = nullptr;
};

bool EditMoveType(const MasterEditorContext& context, QWidget* owner, qint64 id, qint64* savedId);

} // namespace merleg
