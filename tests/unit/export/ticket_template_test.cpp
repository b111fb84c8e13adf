// The per-ticket export's template, file naming and bytes, on tickets held in memory.
#include "base/win1250.h"
#include "reports/ticket_export.h"
#include "support/qstring_printer.h"
#include "weighing/ticket.h"

#include <gtest/gtest.h>

using namespace merleg;

namespace {

// Closed ticket whose net is 20000 − 7660 = 12340; MEGJ holds accented letters.
Tmerlegjegy closedTicket() {
    Tmerlegjegy t;
    t.MERLEGID = 7;
    t.MEV = 2024;
    t.MSRSZ = 15;
    t.mjegyid = QStringLiteral("24/0015");
    t.FLAG = QStringLiteral("C");
    t.MNEMTIPUS = QStringLiteral("B");
    t.BTTO = 20000;
    t.TARA = 7660;
    t.NETTO = 12340;
    t.MEGJ = QStringLiteral("Tőrös Ödön");
    t.PRINTIDO = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
    return t;
}

struct ExpandCase {
    const char* templ;
    const char* expected;
};

class TemplateExpansion : public ::testing::TestWithParam<ExpandCase> {};

// Each "{name}" is replaced by the ticket's value for that name, functions included, and every
// character outside braces is copied.
TEST_P(TemplateExpansion, ReplacesReferencesAndCopiesTheRest) {
    const ExpandCase c = GetParam();
    EXPECT_EQ(ExpandTicketTemplate(QString::fromUtf8(c.templ), closedTicket()), QString::fromUtf8(c.expected));
}

// Traced: in "a{xx{netto}b}c{}d" the second "{" restarts the reference, so "xx" is dropped and
// {netto} gives 12340; "b" and "c" are copied, the lone "}" and the empty "{}" add nothing, giving
// "a12340bcd".
INSTANTIATE_TEST_SUITE_P(
    Templates, TemplateExpansion,
    ::testing::Values(ExpandCase{"{mjegyid};{mnemtipus};{btto};{tara};{netto};{printido}",
                                 "24/0015;B;20000;7660;12340;2024.03.05 14:07:09"},
                      ExpandCase{"{irany@mnemtipus};{tonna@netto}", "BE;12.34"},
                      ExpandCase{"jegy: {megj}|{printidokjel}", "jegy: Tőrös Ödön|2024-03-05 14:07:09"},
                      // Text after an unclosed reference is dropped.
                      ExpandCase{"{netto};{btto", "12340;"},
                      // A "{" inside a reference starts it again; a lone "}" and "{}" give nothing.
                      ExpandCase{"a{xx{netto}b}c{}d", "a12340bcd"}, ExpandCase{"line1\r\n{netto}", "line1\r\n12340"}));

TEST(TicketTemplate, BuiltInTemplateIsTheDocumentedOne) {
    EXPECT_EQ(BuiltInTicketTemplate(), QStringLiteral("{mjegyid};{mnemtipus};{btto};{tara};{netto};{printido}"));
    // The built-in template must pass its own check with no unknown reference.
    EXPECT_TRUE(UnknownTemplateReferences(BuiltInTicketTemplate()).isEmpty());
}

struct UnknownCase {
    const char* templ;
    QStringList unknown;
};

class TemplateCheck : public ::testing::TestWithParam<UnknownCase> {};

TEST_P(TemplateCheck, NamesEveryUnknownReferenceOnce) {
    const UnknownCase c = GetParam();
    EXPECT_EQ(UnknownTemplateReferences(QString::fromUtf8(c.templ)), c.unknown);
}

// Unknown references are listed once each, in the order first met: "nettó" twice yields one entry;
// a misspelt function, an unknown field after a known function and the upper-case NETTO are each
// named as the whole reference.
INSTANTIATE_TEST_SUITE_P(
    Templates, TemplateCheck,
    ::testing::Values(UnknownCase{"{netto};{irany@mnemtipus};{tonna@netto};{float@viz}", {}},
                      // Parameters and extra fields are named freely; function results feed functions.
                      UnknownCase{"{par@export.mjegy-csv};{getfree@szin};{getfreeid@szin};{tonna@float@netto}", {}},
                      UnknownCase{"{nettó};{netto};{nettó}", {QStringLiteral("nettó")}},
                      UnknownCase{"{tona@netto};{tonna@xyz};{NETTO}",
                                  {QStringLiteral("tona@netto"), QStringLiteral("tonna@xyz"), QStringLiteral("NETTO")}},
                      // An unclosed reference is dropped, so it names nothing.
                      UnknownCase{"{netto};{unclosed", {}}));

struct NamingCase {
    const char* setting;
    bool serial;
    const char* extension;
};

class FileNaming : public ::testing::TestWithParam<NamingCase> {};

TEST_P(FileNaming, SplitsAtTheDot) {
    const NamingCase c = GetParam();
    const TicketFileNaming n = TicketFileNaming::Parse(QString::fromUtf8(c.setting));
    EXPECT_EQ(n.serial, c.serial);
    EXPECT_EQ(n.extension, QString::fromUtf8(c.extension));
}

// The part before the dot chooses serial naming when it reads "srsz" in any case; the part after
// the dot is the extension, and a setting with no dot, or an empty one, keeps CSV.
INSTANTIATE_TEST_SUITE_P(Settings, FileNaming,
                         ::testing::Values(NamingCase{"", false, "CSV"}, NamingCase{"srsz", true, "CSV"},
                                           NamingCase{"SrSz.txt", true, "txt"}, NamingCase{"jegy.dat", false, "dat"},
                                           NamingCase{".xml", false, "xml"}));

TEST(TicketFileName, SerialNumberingUsesTheYearAndSixDigits) {
    const TicketFileNaming serial = TicketFileNaming::Parse(QStringLiteral("srsz"));
    // Traced: year 2024 gives "24" and serial 42 is padded to six digits, "24000042"; year 2105
    // gives "05" and 1234567 keeps all seven digits, "051234567".
    EXPECT_EQ(TicketExportBaseName(closedTicket(), serial, 2024, 42), QStringLiteral("24000042"));
    EXPECT_EQ(TicketExportBaseName(closedTicket(), serial, 2105, 1234567), QStringLiteral("051234567"));
}

TEST(TicketFileName, TicketNumberNamingKeepsTheFileInItsFolder) {
    Tmerlegjegy t = closedTicket();
    // The ticket number's slashes become dashes; the second case shows backslashes do too, so
    // "..\A/B-24/0015" turns into "..-A-B-24-0015" with no folder separator left.
    EXPECT_EQ(TicketExportBaseName(t, {}, 2024, 0), QStringLiteral("24-0015"));
    t.mjegyid = QStringLiteral("..\\A/B-24/0015");
    EXPECT_EQ(TicketExportBaseName(t, {}, 2024, 0), QStringLiteral("..-A-B-24-0015"));
}

TEST(TicketExportBytes, EveryLineEndsWithCrLfInWindows1250) {
    // A lone "\n" becomes CR LF, an existing CR LF stays single, a last line without an end gets
    // one, empty text stays empty, and text Windows-1250 cannot hold throws EncodingError.
    EXPECT_EQ(TicketExportBytes(QStringLiteral("a;ő\nb\r\nű")), QByteArray("a;\xF5\r\nb\r\n\xFB\r\n"));
    EXPECT_EQ(TicketExportBytes(QStringLiteral("one\r\n")), QByteArray("one\r\n"));
    EXPECT_EQ(TicketExportBytes(QString()), QByteArray());
    EXPECT_THROW(TicketExportBytes(QStringLiteral("日本")), EncodingError);
}

} // namespace
