// The grain settlement sheet as it is shown and printed: the site's settings of the sheet, the texts of
// its values, and the printout through the layout "rvelszamolas".
#pragma once

#include "weighing/settlement.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace merleg {

class ParamStore;
struct PrintEnvironment;

// The elsz.* settings of the sheet.
struct SettlementOptions {
    SettlementFeeRules fees;
    bool showStorageLoss = false;            // elsz.tarolasiveszteseg
    bool showFees = true;                    // elsz.ertek
    QString currency = QStringLiteral("Ft"); // elsz.dnem; "Ft" when not set
    QString title;                           // elsz.cim
    QString vatCaption;                      // elsz.cafa
    double vatFactor = 1.27;                 // elsz.afafaktor
    QString signatory;                       // elsz.alairo

    static SettlementOptions FromParams(const ParamStore& params);
};

// The record as the window opens it: no storage loss unless the site uses it, the site's VAT factor, and
// everything recomputed.
void OpenSettlement(TszaritasRec& r, const SettlementOptions& options);

// Everything the window shows beside its edits; the printout reuses the same texts.
struct SettlementTexts {
    QString lugyfel, ltermeny;
    QString lnyers, lszemet, lszarkiad, lnyersvizsz, lszarazvizsz, lvizelvonaskg, lszarazkg;
    QString ltortszemkg, ltarvesztkg, lkiadhatokg;
    QString lroto, lszto, lbeto, lkito, lszallto;
    QString lroft, lszft, lbeft, lkift, lszallft;
    QString lossznetto, losszafa, losszbtto;
    QString lszc;                                 // caption of the drying row
    QString lroar, lszar, lbear, lkiar, lszallar; // price captions
    QString losszafac;                            // caption of the VAT line
};

// "12 340 Ft": the money format of the sheet.
QString SettlementMoney(qint64 amount, const SettlementOptions& options);
// The price caption of a message text with "Ft" turned into the currency (and "°/to" into "kg" for the
// drying price per kg of water).
QString SettlementPriceCaption(const QString& text, const SettlementOptions& options, bool dryingPrice);
// The texts of a recomputed record.
SettlementTexts SettlementDisplay(const TszaritasRec& r, const SettlementOptions& options);

// The ticket list cut into the five lines of the sheet: 75 characters, three of 124, then the rest, itself
// broken into lines of 124. A line too long is cut at its last blank, which then also opens the next line.
QStringList CutTicketList(const QString& tickets);
// "2024.09.01." or "2024.09.01. - 2024.10.15."; empty when no ticket was printed.
QString SettlementPeriod(const TszaritasRec& r);
// The title printed above the sheet.
QString SettlementTitle(const SettlementOptions& options);
// The report parameters of the printout.
QList<QPair<QString, QString>> SettlementPrintParams(const TszaritasRec& r, const SettlementOptions& options,
                                                     const QDate& today);
// Sets the parameters and runs "rvelszamolas" (or the layout of prt.elszamolas) through the preview. The
// fee elements of the layout are hidden when the site does not calculate fees.
void PrintSettlement(PrintEnvironment& env, const TszaritasRec& r, const SettlementOptions& options);

} // namespace merleg
