// Placeholders with a precision: padded and rounded as asked, but never beyond a sane width.
#include "config/delphi_format.h"

#include <gtest/gtest.h>
#include <limits>

namespace merleg {
namespace {

// One case: a name for the test label, the format, its single argument and the expected text.
struct PrecisionCase {
    const char* name;
    const char* format;
    QVariant arg;
    QString expected;
};
// Shows the format instead of the QVariant when gtest reports a failing case.
void PrintTo(const PrecisionCase& c, std::ostream* os) {
    *os << c.format;
}

QString Zeros(int count) {
    return QString(count, QLatin1Char('0'));
}

class FormatPrecisionTest : public ::testing::TestWithParam<PrecisionCase> {};

TEST_P(FormatPrecisionTest, IsCappedAtASaneWidth) {
    const PrecisionCase& c = GetParam();
    // The C locale fixes the decimal point and drops grouping, so expectations hold on any
    // machine.
    const QString out = FormatText(QString::fromLatin1(c.format), {c.arg}, QLocale::c());
    EXPECT_EQ(out, c.expected);
}

// Precision is capped at 64. %.65d and a precision too big for any integer type both give 63 zeros
// plus "7". The most negative qlonglong keeps all 19 digits, and %.20d adds just one zero. For %f
// and %n the cap counts decimals: "1.5" plus 63 zeros makes 64. %g stays in its shortest form.
INSTANTIATE_TEST_SUITE_P(
    Placeholders, FormatPrecisionTest,
    ::testing::Values(
        PrecisionCase{"Padded", "%.5d", 42, "00042"}, PrecisionCase{"PaddedNegative", "%.5d", -42, "-00042"},
        PrecisionCase{"AtTheCap", "%.64d", 7, Zeros(63) + "7"},
        PrecisionCase{"JustBeyondTheCap", "%.65d", 7, Zeros(63) + "7"},
        PrecisionCase{"Gigabytes", "%.2000000000d", 7, Zeros(63) + "7"},
        PrecisionCase{"MoreDigitsThanAnyInteger", "%.99999999999999999999d", 7, Zeros(63) + "7"},
        PrecisionCase{"MostNegative", "%.3d", std::numeric_limits<qlonglong>::min(), "-9223372036854775808"},
        PrecisionCase{"MostNegativePadded", "%.20d", std::numeric_limits<qlonglong>::min(), "-09223372036854775808"},
        PrecisionCase{"SampleNumberOfAList", "M-%.2000000000d/x", 12, "M-" + Zeros(62) + "12/x"},
        PrecisionCase{"Fixed", "%.2000000000f", 1.5, "1.5" + Zeros(63)},
        PrecisionCase{"Number", "%.2000000000n", 2.25, "2.25" + Zeros(62)},
        PrecisionCase{"General", "%.2000000000g", 0.5, "0.5"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace merleg
