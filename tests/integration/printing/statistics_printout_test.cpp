// The statistics printout from a demo site: three levels on pages where no text runs into another or leaves
// the sheet, the totals in the PDF file, and (with MERLEG_PRINTOUT_PNG set to a folder) the first page as
// statisztika.png, made from the PDF as the documentation shows it.
#include "printing_site.h"

#include "reports/page_painter.h"
#include "reports/pdf_export.h"
#include "reports/rendered_document.h"
#include "reports/statistics_report.h"
#include "support/layout_faults.h"
#include "weighing/list_filter.h"

#include <QDir>
#include <QFileInfo>
#include <QRectF>
#include <gtest/gtest.h>

namespace merleg::test {
namespace {

// Texts that run into each other or off the half-inch margins, on every page.
QStringList LayoutFaults(const RenderedDocument& doc) {
    QStringList faults;
    for (const RenderedPage& page : doc.pages) {
        const std::vector<TextBox> boxes = PageTextBoxes(doc, page);
        const QRectF sheet(0.49, 0.49, page.width - 0.98, page.height - 0.98 + 0.3); // the page number sits low
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (!sheet.contains(boxes[i].rect))
                faults << QStringLiteral("off the sheet: %1").arg(boxes[i].text);
            for (size_t j = i + 1; j < boxes.size(); ++j)
                if (boxes[i].rect.adjusted(0.005, 0.005, -0.005, -0.005).intersects(boxes[j].rect))
                    faults << QStringLiteral("overlap: \"%1\" and \"%2\"").arg(boxes[i].text, boxes[j].text);
        }
    }
    return faults;
}

TEST(StatisticsPrintout, ThreeLevelsOfDemoTicketsPrintCleanlyWithTheirTotals) {
    PrintingSite s(PrintingSite::Content::DemoData);
    ListFilterState state;
    state.state = ClosedList;
    state.end = QDateTime(s.clock.now().date(), QTime(0, 0));
    state.start = QDateTime(state.end.date().addYears(-1), QTime(0, 0));
    const QString filter = FilterStr(state).list;
    const StatisticsSettings settings = ReadStatisticsSettings(*s.mkSQL);
    StatisticsRequest request{
        {0, 3, 6, 0}, filter, PrtTolIgString(state.start, state.end, false), QString(), s.clock.now()};
    fb::Statement query(s.weighing);
    RunStatistics(s.weighing, *s.mkSQL, query, settings, request, s.project, s.reports);
    ASSERT_TRUE(s.previewer.shown);
    const RenderedDocument& doc = *s.previewer.shown;
    EXPECT_EQ(LayoutFaults(doc), QStringList());

    // The grand total is the signed sum of the listed tickets.
    s.mkSQL->execute(QStringLiteral("SELECT SUM(IIF(MNEMTIPUS='K', -NETTO, NETTO)), COUNT(*) FROM TMERLEG a WHERE ") +
                     filter);
    ASSERT_TRUE(s.mkSQL->next());
    const qint64 sum = s.mkSQL->integer(0);
    const qint64 count = s.mkSQL->integer(1);
    s.mkSQL->close();
    ASSERT_GT(count, 10);
    TempDir dir;
    const QString pdf = dir.file(QStringLiteral("statisztika.pdf"));
    ExportPdf(doc, pdf);
    const QString text = PdfText(pdf);
    const QString total = QStringLiteral("Mindösszesen %1 %2")
                              .arg(QLocale(QLocale::Hungarian).toString(sum).replace(QChar(0xA0), QLatin1Char(' ')))
                              .arg(count);
    QStringList lines;
    for (const QString& l : text.split(QLatin1Char('\n')))
        lines << l.simplified();
    EXPECT_TRUE(lines.contains(total)) << total.toStdString() << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Statisztika: Ügyfél - Cikk - Hónap"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Oldal: 1 / %1").arg(doc.pageCount()))) << text.toStdString();

    const QString pictures = qEnvironmentVariable("MERLEG_PRINTOUT_PNG");
    if (!pictures.isEmpty()) {
        const QString base = QDir(pictures).filePath(QStringLiteral("statisztika"));
        EXPECT_EQ(
            ToolOutput(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                                                    QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                    QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, base}),
            QString());
        EXPECT_TRUE(QFileInfo::exists(base + QStringLiteral(".png")));
    }
}

} // namespace
} // namespace merleg::test
