// The drying algorithms: worked cases, rounding, the base moisture that would divide by zero, inputs out
// of range, and the four results always adding up to the net.
#include "weighing/drying_calculation.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>

using namespace merleg;

namespace {

// One worked case for ComputeDrying: the net weight, the algorithm number, the two percentages,
// the article's base and factor, the site's pre-screening percentage, and the expected results and
// note.
struct DryingCase {
    const char* name;
    int netto;
    int algorithm;
    double szemet;
    double viz;
    // Algorithms 1 and 3 divide by 100 − base. A base of 100 or more, or NaN, therefore drops the
    // water deduction and reports BaseMoistureTooHigh while impurity is still deducted. Algorithm
    // 2 only subtracts percentage points, so it stays defined at 100.
    double base;
    // Algorithm 1 multiplies its water loss by 1 + factor, and algorithm 3 ignores the factor. A
    // factor that drives the result out of range (1e12 on a net of 2e9) gives OutOfRange and
    // leaves the whole net clean.
    double factor;
    // Only algorithm 3 uses this percentage. Its share of the net becomes elorosta (1 % of 10000 =
    // 100), and water is taken from the 9900 left (4/86 × 9900 = 460.5 → 460). rosta is then 2 %
    // of the remaining 9440 (188.8 → 189), leaving 9251 clean.
    double preScreening;
    DryingResult expected;
    DryingNote note;
};

// gtest names a failing parameter by its case name instead of dumping the struct's bytes.
void PrintTo(const DryingCase& c, std::ostream* os) {
    *os << c.name;
}

class DryingCases : public ::testing::TestWithParam<DryingCase> {};

// The outputs are preset to -1, so any field ComputeDrying leaves unwritten shows up as a
// mismatch. The four results are summed in qint64 so the check itself cannot overflow int.
TEST_P(DryingCases, GiveTheExpectedLossesAndCleanWeight) {
    const DryingCase& c = GetParam();
    DryingResult out{-1, -1, -1, -1};
    DryingNote note = DryingNote::None;
    ASSERT_TRUE(ComputeDrying(c.netto, c.algorithm, c.szemet, c.viz, ArticleDrying{c.base, c.factor, 0.5},
                              c.preScreening, out, &note));
    EXPECT_EQ(out.elorosta, c.expected.elorosta);
    EXPECT_EQ(out.rosta, c.expected.rosta);
    EXPECT_EQ(out.vizelvonas, c.expected.vizelvonas);
    EXPECT_EQ(out.tiszta, c.expected.tiszta);
    EXPECT_EQ(static_cast<qint64>(out.elorosta) + out.rosta + out.vizelvonas + out.tiszta, c.netto);
    EXPECT_EQ(note, c.note);
}

constexpr DryingNote None = DryingNote::None;

// Algorithm 1 traced: rosta is 2 % of 10000 = 200. vizelvonas is (18 − 14)/(100 − 14) of the 9800
// left, 455.8 → 456, and tiszta the remaining 9344; exact halves round to even. When tiszta would
// fall below zero it becomes 0 and vizelvonas takes the rest, which keeps a negative net summing.
// Algorithm 2 deducts (viz − base) points plus impurity above 2 points: 6 + 1 = 7 % of 10000 =
// 700.
INSTANTIATE_TEST_SUITE_P(
    Algorithms, DryingCases,
    ::testing::Values(
        DryingCase{"Alg0_NoDrying", 10000, 0, 5, 25, 14, 0, 3, {0, 0, 0, 10000}, None},
        DryingCase{"Alg1_Worked", 10000, 1, 2, 18, 14, 0, 0, {0, 200, 456, 9344}, None},
        // Drying 25 % to 15 %, no impurity: 11.76 % of the net is water.
        DryingCase{"Alg1_WaterShrinkRule", 10000, 1, 0, 25, 15, 0, 0, {0, 0, 1176, 8824}, None},
        DryingCase{"Alg1_MoistureBelowBase", 10000, 1, 2, 12, 14, 0, 0, {0, 200, 0, 9800}, None},
        // w = 455 and factor 0.5: nearest(682.5) is the even 682.
        DryingCase{"Alg1_FactorHalfToEven", 10000, 1, 0, 17.913, 14, 0.5, 0, {0, 0, 682, 9318}, None},
        // s = 2.5 rounds to 2, d = 247.5 to 248.
        DryingCase{"Alg1_HalvesToEven", 250, 1, 1, 14, 14, 0, 0, {0, 2, 0, 248}, None},
        DryingCase{"Alg1_CleanBelowZero", 1000, 1, 10, 50, 14, 5, 0, {0, 100, 900, 0}, None},
        DryingCase{"Alg1_PreScreeningIgnored", 10000, 1, 2, 18, 14, 0, 7, {0, 200, 456, 9344}, None},
        DryingCase{"Alg1_NegativeNetStillSums", -5000, 1, 2, 18, 14, 0, 0, {0, -100, -4900, 0}, None},
        DryingCase{
            "Alg1_BaseMoisture100", 10000, 1, 2, 18, 100, 0, 0, {0, 200, 0, 9800}, DryingNote::BaseMoistureTooHigh},
        DryingCase{"Alg1_BaseMoistureAbove100",
                   10000,
                   1,
                   2,
                   18,
                   130,
                   0,
                   0,
                   {0, 200, 0, 9800},
                   DryingNote::BaseMoistureTooHigh},
        DryingCase{"Alg1_BaseMoistureNaN",
                   10000,
                   1,
                   2,
                   18,
                   std::nan(""),
                   0,
                   0,
                   {0, 200, 0, 9800},
                   DryingNote::BaseMoistureTooHigh},
        DryingCase{"Alg1_MoistureNaNCountsAsZero", 10000, 1, 0, std::nan(""), 14, 0, 0, {0, 0, 0, 10000}, None},
        DryingCase{"Alg1_HugeFactorOutOfRange",
                   2000000000,
                   1,
                   0,
                   50,
                   14,
                   1e12,
                   0,
                   {0, 0, 0, 2000000000},
                   DryingNote::OutOfRange},
        DryingCase{"Alg2_Worked", 10000, 2, 1, 16, 14, 0, 0, {0, 0, 200, 9800}, None},
        DryingCase{"Alg2_NoDeductionAtLimit", 10000, 2, 1, 14, 14, 0, 0, {0, 0, 0, 10000}, None},
        DryingCase{"Alg2_ImpurityAboveTwo", 10000, 2, 3, 20, 14, 0, 0, {0, 0, 700, 9300}, None},
        DryingCase{"Alg2_BaseMoisture100StillDefined", 10000, 2, 1, 16, 100, 0, 0, {0, 0, 0, 10000}, None},
        DryingCase{"Alg3_PreScreeningAlone", 10000, 3, 0, 0, 14, 0, 1, {100, 0, 0, 9900}, None},
        DryingCase{"Alg3_Worked", 10000, 3, 2, 18, 14, 0, 1, {100, 189, 460, 9251}, None},
        DryingCase{"Alg3_FactorIgnored", 10000, 3, 2, 18, 14, 3, 1, {100, 189, 460, 9251}, None},
        DryingCase{
            "Alg3_BaseMoisture120", 10000, 3, 2, 18, 120, 0, 1, {100, 198, 0, 9702}, DryingNote::BaseMoistureTooHigh}),
    [](const ::testing::TestParamInfo<DryingCase>& info) { return std::string(info.param.name); });

// Algorithms -1, 4 and 5 make ComputeDrying return false and leave every output untouched, as the
// preset 1, 2, 3, 4 surviving shows.
TEST(DryingCalculation, AlgorithmOutsideZeroToThreeLeavesTheOutputsAlone) {
    for (int algorithm : {-1, 4, 5}) {
        DryingResult out{1, 2, 3, 4};
        EXPECT_FALSE(ComputeDrying(10000, algorithm, 2, 18, ArticleDrying{14, 0, 0}, 0, out));
        EXPECT_EQ(out, (DryingResult{1, 2, 3, 4}));
    }
}

// The fixed seed makes the 20000 draws repeat on every run. Every 50th net is near INT_MAX, and
// every 7th base and 11th factor comes from the extremes. Percentages range from −5 to 120. Each
// call must still succeed and split the net exactly.
TEST(DryingCalculation, ResultsAlwaysAddUpToTheNetAndNeverOverflow) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> net(-60000, 120000);
    std::uniform_real_distribution<double> percent(-5, 120);
    std::uniform_int_distribution<int> algorithm(0, 3);
    const double extremes[] = {0, 100, 1e300, -1e300, std::numeric_limits<double>::infinity()};
    for (int i = 0; i < 20000; ++i) {
        const int n = i % 50 == 0 ? std::numeric_limits<int>::max() - i : net(rng);
        const double base = i % 7 == 0 ? extremes[i % 5] : percent(rng);
        DryingResult out;
        ASSERT_TRUE(ComputeDrying(n, algorithm(rng), percent(rng), percent(rng),
                                  ArticleDrying{base, i % 11 == 0 ? extremes[i % 5] : percent(rng) / 50, 0},
                                  percent(rng) / 10, out));
        ASSERT_EQ(static_cast<qint64>(out.elorosta) + out.rosta + out.vizelvonas + out.tiszta, n) << i;
    }
}

