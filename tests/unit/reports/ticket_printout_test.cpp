// The ticket printout's report parameters (partner details by mode, moisture and impurity, clean weight,
// extra fields and remarks, times) and the adjustments of the ticket page.
#include "reports/ticket_printout.h"

#include "config/message_table.h"
#include "data/extra_fields.h"
#include "reports/report_project.h"
#include "weighing/ticket.h"

#include "support/qt_printers.h"
#include "support/temp_database.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace merleg {
namespace {

// Checks TicketReportParams, which turns a ticket, lookup results, settings, extra field
// definitions, a user name and the current time into named text parameters. Also checks
// AdjustTicketPage, which changes logos, page height and the third signature on an opened layout.
// The parameter fixture installs the message texts the builder reads and fills a closed ticket. It
// collects the pairs into a map, failing on any name given twice. The page fixture writes a small
// layout holding the elements AdjustTicketPage looks for and opens it.
const QDateTime kNow(QDate(2024, 3, 5), QTime(14, 7, 31));

// A number text as the interface language groups thousands ("41 250 kg" with the locale's separator).
QString N(const char* text) {
    // Each blank between two digits becomes the interface locale's group separator, so in "41 250
    // kg" only the blank inside the number changes and the one before kg stays.
    static const QRegularExpression digitGap(QStringLiteral("(\\d) (\\d)"));
    return QString::fromUtf8(text).replace(digitGap,
                                           QStringLiteral("\\1") + UiLocale().groupSeparator() + QStringLiteral("\\2"));
}

class TicketParamsTest : public ::testing::Test {
protected:
    // The messages supply the labels and state texts the builder looks up by name; the ticket is
    // closed, FLAG C, with TISZTA equal to NETTO, so no loss shows by default.
    void SetUp() override {
        const char* texts[][2] = {{"flag_c", "lezárt"},
                                  {"flag_d", "TÖRÖLT"},
                                  {"fmjegy.caption", "Mérlegjegy"},
                                  {"tmerleg.partnernev", "Ügyfél"},
                                  {"tmerleg.mnemnev", "Mozgásnem"},
                                  {"tmerleg.fuvarnev", "Fuvarozó"},
                                  {"tmerleg.frsz", "Gépjármű"},
                                  {"tmerleg.tiszta", "Tiszta"},
                                  {"tmerleg.megj", "Megjegyzés"},
                                  {"lmj.c_brutto", "Bruttó:"},
                                  {"lmj.c_tara", "Tára:"},
                                  {"lmj.c_netto", "Nettó:"},
                                  {"lmj.c_printido", "Kelt: %s"},
                                  {"fmjegy.lmjcikk", "Cikk:"},
                                  {"_levonas", "Levonás"},
                                  {"veszteseg", "Veszteség:"},
                                  {"keziadatrogzites", "kézi adatrögzítés"},
                                  {"prt.viz", "Víz"},
                                  {"prt.szemet", "Szemét"},
                                  {"mintaszam", "Mintaszám"},
                                  {"l.keszult", "Készült: %s"}};
        for (const auto& t : texts)
            messages.set(QString::fromUtf8(t[0]), QString::fromUtf8(t[1]));
        SetActiveMessages(&messages);

        t.MERLEGID = 412;
        t.mjegyid = QStringLiteral("24/0015");
        t.FLAG = QStringLiteral("C");
        t.FRSZ = QStringLiteral("ABC-123");
        t.PARTNERNEV = QStringLiteral("Őszi Árpád Zrt.");
        t.FUVARNEV = QStringLiteral("Gyors Fuvar Kft.");
        t.PARTNER = 7;
        t.FUVAR = 9;
        t.CIKK = 3;
        t.CIKKNEV = QStringLiteral("Búza");
        t.MNEMTIPUS = QStringLiteral("B");
        t.BTTO = 41250;
        t.TARA = 15070;
        t.NETTO = 26180;
        t.TISZTA = 26180;
        t.BTTOIDO = QDateTime(QDate(2024, 3, 5), QTime(9, 12, 40));
        t.TARAIDO = QDateTime(QDate(2024, 3, 5), QTime(9, 58, 2));
        t.PRINTIDO = QDateTime(QDate(2024, 3, 5), QTime(10, 0, 0));
    }
    void TearDown() override { SetActiveMessages(nullptr); }

