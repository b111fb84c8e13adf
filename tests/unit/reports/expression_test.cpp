// Data-field expressions and display formats of report elements.
#include "config/message_table.h"
#include "reports/display_format.h"
#include "reports/report_expression.h"
#include "reports/report_model.h"

#include "support/qt_printers.h"
#include <QDateTime>

#include <gtest/gtest.h>

namespace merleg {
namespace {

struct ExpressionCase {
    const char* source;
    const char* expected;
};

class ExpressionTest : public ::testing::TestWithParam<ExpressionCase> {};

TEST_P(ExpressionTest, EvaluatesAgainstRowParametersAndPage) {
    ReportExpression e = ReportExpression::Parse(QString::fromUtf8(GetParam().source));
    // bind takes the column names in row order plus the data view name, so "netto" and
    // "DataView1.netto" both resolve to row[1] = 12340, "f1" to row[0] and "nev" to row[2]; the
    // cases show that the upper- and lower-case spellings of a name resolve to the same column.
    e.bind({QStringLiteral("F1"), QStringLiteral("netto"), QStringLiteral("nev")}, QStringLiteral("DataView1"));
    // The row holds accented text and an embedded double quote, so the cases can check that
    // evaluation passes field text through unchanged.
    const std::vector<QVariant> row{QStringLiteral("Árpád"), 12340, QStringLiteral("Kft \"Ő\"")};
    QHash<QString, QString> params{{QStringLiteral("listacim"), QStringLiteral("Forgalom")}};
    ReportExpression::Context ctx;
    ctx.row = &row;
    ctx.params = &params;
    // Report.CurrentPage yields this 3. Report.TotalPages yields the kTotalPagesMark character
    // instead of a number.
    ctx.currentPage = 3;
    QString text = e.evaluate(ctx);
    // The total-pages mark is swapped for a visible "<T>" so the expected strings can show where
    // it was placed.
    text.replace(QChar(kTotalPagesMark), QStringLiteral("<T>"));
    EXPECT_EQ(text, QString::fromUtf8(GetParam().expected));
}

// The cases cover joining terms with +, ignoring blanks around terms, a doubled quote inside a
// double-quoted literal giving one quote ("a""b" gives a"b), single-quoted literals, a + inside
// quotes staying text, and a Param. prefix in any case. Unknown parameters, unknown fields and an
// empty expression all evaluate to empty text rather than failing.
INSTANTIATE_TEST_SUITE_P(
    Terms, ExpressionTest,
    ::testing::Values(ExpressionCase{"netto", "12340"}, ExpressionCase{"f1+netto", "Árpád12340"},
                      ExpressionCase{"  f1 +  \" - \" + NETTO ", "Árpád - 12340"},
                      ExpressionCase{"\"Oldal: \" + Report.CurrentPage + \" / \" + Report.TotalPages",
                                     "Oldal: 3 / <T>"},
                      ExpressionCase{"Param.listacim", "Forgalom"},
                      ExpressionCase{"param.LISTACIM+nev", "ForgalomKft \"Ő\""}, ExpressionCase{"Param.nincs", ""},
                      ExpressionCase{"missingfield", ""}, ExpressionCase{"DataView1.netto", "12340"},
                      ExpressionCase{"\"a\"\"b\"", "a\"b"}, ExpressionCase{"'single' + \"+\"", "single+"},
                      ExpressionCase{"", ""}));

class MalformedExpressionTest : public ::testing::TestWithParam<const char*> {};

// Parse must throw ReportError whose message contains the whole source. Returning normally fails
// the test.
TEST_P(MalformedExpressionTest, IsRejectedWithTheExpressionInTheMessage) {
    try {
        ReportExpression::Parse(QString::fromUtf8(GetParam()));
        FAIL() << "no error for " << GetParam();
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(GetParam()))) << e.what();
    }
}

// The rejected sources are an unterminated literal, a trailing +, a doubled +, two terms with no +
// between them, and a leading +.
INSTANTIATE_TEST_SUITE_P(Errors, MalformedExpressionTest,
                         ::testing::Values("\"open", "a + ", "a ++ b", "\"x\" y", "+a"));

TEST(ExpressionTest, KnowsWhetherThePageCountIsNeeded) {
    EXPECT_TRUE(ReportExpression::Parse(QStringLiteral("Report.TotalPages")).usesTotalPages());
    // Only Report.TotalPages sets the flag. Report.CurrentPage alone does not.
    EXPECT_FALSE(ReportExpression::Parse(QStringLiteral("Report.CurrentPage")).usesTotalPages());
}

