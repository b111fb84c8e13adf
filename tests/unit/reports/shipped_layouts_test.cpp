// The layouts shipped beside the program serve their printouts: the list takes columns built at run
// time, the ticket shows its parameters and lets the program adjust its named elements.
#include "reports/layout_file.h"
#include "reports/rendered_document.h"
#include "reports/report_project.h"
#include "reports/text_export.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace merleg {
namespace {

// Checks the layout files in the source tree's resources/layouts directory by opening each,
// filling its parameters and rendering it to text. The list layouts get columns from BuildColumns.
// The ticket and delivery note layouts are checked for their parameter texts and for the named
// elements the program looks up on the ticket page. MERLEG_SOURCE_DIR is pasted in front of the
// path by string literal concatenation.
const QString kLayouts = QStringLiteral(MERLEG_SOURCE_DIR "/resources/layouts/");

// What the list printout does after opening the list layout: one heading, cell and total per column.
void BuildColumns(TRvProject& project, ReportDataSource& rows) {
    // All lookups go through report lista's MainPage, which both list layouts must provide; a
    // failed ASSERT here returns only from BuildColumns, and the caller carries on.
    auto* page = static_cast<TRavePage*>(project.FindRaveComponent(QStringLiteral("lista.MainPage")));
    ASSERT_NE(page, nullptr);
    auto* head = static_cast<TRaveBand*>(TRvProject::FindOnPage(page, QStringLiteral("merlegdatBand")));
    auto* data = dynamic_cast<TRaveDataBand*>(TRvProject::FindOnPage(page, QStringLiteral("merlegdatDataBand")));
    auto* foot = static_cast<TRaveBand*>(TRvProject::FindOnPage(page, QStringLiteral("merlegdatfoot")));
    ASSERT_TRUE(head && data && foot);
    // The rows are registered as merleglista, a data view merlegdat is made over that connection,
    // and the data band and every cell use that view.
    project.RegisterDataConnection(QStringLiteral("merleglista"), &rows);
    data->DataView =
        project.CreateDataView(QStringLiteral("merlegdat"), project.FindDataConnection(QStringLiteral("merleglista")));
    struct Column {
        const char* field;
        const char* label;
        double mm;
        int justify;
        const char* total;
    };
    // Widths are in millimetres; only the net column has a total, bound to Param.sumnetto in the
    // footer band.
    const Column columns[] = {{"mjegyid", "Sorszám", 20, JustifyLeft, nullptr},
                              {"partnernev", "Partner", 45, JustifyLeft, nullptr},
                              {"netto", "Nettó", 20, JustifyRight, "sumnetto"}};
    double left = 0;
    // Heading, cell and total share one left and width; left advances by the column plus a 0.2 mm
    // gap, giving 0, 20.2/25.4 ≈ 0.795 and 65.4/25.4 ≈ 2.575 inches.
    for (const Column& c : columns) {
        auto* h = project.Create<TRaveText>(QStringLiteral("c_") + QLatin1String(c.field), head);
        h->Text = QString::fromUtf8(c.label);
        h->Left = left;
        h->Width = c.mm / 25.4;
        h->FontJustify = c.justify;
        h->Font = ReportFont{QStringLiteral("Arial"), 9, FontBold};
        auto* cell = project.Create<TRaveDataText>(QLatin1String(c.field), data);
        cell->DataView = data->DataView;
        cell->DataField = QLatin1String(c.field);
        cell->Left = h->Left;
        cell->Width = h->Width;
        cell->FontJustify = c.justify;
        if (c.total) {
            auto* t = project.Create<TRaveDataText>(QStringLiteral("f_") + QLatin1String(c.field), foot);
            t->DataField = QStringLiteral("Param.") + QLatin1String(c.total);
            t->Left = h->Left;
            t->Width = h->Width;
            t->FontJustify = c.justify;
        }
        left += (c.mm + 0.2) / 25.4;
    }
}

// Both list layouts must print 80 rows over at least two pages, repeat the headings on each page,
// and show the total label and page numbers.
TEST(ShippedLayoutsTest, ListLayoutTakesColumnsBuiltAtRunTime) {
    for (const QString& file : {QStringLiteral("rvlista.rav"), QStringLiteral("rvlista-portrait.rav")}) {
        TRvProject project;
        project.SetParam(QStringLiteral("listacim"), QStringLiteral("Forgalom - befejezett mérlegjegyek"));
        project.SetParam(QStringLiteral("osszesen"), QStringLiteral("Összesen:"));
        project.SetParam(QStringLiteral("sumnetto"), QStringLiteral("1 400"));
        project.ProjectFile = kLayouts + file;
        project.Open();
        // Column names are in capitals while BuildColumns binds lowercase fields; the 80 expected
        // partner names rest on those matching.
        TableDataSource rows({QStringLiteral("MJEGYID"), QStringLiteral("PARTNERNEV"), QStringLiteral("NETTO")});
        for (int i = 0; i < 80; ++i)
            rows.addRow({QStringLiteral("24/%1").arg(i + 1, 4, 10, QLatin1Char('0')), QStringLiteral("Őszi Árpád Zrt."),
                         i % 2 ? 10 : 25});
        BuildColumns(project, rows);
        auto doc = project.Render(*project.ActiveReport);
        const QString text = RenderText(*doc);
        SCOPED_TRACE(file.toStdString());
        EXPECT_GE(doc->pageCount(), 2);
        // "Sorszám" is a heading only, so its count equals the page count when every page repeats
        // the headings.
        EXPECT_EQ(text.count(QStringLiteral("Sorszám")), doc->pageCount()); // headings on every page
        EXPECT_EQ(text.count(QStringLiteral("Őszi Árpád Zrt.")), 80);
        EXPECT_TRUE(text.contains(QStringLiteral("Összesen:")));
        EXPECT_TRUE(text.contains(QStringLiteral("1 / %1").arg(doc->pageCount())));
        // Only rvlista.rav is landscape, its first page wider than high.
        EXPECT_EQ(doc->pages[0].width > doc->pages[0].height, file == QLatin1String("rvlista.rav"));
        // Registers nullptr as merleglista, undoing the registration BuildColumns made, before
        // rows goes out of scope at the end of the iteration.
        project.RegisterDataConnection(QStringLiteral("merleglista"), nullptr);
    }
}

// The shipped ticket layout must hold logo1 as a bitmap, no logo2, and both alairas3vonal lines,
// the elements the ticket page adjustments look for.
TEST(ShippedLayoutsTest, TicketLayoutShowsItsParametersAndNamesItsAdjustableElements) {
    TRvProject project;
    const QStringList params{"c_merlegjegy=Mérlegjegy",
                             "id=24/0015",
                             "c_partnernev=Partner:",
                             "partnernev=Őszi Árpád Zrt., Győr",
                             "c_brutto=Bruttó",
                             "btto=41 250 kg",
                             "c_netto=Nettó",
                             "netto=26 180 kg",
                             "c_def00=Szállítólevél:",
                             "def00=SZ-77",
                             "c_megj=Megjegyzés: első\r\nmásodik sor",
                             "alairas3=Átvevő"};
    // Each entry splits at its first '='; section(1) keeps the rest, so a value may itself contain
    // '='.
    for (const QString& p : params)
        project.SetParam(p.section(QLatin1Char('='), 0, 0), p.section(QLatin1Char('='), 1));
    project.ProjectFile = kLayouts + QStringLiteral("rvmerlegjegy.rav");
    project.Open();
    auto* page = dynamic_cast<TRavePage*>(project.FindRaveComponent(QStringLiteral("merlegjegy.Page1")));
    ASSERT_NE(page, nullptr);
    EXPECT_NE(dynamic_cast<TRaveBitmap*>(TRvProject::FindOnPage(page, QStringLiteral("logo1"))), nullptr);
    EXPECT_EQ(TRvProject::FindOnPage(page, QStringLiteral("logo2")), nullptr);
    auto* line3 = dynamic_cast<TRaveHLine*>(TRvProject::FindOnPage(page, QStringLiteral("alairas3vonal")));
    auto* line3b = dynamic_cast<TRaveHLine*>(TRvProject::FindOnPage(page, QStringLiteral("alairas3vonal2")));
    ASSERT_TRUE(line3 && line3b);
    // The c_megj value holding CRLF is expected as two texts, "Megjegyzés: első" and "második
    // sor".
    const QString text = RenderText(*project.Render(*project.ActiveReport));
    for (const char* shown : {"Mérlegjegy 24/0015", "Partner:", "Őszi Árpád Zrt., Győr", "41 250 kg", "26 180 kg",
                              "Szállítólevél:", "SZ-77", "Megjegyzés: első", "második sor", "Átvevő"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << text.toStdString();
    // Hiding the third signature and shortening the page, as the ticket printout may.
    line3->Visible = false;
    page->PageHeight = 100 / 25.4;
    auto doc = project.Render(*project.ActiveReport);
    EXPECT_DOUBLE_EQ(doc->pages[0].height, 100 / 25.4);
    // With alairas3vonal hidden, seven line items remain on the first page, whose height is the
    // 100 mm just set, 100/25.4 inches.
    int lines = 0;
    for (const PageItem& item : doc->pages[0].items)
        lines += item.type == PageItem::Type::Line;
    EXPECT_EQ(lines, 7);
}

// The delivery note prints on one page and combines parameters with its own labels, as in
// "Szállítólevél SZ-0007", "Kelt: 2024.09.12" and "Mérlegjegy: 24/0015".
TEST(ShippedLayoutsTest, DeliveryNoteShowsTheTicketsParametersOnAPageOfItsOwnName) {
    TRvProject project;
    const QStringList params{"szallidc=SZ-0007",     "szallido=2024.09.12",
                             "c_partnernev=Ügyfél:", "partnernev=Őszi Árpád Zrt., Győr",
                             "frsz=ABC-123",         "cikknev=Búza",
                             "btto=41 250 kg",       "tara=15 070 kg",
                             "netto=26 180 kg",      "c_merlegjegy=Mérlegjegy",
                             "id=24/0015",           "lab=Dunamenti Gabona Kft."};
    for (const QString& p : params)
        project.SetParam(p.section(QLatin1Char('='), 0, 0), p.section(QLatin1Char('='), 1));
    project.ProjectFile = kLayouts + QStringLiteral("rvszallito.rav");
    project.Open();
    // Not the ticket page: the ticket's logo, page height and signature settings leave it alone.
    EXPECT_EQ(project.FindRaveComponent(QStringLiteral("merlegjegy.Page1")), nullptr);
    ASSERT_NE(project.FindRaveComponent(QStringLiteral("szallito.Page1")), nullptr);
    auto doc = project.Render(*project.ActiveReport);
    ASSERT_EQ(doc->pageCount(), 1);
    const QString text = RenderText(*doc);
    for (const char* shown :
         {"Szállítólevél SZ-0007", "Kelt: 2024.09.12", "Ügyfél:", "Őszi Árpád Zrt., Győr", "ABC-123", "Búza",
          "41 250 kg", "15 070 kg", "26 180 kg", "Mérlegjegy: 24/0015", "Átvevő", "Dunamenti Gabona Kft."})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << text.toStdString();
}

} // namespace
} // namespace merleg
