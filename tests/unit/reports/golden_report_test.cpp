// A multi-page built report (title, repeated column headings, group subtotals, grand total, page numbers)
// rendered as plain text and compared with the expected pages.
#include "reports/rave_make.h"
#include "reports/rendered_document.h"
#include "reports/report_project.h"
#include "reports/report_system.h"
#include "reports/text_export.h"

#include "base/win1250.h"
#include "config/message_table.h"

#include "support/qt_printers.h"
#include <QDir>
#include <QFile>
#include <unistd.h>

#include <gtest/gtest.h>

namespace merleg {
namespace {

// Rows of a two-level statistics query: partner, article, signed net sum, ticket count.
std::unique_ptr<TableDataSource> StatisticsRows() {
    // The column names are the ones the layout's data texts and calc texts refer to: f1, f2,
    // snetto and sszam.
    auto data = std::make_unique<TableDataSource>(
        QStringList{QStringLiteral("f1"), QStringLiteral("f2"), QStringLiteral("snetto"), QStringLiteral("sszam")});
    const QStringList partners{QStringLiteral("Agro Kft."), QStringLiteral("Bús Béla"),
                               QStringLiteral("Őszi Árpád Zrt.")};
    const QStringList articles{QStringLiteral("búza"), QStringLiteral("kukorica"), QStringLiteral("napraforgó"),
                               QStringLiteral("őszi árpa")};
    // In the 130 rows, partner = i/44 gives 44 rows each to the first two partners and 42 to the
    // third (i from 88 to 129). article = (i%44)/11 makes runs of 11 rows per article within a
    // partner, except the third partner's last article, which gets 9.
    for (int i = 0; i < 130; ++i) {
        const int partner = i / 44;
        const int article = (i % 44) / 11;
        // Rows with i%7 == 3 are negative, so subtotals and the grand total mix signs. The
        // magnitude is 10000 plus (i*3719) mod 25000; for example, i = 3 gives -(10000 + 11157) =
        // -21157.
        const qlonglong net = (i % 7 == 3 ? -1 : 1) * (10000 + (i * 3719) % 25000);
        // The suffix i%11+1, padded to two digits (01 to 11), keeps the article texts of a group
        // distinct.
        data->addRow({partners[partner],
                      articles[article] + QStringLiteral(" %1").arg(i % 11 + 1, 2, 10, QLatin1Char('0')), net,
                      1 + i % 3});
    }
    return data;
}

// Laid out as the statistics window does, with two grouping levels.
void BuildStatistics(TRvProject& project, TRaveMake& make) {
    make.Init(project, 9, PrinterFacts{600, 600, 90, 90, 90, 90});
    make.BindData(StatisticsRows());
    make.SetFont(9, QStringLiteral("Tahoma"));
    make.AddPageText(QStringLiteral("keszult"), QStringLiteral("Készült: 2024-03-05 14:07"), make.MarginTop,
                     make.MarginLeft, 0, JustifyLeft);
    // AddFontStyle changes make.Text->Font, the text added last, so it must come straight after
    // the AddPageText it is meant for.
    TRaveMake::AddFontStyle(make.Text->Font, FontItalic, 0, QString());
    const double pageWidth = make.Page->PageWidth;
    // This text is 2.0 wide and right-justified, with its left edge at pageWidth - MarginRight -
    // 2.0. That places it against the right margin, on the bottom margin line.
    make.AddPageDataText(QStringLiteral("pagenumber"),
                         QStringLiteral("\"Lap: \"+Report.CurrentPage+\" / \"+Report.TotalPages"), 2.0,
                         pageWidth - make.MarginRight - 2.0, make.Page->PageHeight - make.MarginBottom, JustifyRight);
    make.AddRegion(QStringLiteral("Region1"));
    // x is the region width. The last 1.2 of it holds the net column (0.7 wide at x-1.2) and the
    // count column (0.5 wide at x-0.5). The remaining x-1.2 is split evenly into n = 2 key
    // columns, each `level` wide.
    const double x = make.Region->Width;
    const int n = 2;
    const double level = (x - 1.2) / n;
    make.AddDetailBand();
    for (int i = 1; i <= n; ++i)
        make.AddDetailDataText(QStringLiteral("dtf%1").arg(i), QStringLiteral("f%1").arg(i), level, 0, 0, JustifyLeft);
    make.AddDetailDataText(QStringLiteral("dtnetto"), QStringLiteral("snetto"), 0.7, x - 1.2, 0, JustifyRight);
    make.AddDetailDataText(QStringLiteral("dtszam"), QStringLiteral("sszam"), 0.5, x - 0.5, 0, JustifyRight);

    // The title band prints only with PrintOcc::First. Its three lines sit at tops 0, 0.2 and 0.4,
    // and its height is set to 0.7 after they are added.
    make.AddBand(QStringLiteral("FejlecBand"), PrintLoc::BodyHeader, PrintOcc::First, 0.2);
    make.AddBandText(QStringLiteral("cim"), QStringLiteral("Statisztika: partner - cikk"), 0, 0, 0, JustifyCenter);
    TRaveMake::AddFontStyle(make.Text->Font, FontBold, 12, QString());
    make.AddBandText(QStringLiteral("cim2"), QStringLiteral("2024-01-01 - 2024-03-31"), 0, 0, 0.2, JustifyCenter);
    make.AddBandText(QStringLiteral("cim3"), QStringLiteral("Csak lezárt mérlegjegyek"), 0, 0, 0.4, JustifyLeft);
    make.Band->Height = 0.7;

    // With PrintOcc::NewPage the column headings repeat on every page, each time with the solid
    // line under them.
    make.AddBand(QStringLiteral("HeaderBand"), PrintLoc::BodyHeader, PrintOcc::NewPage, 0.2);
    make.AddBandText(QStringLiteral("htf1"), QStringLiteral("partner"), level, 0, 0, JustifyLeft);
    make.AddBandText(QStringLiteral("htf2"), QStringLiteral("cikk"), level, 0, 0, JustifyLeft);
    make.AddBandText(QStringLiteral("htnetto"), QStringLiteral("Nettó (kg)"), 0.7, x - 1.2, 0, JustifyRight);
    make.AddBandText(QStringLiteral("htszam"), QStringLiteral("Jegy"), 0.5, x - 0.5, 0, JustifyRight);
    make.AddBandLine(QStringLiteral("alahuzas"), LineSolid, 0, 0, -1, 1);

    // The body footer carries the grand totals. Each calc text sums its field (snetto or sszam)
    // and formats the sum with "#,##0".
    make.AddBand(QStringLiteral("FooterBand"), PrintLoc::BodyFooter, PrintOcc::First, 0.2);
    make.AddBandLine(QStringLiteral("alahuzas2"), LineDotted, 0, 0, 0, 1);
    make.AddBandText(QStringLiteral("osszesen"), QStringLiteral("Mindösszesen"), level, 0, 0, JustifyLeft);
    TRaveMake::AddFontStyle(make.Text->Font, FontBold, 0, QString());
    make.AddCalcText(QStringLiteral("totalsumma"), QStringLiteral("snetto"), 0.7, x - 1.2, 0, JustifyRight,
                     QStringLiteral("#,##0"));
    make.AddCalcText(QStringLiteral("totalszam"), QStringLiteral("sszam"), 0.5, x - 0.5, 0, JustifyRight,
                     QStringLiteral("#,##0"));

    // Group footers are added from level n-1 down to 1. With n = 2 only k = 1 runs, giving one
    // footer keyed on "f1", so there is one subtotal per partner. Keys join f1..fk with '+'; for
    // example, k = 2 would give "f1+f2".
    for (int k = n - 1; k >= 1; --k) {
        make.AddBand(QStringLiteral("F%1Band").arg(k), PrintLoc::GroupFooter, 0, 0.2);
        QStringList key;
        for (int i = 1; i <= k; ++i)
            key << QStringLiteral("f%1").arg(i);
        // The footer watches the same data view that the detail band reads, so its group changes
        // are seen on those rows.
        make.Band->GroupDataView = make.DataView;
        make.Band->GroupKey = key.join(QLatin1Char('+'));
        for (int i = 1; i <= k; ++i) {
            make.AddBandDataText(QStringLiteral("htfoo%1").arg(i), QStringLiteral("f%1").arg(i), level, 0, 0,
                                 JustifyLeft);
            TRaveMake::AddFontStyle(make.DataText->Font, FontBold, 0, QString());
        }
        make.AddCalcText(QStringLiteral("htfoo%1summa").arg(k), QStringLiteral("snetto"), 0.7, x - 1.2, 0, JustifyRight,
                         QStringLiteral("#,##0"));
        make.AddCalcText(QStringLiteral("htfoo%1szam").arg(k), QStringLiteral("sszam"), 0.5, x - 0.5, 0, JustifyRight,
                         QStringLiteral("#,##0"));
    }
}

// The HU table is active while the report executes, because formatted texts follow the interface
// language. The 130 rows must fill exactly three pages.
TEST(GoldenReportTest, StatisticsWithGroupFootersAndTotalsMatchesTheExpectedPages) {
    MessageTable messages;
    messages.setLanguageCode(QStringLiteral("HU"));
    SetActiveMessages(&messages);
    TRvProject project;
    TRaveMake make;
    BuildStatistics(project, make);
    ReportSystem system;
    const auto doc = project.ExecuteReport(QStringLiteral("Report1"), system);
    SetActiveMessages(nullptr);
    ASSERT_EQ(doc->pageCount(), 3);

    const QString text = RenderText(*doc);
    const QString golden = QStringLiteral(MERLEG_TEST_DATA_DIR "/reports/statistics_two_levels.txt");
    // With MERLEG_UPDATE_GOLDEN set, the rendering is written over the golden file first, so the
    // comparison that follows matches by construction and the new file can be inspected
    // afterwards.
    if (qEnvironmentVariableIsSet("MERLEG_UPDATE_GOLDEN")) {
        QFile out(golden);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text.toUtf8());
    }
    QFile expected(golden);
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly)) << golden.toStdString();
    EXPECT_EQ(text.toStdString(), QString::fromUtf8(expected.readAll()).toStdString());
}

