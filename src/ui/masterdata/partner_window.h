// TFPartner: the window that adds or changes one partner (customer, supplier or carrier).
#pragma once

#include "ui/masterdata/master_editors.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace merleg {

class TFPartner : public QDialog {
    Q_OBJECT
public:
    // id 0 = a new partner.
    TFPartner(const MasterEditorContext& context, qint64 id, QWidget* parent = nullptr);

    // The EKAER warning while the tax number is empty (when EKAER handling is on).
    void checkTaxNumber();
    // The name of the typed country code.
    void showCountry();
    void lookUpCountry();
    // OK: checks, writes and closes; a refusal keeps the window open with everything typed.
    bool save();
    qint64 savedId() const { return savedId_; }

    QLineEdit *enev = nullptr, *eadoszam = nullptr, *eOrszag = nullptr, *eIrszam = nullptr, *eVaros = nullptr,
              *eUtca = nullptr, *eTel = nullptr, *eEmail = nullptr, *emegj = nullptr;
    QToolButton* eOrszagbtn = nullptr;
    QLabel* lOrszagx = nullptr;
    QLabel* lAdoszamError = nullptr;
    QCheckBox* chkaktiv = nullptr;
    QPushButton* btnok = nullptr;
    QPushButton* btnvissza = nullptr;

protected:
    // OK and Enter save first.
    void accept() override { save(); }

private:
    MasterEditorContext ctx_;
    qint64 id_;
    qint64 savedId_ = -1;
};

// Edit partner: opens the window modally; true and the identifier when it saved.
bool EditPartner(const MasterEditorContext& context, QWidget* owner, qint64 id, qint64* savedId);

} // namespace merleg
