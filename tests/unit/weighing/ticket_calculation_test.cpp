// The ticket window's arithmetic: piece deduction, net weight and when drying is computed.
#include "weighing/ticket.h"
#include "weighing/ticket_calculation.h"

#include <gtest/gtest.h>

using namespace merleg;

namespace {

// Every article gets base moisture 14 and no factor, so drying here reproduces the algorithm-1
// worked case.
class Articles : public ArticleDryingSource {
public:
    ArticleDrying CikkSzaritasAdatok(int) override { return {14, 0, 0}; }
};

// The product pieces × perPiece, rounded, must equal expected.
struct PieceCase {
    int pieces;
    double perPiece;
    int expected;
};

class PieceDeductionCases : public ::testing::TestWithParam<PieceCase> {};

TEST_P(PieceDeductionCases, RoundHalvesToEven) {
    EXPECT_EQ(PieceDeduction(GetParam().pieces, GetParam().perPiece), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Pieces, PieceDeductionCases,
                         ::testing::Values(PieceCase{3, 33.5, 100}, PieceCase{5, 2.5, 12}, PieceCase{7, 2.5, 18},
                                           PieceCase{1, 0.5, 0}, PieceCase{0, 33.5, 0}, PieceCase{40, 1.5, 60},
                                           PieceCase{2000000, 5000, 2147483647}));

// levok chooses the deduction kind and entry holds the typed texts, the sixth and seventh being
// moisture and impurity. The remaining fields are the expected LEVONAS and NETTO and what the
// window shows.
struct EntryCase {
    const char* name;
    int levok;
    TicketEntry entry;
    int levonas;
    int netto;
    QString levonasText;
    QString perPieceText;
    bool readOnly;
};

void PrintTo(const EntryCase& c, std::ostream* os) {
    *os << c.name;
}

class DeductionKinds : public ::testing::TestWithParam<EntryCase> {};

// Kind 0 ignores a typed deduction and shows "0". Kind 1 takes the typed 250, so NETTO = 30000 −
// 12000 − 250 = 17750. Kind 2 computes 3 × 33.5 = 100, ignores the typed 999 and makes the field
// read-only. Spaces inside numbers are accepted, and texts beyond int saturate instead of
// wrapping.
TEST_P(DeductionKinds, SetTheDeductionAndTheNet) {
    const EntryCase& c = GetParam();
    Tmerlegjegy t;
    t.LEVOK = c.levok;
    Articles articles;
    const TicketCalcView view = Mjegykalkulacio(t, c.entry, articles, 0);
    EXPECT_EQ(t.LEVONAS, c.levonas);
    EXPECT_EQ(t.NETTO, c.netto);
    EXPECT_EQ(view.levonas, c.levonasText);
    EXPECT_EQ(view.weightPerPiece, c.perPieceText);
    EXPECT_EQ(view.levonasReadOnly, c.readOnly);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DeductionKinds,
    ::testing::Values(
        EntryCase{"NoDeductionIgnoresTypedValue",
                  0,
                  {"30 000", "12 000", "3", "33,5", "55", "", ""},
                  0,
                  18000,
                  "0",
                  "0",
                  false},
        EntryCase{"FixedWeight", 1, {"30000", "12000", "", "7", "250", "", ""}, 250, 17750, "250", "0", false},
        EntryCase{
            "PiecesTimesWeight", 2, {"30000", "12000", "3", "33,5", "999", "", ""}, 100, 17900, "100", "33,5", true},
        EntryCase{"OnlyTareGivesNegativeNet", 0, {"", "14000", "", "", "", "", ""}, 0, -14000, "0", "0", false},
        EntryCase{"HugeTextsSaturateInsteadOfOverflowing",
                  0,
                  {"99999999999", "-99999999999", "", "", "", "", ""},
                  0,
                  2147483647,
                  "0",
                  "0",
                  false}),
    [](const ::testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.name); });

// Net 10000 with moisture 18 and impurity 2 under algorithm 1 gives rosta 200, vizelvonas 456 and
// tiszta 9344. The view shows their loss, 200 + 456 = 656, and the clean 9344.
TEST(Mjegykalkulacio, ComputesDryingWhenMoistureOrImpurityIsGivenAndTheNetIsPositive) {
    Tmerlegjegy t;
    t.CIKK = 1;
    t.SZARITALG = 1;
    Articles articles;
    const TicketCalcView view = Mjegykalkulacio(t, {"30000", "20000", "", "", "", "18", "2"}, articles, 0);
    EXPECT_DOUBLE_EQ(t.VIZ, 18);
    EXPECT_DOUBLE_EQ(t.SZEMET, 2);
    EXPECT_EQ(t.ROSTA, 200);
    EXPECT_EQ(t.VIZELVONAS, 456);
    EXPECT_EQ(t.TISZTA, 9344);
    ASSERT_TRUE(view.loss && view.clean);
    EXPECT_EQ(*view.loss, 656);
    EXPECT_EQ(*view.clean, 9344);
    EXPECT_FALSE(view.netNegative);
}

// A negative net computes no drying. Stale losses are cleared so TISZTA equals the net, and the
// view carries no loss or clean value.
TEST(Mjegykalkulacio, WithOnlyATareNothingIsComputedAndTheNetCountsAsClean) {
    Tmerlegjegy t;
    t.SZARITALG = 1;
    // Left over from an earlier calculation: cleared, so the four results still add up to the net.
    t.ELOROSTA = 10;
    t.ROSTA = 20;
    t.VIZELVONAS = 30;
    Articles articles;
    const TicketCalcView view = Mjegykalkulacio(t, {"", "14000", "", "", "", "18", "2"}, articles, 0);
    EXPECT_EQ(t.NETTO, -14000);
    EXPECT_TRUE(view.netNegative);
    EXPECT_EQ(t.TISZTA, -14000);
    EXPECT_EQ(t.ELOROSTA + t.ROSTA + t.VIZELVONAS, 0);
    EXPECT_FALSE(view.loss.has_value());
    EXPECT_FALSE(view.clean.has_value());
}

// A moisture of "0" with no impurity counts as nothing given. TISZTA is then the whole net, 10000,
// and the view shows no clean value.
TEST(Mjegykalkulacio, NoMoistureAndNoImpurityMeansNoDrying) {
    Tmerlegjegy t;
    t.SZARITALG = 1;
    Articles articles;
    const TicketCalcView view = Mjegykalkulacio(t, {"30000", "20000", "", "", "", "0", ""}, articles, 0);
    EXPECT_EQ(t.TISZTA, 10000);
    EXPECT_FALSE(view.clean.has_value());
}

// With an algorithm outside 0 to 3 the ticket's stored ROSTA, VIZELVONAS and TISZTA stay as they
// were.
TEST(Mjegykalkulacio, AnAlgorithmOutOfRangeKeepsTheStoredResults) {
    Tmerlegjegy t;
    t.SZARITALG = 5;
    t.ROSTA = 11;
    t.VIZELVONAS = 22;
    t.TISZTA = 33;
    Articles articles;
    Mjegykalkulacio(t, {"30000", "20000", "", "", "", "18", "2"}, articles, 0);
    EXPECT_EQ(t.ROSTA, 11);
    EXPECT_EQ(t.VIZELVONAS, 22);
    EXPECT_EQ(t.TISZTA, 33);
}

} // namespace