    // Runs the builder on the fixture's current ticket, lookups, settings and user; tests change
    // those first and may call it again after further changes.
    QMap<QString, QString> params(const std::vector<Tmezodef>& fields = {}) const {
        QMap<QString, QString> m;
        for (const auto& [name, value] : TicketReportParams(t, lookups, settings, fields, user, kNow)) {
            // A name set twice is reported, since the map would otherwise keep only the last
            // value.
            EXPECT_FALSE(m.contains(name)) << name.toStdString() << " set twice";
            m.insert(name, value);
        }
        return m;
    }

    MessageTable messages;
    Tmerlegjegy t;
    TicketPrintLookups lookups;
    TicketPrintSettings settings;
    QString user = QStringLiteral("Kiss Éva");
};

// A closed ticket with default settings: weights grouped as the locale does, percentages with two
// decimals, and times as date, two blanks and hours:minutes. c_partnernev and c_frsz add a colon
// to their messages, c_cikknev uses a message that already has one, and c_merlegjegy gets none.
TEST_F(TicketParamsTest, EveryParameterOfTheLayoutsIsSetForAPlainClosedTicket) {
    const auto p = params();
    EXPECT_EQ(p["id"], "24/0015");
    EXPECT_EQ(p["flag"], "lezárt");
    EXPECT_EQ(p["frsz"], "ABC-123");
    EXPECT_EQ(p["btto"], N("41 250 kg"));
    EXPECT_EQ(p["tara"], N("15 070 kg"));
    EXPECT_EQ(p["netto"], N("26 180 kg"));
    EXPECT_EQ(p["rosta"], "0 kg");
    EXPECT_EQ(p["szemet"], "0,00%");
    EXPECT_EQ(p["viz"], "0,00%");
    EXPECT_EQ(p["bttoido"], "2024-03-05  09:12");
    EXPECT_EQ(p["taraido"], "2024-03-05  09:58");
    EXPECT_EQ(p["printido"], "2024-03-05  10:00");
    // c_printido fills "Kelt: %s" with the print date only, while keszult fills its message from
    // kNow to the minute.
    EXPECT_EQ(p["c_printido"], "Kelt: 2024-03-05");
    EXPECT_EQ(p["c_merlegjegy"], "Mérlegjegy");
    EXPECT_EQ(p["c_partnernev"], "Ügyfél:");
    EXPECT_EQ(p["c_frsz"], "Gépjármű:");
    EXPECT_EQ(p["c_cikknev"], "Cikk:");
    EXPECT_EQ(p["alairo"], "Kiss Éva");
    EXPECT_EQ(p["keszult"], "Készült: 2024-03-05 14:07");
    EXPECT_EQ(p["levonas"], "");
    EXPECT_EQ(p["db"], "");
    EXPECT_EQ(p["mintaszam"], "");
    // Indexing a const QMap yields an empty string for an absent name, so these slots are checked
    // with contains to prove the builder sets them even when empty.
    for (const char* slot : {"c_def00", "def00", "c_def04", "def04", "c_megj", "lab", "alairas3"})
        EXPECT_TRUE(p.contains(QLatin1String(slot)) && p[QLatin1String(slot)].isEmpty()) << slot;
}

// FLAG D reads the flag_d message; an empty FLAG gives an empty text rather than a looked-up one.
TEST_F(TicketParamsTest, StateTextFollowsTheFlagAndAnOpenTicketShowsNoKey) {
    t.FLAG = QStringLiteral("D");
    EXPECT_EQ(params()["flag"], "TÖRÖLT");
    t.FLAG.clear();
    EXPECT_EQ(params()["flag"], "");
}

// Partner details by prt.ugyfelcim: which field is read and whether it joins the name.
struct PartnerModeRow {
    const char* mode;
    PartnerDetail field;
    const char* detail; // what the lookup found for that field
    const char* partnernev;
    const char* partnercim;
    const char* partnercimsor;
};

class PartnerModeTest : public TicketParamsTest, public ::testing::WithParamInterface<PartnerModeRow> {};

// The same detail text is given for partner and carrier, so the carrier's expected name is the
// partner's with the name swapped.
TEST_P(PartnerModeTest, NameAndAddressParameters) {
    const PartnerModeRow& row = GetParam();
    settings.ugyfelcim = QLatin1String(row.mode);
    // PartnerDetailFor decides which field would be looked up; the test supplies the looked-up
    // text itself through lookups.
    EXPECT_EQ(PartnerDetailFor(settings.ugyfelcim).field, row.field);
    lookups.partnerDetail = QString::fromUtf8(row.detail);
    lookups.carrierDetail = QString::fromUtf8(row.detail);
    const auto p = params();
    EXPECT_EQ(p["partnernev"], QString::fromUtf8(row.partnernev));
    EXPECT_EQ(p["partnercim"], QString::fromUtf8(row.partnercim));
    EXPECT_EQ(p["partnercimsor"], QString::fromUtf8(row.partnercimsor));
    // The carrier follows the same rule.
    EXPECT_EQ(p["fuvarnev"], QString::fromUtf8(row.partnernev).replace("Őszi Árpád Zrt.", "Gyors Fuvar Kft."));
    EXPECT_EQ(p["fuvarcim"], QString::fromUtf8(row.partnercim));
    EXPECT_EQ(p["partnerid"], "7");
    EXPECT_EQ(p["fuvarid"], "9");
}

// Modes 1 to 3 append the detail to the name after a comma and give it as partnercim; mode 4 keeps
// the name bare and also fills partnercimsor. An empty detail adds no comma, and 0 or an unknown
// mode reads nothing.
INSTANTIATE_TEST_SUITE_P(
    ByMode, PartnerModeTest,
    ::testing::Values(PartnerModeRow{"1", PartnerDetail::Town, "Győr", "Őszi Árpád Zrt., Győr", "Győr", ""},
                      PartnerModeRow{"2", PartnerDetail::Address, "Győr, Fő út 1.", "Őszi Árpád Zrt., Győr, Fő út 1.",
                                     "Győr, Fő út 1.", ""},
                      PartnerModeRow{"3", PartnerDetail::TaxNumber, "12345678-2-08", "Őszi Árpád Zrt., 12345678-2-08",
                                     "12345678-2-08", ""},
                      PartnerModeRow{"4", PartnerDetail::Address, "Győr, Fő út 1.", "Őszi Árpád Zrt.", "Győr, Fő út 1.",
                                     "Győr, Fő út 1."},
                      PartnerModeRow{"1", PartnerDetail::Town, "", "Őszi Árpád Zrt.", "", ""}, // no town: no comma
                      PartnerModeRow{"0", PartnerDetail::None, "", "Őszi Árpád Zrt.", "", ""},
                      PartnerModeRow{"x", PartnerDetail::None, "", "Őszi Árpád Zrt.", "", ""}));

// One prt.vizszemet case: the setting, the ticket's moisture and impurity, and the expected
// vizszemet line.
struct QualityRow {
    const char* mode;
    double moisture;
    double impurity;
    const char* vizszemet;
};

class QualityLineTest : public TicketParamsTest, public ::testing::WithParamInterface<QualityRow> {};

TEST_P(QualityLineTest, MoistureAndImpurityLine) {
    const QualityRow& row = GetParam();
    settings.vizszemet = QLatin1String(row.mode);
    t.VIZ = row.moisture;
    t.SZEMET = row.impurity;
    EXPECT_EQ(params()["vizszemet"], QString::fromUtf8(row.vizszemet));
}

// Mode 1 prints impurity before moisture and leaves out a zero value; with only impurity the
// expected text keeps a trailing ", ". Mode 2 prints only impurity, mode 3 only moisture and
// nothing when it is zero, mode 0 nothing, and both zero gives an empty line.
INSTANTIATE_TEST_SUITE_P(ByMode, QualityLineTest,
                         ::testing::Values(QualityRow{"1", 12.5, 0, "Víz: 12,50%"},
                                           QualityRow{"1", 0, 2, "Szemét: 2,00%, "},
                                           QualityRow{"1", 14.25, 1.5, "Szemét: 1,50%, Víz: 14,25%"},
                                           QualityRow{"2", 14.25, 1.5, "Szemét: 1,50%"},
                                           QualityRow{"3", 14.25, 1.5, "Víz: 14,25%"}, QualityRow{"3", 0, 1.5, ""},
                                           QualityRow{"0", 14.25, 1.5, ""}, QualityRow{"1", 0, 0, ""}));

TEST_F(TicketParamsTest, PercentagesAreAlwaysSet) {
    t.VIZ = 12.5;
    const auto p = params();
    EXPECT_EQ(p["viz"], "12,50%");
    EXPECT_EQ(p["szemet"], "0,00%");
}

// The clean weight shows only when tisztasuly is "1" and TISZTA differs from NETTO; the loss is
// the difference, 26180 - 25000 = 1180, and c_tiszta is the lowercased message with a colon.
TEST_F(TicketParamsTest, CleanWeightAndLossOnlyWhenSwitchedOnAndDifferent) {
    t.TISZTA = 25000;
    auto p = params();
    EXPECT_EQ(p["tiszta"], "");
    EXPECT_EQ(p["c_tiszta"], "");
    EXPECT_EQ(p["xlevonas"], "");

    settings.tisztasuly = QStringLiteral("1");
    p = params();
    EXPECT_EQ(p["tiszta"], N("25 000 kg"));
    EXPECT_EQ(p["c_tiszta"], "tiszta:");
    EXPECT_EQ(p["xlevonas"], N("Veszteség: 1 180 kg"));

    t.TISZTA = t.NETTO;
    p = params();
    EXPECT_EQ(p["tiszta"], "");
    EXPECT_EQ(p["c_tiszta"], "");
    EXPECT_EQ(p["xlevonas"], "");
}

// The deduction takes the _levonas label, the quantity the article's unit, and the setting
// "M%d|BK" puts MERLEGID into %d, giving M412 for movement kind B.
TEST_F(TicketParamsTest, DeductionQuantityAndSampleNumber) {
    t.LEVONAS = 350;
    t.DB = 1500;
    lookups.articleUnit = QStringLiteral("db");
    settings.mintaszam = QStringLiteral("M%d|BK");
    auto p = params();
    EXPECT_EQ(p["levonas"], N("Levonás: 350 kg"));
    EXPECT_EQ(p["db"], N("1 500 db"));
    EXPECT_EQ(p["mintaszam"], "Mintaszám: M412");

    t.MNEMTIPUS = QStringLiteral("X"); // a kind the setting does not list
    EXPECT_EQ(params()["mintaszam"], "");
    // An empty kind gets no sample number either.
    t.MNEMTIPUS.clear();
    EXPECT_EQ(params()["mintaszam"], "");
}

// Only the hand-typed weight loses its time: KEZITARA replaces taraido with the keziadatrogzites
// message while bttoido keeps 09:12.
TEST_F(TicketParamsTest, WeightTypedByHandShowsTheHandEntryTextInsteadOfTheTime) {
    t.KEZITARA = true;
    const auto p = params();
    EXPECT_EQ(p["bttoido"], "2024-03-05  09:12");
    EXPECT_EQ(p["taraido"], "kézi adatrögzítés");
}

// cikkmegj needs both the cikkmegjegyzes setting "1" and a found article; mnemnevhosszu needs only
// a found movement type, whatever that setting says.
TEST_F(TicketParamsTest, ArticleNoteAndLongMovementNameOnlyWhenFound) {
    settings.cikkmegjegyzes = QStringLiteral("1");
    lookups.articleFound = true;
    lookups.articleNote = QStringLiteral("GMO-mentes");
    lookups.movementTypeLongName = QStringLiteral("Betárolás");
    auto p = params();
    EXPECT_EQ(p["cikkmegj"], "GMO-mentes");
    EXPECT_EQ(p["mnemnevhosszu"], ""); // the movement type was not found
    lookups.movementTypeFound = true;
    settings.cikkmegjegyzes = QStringLiteral("0");
    p = params();
    EXPECT_EQ(p["cikkmegj"], "");
    EXPECT_EQ(p["mnemnevhosszu"], "Betárolás");
}

// A non-empty alairo setting wins over the user name passed in.
TEST_F(TicketParamsTest, SignatoryFromTheSettingBeforeTheUser) {
    settings.alairo = QStringLiteral("Nagy Ödön");
    EXPECT_EQ(params()["alairo"], "Nagy Ödön");
}

// Eight text field definitions, f1 to f8, labelled "Mező 1" to "Mező 8".
std::vector<Tmezodef> NumberedFields() {
    std::vector<Tmezodef> fields;
    for (int i = 1; i <= 8; ++i)
        fields.push_back(ParseExtraFieldDef(QStringLiteral("f%1|Mező %1|S|20||").arg(i)));
    return fields;
}

// A field prints when the movement type marks it "1" and a definition exists. f1, f2, f4, f5 and
// f6 fill slots 00 to 04 in that order, f5 even without a value. f7 and f9 overflow into c_megj as
// "label: value" joined by ", ".
TEST_F(TicketParamsTest, SevenPrintedExtraFieldsFillFiveSlotsAndTheRestGoToTheRemarks) {
    lookups.movementTypeFound = true;
    // f3 is not printed for this movement type; f8 is "2", which is not "1".
    lookups.movementTypeDef = QStringLiteral("f1=1|f2=1|f4=1|f5=1|f6=1|f7=1|f8=2|f9=1|f3=0|x=1");
    // Everything but f3 and f8 prints: f1, f2, f4, f5, f6 in the slots, f7 in the remarks; no f9 definition.
    auto fields = NumberedFields();
    fields.push_back(ParseExtraFieldDef(QStringLiteral("f9|Kilencedik|S|20||")));
    t.DEF = QStringLiteral("f1=egy|f2=kettő|f3=három|f4=négy|f6=hat|f7=hét|f9=kilenc");
    t.MEGJ = QStringLiteral("sürgős");
    settings.megjegyzes = QStringLiteral("A szállítmány|átvételkor ellenőrizendő");
    const auto p = params(fields);
    EXPECT_EQ(p["c_def00"], "Mező 1:");
    EXPECT_EQ(p["def00"], "egy");
    EXPECT_EQ(p["c_def01"], "Mező 2:");
    EXPECT_EQ(p["c_def02"], "Mező 4:");
    EXPECT_EQ(p["def02"], "négy");
    EXPECT_EQ(p["c_def03"], "Mező 5:");
    EXPECT_EQ(p["def03"], ""); // printed, but the ticket has no value
    EXPECT_EQ(p["c_def04"], "Mező 6:");
    EXPECT_EQ(p["def04"], "hat");
    // The overflow is followed by the ticket's remark as "Megjegyzés: sürgős", then CRLF and the
    // megjegyzes setting with its '|' turned into a line feed.
    EXPECT_EQ(p["c_megj"], "Mező 7: hét, Kilencedik: kilenc, Megjegyzés: sürgős\r\nA szállítmány\n"
                           "átvételkor ellenőrizendő");
}

// With one printed field the other slots stay empty; a remark alone has no leading separator, and
// with no remark the setting text stands alone without CRLF.
TEST_F(TicketParamsTest, UnusedSlotsAreEmptyAndTheRemarkStandsAlone) {
    lookups.movementTypeDef = QStringLiteral("f1=1");
    t.DEF = QStringLiteral("f1=egy");
    t.MEGJ = QStringLiteral("sürgős");
    const auto p = params(NumberedFields());
    EXPECT_EQ(p["def00"], "egy");
    EXPECT_EQ(p["c_def01"], "");
    EXPECT_EQ(p["def04"], "");
    EXPECT_EQ(p["c_megj"], "Megjegyzés: sürgős");
    settings.megjegyzes = QStringLiteral("Állandó");
    t.MEGJ.clear();
    EXPECT_EQ(params(NumberedFields())["c_megj"], "Állandó");
}

// The ticket page's adjustments on a small layout.
const char* kPage = R"(merleg-report-layout 1
report merlegjegy
  page Page1
    PageWidth = 8.268
    PageHeight = 5.846
    bitmap logo1
      Left = 0.5
      Top = 0.3
      Visible = false
    end
    bitmap logo2
      Left = 6
      Top = 4
      Visible = false
    end
    bitmap logo4
      Top = 1
    end
    hline alairas3vonal
      Width = 2
    end
    hline alairas3vonal2
      Width = 2
    end
  end
end
)";

