// TFGk: the window that adds or changes one vehicle: plate, plate country, usual partner and carrier, and
// the stored tare, which can be weighed on the spot.
#pragma once

#include "ui/masterdata/master_editors.h"

#include <QDateTime>
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace merleg {

class TFGk : public QDialog {
    Q_OBJECT
public:
    TFGk(const MasterEditorContext& context, qint64 id, QWidget* parent = nullptr);

    void showCountry();
    void lookUpCountry();
    void lookUpPartner(bool carrier);
    void clearPartner(bool carrier);
    void clearTare();
    // "Tára mérése": one weighing from the scale; a weight above 0 becomes the stored tare, stamped now.
    void weighTare();
    bool save();
    qint64 savedId() const { return savedId_; }
    qint64 partnerId() const { return partner_; }
    qint64 carrierId() const { return carrier_; }
    const QDateTime& tareTime() const { return tareTime_; }

    QLineEdit *enev = nullptr, *eOrszag = nullptr, *epartner = nullptr, *efuvar = nullptr, *etara = nullptr,
              *emegj = nullptr;
    QToolButton *eOrszagbtn = nullptr, *epartnerbtn = nullptr, *efuvarbtn = nullptr;
    QToolButton *epartnerdel = nullptr, *efuvardel = nullptr, *etaradel = nullptr;
    QPushButton* btnMer = nullptr;
    QLabel* lOrszagx = nullptr;
    QLabel* ltaraido = nullptr;
    QGroupBox* rgtipus = nullptr;
    QRadioButton* rbidegen = nullptr;
    QRadioButton* rbsajat = nullptr;
    QCheckBox* chkaktiv = nullptr;
    QPushButton* btnok = nullptr;
    QPushButton* btnvissza = nullptr;

protected:
    void accept() override { save(); }

private:
    void showTareTime();

    MasterEditorContext ctx_;
    qint64 id_;
    qint64 savedId_ = -1;
    qint64 partner_ = 0;
    qint64 carrier_ = 0;
    QDateTime tareTime_;
};

bool EditVehicle(const MasterEditorContext& context, QWidget* owner, qint64 id, qint64* savedId);

} // namespace merleg
