// The type of a site parameter and the check of a value typed for it.
#include "config/parameter_types.h"
#include "support/qstring_printer.h"

#include <gtest/gtest.h>

namespace merleg {
namespace {

// A key, its default text, and the type expected from the two of them.
struct TypeCase {
    const char* key;
    const char* def;
    ParameterType type;
};
// Labels a failing case by its key and default.
void PrintTo(const TypeCase& c, std::ostream* os) {
    *os << c.key << " (" << c.def << ")";
}

class ParameterTypeTest : public ::testing::TestWithParam<TypeCase> {};

TEST_P(ParameterTypeTest, ComesFromTheKeyAndTheDefault) {
    const TypeCase& c = GetParam();
    EXPECT_EQ(ParameterTypeOf(QString::fromLatin1(c.key), QString::fromLatin1(c.def)), c.type);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ParameterTypeTest,
    ::testing::Values(
        // Known keys: a drying variant is a number although its default is "1"; the switches are on/off.
        TypeCase{"prg.termenyszaritas", "1", ParameterType::Integer},
        TypeCase{"prg.tavvezerles", "0", ParameterType::OnOff}, TypeCase{"PRT.TISZTASULY", "0", ParameterType::OnOff},
        TypeCase{"meres.atlagvar", "1000", ParameterType::Integer},
        TypeCase{"attekint.frissit", "0", ParameterType::Decimal},
        TypeCase{"elsz.afafaktor", "1,27", ParameterType::Decimal}, TypeCase{"mjegy.logonev", "", ParameterType::File},
        TypeCase{"prg.ekaer-exe", "", ParameterType::File}, TypeCase{"export.zkp-dir", "", ParameterType::Folder},
        TypeCase{"prt.megjegyzes", "", ParameterType::Text}, TypeCase{"prg.meret", "0", ParameterType::Text},
        // Other keys: by the last part of the name, then by the default.
        TypeCase{"export.masik-dir", "", ParameterType::Folder},
        TypeCase{"export.valami.program", "x", ParameterType::File}, TypeCase{"sys.uj", "true", ParameterType::OnOff},
        TypeCase{"sys.darab", "12", ParameterType::Integer}, TypeCase{"sys.arany", "0.5", ParameterType::Decimal},
        TypeCase{"sys.nev", "Mérleg", ParameterType::Text}, TypeCase{"sys.ures", "", ParameterType::Text}));

struct CheckCase {
    ParameterType type;
    const char* text; // UTF-8
    bool ok;
    const char* stored;     // the value written when ok
    const char* messageKey; // the message when refused
};
void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << static_cast<int>(c.type) << " '" << c.text << "'";
}

class ParameterCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(ParameterCheckTest, AcceptsWhatTheReadersUnderstandAndRefusesTheRest) {
    const CheckCase& c = GetParam();
    const ParameterCheck check = CheckParameterValue(QStringLiteral("a.key"), c.type, QString::fromUtf8(c.text));
    EXPECT_EQ(check.ok, c.ok);
    if (c.ok) {
        EXPECT_EQ(check.value, QString::fromUtf8(c.stored));
    } else {
        EXPECT_EQ(check.messageKey, QString::fromLatin1(c.messageKey));
        // Every refusal must carry message arguments. The assert stops the case before anything
        // reads them.
        ASSERT_FALSE(check.arguments.isEmpty());
    }
}

// Per these cases, an integer is trimmed before storing, so " 1500 " becomes "1500", and "0x1F"
// passes as typed. An empty integer passes, but an empty on/off value does not. A decimal takes a
// comma or a point, but only one separator. Text keeps its spaces. File and folder paths get the
// same code page check as text.
INSTANTIATE_TEST_SUITE_P(
    Values, ParameterCheckTest,
    ::testing::Values(CheckCase{ParameterType::Integer, "abc", false, "", "fmain.optegesz"},
                      CheckCase{ParameterType::Integer, "12.5", false, "", "fmain.optegesz"},
                      CheckCase{ParameterType::Integer, " 1500 ", true, "1500", ""},
                      CheckCase{ParameterType::Integer, "-3", true, "-3", ""},
                      CheckCase{ParameterType::Integer, "0x1F", true, "0x1F", ""},
                      CheckCase{ParameterType::Integer, "", true, "", ""},
                      CheckCase{ParameterType::Decimal, "0,5", true, "0,5", ""},
                      CheckCase{ParameterType::Decimal, "1.27", true, "1.27", ""},
                      CheckCase{ParameterType::Decimal, "fél", false, "", "fmain.opttizedes"},
                      CheckCase{ParameterType::Decimal, "1,2,3", false, "", "fmain.opttizedes"},
                      CheckCase{ParameterType::OnOff, "1", true, "1", ""},
                      CheckCase{ParameterType::OnOff, "TRUE", true, "TRUE", ""},
                      CheckCase{ParameterType::OnOff, "", false, "", "fmain.optonoff"},
                      CheckCase{ParameterType::OnOff, "igen", false, "", "fmain.optonoff"},
                      CheckCase{ParameterType::Text, " szöveg ", true, " szöveg ", ""},
                      CheckCase{ParameterType::Text, "Őrség ű", true, "Őrség ű", ""},
                      CheckCase{ParameterType::Text, "Жито", false, "", "fmain.optnemwin1250"},
                      CheckCase{ParameterType::File, "/srv/képek/logó.png", true, "/srv/képek/logó.png", ""},
                      CheckCase{ParameterType::Folder, "/srv/\xe2\x9c\x93", false, "", "fmain.optnemwin1250"}));

// Exactly kParameterValueLength characters pass and one more is refused. The arguments carry the
// key and the limit, which the expected list gives as 100.
TEST(ParameterCheck, AValueLongerThanTheColumnIsRefused) {
    const QString fits(kParameterValueLength, QLatin1Char('a'));
    EXPECT_TRUE(CheckParameterValue(QStringLiteral("prt.lab"), ParameterType::Text, fits).ok);
    const ParameterCheck tooLong =
        CheckParameterValue(QStringLiteral("prt.lab"), ParameterType::Text, fits + QLatin1Char('a'));
    EXPECT_FALSE(tooLong.ok);
    EXPECT_EQ(tooLong.messageKey, QStringLiteral("fmain.opthossz"));
    EXPECT_EQ(tooLong.arguments, (QStringList{"prt.lab", "100"}));
}

// A four-byte UTF-8 sequence becomes two UTF-16 units in a QString. The expected second argument
// holds both, so the refused character is named whole.
TEST(ParameterCheck, TheRefusedCharacterIsNamed) {
    const ParameterCheck check = CheckParameterValue(QStringLiteral("prt.lab"), ParameterType::Text,
                                                     QString::fromUtf8("Gabona \xf0\x9f\x8c\xbe kft"));
    EXPECT_FALSE(check.ok);
    EXPECT_EQ(check.arguments.value(1), QString::fromUtf8("\xf0\x9f\x8c\xbe"));
    // A text the code page holds in full yields an empty result.
    EXPECT_TRUE(FirstNonWin1250Character(QString::fromUtf8("Árvíztűrő tükörfúrógép")).isEmpty());
}

} // namespace
} // namespace merleg
