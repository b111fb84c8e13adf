// TFrmElszlap: the grain settlement sheet of one partner's intake, recomputed as the broken-kernel
// percentage, the prices and the distance are typed, and printed from there.
#pragma once

#include "reports/settlement_sheet.h"

#include <QDialog>
#include <functional>

class QAbstractSpinBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace merleg {

class TFrmElszlap : public QDialog {
    Q_OBJECT
public:
    using PrintSheet = std::function<void(const TszaritasRec&, const SettlementOptions&)>;
    // Works on its own copy of the record; print runs the printout of the sheet as it stands.
    TFrmElszlap(const TszaritasRec& record, const SettlementOptions& options, PrintSheet print,
                QWidget* parent = nullptr);

    const TszaritasRec& record() const { return rec_; }

    QWidget* pnMennyiseg = nullptr;
    QLabel *lugyfel = nullptr, *ltermeny = nullptr, *lnyers = nullptr, *lszemet = nullptr, *lszarkiad = nullptr;
    QLabel *lnyersvizsz = nullptr, *lszarazvizsz = nullptr, *lvizelvonaskg = nullptr, *lszarazkg = nullptr;
    QDoubleSpinBox* etortszemsz = nullptr;
    QLabel* ltortszemkg = nullptr;
    QDoubleSpinBox* etarvesztsz = nullptr;
    QLabel* ltarvesztkg = nullptr;
    QLabel* lkiadhatoc = nullptr;
    QLabel* lkiadhatokg = nullptr;

    QGroupBox* pnDijkalk = nullptr;
    QLabel *lroto = nullptr, *lszto = nullptr, *lbeto = nullptr, *lkito = nullptr, *lszallto = nullptr;
    QSpinBox *eroar = nullptr, *eszar = nullptr, *ebear = nullptr, *ekiar = nullptr, *eszallar = nullptr;
    QDoubleSpinBox* eszallkm = nullptr;
    QLabel *lroar = nullptr, *lszar = nullptr, *lbear = nullptr, *lkiar = nullptr, *lszallar = nullptr;
    QLabel *lroft = nullptr, *lszft = nullptr, *lbeft = nullptr, *lkift = nullptr, *lszallft = nullptr;
    QLabel* lszc = nullptr;
    QLabel *lossznetto = nullptr, *losszafa = nullptr, *losszbtto = nullptr, *losszafac = nullptr;

    QPushButton* btnprt = nullptr;
    QPushButton* btnVissza = nullptr;

private:
    void buildQuantities();
    void buildFees();
    void recompute();
    void btnprtClick();

    TszaritasRec rec_;
    SettlementOptions options_;
    PrintSheet print_;
    QList<QWidget*> storageLossRow_;
};

} // namespace merleg
