// Decimals of the record dialog: written with the interface language's decimal sign, typed back with either
// sign, and nothing that is no number taken for one.
#include "masterdata/record_form.h"

#include <gtest/gtest.h>

using namespace merleg;

namespace {

TEST(DecimalText, IsWrittenWithTheLanguagesDecimalSignAndNoGroupsOrExponent) {
    const QLocale hu(QLocale::Hungarian, QLocale::Hungary);
    const QLocale en(QLocale::English, QLocale::UnitedKingdom);
    const QLocale ro(QLocale::Romanian, QLocale::Romania);
    struct Case {
        double value;
        const char* hu;
        const char* en;
        const char* ro;
    };
    const Case cases[] = {
        {14.5, "14,5", "14.5", "14,5"},
        {-0.25, "-0,25", "-0.25", "-0,25"},
        {0.1, "0,1", "0.1", "0,1"},
        {12345.75, "12345,75", "12345.75", "12345,75"}, // no group separator, so it can be typed back
        {40180, "40180", "40180", "40180"},
        {0.00001, "0,00001", "0.00001", "0,00001"}, // never "1e-05"
        {0, "0", "0", "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecimalText(c.value, hu), QString::fromLatin1(c.hu)) << c.value;
        EXPECT_EQ(DecimalText(c.value, en), QString::fromLatin1(c.en)) << c.value;
        EXPECT_EQ(DecimalText(c.value, ro), QString::fromLatin1(c.ro)) << c.value;
        // Whatever the language wrote reads back as the same value.
        for (const QLocale& l : {hu, en, ro}) {
            bool ok = false;
            EXPECT_DOUBLE_EQ(ParseDecimalText(DecimalText(c.value, l), &ok), c.value);
            EXPECT_TRUE(ok);
        }
    }
}

TEST(DecimalText, EitherSignIsTakenAndAnythingElseIsRefused) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"3,75", true, 3.75}, {"3.75", true, 3.75}, {" -2,5 ", true, -2.5}, {",5", true, 0.5},   {"7.", true, 7.0},
        {"", true, 0.0},      {"   ", true, 0.0},   {"1.2.3", false, 0},    {"1,2.3", false, 0}, {"-", false, 0},
        {".", false, 0},      {"12a", false, 0},    {"1 000", false, 0},    {"1e5", false, 0},   {"--1", false, 0},
    };
    for (const Case& c : cases) {
        bool ok = !c.ok;
        const double v = ParseDecimalText(QString::fromLatin1(c.text), &ok);
        EXPECT_EQ(ok, c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
}

} // namespace