TEST(FieldValueTest, ShowsValuesByType) {
    // An invalid QVariant gives empty text. FieldValueNumber reads "12 340" as 12340 and "12,5" as
    // 12.5, and passes a plain number such as -7 through.
    EXPECT_EQ(FieldValueText(QVariant()), QString());
    EXPECT_EQ(FieldValueText(qlonglong(1234567)), QStringLiteral("1234567"));
    EXPECT_DOUBLE_EQ(FieldValueNumber(QStringLiteral("12 340")), 12340);
    EXPECT_DOUBLE_EQ(FieldValueNumber(QStringLiteral("12,5")), 12.5);
    EXPECT_DOUBLE_EQ(FieldValueNumber(-7), -7);
}

// For each language code, this holds the expected text for 2024-03-05 as a date, for 14:07:09 on
// that day, and for the number 12.5.
struct DateCase {
    const char* language;
    const char* date;
    const char* dateTime;
    const char* number;
};

class FieldDateTest : public ::testing::TestWithParam<DateCase> {
protected:
    // The language is set, and the table made active, before any FieldValueText call, because the
    // expected texts depend on it.
    void SetUp() override {
        messages.setLanguageCode(QString::fromLatin1(GetParam().language));
        SetActiveMessages(&messages);
    }
    // Clearing the active table after each case stops a pointer to this fixture's member from
    // outliving the fixture.
    void TearDown() override { SetActiveMessages(nullptr); }
    MessageTable messages;
};

TEST_P(FieldDateTest, DatesAndNumbersAreWrittenAsTheInterfaceLanguageWritesThem) {
    const DateCase& c = GetParam();
    EXPECT_EQ(FieldValueText(QDate(2024, 3, 5)), QString::fromUtf8(c.date));
    // A date-time at midnight is written exactly like a bare date. A time of day is appended as
    // hh:mm:ss.
    EXPECT_EQ(FieldValueText(QDateTime(QDate(2024, 3, 5), QTime(0, 0))), QString::fromUtf8(c.date));
    EXPECT_EQ(FieldValueText(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))), QString::fromUtf8(c.dateTime));
    EXPECT_EQ(FieldValueText(12.5), QString::fromUtf8(c.number));
}

INSTANTIATE_TEST_SUITE_P(Languages, FieldDateTest,
                         ::testing::Values(DateCase{"HU", "2024. 03. 05.", "2024. 03. 05. 14:07:09", "12,5"},
                                           DateCase{"EN", "05/03/2024", "05/03/2024 14:07:09", "12.5"},
                                           DateCase{"RO", "05.03.2024", "05.03.2024 14:07:09", "12,5"}));

// A format string and a value, with the output expected under the Hungarian locale and under the
// British English locale.
struct FormatCase {
    const char* format;
    double value;
    const char* hu;
    const char* en;
};

class DisplayFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(DisplayFormatTest, FormatsInTheLanguageOfTheInterface) {
    const FormatCase& c = GetParam();
    QString hu = FormatNumber(QString::fromUtf8(c.format), c.value, QLocale(QLocale::Hungarian, QLocale::Hungary));
    // Any no-break space (U+00A0) in the Hungarian output is turned into a plain blank, so the
    // expected strings can be written with ordinary spaces.
    hu.replace(QChar(0x00A0), QLatin1Char(' '));
    EXPECT_EQ(hu, QString::fromUtf8(c.hu));
    EXPECT_EQ(FormatNumber(QString::fromUtf8(c.format), c.value, QLocale(QLocale::English, QLocale::UnitedKingdom)),
              QString::fromUtf8(c.en));
}

// 999.5 rounds up to "1 000", and -0.4 rounds to "0" with no minus sign. "0.00" pads to two
// decimals while "0.##" drops trailing zeros, and "000" pads to three digits. Trailing text such
// as " kg" and a quoted prefix are kept. Three ;-separated sections choose the positive, negative
// and zero forms, so -5 gives "(5)" and 0 gives "nulla". An empty format falls back to the
// locale's plain number.
INSTANTIATE_TEST_SUITE_P(
    Formats, DisplayFormatTest,
    ::testing::Values(FormatCase{"#,##0", 1234567, "1 234 567", "1,234,567"}, FormatCase{"#,##0", 0, "0", "0"},
                      FormatCase{"#,##0", -15000, "-15 000", "-15,000"}, FormatCase{"#,##0", 999.5, "1 000", "1,000"},
                      FormatCase{"#,##0", -0.4, "0", "0"}, FormatCase{"0.00", 12.5, "12,50", "12.50"},
                      FormatCase{"0.##", 12.5, "12,5", "12.5"},
                      FormatCase{"#,##0.0 kg", 1234.56, "1 234,6 kg", "1,234.6 kg"}, FormatCase{"000", 7, "007", "007"},
                      FormatCase{"#,##0;(#,##0);\"nulla\"", -5, "(5)", "(5)"},
                      FormatCase{"#,##0;(#,##0);\"nulla\"", 0, "nulla", "nulla"}, FormatCase{"", 2.5, "2,5", "2.5"},
                      FormatCase{"\"Σ \"#,##0", 1000, "Σ 1 000", "Σ 1,000"}));

} // namespace
} // namespace merleg