// Article 7 has base moisture 100, which algorithm 1 cannot use; every other article gets 14.
// reads counts the lookups so tests can tell whether and how often the data was fetched.
class FakeArticles : public ArticleDryingSource {
public:
    ArticleDrying CikkSzaritasAdatok(int cikk) override {
        ++reads;
        return cikk == 7 ? ArticleDrying{100, 0, 0} : ArticleDrying{14, 0, 0};
    }
    int reads = 0;
};

// Three calls for article 7 each drop the water deduction but produce only one note, naming the
// article. Article 8 computes normally and adds none. The sink is reset at the end so no later
// calculation calls a lambda holding a reference to this test's local list.
TEST(Szaritaskalkulacio, UnusableBaseMoistureIsLoggedOncePerArticle) {
    QStringList notes;
    SetDryingNoteSink([&](const QString& text) { notes << text; });
    FakeArticles articles;
    DryingResult out;
    for (int i = 0; i < 3; ++i)
        Szaritaskalkulacio(10000, 7, 1, 2, 18, out, articles, 0);
    EXPECT_EQ(out, (DryingResult{0, 200, 0, 9800}));
    Szaritaskalkulacio(10000, 8, 1, 2, 18, out, articles, 0);
    EXPECT_EQ(out, (DryingResult{0, 200, 456, 9344}));
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes.first().contains(QStringLiteral("Article 7")));
    EXPECT_TRUE(notes.first().contains(QStringLiteral("is not below 100 %;"))) << qPrintable(notes.first());
    SetDryingNoteSink(nullptr);
}

