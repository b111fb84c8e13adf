// Delivery-note patterns: where the number goes, how an existing number is read back, and the next one's text.
#include "weighing/weighing_operations.h"

#include "support/qstring_printer.h"

#include <gtest/gtest.h>

using namespace merleg;

namespace {

// mask is the pattern with the number's place marked by a single %. prefix and suffix are the text
// before and after it, and width is the count of hashes.
struct PatternCase {
    const char* pattern;
    const char* mask;
    const char* prefix;
    const char* suffix;
    int width;
};

class PatternParts : public ::testing::TestWithParam<PatternCase> {};

// The first hash marks the number's place, and every hash counts toward the width. Later hashes
// are dropped from the text, so "A#B#C" gives mask "A%BC" with width 2. A pattern with no hash
// puts the number at the end with width 0.
TEST_P(PatternParts, SplitAtTheFirstHash) {
    const PatternCase c = GetParam();
    const DeliveryNotePattern p = DeliveryNotePattern::Parse(QString::fromUtf8(c.pattern));
    EXPECT_EQ(p.mask, QString::fromUtf8(c.mask));
    EXPECT_EQ(p.prefix, QString::fromUtf8(c.prefix));
    EXPECT_EQ(p.suffix, QString::fromUtf8(c.suffix));
    EXPECT_EQ(p.width, c.width);
}

INSTANTIATE_TEST_SUITE_P(Patterns, PatternParts,
                         ::testing::Values(PatternCase{"SZ-####/A", "SZ-%/A", "SZ-", "/A", 4},
                                           PatternCase{"####", "%", "", "", 4},
                                           PatternCase{"A#B#C", "A%BC", "A", "BC", 2},
                                           // Without a place for it, the number goes at the end.
                                           PatternCase{"SZÁLL-", "SZÁLL-%", "SZÁLL-", "", 0}));

struct NumberCase {
    const char* text;
    qint64 number;
};

class NumbersRead : public ::testing::TestWithParam<NumberCase> {};

// NumberOf strips prefix and suffix whatever their case and reads what lies between. An empty
// middle reads as 0, and "00x7" still yields 7. A digit run too long for qint64 gives the value in
// the last row rather than wrapping around.
TEST_P(NumbersRead, WithoutPrefixAndSuffixWhateverTheirCase) {
    const DeliveryNotePattern p = DeliveryNotePattern::Parse(QStringLiteral("SZ-####/A2"));
    EXPECT_EQ(p.NumberOf(QString::fromUtf8(GetParam().text)), GetParam().number) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Texts, NumbersRead,
                         ::testing::Values(NumberCase{"SZ-0041/A2", 41}, NumberCase{"sz-0041/a2", 41},
                                           NumberCase{"SZ-10000/A2", 10000}, NumberCase{"SZ-/A2", 0},
                                           NumberCase{"SZ-00x7/A2", 7},
                                           NumberCase{"SZ-99999999999999999999999/A2", 9223372036854775806}));

// Format pads the number with zeros to the pattern's width but writes a longer number in full, so
// 10000 gives "SZ-10000/A". The pattern "N" has width 0, so 5 is appended unpadded.
TEST(DeliveryNoteFormat, PadsToThePatternsWidthAndNeverCuts) {
    const DeliveryNotePattern p = DeliveryNotePattern::Parse(QStringLiteral("SZ-####/A"));
    EXPECT_EQ(p.Format(1), "SZ-0001/A");
    EXPECT_EQ(p.Format(9999), "SZ-9999/A");
    EXPECT_EQ(p.Format(10000), "SZ-10000/A");
    EXPECT_EQ(DeliveryNotePattern::Parse(QStringLiteral("N")).Format(5), "N5");
}

} // namespace