// Opens the layout above from a temporary file: logo1 and logo2 start hidden, logo4 is visible,
// there is no logo3, and both alairas3vonal lines exist.
class TicketPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString path = dir.file(QStringLiteral("t.rav"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kPage);
        // Closing flushes the text to disk before Open reads the file.
        f.close();
        project.ProjectFile = path;
        project.Open();
        page = dynamic_cast<TRavePage*>(project.FindRaveComponent(QStringLiteral("merlegjegy.Page1")));
        ASSERT_NE(page, nullptr);
    }
    TRaveBitmap* logo(int n) {
        return dynamic_cast<TRaveBitmap*>(TRvProject::FindOnPage(page, QStringLiteral("logo%1").arg(n)));
    }
    bool visible(const char* name) { return TRvProject::FindOnPage(page, QLatin1String(name))->Visible; }

    test::TempDir dir;
    TRvProject project;
    TRavePage* page = nullptr;
    TicketPrintSettings settings;
    // Only /logo.png counts as an existing file, so any other logo name is treated as missing.
    std::function<bool(const QString&)> exists = [](const QString& p) { return p == QLatin1String("/logo.png"); };
};

// logoszel "40" becomes 40/25.4 inches; logopoz "40x-5" sets the left to 40 mm and shifts the
// layout's top by -5 mm, so logo1's top becomes 0.3 - 5/25.4 and logo2's 4 - 5/25.4.
TEST_F(TicketPageTest, LogosTakeTheFileWidthAndOffsetUpToTheFirstGap) {
    settings.logonev = QStringLiteral("/logo.png");
    settings.logoszel = QStringLiteral("40");
    settings.logopoz = QStringLiteral("40x-5");
    AdjustTicketPage(project, settings, exists);
    // Both logos get the file, width and left and are made visible.
    for (int n : {1, 2}) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(logo(n)->Visible);
        EXPECT_EQ(logo(n)->FileLink, "/logo.png");
        EXPECT_DOUBLE_EQ(logo(n)->Width, 40 / 25.4);
        EXPECT_DOUBLE_EQ(logo(n)->Left, 40 / 25.4);
    }
    EXPECT_DOUBLE_EQ(logo(1)->Top, 0.3 - 5 / 25.4);
    EXPECT_DOUBLE_EQ(logo(2)->Top, 4 - 5 / 25.4);
    EXPECT_EQ(logo(4)->FileLink, ""); // after the gap at logo3
}