// With algorithm 0 the article is never looked up and the whole net is clean, even though a
// pre-screening percentage is passed. Algorithm 2 looks the article up once.
TEST(Szaritaskalkulacio, AlgorithmZeroNeedsNoArticleAndOthersReadIt) {
    FakeArticles articles;
    DryingResult out;
    Szaritaskalkulacio(5000, 3, 0, 2, 18, out, articles, 1);
    EXPECT_EQ(articles.reads, 0);
    EXPECT_EQ(out, (DryingResult{0, 0, 0, 5000}));
    Szaritaskalkulacio(5000, 3, 2, 2, 18, out, articles, 1);
    EXPECT_EQ(articles.reads, 1);
}

// CachedArticleDrying remembers each article's data, so two lookups of article 3 and one of
// article 4 reach the wrapped source only twice.
TEST(CachedArticleDrying, ReadsEachArticleOnce) {
    FakeArticles articles;
    CachedArticleDrying cached(articles);
    cached.CikkSzaritasAdatok(3);
    cached.CikkSzaritasAdatok(3);
    cached.CikkSzaritasAdatok(4);
    EXPECT_EQ(articles.reads, 2);
}

// mode and elorosta are the raw parameter texts; expectedMode and expectedPercent are what
// FromTexts must make of them.
struct SettingsCase {
    const char* mode;
    const char* elorosta;
    int expectedMode;
    double expectedPercent;
};

class DryingSettingsCases : public ::testing::TestWithParam<SettingsCase> {};

// The percentage is kept only in mode 3 and accepts a comma or a point as the decimal separator;
// spaces around the mode are trimmed. "3x" still gives mode 3 but no percentage. A mode of 4, 0,
// an empty text or a word gives mode 0 and no percentage.
TEST_P(DryingSettingsCases, FollowTheParameters) {
    const auto s =
        DryingSettings::FromTexts(QString::fromUtf8(GetParam().mode), QString::fromUtf8(GetParam().elorosta));
    EXPECT_EQ(s.mode, GetParam().expectedMode);
    EXPECT_DOUBLE_EQ(s.preScreeningPercent, GetParam().expectedPercent);
}

INSTANTIATE_TEST_SUITE_P(Parameters, DryingSettingsCases,
                         ::testing::Values(SettingsCase{"1", "5", 1, 0}, SettingsCase{"2", "5", 2, 0},
                                           SettingsCase{"3", "1,5", 3, 1.5}, SettingsCase{" 3 ", "2.25", 3, 2.25},
                                           SettingsCase{"3x", "2", 3, 0}, SettingsCase{"4", "2", 0, 0},
                                           SettingsCase{"0", "2", 0, 0}, SettingsCase{"", "", 0, 0},
                                           SettingsCase{"ki", "1", 0, 0}));

} // namespace
