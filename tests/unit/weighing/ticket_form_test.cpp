// The ticket window's decisions without a window: movement types, the stored tare, typed weights, the extra
// fields' DEF text, road-freight plates, sample numbers and the stock remarks.
#include "config/message_table.h"
#include "support/qstring_printer.h"
#include "weighing/ticket.h"
#include "weighing/ticket_form.h"

#include <gtest/gtest.h>

using namespace merleg;

namespace {

// Each row applies an optional movement type to a ticket preset with MNEMTIPUS "Z", LEVOK 7,
// SZARITALG 9 and SZEMET impurityBefore. dryingMode is the site's setting. The fields after the
// existing comment are the ticket values and control states expected afterwards.
struct MoveTypeCase {
    const char* name;
    bool hasType;
    MoveTypeSettings type;
    int dryingMode;
    double impurityBefore;
    // Expected.
    const char* tipus;
    int levok;
    int szaritalg;
    double impurity;
    bool pieces, perPiece, deduction, deductionReadOnly, quality;
};

void PrintTo(const MoveTypeCase& c, std::ostream* os) {
    *os << c.name;
}

class MoveTypeApplication : public ::testing::TestWithParam<MoveTypeCase> {};

// Without a type, MNEMTIPUS is emptied, LEVOK and SZARITALG become 0, SZEMET is untouched and
// nothing extra shows. A drying type copies the site's mode, 0 included, and shows quality; under
// mode 2 SZEMET is raised to at least 2. A container type gives LEVOK 1 with a typed deduction
// even with the weight-loss flag set. Weight loss alone gives LEVOK 2 with a read-only deduction,
// and per-piece shows only with pieces on.
TEST_P(MoveTypeApplication, SetsTheTicketsKindDeductionAndAlgorithmAndTheControlsShown) {
    const MoveTypeCase& c = GetParam();
    Tmerlegjegy t;
    t.MNEMTIPUS = "Z";
    t.LEVOK = 7;
    t.SZARITALG = 9;
    t.SZEMET = c.impurityBefore;
    const MoveTypeView v =
        ApplyMoveType(t, c.hasType ? std::optional<MoveTypeSettings>(c.type) : std::nullopt, c.dryingMode, {});
    EXPECT_EQ(t.MNEMTIPUS, QString::fromLatin1(c.tipus));
    EXPECT_EQ(t.LEVOK, c.levok);
    EXPECT_EQ(t.SZARITALG, c.szaritalg);
    EXPECT_DOUBLE_EQ(t.SZEMET, c.impurity);
    EXPECT_EQ(v.piecesVisible, c.pieces);
    EXPECT_EQ(v.perPieceVisible, c.perPiece);
    EXPECT_EQ(v.deductionVisible, c.deduction);
    EXPECT_EQ(v.deductionReadOnly, c.deductionReadOnly);
    EXPECT_EQ(v.qualityVisible, c.quality);
}

// Builds a type from its code and four flags in MoveTypeSettings' field order, with an empty def.
MoveTypeSettings type(const char* tipus, bool szarit, bool db, bool kontener, bool kalo) {
    return MoveTypeSettings{QString::fromLatin1(tipus), szarit, db, kontener, kalo, QString()};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MoveTypeApplication,
    ::testing::Values(
        MoveTypeCase{"NoTypeShowsNothingExtra", false, {}, 1, 3.0, "", 0, 0, 3.0, false, false, false, false, false},
        MoveTypeCase{"PlainIntake", true, type("B", false, false, false, false), 1, 0, "B", 0, 0, 0, false, false,
                     false, false, false},
        MoveTypeCase{"DryingTakesTheSitesMode", true, type("B", true, false, false, false), 3, 1.5, "B", 0, 3, 1.5,
                     false, false, false, false, true},
        MoveTypeCase{"DryingWhenTheSiteDriesNothing", true, type("B", true, false, false, false), 0, 1.5, "B", 0, 0,
                     1.5, false, false, false, false, true},
        MoveTypeCase{"AlgorithmTwoRaisesImpurityToTwo", true, type("B", true, false, false, false), 2, 1.2, "B", 0, 2,
                     2.0, false, false, false, false, true},
        MoveTypeCase{"AlgorithmTwoRaisesZeroImpurity", true, type("B", true, false, false, false), 2, 0, "B", 0, 2, 2.0,
                     false, false, false, false, true},
        MoveTypeCase{"AlgorithmTwoKeepsHigherImpurity", true, type("B", true, false, false, false), 2, 2.5, "B", 0, 2,
                     2.5, false, false, false, false, true},
        MoveTypeCase{"ContainerDeductionIsTyped", true, type("K", false, true, true, false), 1, 0, "K", 1, 0, 0, true,
                     false, true, false, false},
        MoveTypeCase{"ContainerWinsOverWeightLoss", true, type("K", false, true, true, true), 1, 0, "K", 1, 0, 0, true,
                     false, true, false, false},
        MoveTypeCase{"WeightLossWithPiecesIsComputed", true, type("X", false, true, false, true), 1, 0, "X", 2, 0, 0,
                     true, true, true, true, false},
        MoveTypeCase{"WeightLossWithoutPiecesHidesPerPiece", true, type("B", false, false, false, true), 1, 0, "B", 2,
                     0, 0, false, false, true, true, false}),
    [](const ::testing::TestParamInfo<MoveTypeCase>& info) { return std::string(info.param.name); });

// The def holds name=value pairs separated by bars, and the last bar may be missing. Here 1 or 2
// shows a field, while 0, x or an unnamed field keeps it hidden. Without a movement type every
// field is hidden.
TEST(ExtraFieldVisibility, TheMovementTypesDefShowsItsFieldsInDefinitionOrder) {
    std::vector<Tmezodef> fields(4);
    fields[0].name = "ekaer";
    fields[1].name = "szall";
    fields[2].name = ""; // an empty definition keeps its place but is never shown
    fields[3].name = "minta";
    const struct {
        const char* def;
        std::vector<bool> shown;
    } rows[] = {
        {"", {false, false, false, false}},
        {"ekaer=1|szall=0|minta=1|", {true, false, false, true}},
        {"szall=2|", {false, true, false, false}},
        {"ekaer=x|minta=1", {false, false, false, true}},
    };
    for (const auto& r : rows) {
        Tmerlegjegy t;
        MoveTypeSettings m = type("B", false, false, false, false);
        m.def = QString::fromLatin1(r.def);
        EXPECT_EQ(ApplyMoveType(t, m, 1, fields).extraVisible, r.shown) << r.def;
    }
    Tmerlegjegy t;
    EXPECT_EQ(ApplyMoveType(t, std::nullopt, 1, fields).extraVisible, std::vector<bool>(4, false));
}

// An empty or zero typed tare, spaces allowed, takes the stored one. The same value, even written
// with a space, keeps the typed one. A different or unreadable value asks. When nothing is stored
// (0), the typed tare is kept.
TEST(StoredTareChoice, TakesAnEmptyTareAsksAboutADifferentOneAndKeepsTheSame) {
    const struct {
        const char* tare;
        int stored;
        StoredTare expected;
    } rows[] = {
        {"", 14000, StoredTare::Take},     {"0", 14000, StoredTare::Take},     {" 0 ", 14000, StoredTare::Take},
        {"13980", 14000, StoredTare::Ask}, {"14000", 14000, StoredTare::Keep}, {"14 000", 14000, StoredTare::Keep},
        {"13980", 0, StoredTare::Keep},    {"", 0, StoredTare::Keep},          {"abc", 14000, StoredTare::Ask},
    };
    for (const auto& r : rows)
        EXPECT_EQ(StoredTareChoice(QString::fromLatin1(r.tare), r.stored), r.expected) << r.tare << " / " << r.stored;
}

// A message table is made active for the error texts and cleared at the end. Whole kilograms from
// 0 to 999999 pass, spaces allowed, and empty means 0. Signs, decimals with a point or comma,
// exponents, letters and too many digits are refused with kg 0 and a non-empty error.
TEST(ManualWeight, AcceptsWholeKilogramsUpTo999999AndRefusesEverythingElse) {
    MessageTable messages;
    SetActiveMessages(&messages);
    const struct {
        const char* text;
        bool ok;
        int kg;
    } rows[] = {
        {"", true, 0},
        {"0", true, 0},
        {"12340", true, 12340},
        {" 12 340 ", true, 12340},
        {"999999", true, 999999},
        {"1000000", false, 0},
        {"-5", false, 0},
        {"12.5", false, 0},
        {"12,5", false, 0},
        {"abc", false, 0},
        {"1e5", false, 0},
        {"99999999999999", false, 0},
        {"+5", false, 0},
    };
    for (const auto& r : rows) {
        const ManualWeight w = CheckManualWeight(QString::fromLatin1(r.text));
        EXPECT_EQ(w.ok, r.ok) << r.text;
        EXPECT_EQ(w.kg, r.kg) << r.text;
        EXPECT_EQ(w.error.isEmpty(), r.ok) << r.text;
    }
    // The message names what was typed and the limit.
    const QString error = CheckManualWeight("-5").error;
    EXPECT_TRUE(error.contains("-5")) << error.toStdString();
    EXPECT_TRUE(error.contains("999")) << error.toStdString();
    SetActiveMessages(nullptr);
}

// An empty list gives the empty string, and an empty value still writes its name, an equals sign
// and the bar.
TEST(ExtraFieldsDef, OnePairPerControlInOrderEachEndedByABar) {
    EXPECT_EQ(ExtraFieldsDef({}), "");
    EXPECT_EQ(ExtraFieldsDef({{"ekaer", "E123"}, {"szall", ""}, {"minta", "M 1"}}), "ekaer=E123|szall=|minta=M 1|");
}

// The plate is the truck plate, a space and the trailer plate, with the trailer dropped when
// blank. The whole text is cut to 30 characters: 20 A's, a space and 9 B's.
TEST(EkaerPlate, TruckSpaceTrailerCutToThirtyCharacters) {
    EXPECT_EQ(EkaerPlate("ABC-123", "XYZ-987"), "ABC-123 XYZ-987");
    EXPECT_EQ(EkaerPlate("ABC-123", ""), "ABC-123");
    EXPECT_EQ(EkaerPlate("ABC-123", "  "), "ABC-123");
    EXPECT_EQ(EkaerPlate(QString(20, 'A'), QString(20, 'B')), QString(20, 'A') + ' ' + QString(9, 'B'));
}

// The pattern is a format with %d, a bar, then the kinds it applies to. "S-%d|B" gives "S-15" for
// kind B and nothing for K. Id 0 or an empty pattern gives nothing, and "BK" covers two kinds.
TEST(SampleNumber, FormatsTheIdForTheListedKinds) {
    EXPECT_EQ(SampleNumber("S-%d|B", 15, "B"), "S-15");
    EXPECT_EQ(SampleNumber("S-%d|B", 15, "K"), "");
    EXPECT_EQ(SampleNumber("S-%d|B", 0, "B"), "");
    EXPECT_EQ(SampleNumber("", 15, "B"), "");
    EXPECT_EQ(SampleNumber("M%d|BK", 412, "K"), "M412");
}

// add refuses blank or already present text without marking the list edited. Accepted text is
// trimmed and each bar becomes a space, hence three spaces in "penészes   dohos". move, replace
// and remove return false for indices or moves outside the list. A 100-character entry is
// accepted.
TEST(RemarkList, EditsCountAsChangesAndKeepEntriesClean) {
    RemarkList list({"száraz", "nedves"});
    EXPECT_FALSE(list.edited());
    EXPECT_FALSE(list.add("  "));
    EXPECT_FALSE(list.add("száraz")); // already there
    EXPECT_FALSE(list.edited());
    EXPECT_TRUE(list.add(" penészes | dohos "));
    EXPECT_EQ(list.items(), QStringList({"száraz", "nedves", "penészes   dohos"}));
    EXPECT_TRUE(list.edited());
    EXPECT_FALSE(list.move(0, -1));
    EXPECT_TRUE(list.move(2, -1));
    EXPECT_EQ(list.items(), QStringList({"száraz", "penészes   dohos", "nedves"}));
    EXPECT_TRUE(list.replace(1, "dohos"));
    EXPECT_FALSE(list.replace(5, "x"));
    EXPECT_TRUE(list.remove(0));
    EXPECT_FALSE(list.remove(7));
    EXPECT_EQ(list.items(), QStringList({"dohos", "nedves"}));
    EXPECT_TRUE(RemarkList().add(QString(100, 'x')));
}

} // namespace