TEST(GoldenReportTest, TextFileIsWindows1250WithCrLfAndFormFeeds) {
    TRvProject project;
    TRaveMake make;
    BuildStatistics(project, make);
    ReportSystem system;
    const auto doc = project.ExecuteReport(QStringLiteral("Report1"), system);
    // The process id in the name keeps test processes running at the same time from sharing one
    // file.
    const QString path = QDir::temp().filePath(QStringLiteral("merleg_report_text_%1.txt").arg(getpid()));
    ExportText(*doc, path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file is removed right after reading and before any assertion, so it is never left
    // behind.
    file.remove();
    // The exported bytes, decoded from Windows-1250, must equal the text rendering with every LF
    // written as CRLF. Three pages giving two form feeds means a form feed separates pages rather
    // than ending each one.
    EXPECT_EQ(FromWin1250(bytes), QString(RenderText(*doc)).replace(QLatin1Char('\n'), QLatin1String("\r\n")));
    EXPECT_EQ(bytes.count('\f'), 2);
    // The Windows-1250 bytes of a name containing Ő and Á must appear in the file, which checks
    // the encoding of characters outside ASCII.
    EXPECT_TRUE(bytes.contains(ToWin1250(QStringLiteral("Őszi Árpád Zrt."))));
}

} // namespace
} // namespace merleg