// Without logoszel the expected width is 30 mm; "cxt" gives a centred left, (8.268 - 30/25.4)/2,
// and a top 5/25.4 below the layout's. A missing file then hides both logos.
TEST_F(TicketPageTest, CentredLogoAndAMissingFile) {
    settings.logonev = QStringLiteral("/logo.png");
    settings.logopoz = QStringLiteral("cxt");
    AdjustTicketPage(project, settings, exists);
    EXPECT_DOUBLE_EQ(logo(1)->Left, (8.268 - 30 / 25.4) / 2);
    EXPECT_DOUBLE_EQ(logo(1)->Top, 0.3 + 5 / 25.4);

    settings.logonev = QStringLiteral("/missing.png");
    AdjustTicketPage(project, settings, exists);
    EXPECT_FALSE(logo(1)->Visible);
    EXPECT_FALSE(logo(2)->Visible);
}

// Without logopoz only the file and visibility change; the layout's left 0.5 and top 0.3 stay.
TEST_F(TicketPageTest, WithoutAPositionTheLogoKeepsItsPlace) {
    settings.logonev = QStringLiteral("/logo.png");
    AdjustTicketPage(project, settings, exists);
    EXPECT_TRUE(logo(1)->Visible);
    EXPECT_DOUBLE_EQ(logo(1)->Left, 0.5);
    EXPECT_DOUBLE_EQ(logo(1)->Top, 0.3);
}

