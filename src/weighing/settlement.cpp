// The grain settlement: gathering the listed tickets, the drying quantities and the fees.
#include "weighing/settlement.h"

#include "base/text_utils.h"
#include "data/firebird.h"
#include "weighing/drying_calculation.h"
#include "weighing/ticket_list_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace merleg {
namespace {

// Saturates instead of wrapping: three rows of 1 000 000 000 kg sum to 3 000 000 000 in 64 bits
// and come out as 2 147 483 647.
int Clamp32(qint64 v) {
    return static_cast<int>(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Nearest whole amount, halves to the even neighbour, without the 32-bit limit of the weights.
qint64 RoundMoney(double v) {
    // NaN and infinities give 0; the clamp to ±9e18 keeps the cast inside the qint64 range, whose
    // top is about 9.22e18.
    if (!std::isfinite(v))
        return 0;
    constexpr double limit = 9.0e18;
    return static_cast<qint64>(std::nearbyint(std::clamp(v, -limit, limit)));
}

// The year is taken modulo 100, so year 2024 with serial 13 gives "24/13"; the serial is not
// padded.
QString ShortTicketNumber(int mev, int msrsz) {
    // "%.2d/%.d": the two-digit year and the serial.
    return ZeroPad(mev % 100, 2) + QLatin1Char('/') + QString::number(msrsz);
}

// A NULL column counts as 0, which as an article or partner id leaves the gathered record
// unsettleable.
int IntOf(const QVariant& v) {
    return v.isNull() ? 0 : v.toInt();
}

// The drying quantities of a gathered record that holds one article and one partner.
void DeriveQuantities(TszaritasRec& r, const qint64 received, const qint64 screened, const qint64 water,
                      ArticleDryingSource& articles) {
    // Runs on the 64-bit sums, not the clamped fields. Example: received 10 000, screened 200,
    // water 500, factor 0.25 and target moisture 14 give 2 % screened, 9 800 given, base water
    // removal 400, dry 9 300, basic dry 9 400 and raw moisture 100 − 9 400 / 9 800 × 86 = 17.5102,
    // kept to two decimals as 17.51.
    r.screenedPercent = received != 0 ? static_cast<double>(screened) * 100.0 / static_cast<double>(received) : 0.0;
    const qint64 given = received - screened;
    r.givenToDrying = Clamp32(given);
    const ArticleDrying article = articles.CikkSzaritasAdatok(r.articleId);
    r.dryMoisture = article.baseMoisture;
    r.waterFactor = article.factor;
    r.storageLossPercent = article.storageLoss;
    // A factor of -1 would divide by zero; the water removal then stands as it is.
    const double divisor = 1.0 + r.waterFactor;
    r.baseWaterRemoval = divisor != 0.0 ? RoundHalfEven(static_cast<double>(water) / divisor) : Clamp32(water);
    r.dry = Clamp32(given - water);
    r.basicDry = Clamp32(given - r.baseWaterRemoval);
    // Nothing given to drying has no moisture to speak of.
    r.rawMoisture = given != 0 ? std::nearbyint((100.0 - static_cast<double>(r.basicDry) / static_cast<double>(given) *
                                                             (100.0 - r.dryMoisture)) *
                                                100.0) /
                                     100.0
                               : 0.0;
}

} // namespace

// Reads each row once, reusing row 0 from the id check, and sums in 64 bits so many tickets cannot
// overflow before Clamp32. The first row whose article or partner differs zeroes that id and ends
// the loop, so the sums then cover only the rows before it and the record comes back unfinished
// from the settleable check.
TszaritasRec GatherSettlement(int rowCount, const std::function<SettlementRow(int row)>& rowAt,
                              SettlementSources sources) {
    TszaritasRec r;
    if (rowCount <= 0)
        return r;
    const SettlementRow first = rowAt(0);
    r.articleId = first.cikk;
    r.articleName = first.cikknev;
    r.partnerId = first.partner;
    r.partnerName = first.partnernev;
    qint64 received = 0, screened = 0, water = 0, clean = 0;
    for (int i = 0; i < rowCount; ++i) {
        const SettlementRow row = i == 0 ? first : rowAt(i);
        if (row.cikk != r.articleId) {
            r.articleId = 0;
            break;
        }
        if (row.partner != r.partnerId) {
            r.partnerId = 0;
            break;
        }
        // A ticket that was never printed has no time to show; it does not move the period.
        if (row.printido.isValid()) {
            if (!r.firstPrinted.isValid() || row.printido < r.firstPrinted)
                r.firstPrinted = row.printido;
            if (!r.lastPrinted.isValid() || row.printido > r.lastPrinted)
                r.lastPrinted = row.printido;
        }
        // The length is checked before appending, so the list can pass the limit by one entry such
        // as " 24/12,".
        if (r.tickets.size() < kSettlementTicketListLimit)
            r.tickets += QLatin1Char(' ') + ShortTicketNumber(row.mev, row.msrsz) + QLatin1Char(',');
        received += row.netto;
        screened += row.rosta;
        water += row.vizelvonas;
        clean += row.tiszta;
    }
    r.received = Clamp32(received);
    r.screened = Clamp32(screened);
    r.waterRemoval = Clamp32(water);
    r.clean = Clamp32(clean);
    if (!r.settleable())
        return r;
    // Drops the comma after the last entry: " 24/12, 24/13," becomes " 24/12, 24/13"; the leading
    // space stays.
    r.tickets.chop(1);
    DeriveQuantities(r, received, screened, water, sources.articles);
    if (sources.partnerAddress)
        r.partnerAddress = sources.partnerAddress(r.partnerId);
    return r;
}

TszaritasRec GatherSettlement(TicketListModel& list, SettlementSources sources) {
    // Fetching first makes rowCount count every row of the list.
    list.fetchAll();
    return GatherSettlement(
        list.rowCount(),
        [&list](int i) {
            SettlementRow row;
            row.cikk = IntOf(list.value(i, QStringLiteral("CIKK")));
            row.cikknev = list.value(i, QStringLiteral("CIKKNEV")).toString();
            row.partner = IntOf(list.value(i, QStringLiteral("PARTNER")));
            row.partnernev = list.value(i, QStringLiteral("PARTNERNEV")).toString();
            row.printido = list.value(i, QStringLiteral("PRINTIDO")).toDateTime();
            row.mev = IntOf(list.value(i, QStringLiteral("MEV")));
            row.msrsz = IntOf(list.value(i, QStringLiteral("MSRSZ")));
            row.netto = IntOf(list.value(i, QStringLiteral("NETTO")));
            row.rosta = IntOf(list.value(i, QStringLiteral("ROSTA")));
            row.vizelvonas = IntOf(list.value(i, QStringLiteral("VIZELVONAS")));
            row.tiszta = IntOf(list.value(i, QStringLiteral("TISZTA")));
            return row;
        },
        sources);
}

QString ReadPartnerAddress(fb::Connection& weighing, int partnerId) {
    fb::Statement st(weighing);
    st.prepare(QStringLiteral("select cim_varos, cim_utca from tpartner where partnerid=:partnerid"));
    st.bind(QStringLiteral("partnerid"), partnerId);
    st.execute();
    QStringList parts;
    // Only the first row counts; each part is trimmed and a NULL or blank part is skipped, so a
    // city with no street gives the city alone, with no comma.
    if (st.next())
        for (int i = 0; i < 2; ++i)
            if (const QString part = st.isNull(i) ? QString() : st.value(i).toString().trimmed(); !part.isEmpty())
                parts << part;
    const QString address = parts.join(QStringLiteral(", "));
    st.close();
    return address;
}

double VatRate(double factor) {
    // NaN, infinities and negatives give 0. Worked: 1.27 → 0.27, 0.27 → 0.27, and exactly 1 → 0.
    if (!std::isfinite(factor) || factor < 0)
        return 0;
    return factor >= 1 ? factor - 1 : factor;
}

int StorageInBasis(const TszaritasRec& r, const SettlementFeeRules& rules) {
    return rules.storageInOnDryQuantity ? r.dry : r.received;
}

int WholeKilometres(double typed) {
    // Truncates toward zero (12.9 → 12, −3.7 → −3); NaN or infinity gives 0 and the clamp keeps
    // the cast within int.
    if (!std::isfinite(typed))
        return 0;
    return static_cast<int>(std::clamp(std::trunc(typed), -1.0e9, 1.0e9));
}

void RecomputeSettlement(TszaritasRec& r, const SettlementFeeRules& rules) {
    // Allowances rest on the dry quantity: dry 9 300 with 1.5 % broken gives 139.5, rounded half
    // to even to 140 kg, and 0.5 % storage loss gives 46.5 → 46 kg, leaving 9 114 dispensable.
    const double dry = r.dry;
    r.brokenKg = RoundHalfEven(dry * r.brokenPercent / 100.0);
    r.storageLossKg = RoundHalfEven(dry * r.storageLossPercent / 100.0);
    r.dispensable = Clamp32(static_cast<qint64>(r.dry) - r.brokenKg - r.storageLossKg);

    const double received = r.received;
    // Prices are per tonne, hence the division by 1000: price 2 000 on 10 000 kg received gives 20
    // 000.
    r.preScreening.fee = RoundMoney(static_cast<double>(r.preScreening.price) * received / 1000.0);
    // Degrees are set before the drying fee that uses them; raw moisture below the target gives 0,
    // not a negative fee.
    r.dryingDegrees = std::max(0.0, r.rawMoisture - r.dryMoisture);
    // Per kg of water the fee is a whole-number product with no rounding; otherwise 1 000 × 3.51
    // degrees × 9 800 kg / 1000 gives 34 398.
    if (rules.dryingPerKgOfWater)
        r.drying.fee = r.drying.price * r.waterRemoval;
    else
        r.drying.fee = RoundMoney(static_cast<double>(r.drying.price) * r.dryingDegrees * r.givenToDrying / 1000.0);
    r.storageIn.fee = RoundMoney(static_cast<double>(r.storageIn.price) * StorageInBasis(r, rules) / 1000.0);
    r.storageOut.fee = RoundMoney(static_cast<double>(r.storageOut.price) * dry / 1000.0);
    // Per km and tonne of the received net: 30 km at price 50 on 10 000 kg gives 15 000.
    r.transport.fee =
        RoundMoney(static_cast<double>(r.distanceKm) * static_cast<double>(r.transport.price) * received / 1000.0);
    r.total = r.preScreening.fee + r.drying.fee + r.storageIn.fee + r.storageOut.fee + r.transport.fee;
    // VAT is rounded once on the total, not fee by fee.
    r.vat = RoundMoney(static_cast<double>(r.total) * VatRate(r.vatFactor));
    r.payable = r.total + r.vat;
}

} // namespace merleg
