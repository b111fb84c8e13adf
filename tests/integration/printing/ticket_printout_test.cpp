// The ticket and delivery-note printout on a real site: the printed PDF's text, the layouts, the titles and
// the print log, and the partner details the master tables give.
#include "printing_site.h"

#include "data/sql_helpers.h"
#include "reports/rendered_document.h"
#include "reports/text_export.h"
#include "ui/reports/printer_backend.h"
#include "weighing/ticket.h"

#include "support/qt_printers.h"

#include <QPrinter>
#include <gtest/gtest.h>

namespace merleg::test {
namespace {

// What the operator does in the preview: prints to a PDF printer, as the printing path does.
void PrintToPdf(const RenderedDocument& document, const QString& path) {
    // The PDF output format makes QPrinter write to the named file instead of a device, so the
    // checks that follow can read the printed text and the page size back from that file.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    PrintDocument(document, printer, nullptr, QString());
}

// Prints the site's ticket through the whole printing path, with the operatorActs hook standing in
// for the operator in the preview. The test then checks, in this order, the titles, the suspend
// and resume counts, the PDF text, the page size and the print log.
TEST(TicketPrintout, PrintedTicketHoldsNumberPlateWeightsPartnerAndCleanWeight) {
    PrintingSite s;
    // These two parameters are set before print(), because the printout reads its parameters while
    // it runs. The "tiszta:" line and the "Szemét ... Víz" line checked below are expected with
    // both set to "1".
    s.params.setCached(QStringLiteral("prt.tisztasuly"), QStringLiteral("1"));
    s.params.setCached(QStringLiteral("prt.vizszemet"), QStringLiteral("1"));
    const QString pdf = s.work.file(QStringLiteral("ticket.pdf"));
    // print() calls the hook with the rendered document while it runs. Capturing pdf by reference
    // therefore sees a live string, because the call happens inside s.print below.
    s.previewer.operatorActs = [&](std::shared_ptr<RenderedDocument> doc, ReportSystem&) { PrintToPdf(*doc, pdf); };

    // ASSERT, not EXPECT: if the print fails, no PDF exists and every check after this would only
    // report a missing file.
    ASSERT_TRUE(s.print(QStringLiteral("prt.merlegjegy")));
    ASSERT_EQ(s.ticketNumber, "24/0001");
    EXPECT_EQ(s.previewer.previewTitle, "Mérlegjegy: 24/0001");
    // The job title adds the print time with a dash in place of the colon ("10-41"), while the
    // body text below shows the same time as "10:41".
    EXPECT_EQ(s.previewer.jobTitle, "Mérlegjegy: 24/0001 (2024-09-12 10-41)");
    // Exactly one suspend and one resume: the print pauses the site's refresh once around its work
    // and restores it once.
    EXPECT_EQ(s.suspended, 1);
    EXPECT_EQ(s.resumed, 1);

    // Each check below is a substring test on the extracted text, so it does not depend on where
    // the text sits on the page.
    const QString text = PdfText(pdf);
    // The failure message prints both the missing piece and the whole extracted text. Weights use
    // a space as the thousands separator, and percentages use a decimal comma. The net 26 180 is
    // 41 250 minus 15 070, and the loss of 1 180 is 26 180 minus 25 000.
    for (const char* shown : {"Mérlegjegy 24/0001",
                              "lezárt",
                              "ABC-123",
                              "Őszi Árpád Zrt., Győr",
                              "Gyors Fuvar Kft., Pápa",
                              "Gabona betárolás",
                              "Búza",
                              "Szemét: 2,25%, Víz: 16,50%",
                              "Bruttó:",
                              "41 250 kg",
                              "Tára:",
                              "15 070 kg",
                              "Nettó:",
                              "26 180 kg",
                              "tiszta:",
                              "25 000 kg",
                              "Veszteség: 1 180 kg",
                              "Mérve: 2024-09-12",
                              "09:12",
                              "10:38",
                              "Tábla:",
                              "Alsó-rét",
                              "Minőség:",
                              "II.",
                              "Megjegyzés: Nedves tétel",
                              "Kiállító",
                              "Kiss Éva",
                              "Gépjárművezető",
                              "Készült: 2024-09-12 10:41"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << text.toStdString();
    // The date of the closing, which the database server set.
    EXPECT_TRUE(text.contains(QStringLiteral("Kelt: ") + s.closedAt.toString(QStringLiteral("yyyy-MM-dd"))));
    // The ticket sits on the upper half of an A4 sheet.
    const QString info = ToolOutput(QStringLiteral("pdfinfo"), {pdf});
    // pdfinfo reports the page size in points, and 595 x 842 is A4. Only the sheet size is checked
    // here, not where on the sheet the ticket is drawn.
    EXPECT_TRUE(info.contains(QStringLiteral("595 x 842 pts (A4)"))) << info.toStdString();

    // The log is compared whole and in order, so any added, dropped or reordered step in the
    // printing path fails this line. The ticket id and the title inside the entries must agree
    // with the values checked above.
    EXPECT_EQ(s.printLog(),
              (QStringList{"START", QStringLiteral("fn.Merlegjegynyomtat(%1,prt.merlegjegy)").arg(s.ticketId),
                           "fn.Merlegjegynyomtat/mjegy.get ok", "fn.Merlegjegynyomtat/mjegy.setprinter ok",
                           "fn.PrintProject(var: prt.merlegjegy, def: rvmerlegjegy, "
                           "title:Mérlegjegy: 24/0001)",
                           "fn.PrintProject/saveprop=780|560|94 ok", "fn.PrintProject/copies=1 ok",
                           "fn.PrintProject/SetStdRVParams ok", "fn.PrintProject/Open ok",
                           "fn.PrintProject/RaveProjectBeallitasok ok", "fn.PrintProject/Execute ok",
                           "fn.PrintProject/Close ok", "fn.Merlegjegynyomtat/PrintProject ok"}));
}

TEST(TicketPrintout, DeliveryNoteHasItsOwnLayoutAndTitle) {
    PrintingSite s;
    // The delivery note number and time are written straight into the ticket row. The printed
    // "Szállítólevél SZ-0007" heading must therefore come from the database, not from the fixture.
    ExecSql(*s.mkSQL,
            QStringLiteral("UPDATE TMERLEG SET SZALLIDC='SZ-0007', SZALLIDO='2024-09-12 10:45:00' WHERE MERLEGID=%1")
                .arg(s.ticketId),
            true);
    const QString pdf = s.work.file(QStringLiteral("note.pdf"));
    s.previewer.operatorActs = [&](std::shared_ptr<RenderedDocument> doc, ReportSystem&) { PrintToPdf(*doc, pdf); };

    ASSERT_TRUE(s.print(QStringLiteral("prt.szallito")));
    // Unlike the ticket's preview title, this title carries no number.
    EXPECT_EQ(s.previewer.previewTitle, "Szállítólevél nyomtatása");
    const QString text = PdfText(pdf);
    // The note prints its date with dots (2024.09.12), where the ticket used dashes. It also
    // repeats the ticket number as "Mérlegjegy: 24/0001".
    for (const char* shown : {"Szállítólevél SZ-0007", "Kelt: 2024.09.12", "Őszi Árpád Zrt., Győr", "ABC-123", "Búza",
                              "41 250 kg", "15 070 kg", "26 180 kg", "Mérlegjegy: 24/0001", "Átvevő"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << text.toStdString();
    // This is a contains check, not a full comparison: only the PrintProject entry with the
    // variable, the layout definition and the title is checked.
    EXPECT_TRUE(s.printLog().contains("fn.PrintProject(var: prt.szallito, def: rvszallito, "
                                      "title:Szállítólevél nyomtatása)"));
}

TEST(TicketPrintout, TheSiteChoosesTheLayoutFileAndTheNumberOfCopies) {
    PrintingSite s;
    // The ticket's layout variable now names rvszallito, so the ticket print opens the delivery
    // note layout. The "Átvevő" text checked below is the text the previous test found on that
    // layout.
    s.params.setCached(QStringLiteral("prt.merlegjegy"), QStringLiteral("rvszallito"));
    s.params.setCached(QStringLiteral("sys.merlegjegy.copies"), QStringLiteral("2"));
    // The hook raises Copies to 3 only after the preview has already received the stored count.
    s.previewer.operatorActs = [](std::shared_ptr<RenderedDocument>, ReportSystem& system) { system.Copies = 3; };
    ASSERT_TRUE(s.print(QStringLiteral("prt.merlegjegy")));
    // The preview was given the stored count 2, read before the operator's change.
    EXPECT_EQ(s.previewer.copies, 2);
    // previewer.shown holds the rendered document, and RenderText turns it into text without any
    // printing.
    EXPECT_TRUE(RenderText(*s.previewer.shown).contains(QStringLiteral("Átvevő")));
    // The copies the operator chose are kept for the next ticket.
    EXPECT_EQ(s.params.GetParam(QStringLiteral("sys.merlegjegy.copies"), {}), "3");
}

TEST(TicketPrintout, ATicketThatNoLongerExistsPrintsNothing) {
    PrintingSite s;
    // ticketId + 100 is taken to name no ticket. print() returns false, and nothing reaches the
    // preview.
    EXPECT_FALSE(s.print(QStringLiteral("prt.merlegjegy"), s.ticketId + 100));
    EXPECT_FALSE(s.previewer.shown);
    // The refresh is resumed even on this early return, so the site is not left with its refresh
    // stopped.
    EXPECT_EQ(s.resumed, 1);
    // The last log entry names the id that was not found.
    EXPECT_EQ(s.printLog().last(),
              QStringLiteral("fn.Merlegjegynyomtat/mjegy.get: no ticket %1").arg(s.ticketId + 100));
}

TEST(TicketPrintout, AMissingLayoutEndsThePrintAndTheRefreshResumes) {
    PrintingSite s;
    s.params.setCached(QStringLiteral("prt.merlegjegy"), QStringLiteral("nincs-ilyen"));
    // EXPECT_THROW lets the test go on after the ReportError, so it can check the state the failed
    // print left behind.
    EXPECT_THROW(s.print(QStringLiteral("prt.merlegjegy")), ReportError);
    EXPECT_FALSE(s.previewer.shown);
    EXPECT_EQ(s.suspended, 1);
    // Both counts are 1: the resume runs even though the print ended with an exception.
    EXPECT_EQ(s.resumed, 1);
    // The report project is closed after the failure, so the second print below starts from a
    // closed project, as on a fresh site.
    EXPECT_FALSE(s.project.isOpen());
    // The next print is not disturbed by the failed one.
    s.params.setCached(QStringLiteral("prt.merlegjegy"), QStringLiteral("rvmerlegjegy"));
    // The same PrintingSite is used, so any state the failed print left behind would show up in
    // this print.
    EXPECT_TRUE(s.print(QStringLiteral("prt.merlegjegy")));
    EXPECT_TRUE(s.previewer.shown);
}

// The partner details read from the partner table, by prt.ugyfelcim.
struct DetailRow {
    // The value given to the lookup as prt.ugyfelcim, followed by the expected partner detail and
    // carrier detail for that value.
    const char* mode;
    const char* partner;
    const char* carrier;
};

class PartnerDetailLookup : public ::testing::TestWithParam<DetailRow> {};

// Calls LoadTicketPrintLookups directly, without printing, with only ugyfelcim set in the
// settings. The movement type results are expected to be the same for every mode.
TEST_P(PartnerDetailLookup, ReadsTheFieldTheModeNames) {
    PrintingSite s;
    Tmerlegjegy t;
    ASSERT_TRUE(LoadTicket(*s.mkSQL, t, s.ticketId));
    TicketPrintSettings settings;
    // QLatin1String is enough here because every mode value is a single ASCII digit.
    settings.ugyfelcim = QLatin1String(GetParam().mode);
    const TicketPrintLookups l = LoadTicketPrintLookups(*s.mkSQL, t, settings);
    EXPECT_EQ(l.partnerDetail, QString::fromUtf8(GetParam().partner));
    EXPECT_EQ(l.carrierDetail, QString::fromUtf8(GetParam().carrier));
    EXPECT_TRUE(l.movementTypeFound);
    EXPECT_EQ(l.movementTypeLongName, "Gabona betárolás");
    EXPECT_EQ(l.movementTypeDef, "tabla=1|minoseg=1");
}

// Each row runs on a fresh PrintingSite. Modes 2 and 4 expect the same texts, and mode 0 expects
// both details empty.
INSTANTIATE_TEST_SUITE_P(ByMode, PartnerDetailLookup,
                         ::testing::Values(DetailRow{"1", "Győr", "Pápa"},
                                           // the inactive carrier's address carries no mark on paper
                                           DetailRow{"2", "Győr, Fő út 1.", "Pápa, Kossuth u. 9."},
                                           DetailRow{"3", "12345678-2-08", "87654321-1-13"},
                                           DetailRow{"4", "Győr, Fő út 1.", "Pápa, Kossuth u. 9."},
                                           DetailRow{"0", "", ""}));

// First checks the article lookups with cikkmegjegyzes on. Then it checks that ids with no row
// behind them leave their lookups empty without failing.
TEST(TicketPrintout, ArticleNoteAndUnitAndMissingRows) {
    PrintingSite s;
    Tmerlegjegy t;
    ASSERT_TRUE(LoadTicket(*s.mkSQL, t, s.ticketId));
    TicketPrintSettings settings;
    settings.cikkmegjegyzes = QStringLiteral("1");
    // t.DB is changed only in the loaded struct, not in the database; the lookup reads it from t.
    t.DB = 12;
    TicketPrintLookups l = LoadTicketPrintLookups(*s.mkSQL, t, settings);
    EXPECT_TRUE(l.articleFound);
    EXPECT_EQ(l.articleNote, "Étkezési minőség");
    EXPECT_EQ(l.articleUnit, "t");

    // Rows that were deleted since leave their parameters empty; the ticket still prints.
    t.CIKK = 9999;
    // The article, movement type and partner ids are set to 9999, taken here to have no row in
    // their tables.
    t.MNEM = 9999;
    t.PARTNER = 9999;
    // The same settings are used, so only the changed ids differ from the first lookup.
    l = LoadTicketPrintLookups(*s.mkSQL, t, settings);
    EXPECT_FALSE(l.articleFound);
    EXPECT_FALSE(l.movementTypeFound);
    EXPECT_EQ(l.partnerDetail, "");
    // The carrier id was left unchanged, so the carrier detail still reads "Pápa" while the
    // partner detail is empty.
    EXPECT_EQ(l.carrierDetail, "Pápa");
}

} // namespace
} // namespace merleg::test
