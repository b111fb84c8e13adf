// The settlement arithmetic: gathering the listed tickets, the drying quantities, the allowances and fees,
// the VAT factor in either of its stored forms, and the texts and parameters of the printed sheet.
#include "config/message_table.h"
#include "reports/settlement_sheet.h"
#include "weighing/drying_calculation.h"
#include "weighing/settlement.h"

#include "support/qstring_printer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace merleg;

namespace {

// Test double for the article lookup. It returns the same drying data for any article: target
// moisture, water factor and storage-loss percent, in the order the tests pass them. It also
// records every article id it is asked for, so tests can check that gathering asks once for the
// list's article, or not at all when the list cannot be settled.
class FixedArticles : public ArticleDryingSource {
public:
    explicit FixedArticles(ArticleDrying values) : values_(values) {}
    ArticleDrying CikkSzaritasAdatok(int cikk) override {
        asked.push_back(cikk);
        return values_;
    }
    // Ids in the order they were asked for; the worked example's two tickets give a single entry.
    std::vector<int> asked;

private:
    ArticleDrying values_;
};

// Builds one ticket whose clean weight is net minus screened minus water removed. Its print time
// is as many days after a fixed base time as its number msrsz, so consecutive numbers give
// consecutive days. For example, Row(60000, 1200, 3600, 11) is clean 55200 and printed 11 days
// after the base.
SettlementRow Row(int netto, int rosta, int vizelvonas, int msrsz = 1, int cikk = 7, int partner = 3) {
    SettlementRow r;
    r.cikk = cikk;
    r.cikknev = QStringLiteral("Kukorica");
    r.partner = partner;
    r.partnernev = QStringLiteral("Gazda Kft.");
    r.mev = 2024;
    r.msrsz = msrsz;
    r.netto = netto;
    r.rosta = rosta;
    r.vizelvonas = vizelvonas;
    r.tiszta = netto - rosta - vizelvonas;
    r.printido = QDateTime(QDate(2024, 9, 1), QTime(8, 0)).addDays(msrsz);
    return r;
}

// Passes GatherSettlement the row count, an index accessor over the vector, the article source and
// a partner-address lookup. The lookup formats the partner id into its text, so partner 3 yields
// the address the first test expects.
TszaritasRec Gather(const std::vector<SettlementRow>& rows, ArticleDryingSource& articles) {
    return GatherSettlement(static_cast<int>(rows.size()), [&rows](int i) { return rows[static_cast<size_t>(i)]; },
                            {articles, [](int id) { return QStringLiteral("Szeged, Fő utca %1.").arg(id); }});
}

// Received 100 000 kg over two tickets, 2 000 kg screened, 6 000 kg water removed; factor 0.2, target 14 %.
TszaritasRec WorkedExample(FixedArticles& articles) {
    // Ticket 11 brings 60000 kg with 1200 screened and 3600 removed; ticket 12 brings 40000 with
    // 800 and 2400. Their sums are the 100000, 2000 and 6000 of the comment above.
    return Gather({Row(60000, 1200, 3600, 11), Row(40000, 800, 2400, 12)}, articles);
}

class SettlementSheetTexts : public ::testing::Test {
protected:
    // Installs a Hungarian message table holding the sheet texts whose placeholders the tests
    // fill, so the captions come from these entries.
    void SetUp() override {
        messages.setLanguageCode(QStringLiteral("HU"));
        messages.set(QStringLiteral("felsz.lszc"), QStringLiteral("Szárítási díj (%.1f °):"));
        messages.set(QStringLiteral("felsz.lszar"), QStringLiteral("Ft/°/to = "));
        messages.set(QStringLiteral("felsz.lroar"), QStringLiteral("Ft/to = "));
        messages.set(QStringLiteral("felsz.losszafac"), QStringLiteral("27% áfa:"));
        messages.set(QStringLiteral("felsz.caption"), QStringLiteral("Terményelszámolólap"));
        SetActiveMessages(&messages);
    }
    // Clears the active table, because it points at this fixture's member, which is destroyed with
    // the fixture.
    void TearDown() override { SetActiveMessages(nullptr); }
    MessageTable messages;
};

TEST(SettlementGathering, WorkedExampleToTheKilogram) {
    FixedArticles articles({14.0, 0.2, 1.0});
    TszaritasRec r = WorkedExample(articles);
    ASSERT_TRUE(r.settleable());
    EXPECT_EQ(r.received, 100000);
    EXPECT_EQ(r.screened, 2000);
    EXPECT_EQ(r.waterRemoval, 6000);
    // 100000 − 2000 − 6000.
    EXPECT_EQ(r.clean, 92000);
    // The expectations fit this chain. Given to drying is received minus screened, 98000. The
    // water removed divided by 1 + factor is 6000 / 1.2 = 5000. Basic dry is 98000 − 5000 = 93000.
    // Raw moisture is 100 − 93000 × (100 − 14) / 98000 = 18.388, held rounded to 18.39.
    EXPECT_EQ(r.baseWaterRemoval, 5000);
    EXPECT_EQ(r.givenToDrying, 98000);
    // Dry is given-to-drying less the full 6000 removed, which equals the clean weight here.
    EXPECT_EQ(r.dry, 92000);
    EXPECT_EQ(r.basicDry, 93000);
    // 2000 of 100000 received.
    EXPECT_DOUBLE_EQ(r.screenedPercent, 2.0);
    EXPECT_DOUBLE_EQ(r.rawMoisture, 18.39);
    EXPECT_DOUBLE_EQ(r.dryMoisture, 14.0);
    EXPECT_DOUBLE_EQ(r.storageLossPercent, 1.0);
    // One lookup for the list's article, although there are two tickets.
    EXPECT_EQ(articles.asked, std::vector<int>{7});
    // Each ticket appears as a blank, the year's last two digits, a slash and its number, joined
    // by commas with the leading blank kept.
    EXPECT_EQ(r.tickets, QStringLiteral(" 24/11, 24/12"));
    EXPECT_EQ(r.partnerAddress, QStringLiteral("Szeged, Fő utca 3."));
    // Earliest and latest print times of the tickets, 11 and 12 days after Row's base.
    EXPECT_EQ(r.firstPrinted, QDateTime(QDate(2024, 9, 12), QTime(8, 0)));
    EXPECT_EQ(r.lastPrinted, QDateTime(QDate(2024, 9, 13), QTime(8, 0)));

    // Empty options select the default fee basis. Drying degrees are raw minus target moisture,
    // 18.39 − 14 = 4.39.
    RecomputeSettlement(r, {});
    EXPECT_NEAR(r.dryingDegrees, 4.39, 1e-9);
    // brokenPercent is an input kept across recomputation. 1.5 % of the 92000 kg dry is 1380, and
    // the article's 1 % storage loss of 92000 is 920.
    r.brokenPercent = 1.5;
    RecomputeSettlement(r, {});
    EXPECT_EQ(r.brokenKg, 1380);
    EXPECT_EQ(r.storageLossKg, 920);
    EXPECT_EQ(r.dispensable, 92000 - 1380 - 920);
}

TEST(SettlementGathering, AnEmptyListGivesAnEmptyRecord) {
    FixedArticles articles({14.0, 0.2, 0});
    const TszaritasRec r = Gather({}, articles);
    // No tickets: not settleable, zero totals, an empty ticket list and no article lookup.
    EXPECT_FALSE(r.settleable());
    EXPECT_EQ(r.received, 0);
    EXPECT_TRUE(r.tickets.isEmpty());
    EXPECT_TRUE(articles.asked.empty());
}

// Each case sets the second ticket's article and partner, plus the ids the gathered record must
// then hold.
struct MixCase {
    const char* name;
    int secondArticle;
    int secondPartner;
    int articleId;
    int partnerId;
};

class SettlementMix : public ::testing::TestWithParam<MixCase> {};

// A list that mixes articles or partners cannot be settled: the differing identifier becomes 0.
TEST_P(SettlementMix, DifferingIdentifierBecomesZero) {
    const MixCase c = GetParam();
    FixedArticles articles({14.0, 0.2, 0});
    // Row's defaults make the first ticket article 7 and partner 3; only the second takes the
    // case's ids.
    const TszaritasRec r = Gather({Row(1000, 0, 0, 1), Row(1000, 0, 0, 2, c.secondArticle, c.secondPartner)}, articles);
    EXPECT_EQ(r.articleId, c.articleId);
    EXPECT_EQ(r.partnerId, c.partnerId);
    // settleable holds exactly when both ids are positive.
    EXPECT_EQ(r.settleable(), c.articleId > 0 && c.partnerId > 0);
    if (!r.settleable()) {
        // An unsettleable list skips both the article lookup and the partner address.
        EXPECT_TRUE(articles.asked.empty());
        EXPECT_TRUE(r.partnerAddress.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, SettlementMix,
                         ::testing::Values(MixCase{"Same", 7, 3, 7, 3}, MixCase{"OtherArticle", 8, 3, 0, 3},
                                           MixCase{"OtherPartner", 7, 4, 7, 0},
                                           // The article is compared first.
                                           MixCase{"Both", 8, 4, 0, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettlementGathering, TicketListStopsGrowingButTotalsCountEveryTicket) {
    FixedArticles articles({14.0, 0.2, 0});
    std::vector<SettlementRow> rows;
    for (int i = 0; i < 400; ++i)
        rows.push_back(Row(1000, 10, 20, 1000 + i)); // " 24/1000," is 9 characters
    // Ticket numbers run from 1000 to 1399, so every entry has the same width.
    const TszaritasRec r = Gather(rows, articles);
    // 222 tickets make 1998 characters, so one more is added; the final comma is dropped.
    EXPECT_EQ(r.tickets.size(), 223 * 9 - 1);
    EXPECT_TRUE(r.tickets.endsWith(QStringLiteral(" 24/1222")));
    // The totals still add all 400 tickets: 400 × 1000, 400 × 10 and 400 × 20.
    EXPECT_EQ(r.received, 400000);
    EXPECT_EQ(r.screened, 4000);
    EXPECT_EQ(r.waterRemoval, 8000);
    // The period reaches the last ticket too, though it lies beyond the listed ones.
    EXPECT_EQ(r.lastPrinted, rows.back().printido);
}

TEST(SettlementGathering, UnprintedTicketsDoNotMoveThePeriod) {
    FixedArticles articles({14.0, 0.2, 0});
    SettlementRow open = Row(1000, 0, 0, 5);
    // A null date marks a ticket that was never printed.
    open.printido = QDateTime();
    const TszaritasRec r = Gather({open, Row(1000, 0, 0, 6)}, articles);
    // Only the printed ticket sets the ends, so the period is its single day, shown as one date
    // rather than a range.
    EXPECT_EQ(r.firstPrinted, r.lastPrinted);
    EXPECT_EQ(SettlementPeriod(r), QStringLiteral("2024.09.07."));
    // A list of unprinted tickets only has no period at all.
    EXPECT_TRUE(SettlementPeriod(Gather({open}, articles)).isEmpty());
    // Numbers 5 and 40 fall 5 and 40 days after Row's base, on either side of a month end, and are
    // shown as a range.
    EXPECT_EQ(SettlementPeriod(Gather({Row(1, 0, 0, 5), Row(1, 0, 0, 40)}, articles)),
              QStringLiteral("2024.09.06. - 2024.10.11."));
}

struct ZeroCase {
    const char* name;
    int netto;
    int rosta;
    int vizelvonas;
    double screenedPercent;
    double rawMoisture;
};

class SettlementZeroQuantity : public ::testing::TestWithParam<ZeroCase> {};

// Nothing received or nothing given to drying shows 0 instead of dividing by zero.
TEST_P(SettlementZeroQuantity, ShowsZeroPercentages) {
    const ZeroCase c = GetParam();
    FixedArticles articles({14.0, 0.2, 0});
    // Target moisture 14 and factor 0.2, with no storage loss.
    TszaritasRec r = Gather({Row(c.netto, c.rosta, c.vizelvonas)}, articles);
    ASSERT_TRUE(r.settleable());
    RecomputeSettlement(r, {});
    // isfinite catches a NaN or an infinity from dividing by a zero quantity before the values are
    // compared.
    EXPECT_TRUE(std::isfinite(r.screenedPercent));
    EXPECT_TRUE(std::isfinite(r.rawMoisture));
    EXPECT_DOUBLE_EQ(r.screenedPercent, c.screenedPercent);
    EXPECT_DOUBLE_EQ(r.rawMoisture, c.rawMoisture);
    // Degrees are 0 here, not 0 − 14, and so is the drying fee.
    EXPECT_DOUBLE_EQ(r.dryingDegrees, 0);
    EXPECT_EQ(r.drying.fee, 0);
}

// For AllScreenedOut, 5000 screened of 5000 is 100 % and leaves nothing given to drying, so raw
// moisture shows 0.
INSTANTIATE_TEST_SUITE_P(Quantities, SettlementZeroQuantity,
                         ::testing::Values(ZeroCase{"NothingReceived", 0, 0, 0, 0, 0},
                                           ZeroCase{"AllScreenedOut", 5000, 5000, 0, 100, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A stored VAT factor and the VAT it must give on a total of 100000.
struct VatCase {
    const char* name;
    double factor;
    qint64 vat;
};

class SettlementVat : public ::testing::TestWithParam<VatCase> {};

// A stored factor of 1 or more is "1 + rate", one below 1 is the rate: both give the VAT of the rate.
TEST_P(SettlementVat, VatOfTheRateThatTheFactorStandsFor) {
    const VatCase c = GetParam();
    // A hand-built record with no gathering. Every other price stays at its default, so the total
    // is the pre-screening fee alone.
    TszaritasRec r;
    r.received = 100000; // 100 t at 1 000 a tonne: a total of 100 000
    r.preScreening.price = 1000;
    r.vatFactor = c.factor;
    RecomputeSettlement(r, {});
    EXPECT_EQ(r.total, 100000);
    EXPECT_EQ(r.vat, c.vat);
    EXPECT_EQ(r.payable, 100000 + c.vat);
}

// 1.27 and 0.27 both give 27 %, and 1.05 gives 5 %. A factor of 1, 0, a negative one or NaN gives
// no VAT.
INSTANTIATE_TEST_SUITE_P(Factors, SettlementVat,
                         ::testing::Values(VatCase{"Default", 1.27, 27000}, VatCase{"RateItself", 0.27, 27000},
                                           VatCase{"FivePercent", 1.05, 5000}, VatCase{"One", 1.0, 0},
                                           VatCase{"Zero", 0.0, 0}, VatCase{"Negative", -0.27, 0},
                                           VatCase{"NotANumber", std::nan(""), 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettlementFees, PricesOfZeroGiveNothingToPay) {
    FixedArticles articles({14.0, 0.2, 1.0});
    // Quantities and a distance are present but every price is left at its default of zero, so
    // each fee, and with them the VAT, is zero.
    TszaritasRec r = WorkedExample(articles);
    r.vatFactor = 1.27;
    r.distanceKm = 12;
    RecomputeSettlement(r, {});
    EXPECT_EQ(r.total, 0);
    EXPECT_EQ(r.vat, 0);
    EXPECT_EQ(r.payable, 0);
}

TEST(SettlementFees, EveryFeeOfTheWorkedExample) {
    FixedArticles articles({14.0, 0.2, 0});
    TszaritasRec r = WorkedExample(articles);
    r.vatFactor = 1.27;
    r.preScreening.price = 500;
    r.drying.price = 1000;
    r.storageIn.price = 700;
    r.storageOut.price = 300;
    r.transport.price = 15;
    // The fraction is dropped: 12.5 typed becomes 12.
    r.distanceKm = WholeKilometres(12.5);
    EXPECT_EQ(r.distanceKm, 12);
    RecomputeSettlement(r, {});
    EXPECT_EQ(r.preScreening.fee, 50000); // 500 × 100 t
    EXPECT_EQ(r.drying.fee, 430220);      // 1000 × 4.39 ° × 98 t
    EXPECT_EQ(r.storageIn.fee, 70000);    // 700 × 100 t of received net
    EXPECT_EQ(r.storageOut.fee, 27600);   // 300 × 92 t
    EXPECT_EQ(r.transport.fee, 18000);    // 12 km × 15 × 100 t
    // 50000 + 430220 + 70000 + 27600 + 18000.
    EXPECT_EQ(r.total, 595820);
    EXPECT_EQ(r.vat, 160871); // 27 % of 595 820 = 160 871.4
    // 595820 + 160871, the VAT being 160871.4 without its fraction.
    EXPECT_EQ(r.payable, 756691);

    // Per kg of water removed, and storage-in on the dry quantity.
    RecomputeSettlement(r, {true, true});
    // 1000 per kg × 6000 kg of water removed.
    EXPECT_EQ(r.drying.fee, 6000000);
    // 700 × 92 t dry.
    EXPECT_EQ(r.storageIn.fee, 64400);
}

TEST(SettlementFees, SeasonTotalsBeyondTheIntegerRangeStayExact) {
    // A hand-built record with only transport priced.
    TszaritasRec r;
    r.received = 60000000; // 60 000 t
    r.transport.price = 500;
    r.distanceKm = 100;
    RecomputeSettlement(r, {});
    // 60000 t × 500 × 100 km = 3000000000, beyond the 2147483647 of a 32-bit int, so fee and total
    // are held in 64 bits to match exactly.
    EXPECT_EQ(r.transport.fee, 3000000000LL);
    EXPECT_EQ(r.total, 3000000000LL);
}

// The fraction is dropped toward zero, so −3.7 becomes −3. NaN gives 0, and a huge value is capped
// at 1000000000.
TEST(SettlementFees, WholeKilometres) {
    for (const auto& [typed, km] : std::vector<std::pair<double, int>>{
             {12.5, 12}, {12.99, 12}, {0.4, 0}, {0, 0}, {-3.7, -3}, {std::nan(""), 0}, {1e30, 1000000000}})
        EXPECT_EQ(WholeKilometres(typed), km) << typed;
}

// The number of tickets, then the expected lengths: the first four lines, followed by each line
// that the fifth splits into.
struct CutCase {
    const char* name;
    int tickets; // " 24/1000," each, the final comma dropped
    std::vector<int> lengths;
};

class TicketListLines : public ::testing::TestWithParam<CutCase> {};

TEST_P(TicketListLines, CutAtTheLastBlankWithinTheLimit) {
    const CutCase c = GetParam();
    QString list;
    for (int i = 0; i < c.tickets; ++i)
        list += QStringLiteral(" 24/%1,").arg(1000 + i);
    // Removes the comma after the last ticket, so n tickets make 9n − 1 characters.
    list.chop(1);
    const QStringList lines = CutTicketList(list);
    // Always five lines, even for an empty list.
    ASSERT_EQ(lines.size(), 5);
    // The last line holds the rest, broken into lines of its own.
    QStringList all = lines.mid(0, 4);
    all << lines.at(4).split(QLatin1Char('\n'));
    std::vector<int> lengths;
    for (const QString& l : all)
        lengths.push_back(static_cast<int>(l.size()));
    EXPECT_EQ(lengths, c.lengths);
    // The closing blank of a line opens the next one as well: nothing is lost or added otherwise.
    QString joined = all.at(0);
    // Each later line starts with the blank that ended the one before, so mid(1) drops that copy;
    // empty lines add nothing.
    for (int i = 1; i < all.size(); ++i)
        joined += all.at(i).isEmpty() ? QString() : all.at(i).mid(1);
    EXPECT_EQ(joined, list);
}

// In SpillsOnce, blanks sit at 0, 9, …, 72. The last one within the 75-character first line is at
// 72, so that line is 73 long, blank included, and the rest " 24/1008" is 8. Later lines allow 124
// characters: starting at 72, the last reachable blank is at 189, giving 118. Fifty tickets are
// 449 characters, so after 73 + 3 × 118 the fifth line holds the last 26.
INSTANTIATE_TEST_SUITE_P(
    Lists, TicketListLines,
    ::testing::Values(CutCase{"Empty", 0, {0, 0, 0, 0, 0}}, CutCase{"FitsOnTheFirstLine", 8, {71, 0, 0, 0, 0}},
                      // 9 tickets are 80 characters: the first line ends with the blank before the ninth.
                      CutCase{"SpillsOnce", 9, {73, 8, 0, 0, 0}},
                      CutCase{"FillsEveryLine", 50, {73, 118, 118, 118, 26}},
                      // The rest of a long list: lines of 124 at most on the last one.
                      CutCase{"LongRest", 100, {73, 118, 118, 118, 118, 118, 118, 118, 8}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TicketListLines, ALineWithoutBlanksIsCutAtItsLimit) {
    const QString list(200, QLatin1Char('x'));
    const QStringList lines = CutTicketList(list);
    // With no blank to cut at, lines end at their limits, 75 and then 124, leaving 1 of the 200.
    EXPECT_EQ(lines.at(0).size(), 75);
    EXPECT_EQ(lines.at(1).size(), 124);
    EXPECT_EQ(lines.at(2).size(), 1);
    // Without blanks no character is shared between lines, so a plain join restores the list.
    EXPECT_EQ(lines.join(QString()), list);
    const QStringList rest = CutTicketList(QString(600, QLatin1Char('x'))).at(4).split(QLatin1Char('\n'));
    EXPECT_EQ(rest.size(), 2); // 600 − 75 − 3 × 124 = 153 characters
    // The 153 characters on the last line split into 124 and 29.
    EXPECT_EQ(rest.at(0).size(), 124);
}

TEST_F(SettlementSheetTexts, WindowTextsInTheInterfaceLanguage) {
    FixedArticles articles({14.0, 0.2, 1.0});
    TszaritasRec r = WorkedExample(articles);
    SettlementOptions o;
    o.currency = QStringLiteral("Ft");
    o.showStorageLoss = true;
    r.drying.price = 1000;
    // OpenSettlement applies the options to the record. With showStorageLoss false it leaves
    // storageLossKg at 0, as checked below.
    OpenSettlement(r, o);
    const SettlementTexts t = SettlementDisplay(r, o);
    const QChar nb(0x00A0); // Hungarian groups thousands with a no-break space
    const auto hu = [nb](QString s) { return s.replace(QLatin1Char('_'), nb); };
    EXPECT_EQ(t.lnyers, hu("100_000 kg"));
    EXPECT_EQ(t.lszemet, hu("2_000 kg (2,0 %)"));
    EXPECT_EQ(t.lszarkiad, hu("98_000 kg"));
    EXPECT_EQ(t.lnyersvizsz, QStringLiteral("18,4 %"));
    EXPECT_EQ(t.lszarazvizsz, QStringLiteral("14,0 %"));
    EXPECT_EQ(t.lvizelvonaskg, hu("5_000 kg"));
    EXPECT_EQ(t.lszarazkg, hu("92_000 kg"));
    EXPECT_EQ(t.ltarvesztkg, QStringLiteral("920 kg"));
    // Tonnes given to drying, with three decimals.
    EXPECT_EQ(t.lszto, QStringLiteral("98,000 to ×"));
    // The message's %.1f takes the drying degrees: 4.39 is shown as 4,4.
    EXPECT_EQ(t.lszc, QStringLiteral("Szárítási díj (4,4 °):"));
    // 1000 × 4.39 × 98 t.
    EXPECT_EQ(t.lszft, hu("430_220 Ft"));
    EXPECT_EQ(t.losszafac, QStringLiteral("27% áfa:"));

    // Per kg of water removed, in euros, without storage loss, at 5 % VAT.
    o.fees.dryingPerKgOfWater = true;
    o.showStorageLoss = false;
    o.currency = QStringLiteral("EUR");
    o.vatFactor = 1.05;
    OpenSettlement(r, o);
    const SettlementTexts k = SettlementDisplay(r, o);
    EXPECT_EQ(r.storageLossKg, 0);
    // Per kg of water, the drying quantity is the 6000 kg removed, given in kilograms.
    EXPECT_EQ(k.lszto, hu("6_000 kg ×"));
    // Without degrees, the parenthesised part of the caption is dropped.
    EXPECT_EQ(k.lszc, QStringLiteral("Szárítási díj:"));
    // The unit follows the currency and switches to per kilogram.
    EXPECT_EQ(k.lszar, QStringLiteral("EUR/kg = "));
    EXPECT_EQ(k.lroar, QStringLiteral("EUR/to = "));
    // The rate in the caption follows the factor 1.05. An explicit vatCaption below replaces the
    // whole text.
    EXPECT_EQ(k.losszafac, QStringLiteral("5% áfa:"));
    o.vatCaption = QStringLiteral("ÁFA (5 %):");
    EXPECT_EQ(SettlementDisplay(r, o).losszafac, QStringLiteral("ÁFA (5 %):"));
}

TEST_F(SettlementSheetTexts, PrintParametersOfTheSheet) {
    FixedArticles articles({14.0, 0.2, 0});
    TszaritasRec r = WorkedExample(articles);
    SettlementOptions o;
    o.currency = QStringLiteral("Ft");
    o.signatory = QStringLiteral("Kovács Árpád");
    r.drying.price = 1000;
    r.distanceKm = 12;
    OpenSettlement(r, o);
    QHash<QString, QString> p;
    // The parameters come as name-value pairs; the hash makes them addressable by name.
    for (const auto& [name, value] : SettlementPrintParams(r, o, QDate(2024, 10, 20)))
        p.insert(name, value);
    const QChar nb(0x00A0);
    const auto hu = [nb](QString s) { return s.replace(QLatin1Char('_'), nb); };
    EXPECT_EQ(p.value("listacim"), QStringLiteral("Terményelszámolólap"));
    EXPECT_EQ(p.value("beszido"), QStringLiteral("2024.09.12. - 2024.09.13."));
    EXPECT_EQ(p.value("merlegjegyek"), QStringLiteral(" 24/11, 24/12"));
    // A list this short fits on the first line, so the fifth line is empty.
    EXPECT_EQ(p.value("merlegjegyek5"), QString());
    // Two decimals here, against one in the window.
    EXPECT_EQ(p.value("nyersvizsz"), QStringLiteral("18,39 %"));
    // 1 plus the article's water factor of 0.2.
    EXPECT_EQ(p.value("vizfaktor"), QStringLiteral("1,20"));
    // Numerator and denominator of the printed formula: given to drying × (100 − 18.39), over 100
    // − 14.
    EXPECT_EQ(p.value("kepletszamlalo"), hu("98_000 kg × 81,6"));
    EXPECT_EQ(p.value("kepletnevezo"), QStringLiteral("86,0"));
    EXPECT_EQ(p.value("alapszarazkg"), hu("93_000 kg"));
    EXPECT_EQ(p.value("korrvizelvonaskg"), hu("6_000 kg"));
    // The 4.39 degrees with three decimals.
    EXPECT_EQ(p.value("szfok"), QStringLiteral("4,390 °"));
    EXPECT_EQ(p.value("szar"), hu("1_000 "));
    EXPECT_EQ(p.value("szallkm"), QStringLiteral("12 km"));
    EXPECT_EQ(p.value("afakulcs"), QStringLiteral("27% áfa:"));
    // Only drying is priced, so this is 430220 × 1.27 = 546379.4 without the fraction.
    EXPECT_EQ(p.value("osszbtto"), hu("546_379 Ft"));
    // The date passed in, not the clock.
    EXPECT_EQ(p.value("datumma"), QStringLiteral("2024.10.20"));
    EXPECT_EQ(p.value("alairo"), QStringLiteral("Kovács Árpád"));
    EXPECT_EQ(p.value("metofok"), QStringLiteral("Ft/°/to"));
    // Every name the layout relies on is set.
    for (const char* name : {"listacim",
                             "ugyfelnev",
                             "ugyfelcim",
                             "cikknev",
                             "beszido",
                             "merlegjegyek",
                             "merlegjegyek2",
                             "merlegjegyek3",
                             "merlegjegyek4",
                             "merlegjegyek5",
                             "atvettnyers",
                             "szaritasrakg",
                             "szemetsz",
                             "szemetkg",
                             "nyersvizsz",
                             "vizfaktor",
                             "szarazvizsz",
                             "kepletszamlalo",
                             "kepletnevezo",
                             "szarazkg",
                             "alapszarazkg",
                             "vizelvonaskg",
                             "korrvizelvonaskg",
                             "tortszemsz",
                             "tortszemkg",
                             "tarvesztsz",
                             "tarvesztkg",
                             "kiadhatokg",
                             "roto",
                             "roar",
                             "roft",
                             "szfok",
                             "szto",
                             "szar",
                             "szft",
                             "beto",
                             "bear",
                             "beft",
                             "kito",
                             "kiar",
                             "kift",
                             "szallkm",
                             "szallto",
                             "szallar",
                             "szallft",
                             "ossznetto",
                             "osszafa",
                             "afakulcs",
                             "osszbtto",
                             "datumma",
                             "alairo",
                             "meto",
                             "metokm",
                             "metofok"})
        EXPECT_TRUE(p.contains(QLatin1String(name))) << name;
}

} // namespace
