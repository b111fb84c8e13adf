// PDF files of rendered pages: the text comes back exactly, fonts are embedded, sizes are right.
#include "reports/pdf_export.h"
#include "reports/rave_make.h"
#include "reports/rendered_document.h"
#include "reports/report_project.h"
#include "reports/report_system.h"

#include "support/qt_printers.h"
#include "support/temp_database.h"

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace merleg {
namespace {

// Runs an external tool for up to 30 seconds and returns its standard output. On a timeout or a
// non-zero exit it returns a bracketed text with the tool's error output instead, so a failing
// assertion shows why.
QString RunTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A page of texts in both substitute fonts, one text per line, some right-aligned or centred.
std::shared_ptr<RenderedDocument> TicketLikeDocument(int pages) {
    // Builds one page of texts with TRaveMake, adds more pages if asked, then executes the project
    // to get the rendered document.
    TRvProject project;
    TRaveMake make;
    make.Init(project, 9, PrinterFacts{});
    make.SetFont(11, QStringLiteral("Tahoma"));
    const QStringList lines{QStringLiteral("MÉRLEGJEGY 24/15"),
                            QStringLiteral("Árvíztűrő tükörfúrógép ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP"),
                            QStringLiteral("Partner: Őszi Árpád Zrt., Győr"),
                            QStringLiteral("Bruttó: 41 250 kg"),
                            QStringLiteral("Tára: 15 070 kg"),
                            QStringLiteral("Nettó: 26 180 kg"),
                            QStringLiteral("Víz: 14,50% Szemét: 2,00%")};
    int n = 0;
    for (const QString& l : lines) {
        // The left position of each text is 1 + 0.4·n. The alignment cycles left, right, centre by
        // n % 3; for example n = 4 gives 2.6 and right-aligned.
        make.AddPageText(QStringLiteral("t%1").arg(n), l, 1 + 0.4 * n, 1, 6,
                         n % 3 == 0   ? JustifyLeft
                         : n % 3 == 1 ? JustifyRight
                                      : JustifyCenter);
        // Odd-numbered texts are switched to Arial after they are added, so the document holds
        // both font names.
        if (n % 2)
            make.Text->Font.Name = QStringLiteral("Arial");
        ++n;
    }
    // The data text is an expression that joins literals with the current and total page numbers.
    // pdftotext later reads it back as "Oldal 1 / 1".
    make.AddPageDataText(QStringLiteral("lap"),
                         QStringLiteral("\"Oldal \"+Report.CurrentPage+\" / \"+Report.TotalPages"), 0, 1, 10,
                         JustifyLeft);
    // The report already has one page, so pages - 1 more are added.
    for (int p = 1; p < pages; ++p)
        project.ActiveReport->addPage(QStringLiteral("Page%1").arg(p + 1));
    ReportSystem system;
    auto doc = project.Execute(system);
    doc->title = QStringLiteral("Mérlegjegy 24/15");
    return doc;
}

// Every line, accented letters included, must come back from pdftotext in order. Lines are trimmed
// and blank ones dropped because -layout pads text with spaces to show positions.
TEST(PdfExportTest, PdftotextReadsEveryTextBackExactly) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("jegy.pdf"));
    ExportPdf(*TicketLikeDocument(1), path);
    const QString text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    QStringList lines;
    for (const QString& l : text.split(QLatin1Char('\n')))
        if (!l.trimmed().isEmpty())
            lines << l.trimmed();
    EXPECT_EQ(lines, (QStringList{"MÉRLEGJEGY 24/15", "Árvíztűrő tükörfúrógép ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP",
                                  "Partner: Őszi Árpád Zrt., Győr", "Bruttó: 41 250 kg", "Tára: 15 070 kg",
                                  "Nettó: 26 180 kg", "Víz: 14,50% Szemét: 2,00%", "Oldal 1 / 1"}));
}

TEST(PdfExportTest, FontsAreEmbeddedAndPagesAreA4) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("jegy.pdf"));
    ExportPdf(*TicketLikeDocument(2), path);
    const QString fonts = RunTool(QStringLiteral("pdffonts"), {path});
    // The two source fonts are expected to appear as DejaVuSans and LiberationSans in the file.
    EXPECT_TRUE(fonts.contains(QStringLiteral("DejaVuSans"))) << fonts.toStdString();
    EXPECT_TRUE(fonts.contains(QStringLiteral("LiberationSans"))) << fonts.toStdString();
    // pdffonts prints two header lines, then one row per font. The pattern requires "yes" for
    // embedded, either answer for subset, and "yes" for the Unicode map.
    for (const QString& line : fonts.split(QLatin1Char('\n')).mid(2)) {
        if (!line.trimmed().isEmpty()) {
            EXPECT_TRUE(line.contains(QRegularExpression(QStringLiteral("\\byes\\s+(yes|no)\\s+yes\\b"))))
                << line.toStdString();
        }
    }
    const QString info = RunTool(QStringLiteral("pdfinfo"), {path});
    // With two pages, the page-number text on the first page must read "Oldal 1 / 2".
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("(A4)"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Mérlegjegy 24/15"))) << info.toStdString();
    EXPECT_TRUE(
        RunTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}).contains(QStringLiteral("Oldal 1 / 2")));
}

// Page sizes are given in inches and come out at 72 points per inch. 11.693 × 8.268 gives 842 ×
// 595, which pdfinfo names A4. 8.268 × 5.8 gives 595 × 417.6, rounded to 418, with no paper name.
TEST(PdfExportTest, LandscapeAndOddSizedPagesKeepTheirSize) {
    RenderedDocument doc;
    RenderedPage landscape;
    landscape.width = 11.693;
    landscape.height = 8.268;
    landscape.paperSize = 9;
    RenderedPage ticket;
    ticket.width = 8.268;
    ticket.height = 5.8;
    ticket.paperSize = 9;
    doc.pages = {landscape, ticket};
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("x.pdf"));
    ExportPdf(doc, path);
    const QString info = RunTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                             QStringLiteral("-l"), QStringLiteral("2"), path});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page\\s+1 size:\\s+842 x 595 pts \\(A4\\)"))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page\\s+2 size:\\s+595 x 418 pts\\n"))))
        << info.toStdString();
}

// Exporting to a folder that does not exist throws ReportError, and its message holds the full
// path.
TEST(PdfExportTest, UnwritablePathFailsWithItsName) {
    try {
        ExportPdf(*TicketLikeDocument(1), QStringLiteral("/nonexistent/dir/x.pdf"));
        FAIL();
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("/nonexistent/dir/x.pdf")));
    }
}

} // namespace
} // namespace merleg
