// The ticket's derived texts: display number, values by name, the template text form, the summary columns.
#include "config/message_table.h"
#include "config/param_store.h"
#include "data/extra_fields.h"
#include "weighing/ticket.h"
#include "weighing/ticket_summary.h"
#include "weighing/ticket_values.h"

#include <gtest/gtest.h>

using namespace merleg;

namespace {

// Fixture that installs its own message table and parameter store as the active ones for each
// test, so the functions under test read the texts and parameters a test sets on these members.
class TicketTexts : public ::testing::Test {
protected:
    void SetUp() override {
        SetActiveMessages(&messages);
        SetActiveParams(&params);
        // Every test here runs with the Hungarian language code; a message a test does not set has
        // no text, which the closed-ticket summary below shows as bare keys.
        messages.setLanguageCode(QStringLiteral("hu"));
    }
    void TearDown() override {
        // Both pointers are cleared so no later test reaches these members once the fixture object
        // is destroyed.
        SetActiveMessages(nullptr);
        SetActiveParams(nullptr);
    }
    MessageTable messages;
    ParamStore params;
};

// One display number case: the prefix, the year, the serial within the year and the text expected
// from them.
struct IdCase {
    const char* pre;
    int mev;
    int msrsz;
    const char* expected;
};

class DisplayIds : public TicketTexts, public ::testing::WithParamInterface<IdCase> {};

TEST_P(DisplayIds, AreFormedFromPrefixYearAndSerial) {
    // A serial of zero stands for an open ticket, whose number is this message's text in place of
    // year and serial.
    messages.set(QStringLiteral("flag_lezaratlan"), QStringLiteral("lezáratlan"));
    const IdCase& c = GetParam();
    EXPECT_EQ(TicketDisplayId(QString::fromUtf8(c.pre), c.mev, c.msrsz), QString::fromUtf8(c.expected));
}

// Traced: year 2024 keeps its last two digits, "24", serial 12 is padded to four digits, "0012",
// and a non-empty prefix adds "A-"; serial 12345 keeps all five digits; year 2100 gives "00";
// serial 0 replaces year and serial with the open-ticket text, with or without the prefix.
INSTANTIATE_TEST_SUITE_P(Numbers, DisplayIds,
                         ::testing::Values(IdCase{"", 2024, 7, "24/0007"}, IdCase{"A", 2024, 12, "A-24/0012"},
                                           IdCase{"A", 2024, 0, "A-lezáratlan"}, IdCase{"", 2024, 0, "lezáratlan"},
                                           IdCase{"K2", 2031, 12345, "K2-31/12345"}, IdCase{"", 2100, 1, "00/0001"}));

// Without the open-ticket message an open ticket's number is only the prefix with its dash, and
// with no prefix it is empty text.
TEST_F(TicketTexts, OpenTicketWithoutTheMessageShowsOnlyThePrefix) {
    EXPECT_EQ(TicketDisplayId(QStringLiteral("A"), 0, 0), QStringLiteral("A-"));
    EXPECT_EQ(TicketDisplayId(QString(), 0, 0), QString());
}

// Whole numbers as the Hungarian interface writes them.
QString thousands(int n) {
    // Expected summary values are built with this locale, so the tests hold whatever grouping
    // character it uses.
    return QLocale(QLocale::Hungarian, QLocale::Hungary).toString(static_cast<double>(n), 'f', 0);
}

// Closed ticket whose amounts add up: 40120 gross − 15560 tare = 24560 net, and 24560 − 491 − 1124
// = 22945 clean; its mjegyid equals the display number for prefix A, year 2024 and serial 15.
Tmerlegjegy sampleTicket() {
    Tmerlegjegy t;
    t.MERLEGID = 412;
    t.PRE = QStringLiteral("A");
    t.MEV = 2024;
    t.MSRSZ = 15;
    t.mjegyid = QStringLiteral("A-24/0015");
    t.FLAG = QStringLiteral("C");
    t.FRSZ = QStringLiteral("ABC-123");
    t.CIKK = 3;
    t.CIKKNEV = QStringLiteral("Kukorica");
    t.MNEM = 2;
    t.MNEMNEV = QStringLiteral("FELV");
    t.MNEMTIPUS = QStringLiteral("B");
    t.PARTNER = 12;
    t.PARTNERNEV = QStringLiteral("Agro-Mező Kft.");
    t.FUVAR = 51;
    t.FUVARNEV = QStringLiteral("Trans-Alföld Kft.");
    t.LEVOK = 0;
    t.SZARITALG = 1;
    t.VIZ = 18.5;
    t.SZEMET = 2;
    t.BTTO = 40120;
    t.TARA = 15560;
    t.NETTO = 24560;
    t.ROSTA = 491;
    t.VIZELVONAS = 1124;
    t.TISZTA = 22945;
    t.CRIDO = QDateTime(QDate(2024, 3, 5), QTime(8, 7, 9));
    t.BTTOIDO = QDateTime(QDate(2024, 3, 5), QTime(8, 7, 30));
    t.TARAIDO = QDateTime(QDate(2024, 3, 5), QTime(9, 1, 2));
    t.PRINTIDO = QDateTime(QDate(2024, 3, 5), QTime(9, 2, 0));
    // MEGJ holds a decimal comma, which float@megj reads and gives back as "12.75".
    t.MEGJ = QStringLiteral("12,75");
    // DEF holds name=value pairs separated by "|"; getfree@ and the extra summary read from it.
    t.DEF = QStringLiteral("tabla=Alsó-rét|minoseg=I.");
    return t;
}

struct ValueCase {
    const char* name;
    const char* expected;
};

class TicketValues : public TicketTexts, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(TicketValues, FollowTheNameOrFunction) {
    // Only prt.lab is set; prt.nincs stays unset to show that a missing parameter gives empty
    // text.
    params.setCached(QStringLiteral("prt.lab"), QStringLiteral("Lábléc"));
    EXPECT_EQ(TicketValue(sampleTicket(), QString::fromUtf8(GetParam().name)), QString::fromUtf8(GetParam().expected));
}

// Traced: tonna@netto divides 24560 by 1000 and drops the trailing zero, "24.56"; a lower-case
// field name gives the field, so "netto" is 24560, while "NETTO" and "xyz" name no field and come
// back as written; dates read by name come out as "2024.03.05 08:07:09", printidokjel with dashes;
// unset dates, missing DEF entries, a name under getfreemegj that MEGJ lacks and unset parameters
// all give empty text.
INSTANTIATE_TEST_SUITE_P(
    Names, TicketValues,
    ::testing::Values(
        ValueCase{"tonna@netto", "24.56"}, ValueCase{"tonna@btto", "40.12"}, ValueCase{"tonna@levonas", "0"},
        ValueCase{"irany@mnemtipus", "BE"}, ValueCase{"irany@k", "KI"}, ValueCase{"irany@X", "X"},
        ValueCase{"irany@z", "X"}, ValueCase{"xyz", "xyz"}, ValueCase{"NETTO", "NETTO"}, ValueCase{"netto", "24560"},
        ValueCase{"viz", "18.5"}, ValueCase{"szemet", "2"}, ValueCase{"float@megj", "12.75"},
        ValueCase{"okoilstat@flag", ""}, ValueCase{"okoilstat@D", "S"}, ValueCase{"getfree@tabla", "Alsó-rét"},
        ValueCase{"getfree@minoseg", "I."}, ValueCase{"getfree@hiany", ""}, ValueCase{"getfreemegj@tabla", ""},
        ValueCase{"par@prt.lab", "Lábléc"}, ValueCase{"par@prt.nincs", ""}, ValueCase{"crido", "2024.03.05 08:07:09"},
        ValueCase{"printidokjel", "2024-03-05 09:02:00"}, ValueCase{"szallido", ""}, ValueCase{"partnerid", "12"},
        ValueCase{"fuvarid", "51"}, ValueCase{"mjegyid", "A-24/0015"}, ValueCase{"def", "tabla=Alsó-rét|minoseg=I."},
        ValueCase{"cikknev", "Kukorica"}, ValueCase{"szaritalg", "1"}, ValueCase{"pre", "A"},
        // Functions apply from the right; an unknown or empty function passes its argument on.
        ValueCase{"irany@x@mnemtipus", "BE"}, ValueCase{"tonna@tonna@netto", "2.456"}, ValueCase{"@netto", "24560"},
        ValueCase{"netto@", ""}));

// A template can hold any chain of functions: working it off must cost neither stack nor time.
TEST_F(TicketTexts, LongFunctionChainsAreWorkedOffFromTheRight) {
    // 100000 unknown "x@" functions, 200000 characters; each passes its argument on, so the
    // results must equal those of "netto" and "irany@mnemtipus" alone.
    QString chain;
    for (int i = 0; i < 100000; ++i)
        chain += QStringLiteral("x@");
    EXPECT_EQ(TicketValue(sampleTicket(), chain + QStringLiteral("netto")), QStringLiteral("24560"));
    EXPECT_EQ(TicketValue(sampleTicket(), QStringLiteral("irany@") + chain + QStringLiteral("mnemtipus")),
              QStringLiteral("BE"));
}

// MEGJ and DEF are cleared so the expected text shows that empty values are left out, while zeros
// such as db=0 and levok=0 are still written; gross, tare and net weights are not part of this
// form, and the separator follows every pair, the last one included.
TEST_F(TicketTexts, TextFormLeavesOutEmptyValuesAndEndsEveryLine) {
    Tmerlegjegy t = sampleTicket();
    t.MEGJ.clear();
    t.DEF.clear();
    EXPECT_EQ(TicketToText(t, QStringLiteral("\t")),
              QStringLiteral("frsz=ABC-123\tmnem=2\tcikk=3\tpartnerid=12\tfuvarid=51\tdb=0\tszemet=2\tviz=18.5\t"
                             "cikknev=Kukorica\tmnemnev=FELV\tmnemtipus=B\tpartnernev=Agro-Mező Kft.\t"
                             "fuvarnev=Trans-Alföld Kft.\tpre=A\tlevok=0\tszaritalg=1\t"));
}

TEST_F(TicketTexts, TextFormRoundTripsTheTemplateFields) {
    const Tmerlegjegy source = sampleTicket();
    Tmerlegjegy copy;
    // ClearTicket gives the copy prefix B, so the check at the end shows PRE is not taken from the
    // text even though the text holds pre=A.
    ClearTicket(copy, QStringLiteral("B"));
    FillTicketFromText(copy, TicketToText(source, QStringLiteral("\t")), QStringLiteral("\t"));
    EXPECT_EQ(copy.FRSZ, source.FRSZ);
    EXPECT_EQ(copy.MNEM, source.MNEM);
    EXPECT_EQ(copy.CIKK, source.CIKK);
    EXPECT_EQ(copy.PARTNER, source.PARTNER);
    EXPECT_EQ(copy.FUVAR, source.FUVAR);
    EXPECT_DOUBLE_EQ(copy.VIZ, source.VIZ);
    EXPECT_DOUBLE_EQ(copy.SZEMET, source.SZEMET);
    EXPECT_EQ(copy.MEGJ, source.MEGJ);
    EXPECT_EQ(copy.DEF, source.DEF);
    // Names, prefix and the other lines are not template fields: without a database they stay as they were.
    EXPECT_EQ(copy.CIKKNEV, QString());
    EXPECT_EQ(copy.PRE, QStringLiteral("B"));
    // szaritalg=1 is in the text as well, yet the copy keeps its 0.
    EXPECT_EQ(copy.SZARITALG, 0);
}

TEST_F(TicketTexts, FillingIgnoresUnknownNamesAndCutsLongTexts) {
    Tmerlegjegy t;
    // Traced: the upper-case FRSZ is still matched, its 40 characters are cut to 30, "db=12 db"
    // yields its leading number 12, and the unknown name and the entry without "=" are skipped
    // without effect.
    FillTicketFromText(
        t, QStringLiteral("FRSZ=") + QString(40, QLatin1Char('X')) + QStringLiteral("|bogus=1|db=12 db|nonsense"),
        QStringLiteral("|"));
    EXPECT_EQ(t.FRSZ, QString(30, QLatin1Char('X')));
    EXPECT_EQ(t.DB, 12);
}

// Captions and values are parallel texts, line for line, each starting with an empty line; the
// empty third line in both keeps the columns aligned, and an open ticket shows no number or status
// lines.
TEST_F(TicketTexts, SummaryOfAnOpenTicketWithAHandTypedGross) {
    messages.set(QStringLiteral("fmain.lmfrsz"), QStringLiteral("Gépjármű"));
    messages.set(QStringLiteral("tmerleg.crido"), QStringLiteral("Létrehozva:"));
    messages.set(QStringLiteral("tmerleg.btto"), QStringLiteral("Bruttó"));
    messages.set(QStringLiteral("keziadatrogzites"), QStringLiteral("kézi adatrögzítés"));
    Tmerlegjegy t;
    t.FRSZ = QStringLiteral("ABC-123");
    t.CRIDO = QDateTime(QDate(2024, 3, 5), QTime(8, 7, 9));
    t.BTTO = 40120;
    // Marks the gross as typed by hand, which adds the keziadatrogzites message in parentheses
    // after the kg value.
    t.KEZIBTTO = true;
    BuildSummary(t);
    EXPECT_EQ(t.SummaryCaptions, QStringLiteral("\nGépjármű:\n\nLétrehozva:\nBruttó:"));
    EXPECT_EQ(t.SummaryValues, QStringLiteral("\nABC-123\n\n2024-03-05 08:07:09\n") + thousands(40120) +
                                   QStringLiteral(" kg (kézi adatrögzítés)"));
}

TEST_F(TicketTexts, SummaryOfAClosedTicketWithDrying) {
    Tmerlegjegy t = sampleTicket();
    // FLAG D and a LEVONAS of 300 make the deduction line appear; since no messages are set, each
    // caption is its key with a colon and the status value is the bare key flag_d.
    t.FLAG = QStringLiteral("D");
    t.LEVONAS = 300;
    BuildSummary(t);
    const QStringList captions = t.SummaryCaptions.split(QLatin1Char('\n'));
    const QStringList values = t.SummaryValues.split(QLatin1Char('\n'));
    // Equal line counts let a caption's index pick its value in the checks below.
    ASSERT_EQ(captions.size(), values.size());
    // Missing keys show themselves, with a colon added.
    EXPECT_EQ(captions.mid(1, 3),
              (QStringList{QStringLiteral("fmjegy.caption:"), QString(), QStringLiteral("fmain.lmfrsz:")}));
    EXPECT_EQ(values.mid(1, 3),
              (QStringList{QStringLiteral("A-24/0015"), QStringLiteral("flag_d"), QStringLiteral("ABC-123")}));
    EXPECT_TRUE(captions.contains(QStringLiteral("fmjegy.lmjlevonas:")));
    EXPECT_TRUE(captions.contains(QStringLiteral("tmerleg.netto:")));
    // The last line is the clean weight, 22945 kg.
    EXPECT_EQ(values.last(), thousands(22945) + QStringLiteral(" kg"));
    // VIZ 18.5 prints with two decimals and a decimal comma, "18,50%"; SZEMET 2 likewise gives
    // "2,00%".
    EXPECT_EQ(values.at(captions.indexOf(QStringLiteral("fmjegy.lmjviz:"))), QStringLiteral("18,50%"));
    EXPECT_EQ(values.at(captions.indexOf(QStringLiteral("fmjegy.lmjszemet:"))), QStringLiteral("2,00%"));
}

TEST_F(TicketTexts, ExtraSummaryContinuesOrStartsAfresh) {
    messages.set(QStringLiteral("tmerleg.megj"), QStringLiteral("Megjegyzés"));
    messages.set(QStringLiteral("tmerleg.szallidc"), QStringLiteral("Szállítólevél:"));
    Tmerlegjegy t = sampleTicket();
    t.MEGJ = QStringLiteral("Nedves tétel");
    t.SZALLIDC = QStringLiteral("SZ-0042/A");
    t.SZALLIDO = QDateTime(QDate(2024, 3, 6), QTime(10, 0));
    // Three field definitions: a named one with a value in DEF, an unnamed one, and a named one
    // with no entry in DEF.
    std::vector<Tmezodef> fields(3);
    fields[0].name = QStringLiteral("tabla");
    fields[0].label = QStringLiteral("Tábla");
    fields[1].name = QString(); // keeps its place, shows nothing
    fields[2].name = QStringLiteral("ures");
    fields[2].label = QStringLiteral("Üres");
    // Lines already present, to show whether the extra summary keeps them.
    t.SummaryCaptions = QStringLiteral("\nX:");
    t.SummaryValues = QStringLiteral("\nx");
    BuildExtraSummary(t, fields, true);
    // Traced: tabla finds "Alsó-rét" in DEF, the unnamed field adds an empty line to both texts,
    // ures has no value and adds nothing at all, then come the remark and the delivery note with
    // its date in parentheses.
    EXPECT_EQ(t.SummaryCaptions, QStringLiteral("\nX:\nTábla:\n\nMegjegyzés:\nSzállítólevél:"));
    EXPECT_EQ(t.SummaryValues, QStringLiteral("\nx\nAlsó-rét\n\nNedves tétel\nSZ-0042/A (2024-03-06)"));
    // With false the earlier "\nX:" lines are dropped and the captions start again with the first
    // field.
    BuildExtraSummary(t, fields, false);
    EXPECT_TRUE(t.SummaryCaptions.startsWith(QStringLiteral("\nTábla:")));
}

} // namespace
