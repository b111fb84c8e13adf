// The shared text and number helpers.
#include "base/text_utils.h"

#include <gtest/gtest.h>
#include <limits>

using namespace merleg;

namespace {

// One FieldN case: the text, the separator, the field index counted from 1, and the expected
// field.
struct FieldCase {
    const char* text;
    char sep;
    int n;
    const char* expected;
};

class FieldNTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldNTest, PicksTheField) {
    const FieldCase& c = GetParam();
    EXPECT_EQ(FieldN(c.n, QLatin1Char(c.sep), QString::fromUtf8(c.text)), QString::fromUtf8(c.expected));
}

// An empty field between separators is "". An index past the last field, or 0, gives "". A
// double-quoted field keeps its inner separators and loses its quotes, and a doubled quote inside
// it becomes one. In "prg.ekaer=1=0" the third field is "0". Accented letters come back intact.
INSTANTIATE_TEST_SUITE_P(Cases, FieldNTest,
                         ::testing::Values(FieldCase{"a|b|c", '|', 2, "b"}, FieldCase{"a||c", '|', 2, ""},
                                           FieldCase{"a||c", '|', 3, "c"}, FieldCase{"a|b", '|', 3, ""},
                                           FieldCase{"", '|', 1, ""}, FieldCase{"\"x|y\"|z", '|', 1, "x|y"},
                                           FieldCase{"\"x|y\"|z", '|', 2, "z"},
                                           FieldCase{"\"say \"\"hi\"\"\";b", ';', 1, "say \"hi\""},
                                           FieldCase{"prg.ekaer=1=0", '=', 3, "0"}, FieldCase{"a|b", '|', 0, ""},
                                           FieldCase{"ő|ű", '|', 2, "ű"}));

// Leading blanks are skipped, and a mixed run of blanks and tabs separates words only once. Past
// the last word, or on empty text, the result is "".
TEST(WordN, RunsOfBlanksAndTabsCountAsOne) {
    EXPECT_EQ(WordN(1, "  alpha \t beta  gamma"), "alpha");
    EXPECT_EQ(WordN(2, "  alpha \t beta  gamma"), "beta");
    EXPECT_EQ(WordN(3, "  alpha \t beta  gamma"), "gamma");
    EXPECT_EQ(WordN(4, "  alpha \t beta  gamma"), "");
    EXPECT_EQ(WordN(1, ""), "");
}

struct IntCase {
    const char* text;
    int expected;
};

class StrToIntDigitsTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(StrToIntDigitsTest, KeepsOnlyDigitsAndMinus) {
    EXPECT_EQ(StrToIntDigits(QString::fromUtf8(GetParam().text)), GetParam().expected);
}

// Every character except digits and '-' is dropped before conversion, so "  12 340 kg" gives 12340
// and "1.5" gives 15. A lone "-", no digits, or a minus after a digit ("1-2") gives 0.
// Out-of-range values clamp to int's limits instead of wrapping.
INSTANTIATE_TEST_SUITE_P(Cases, StrToIntDigitsTest,
                         ::testing::Values(IntCase{"  12 340 kg", 12340}, IntCase{"-", 0}, IntCase{"", 0},
                                           IntCase{"G   -0150", -150}, IntCase{"abc", 0}, IntCase{"1.5", 15},
                                           IntCase{"99999999999999", std::numeric_limits<int>::max()},
                                           IntCase{"-99999999999999", std::numeric_limits<int>::min()},
                                           IntCase{"1-2", 0}));

// Trailing text such as " %" is ignored, and text with no number gives 0.
TEST(StrToFloatLoose, CommaAndPointAreBothDecimalSeparators) {
    EXPECT_DOUBLE_EQ(StrToFloatLoose("12,5"), 12.5);
    EXPECT_DOUBLE_EQ(StrToFloatLoose("12.5 %"), 12.5);
    EXPECT_DOUBLE_EQ(StrToFloatLoose("-0,25"), -0.25);
    EXPECT_DOUBLE_EQ(StrToFloatLoose(""), 0.0);
    EXPECT_DOUBLE_EQ(StrToFloatLoose("abc"), 0.0);
}

// Exact halves go to the even integer on both signs. 1176.4705 checks that a non-half rounds
// normally. NaN gives 0, and 1e20 clamps to the int32 maximum.
TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
    EXPECT_EQ(RoundHalfEven(0.5), 0);
    EXPECT_EQ(RoundHalfEven(1.5), 2);
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    EXPECT_EQ(RoundHalfEven(1176.4705), 1176);
    EXPECT_EQ(RoundHalfEven(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(RoundHalfEven(1e20), std::numeric_limits<std::int32_t>::max());
}

// The width counts digits only, so the sign comes on top ("-007" for width 3). A number already
// wider is never cut.
TEST(ZeroPad, PadsLikeAPrecisionOnD) {
    EXPECT_EQ(ZeroPad(7, 4), "0007");
    EXPECT_EQ(ZeroPad(24, 2), "24");
    EXPECT_EQ(ZeroPad(12345, 4), "12345");
    EXPECT_EQ(ZeroPad(-7, 3), "-007");
}

} // namespace
