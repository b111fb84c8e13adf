// The grain settlement with one partner: the totals of the listed intake tickets of one article
// (TszaritasRec), what the sheet derives from them, and the fees of drying and storage.
#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

namespace merleg {

class ArticleDryingSource;
namespace fb {
class Connection;
}
class TicketListModel;

// The settlement of one partner's intake of one article. Weights in kg; percentages as they are shown;
// prices per tonne (per km and tonne, per degree and tonne, or per kg of water) and fees in the currency
// of elsz.dnem. Fees are 64-bit: a season's transport fee passes the 32-bit range easily.
struct TszaritasRec {
    int articleId = 0; // 0 when the tickets have more than one article
    int partnerId = 0; // 0 when the tickets have more than one partner
    QString articleName;
    QString partnerName;
    QString partnerAddress;
    QDateTime firstPrinted; // invalid when no ticket has a print time
    QDateTime lastPrinted;
    QString tickets; // short ticket numbers, " 24/12, 24/13"

    int received = 0;         // sum of NETTO
    int screened = 0;         // sum of ROSTA
    int waterRemoval = 0;     // sum of VIZELVONAS (corrected by the water factor)
    int baseWaterRemoval = 0; // the water removal without the factor
    int clean = 0;            // sum of TISZTA
    double screenedPercent = 0;
    int givenToDrying = 0;
    double rawMoisture = 0;
    double dryMoisture = 0; // the article's target moisture
    double waterFactor = 0;
    double storageLossPercent = 0;
    double brokenPercent = 0;
    double dryingDegrees = 0;
    double vatFactor = 0;
    int basicDry = 0; // given to drying − base water removal
    int dry = 0;      // given to drying − water removal
    int brokenKg = 0;
    int storageLossKg = 0;
    int dispensable = 0;

    struct Fee {
        qint64 price = 0;
        qint64 fee = 0;
    };
    Fee preScreening;
    Fee drying;
    Fee storageIn;
    Fee storageOut;
    Fee transport;
    int distanceKm = 0;
    qint64 total = 0;
    qint64 vat = 0;
    qint64 payable = 0;

    // The window opens only on one article and one partner.
    bool settleable() const { return articleId > 0 && partnerId > 0; }
};

// One row of the weighing list as the gathering reads it.
struct SettlementRow {
    int cikk = 0;
    QString cikknev;
    int partner = 0;
    QString partnernev;
    QDateTime printido;
    int mev = 0;
    int msrsz = 0;
    int netto = 0;
    int rosta = 0;
    int vizelvonas = 0;
    int tiszta = 0;
};

// The ticket list stops growing once it has this many characters; the totals still count every ticket.
inline constexpr int kSettlementTicketListLimit = 2000;

struct SettlementSources {
    ArticleDryingSource& articles;
    // "CIM_VAROS, CIM_UTCA" of a partner; empty when there is no such partner.
    std::function<QString(int partnerId)> partnerAddress;
};

// Adds up the rows in list order and derives the drying quantities when they all share one article and
// one partner; otherwise the differing identifier is 0 and the rest is left unfinished.
TszaritasRec GatherSettlement(int rowCount, const std::function<SettlementRow(int row)>& rowAt,
                              SettlementSources sources);
// The same over the rows of the weighing list (every row is fetched).
TszaritasRec GatherSettlement(TicketListModel& list, SettlementSources sources);

// "CIM_VAROS, CIM_UTCA" of a partner (the comma only between two parts); empty for an unknown partner.
QString ReadPartnerAddress(fb::Connection& weighing, int partnerId);

// The rate that elsz.afafaktor stands for: a factor of 1 or more is "1 + rate" (1,27 → 0,27), a factor
// below 1 is the rate itself (0,27); a negative factor counts as no VAT.
double VatRate(double factor);

// How the fees are reckoned (elsz.szaritasidij and elsz.betmenny).
struct SettlementFeeRules {
    bool dryingPerKgOfWater = false;
    bool storageInOnDryQuantity = false;
};

// The storage-in fee's basis: the dry quantity or the received net.
int StorageInBasis(const TszaritasRec& r, const SettlementFeeRules& rules);
// Recomputes the allowances, the drying degrees and the fees from the typed percentages, prices and
// distance of the record.
void RecomputeSettlement(TszaritasRec& r, const SettlementFeeRules& rules);
// The distance as it counts: the whole kilometres of what was typed.
int WholeKilometres(double typed);

} // namespace merleg
