// The shipped ticket and delivery-note layouts filled with demo tickets and with the longest texts a ticket
// can hold: no text runs into another, no line strikes through a text, and everything stays inside the
// printable part of the sheet. With MERLEG_PRINTOUT_PNG set to a folder, the first page of each printout
// is also written there as a picture (docs/printouts/ holds them).
#include "printing_site.h"

#include "data/sql_helpers.h"
#include "reports/page_painter.h"
#include "reports/rendered_document.h"

#include "support/layout_faults.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace merleg::test {
namespace {

// Everything a person would frown at on the first page, one text per fault.
QStringList Faults(const RenderedDocument& doc) {
    // Only the first page is checked, which is why the demo test also expects each printout to be
    // a single page.
    return PageFaults(doc, doc.pages.front());
}

void WritePicture(const RenderedDocument& doc, const QString& path) {
    // The page size is in inches, so it is multiplied by the dpi to get pixels: a width of 8.27
    // gives qRound(1240.5) = 1241 pixels.
    const double dpi = 150;
    const RenderedPage& page = doc.pages.front();
    QImage image(qRound(page.width * dpi), qRound(page.height * dpi), QImage::Format_RGB32);
    // 150 / 0.0254 = 5905.5, rounded to 5906 dots per metre, so the PNG records 150 dpi and
    // viewers show the sheet at its real size.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    // A QImage made this way starts with undefined pixels, and the painter draws only the page's
    // contents, so the background has to be filled first.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The page painter gets the same dpi that sized the image, so the drawing fills the whole
    // picture.
    PagePainter pages(doc, dpi, &image);
    pages.paint(painter, 0);
    // The painter is ended before saving, so the drawing is finished and the image is no longer
    // held by an active painter.
    painter.end();
    // A fatal assertion in a void helper returns only from this helper, and the test goes on to
    // its next printout.
    ASSERT_TRUE(image.save(path)) << path.toStdString();
}

// The latest closed tickets that match the condition.
std::vector<int> ClosedTickets(PrintingSite& s, const QString& condition, int count) {
    std::vector<int> ids;
    // The condition goes into the SQL text as it is, so callers pass a complete predicate; FIRST
    // with a descending id gives the newest ones, at most count.
    s.mkSQL->execute(QStringLiteral("SELECT FIRST %1 MERLEGID FROM TMERLEG WHERE FLAG='C' AND %2 "
                                    "ORDER BY MERLEGID DESC")
                         .arg(count)
                         .arg(condition));
    while (s.mkSQL->next())
        ids.push_back(static_cast<int>(s.mkSQL->integer(0)));
    s.mkSQL->close();
    // The transaction the read ran in is ended here, so it is not held open while the printing
    // runs.
    s.weighing.defaultTransaction().commit();
    return ids;
}

TEST(LayoutQuality, DemoTicketsPrintCleanlyOnBothLayouts) {
    // Up to six grain and six sales tickets, each printed as both kinds in two modes, give at most
    // 12 × 2 × 2 = 48 checked printouts.
    PrintingSite s(PrintingSite::Content::DemoData);
    for (const char* key : {"prt.tisztasuly", "prt.cikkmegjegyzes"})
        s.params.setCached(QLatin1String(key), QStringLiteral("1"));
    s.params.setCached(QStringLiteral("prt.vizszemet"), QStringLiteral("1"));
    s.params.setCached(QStringLiteral("prt.mintaszam"), QStringLiteral("M-%d|BK"));
    s.params.setCached(QStringLiteral("prt.merlegjegy-alairas3"), QStringLiteral("Átvevő"));
    s.params.setCached(QStringLiteral("prt.megjegyzes"), QStringLiteral("A mérés hiteles mérlegen történt."));
    s.params.setCached(QStringLiteral("prt.lab"),
                       QStringLiteral("Dunamenti Gabona Kft. · 2400 Dunaújváros, Kikötő út 4. · Tel.: +36 25 123 456"));
    // Grain intakes with moisture and a clean weight, and sales with a delivery-note number.
    const std::vector<int> grain = ClosedTickets(s, QStringLiteral("VIZ > 0 AND TISZTA < NETTO"), 6);
    // Rows where SZALLIDC is NULL compare as unknown, so they are left out along with empty
    // values.
    const std::vector<int> sales = ClosedTickets(s, QStringLiteral("SZALLIDC > ''"), 6);
    // Both lists must be non-empty, because their first elements pick the tickets that are
    // pictured.
    ASSERT_FALSE(grain.empty());
    ASSERT_FALSE(sales.empty());
    // The grain ids come first and then the sales ids; a ticket that is in both lists is printed
    // twice.
    std::vector<int> ids = grain;
    ids.insert(ids.end(), sales.begin(), sales.end());
    // An unset variable gives an empty string, which turns the pictures off.
    const QString pictures = qEnvironmentVariable("MERLEG_PRINTOUT_PNG");
    for (const QString& mode : {QStringLiteral("1"), QStringLiteral("4")}) {
        s.params.setCached(QStringLiteral("prt.ugyfelcim"), mode);
        for (int id : ids) {
            for (const char* kind : {kPrintTicket, kPrintDeliveryNote}) {
                SCOPED_TRACE(
                    QStringLiteral("%1 ticket %2 mode %3").arg(QLatin1String(kind)).arg(id).arg(mode).toStdString());
                // The pointer is cleared first, so the check below proves that this print showed a
                // preview, not one left over from the previous round.
                s.previewer.shown.reset();
                ASSERT_TRUE(s.print(QLatin1String(kind), id));
                ASSERT_TRUE(s.previewer.shown);
                EXPECT_EQ(s.previewer.shown->pageCount(), 1);
                EXPECT_EQ(Faults(*s.previewer.shown), QStringList());
                // Ticket pictures come from the newest grain ticket and delivery-note pictures
                // from the newest sales ticket.
                const bool pictured = kind == kPrintTicket ? id == grain.front() : id == sales.front();
                // Pictures are written only in mode 1, so each file is written once per run.
                if (!pictures.isEmpty() && pictured && mode == QLatin1String("1"))
                    WritePicture(*s.previewer.shown,
                                 QDir(pictures).filePath(QString::fromLatin1(kind).section(QLatin1Char('.'), 1) +
                                                         QStringLiteral(".png")));
            }
        }
    }
}

TEST(LayoutQuality, TheLongestTextsATicketHoldsStayInTheirPlaces) {
    PrintingSite s;
    for (const char* key : {"prt.tisztasuly", "prt.cikkmegjegyzes"})
        s.params.setCached(QLatin1String(key), QStringLiteral("1"));
    s.params.setCached(QStringLiteral("prt.vizszemet"), QStringLiteral("1"));
    s.params.setCached(QStringLiteral("prt.mintaszam"), QStringLiteral("MINTA-%d|B"));
    s.params.setCached(QStringLiteral("prt.merlegjegy-alairas3"), QStringLiteral("Átvevő aláírása"));
    s.params.setCached(QStringLiteral("mjegy.alairo"), QStringLiteral("Dr. Kőváriné Szentgyörgyi Erzsébet"));
    s.params.setCached(QStringLiteral("prt.lab"), QStringLiteral("Első sor|Második sor"));
    // Names and notes at the full length their columns hold, in ordinary mixed case; the plate in capitals.
    const QString name50 = QStringLiteral("Dél-alföldi Mezőgazdasági Termelő és Szolgáltató Zrt.").left(50);
    // These updates have no WHERE clause, so every row gets the long texts, including both the
    // customer and the carrier that PrintingSite inserted.
    ExecSql(*s.mkSQL,
            QStringLiteral("UPDATE TPARTNER SET PARTNERNEV=%1, CIM_VAROS=%2, CIM_UTCA=%3")
                .arg(QuoteText(name50), QuoteText(QStringLiteral("Hódmezővásárhely")),
                     QuoteText(QStringLiteral("Kossuth Lajos utca 123."))),
            true);
    ExecSql(*s.mkSQL,
            QStringLiteral("UPDATE TCIKK SET CIKKNEV=%1, MEGJ=%2")
                .arg(QuoteText(QStringLiteral("Őszi kétsorú takarmányárpa, műtrágyázott tábláról")),
                     QuoteText(QStringLiteral("Étkezési minőség, GMO-mentes, szárított tétel"))),
            true);
    ExecSql(*s.mkSQL,
            QStringLiteral("UPDATE TMNEM SET HOSSZUNEV=%1")
                .arg(QuoteText(QStringLiteral("Gabona betárolás bérszárítással és tisztítással"))),
            true);
    ExecSql(*s.mkSQL,
            QStringLiteral("UPDATE TMERLEG SET FRSZ='WWW-999-MMM', DB=125000, LEVONAS=1250, SZALLIDC='SZ-99999/ABC', "
                           "SZALLIDO='2024-09-12 10:45:00', BTTO=999999, TARA=888888, NETTO=110861, TISZTA=99999, "
                           "MEGJ=%1, DEF=%2")
                .arg(QuoteText(QStringLiteral("A tétel nedves, a szárítás után újra kell mérni; a pótkocsi ponyvája "
                                              "szakadt volt.")
                                   .left(80)),
                     QuoteText(QStringLiteral("tabla=Alsó-rét melletti hosszú nevű tábla|minoseg=Takarmány|"
                                              "mezo2=Szállítási adat|mezo3=Szállítási adat|mezo4=Szállítási adat|"
                                              "mezo5=hat"))),
            true);
    // Six printed extra fields: the sixth joins the remarks.
    WriteSystemValue(*s.mkSQL, QStringLiteral("defcount"), QStringLiteral("6"));
    // Keys 2 to 5, together with the keys 0 and 1 written by the constructor, make the six fields
    // that defcount announces.
    for (int i = 2; i < 6; ++i)
        WriteSystemValue(*s.mkSQL, ExtraFieldKey(i), QStringLiteral("mezo%1|Szállítási mező %1|S|30||").arg(i));
    // The fields must be loaded again, because the constructor loaded them when only two were
    // defined.
    s.extraFields = LoadExtraFields(*s.mkSQL);
    ExecSql(*s.mkSQL, QStringLiteral("UPDATE TMNEM SET DEF='tabla=1|minoseg=1|mezo2=1|mezo3=1|mezo4=1|mezo5=1'"), true);
    for (const QString& mode : {QStringLiteral("2"), QStringLiteral("4")}) {
        s.params.setCached(QStringLiteral("prt.ugyfelcim"), mode);
        for (const char* kind : {kPrintTicket, kPrintDeliveryNote}) {
            SCOPED_TRACE(QStringLiteral("%1 mode %2").arg(QLatin1String(kind), mode).toStdString());
            // No id is given, so the site's own ticket is printed, the one the updates above
            // filled.
            ASSERT_TRUE(s.print(QLatin1String(kind)));
            EXPECT_EQ(Faults(*s.previewer.shown), QStringList());
        }
    }
}

} // namespace
} // namespace merleg::test