// Default settings keep the layout's height and hide both alairas3 lines. A fresh project is
// opened from the same file, since the first was already changed. It checks that 148 mm becomes
// 148/25.4 inches and that a non-empty alairas3 shows the lines.
TEST_F(TicketPageTest, PageHeightAndThirdSignature) {
    AdjustTicketPage(project, settings, exists);
    EXPECT_DOUBLE_EQ(page->PageHeight, 5.846); // 0 keeps the layout's height
    EXPECT_FALSE(visible("alairas3vonal"));
    EXPECT_FALSE(visible("alairas3vonal2"));

    TRvProject other;
    other.ProjectFile = project.ProjectFile;
    other.Open();
    auto* p2 = dynamic_cast<TRavePage*>(other.FindRaveComponent(QStringLiteral("merlegjegy.Page1")));
    settings.oldalmagassag = QStringLiteral("148");
    settings.alairas3 = QStringLiteral("Átvevő");
    AdjustTicketPage(other, settings, exists);
    EXPECT_DOUBLE_EQ(p2->PageHeight, 148 / 25.4);
    EXPECT_TRUE(TRvProject::FindOnPage(p2, QStringLiteral("alairas3vonal"))->Visible);
    EXPECT_TRUE(TRvProject::FindOnPage(p2, QStringLiteral("alairas3vonal2"))->Visible);
}

// A project without merlegjegy.Page1 is not touched: the Report1.Page1 made by New keeps its
// height of 11 despite oldalmagassag 100.
TEST_F(TicketPageTest, AProjectWithoutTheTicketPageIsLeftAlone) {
    TRvProject other;
    other.New();
    settings.oldalmagassag = QStringLiteral("100");
    AdjustTicketPage(other, settings, exists);
    auto* p = dynamic_cast<TRavePage*>(other.FindRaveComponent(QStringLiteral("Report1.Page1")));
    ASSERT_NE(p, nullptr);
    EXPECT_DOUBLE_EQ(p->PageHeight, 11);
}

} // namespace
} // namespace merleg
