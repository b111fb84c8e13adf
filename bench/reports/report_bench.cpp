// Speed of the report engine: a 10,000-row list through the whole engine to PDF against a bare QPainter
// loop drawing the same table, and the time until the preview shows the first page.
#include "reports/pdf_export.h"
#include "reports/rave_make.h"
#include "reports/rendered_document.h"
#include "reports/report_project.h"
#include "reports/report_system.h"
#include "ui/reports/page_view.h"
#include "ui/reports/preview_window.h"
#include "ui/reports/printer_backend.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <benchmark/benchmark.h>
#include <unistd.h>

namespace merleg {
namespace {

// Row count shared by all three benchmarks, so the engine's list, the hand-drawn table and the
// preview all work on the same data.
constexpr int kRows = 10000;
// Field names in column order: SharedRows reports them as its field names, BuildList uses them as
// both data fields and heading texts, and the hand-drawn table prints them as headings; index c
// matches kWidths[c], kRight[c] and entry c of every row.
const QStringList kFields{"sorszam", "datum", "frsz", "partnernev", "cikknev", "btto", "tara", "netto"};
// Column widths in inches (7.268 in between half-inch margins) and which columns are numbers.
constexpr double kWidths[8] = {0.75, 1.0, 0.8, 1.6, 1.1, 0.65, 0.65, 0.7};
// True for the last three columns, the integer ones: these are right-aligned and are the only ones
// that get a total in the footer band.
constexpr bool kRight[8] = {false, false, false, false, false, true, true, true};

// Builds the rows once, on the first call, through a function-local static; the first call pays
// for building them, and later calls only return a reference to the same vector.
const std::vector<std::vector<QVariant>>& Rows() {
    static const std::vector<std::vector<QVariant>> rows = [] {
        const QStringList partners{"Agro Kft.", "Bús Béla e.v.", "Őszi Árpád Zrt.", "Gyűrű Mezőgazdasági Bt.",
                                   "Kovács és Társa Kft."};
        const QStringList articles{"búza", "kukorica", "napraforgó", "őszi árpa", "repce"};
        std::vector<std::vector<QVariant>> out;
        out.reserve(kRows);
        for (int i = 0; i < kRows; ++i) {
            // Example for i = 1: gross = 20000 + 7919 = 27919, tare = 8000 + 104729 % 7000 = 8000
            // + 6729 = 14729, net = 13190. Gross stays within 20000..44999 and tare within
            // 8000..14999, so the net weight is at least 5001.
            const int gross = 20000 + (i * 7919) % 25000;
            const int tare = 8000 + (i * 104729) % 7000;
            // Eight values in kFields order: for i = 0 this gives "24/00001", "2024-01-01 06:00"
            // and "ABC-100", then the partner, which changes every row, the article, which changes
            // every third row, and the three weights as ints.
            out.push_back({QStringLiteral("24/%1").arg(i + 1, 5, 10, QLatin1Char('0')),
                           QStringLiteral("2024-%1-%2 %3:%4")
                               .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                               .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                               .arg(6 + i % 12, 2, 10, QLatin1Char('0'))
                               .arg(i % 60, 2, 10, QLatin1Char('0')),
                           QStringLiteral("ABC-%1").arg(100 + i % 900), partners[i % partners.size()],
                           articles[(i / 3) % articles.size()], gross, tare, gross - tare});
        }
        return out;
    }();
    return rows;
}

// Reads the shared rows without copying them.
class SharedRows : public ReportDataSource {
public:
    QStringList fieldNames() const override { return kFields; }
    // Resets to before the first row, so the next call to next() moves to row 0.
    void first() override { row_ = -1; }
    // Returns false once row_ reaches the row count; value() is valid only after next() has
    // returned true.
    bool next() override { return ++row_ < static_cast<int>(Rows().size()); }
    QVariant value(int field) const override { return Rows()[static_cast<size_t>(row_)][static_cast<size_t>(field)]; }

private:
    int row_ = -1;
};

// The process id in the name keeps benchmark runs going at the same time from writing to one file,
// e.g. "merleg_bench_list_1234.pdf".
QString TempPdf(const char* name) {
    return QDir::temp().filePath(QStringLiteral("merleg_bench_%1_%2.pdf").arg(QLatin1String(name)).arg(getpid()));
}

// The weighing list as the list printout lays it out: title and headings repeated on every page, one
// band per ticket, totals at the end, page numbers.
void BuildList(TRvProject& project, TRaveMake& make) {
    make.Init(project, 9, PrinterFacts{});
    make.BindData(std::make_unique<SharedRows>());
    make.SetFont(9, QStringLiteral("Arial"));
    make.AddPageText(QStringLiteral("keszult"), QStringLiteral("Készült: 2024-03-05 14:07"), make.MarginTop,
                     make.MarginLeft, 0, JustifyLeft);
    // The 2.0-inch box is placed so that its right end meets the right margin, on the bottom
    // margin line.
    make.AddPageDataText(
        QStringLiteral("pagenumber"), QStringLiteral("\"Lap: \"+Report.CurrentPage+\" / \"+Report.TotalPages"), 2.0,
        make.Page->PageWidth - make.MarginRight - 2.0, make.Page->PageHeight - make.MarginBottom, JustifyRight);
    make.AddRegion(QStringLiteral("Region1"));
    make.AddDetailBand();
    for (int c = 0; c < 8; ++c)
        make.AddDetailDataText(kFields[c], kFields[c], kWidths[c], 0, 0, kRight[c] ? JustifyRight : JustifyLeft);
    // Heading band 0.25 in high, printed at the body header of every new page.
    make.AddBand(QStringLiteral("merlegdatBand"), PrintLoc::BodyHeader, PrintOcc::NewPage, 0.25);
    for (int c = 0; c < 8; ++c) {
        make.AddBandText(QStringLiteral("c_") + kFields[c], kFields[c], kWidths[c], 0, 0,
                         kRight[c] ? JustifyRight : JustifyLeft);
        // make.Text is the text added by the AddBandText call just before, so this call must
        // follow it to make that heading bold.
        TRaveMake::AddFontStyle(make.Text->Font, FontBold, 0, QString());
    }
    make.AddBandLine(QStringLiteral("alahuzas"), LineSolid, 0, 0, -1, 1);
    make.AddBand(QStringLiteral("merlegdatfoot"), PrintLoc::BodyFooter, 0, 0.25);
    // x sums the widths of all columns, numeric or not, so each total lies under its own column:
    // btto at 5.25 in, tara at 5.9 in, netto at 6.55 in.
    double x = 0;
    for (int c = 0; c < 8; ++c) {
        if (kRight[c])
            make.AddCalcText(QStringLiteral("f_") + kFields[c], kFields[c], kWidths[c], x, 0.05, JustifyRight,
                             QStringLiteral("#,##0"));
        x += kWidths[c];
    }
}

// Every iteration builds a new project and layout, renders and exports to the same path, so the
// time covers layout, rendering and PDF writing; the page count is the last iteration's.
void BM_ListReportToPdf(benchmark::State& state) {
    const QString path = TempPdf("list");
    int pages = 0;
    for (auto _ : state) {
        TRvProject project;
        TRaveMake make;
        BuildList(project, make);
        auto doc = project.Render(*project.ActiveReport);
        ExportPdf(*doc, path);
        pages = doc->pageCount();
    }
    state.counters["pages"] = pages;
    // Read after the loop, from the file the last iteration wrote, and before the file is removed.
    state.counters["pdf_bytes"] = static_cast<double>(QFileInfo(path).size());
    QFile::remove(path);
}
BENCHMARK(BM_ListReportToPdf)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The same table drawn by hand: headings and page number on every page, one line per row.
void BM_BareQPainterTable(benchmark::State& state) {
    const QString path = TempPdf("bare");
    int pages = 0;
    for (auto _ : state) {
        QPdfWriter writer(path);
        // At 1200 dpi every inch value below becomes device units; the resolution is read back
        // from the writer and used for all of them.
        writer.setResolution(1200);
        // A4 with no page margins, so coordinates count from the paper's edge and the half-inch
        // margins are added explicitly.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        const double dpi = writer.resolution();
        QPainter p(&writer);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPointSizeF(9);
        QFont bold = font;
        bold.setBold(true);
        // Measured against the writer, so the widths and ascents are in the same device units as
        // the coordinates.
        const QFontMetricsF fm(font, &writer);
        const QFontMetricsF fmBold(bold, &writer);
        const double left = 0.5 * dpi;
        const double top = 0.7 * dpi;
        const double bottom = (11.693 - 0.6) * dpi;
        // 0.2 in per row, 240 device units at 1200 dpi.
        const double rowHeight = 0.2 * dpi;
        pages = 1;
        // Draws what repeats on each page, moves y past the 0.25 in heading band, and switches
        // back to the regular font for the rows.
        auto pageFrame = [&](double& y) {
            p.setFont(font);
            p.drawText(QPointF(left, 0.5 * dpi + fm.ascent()), QStringLiteral("Készült: 2024-03-05 14:07"));
            // The page total is not known while drawing, so it is printed as "?".
            const QString number = QStringLiteral("Lap: %1 / ?").arg(pages);
            p.drawText(QPointF((8.268 - 0.5) * dpi - fm.horizontalAdvance(number), (11.693 - 0.5) * dpi + fm.ascent()),
                       number);
            p.setFont(bold);
            double x = left;
            for (int c = 0; c < 8; ++c) {
                const double w = kWidths[c] * dpi;
                p.drawText(QPointF(kRight[c] ? x + w - fmBold.horizontalAdvance(kFields[c]) : x, y + fmBold.ascent()),
                           kFields[c]);
                x += w;
            }
            p.drawLine(QPointF(left, y + 0.24 * dpi), QPointF(left + 7.268 * dpi, y + 0.24 * dpi));
            y += 0.25 * dpi;
            p.setFont(font);
        };
        double y = top;
        pageFrame(y);
        for (const auto& row : Rows()) {
            // Text area per page: from 0.95 in (top plus heading) down to 11.093 in, which holds
            // 50 rows of 0.2 in, so the 10,000 rows take 200 pages.
            if (y + rowHeight > bottom) {
                writer.newPage();
                ++pages;
                y = top;
                pageFrame(y);
            }
            double x = left;
            for (int c = 0; c < 8; ++c) {
                const double w = kWidths[c] * dpi;
                const QString text = row[static_cast<size_t>(c)].toString();
                // Right-aligned columns start at the column's right edge minus the text's width.
                p.drawText(QPointF(kRight[c] ? x + w - fm.horizontalAdvance(text) : x, y + fm.ascent()), text);
                x += w;
            }
            y += rowHeight;
        }
        // Ends painting inside the timed iteration, so finishing the PDF is measured as well.
        p.end();
    }
    state.counters["pages"] = pages;
    QFile::remove(path);
}
BENCHMARK(BM_BareQPainterTable)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Backend with no printers, whose print does nothing, so the preview window can be built without
// any printer.
class NoPrinters : public PrinterBackend {
public:
    QStringList printerNames() const override { return {}; }
    QString defaultPrinter() const override { return {}; }
    QString description(const QString& name) const override { return name; }
    bool handlesCopies(const QString&) const override { return false; }
    PrinterFacts facts(const QString&) const override { return {}; }
    void print(const RenderedDocument&, const QString&, int, const QString&, ReportStatus*, const QString&) override {}
};

// From the start of the run to the first page painted in the preview window.
void BM_PreviewFirstPage(benchmark::State& state) {
    NoPrinters printers;
    int pages = 0;
    for (auto _ : state) {
        TRvProject project;
        TRaveMake make;
        BuildList(project, make);
        ReportSystem system;
        auto doc = project.Render(*project.ActiveReport, &system);
        TFormMyPreview window(system, printers);
        window.showDocument(doc);
        window.show();
        // Runs the event loop in 5 ms slices until the page view reports its first paint; that
        // paint ends the timed part.
        while (window.pageView()->paintCount() == 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        pages = doc->pageCount();
        // Closing the window and the events that follow are kept out of the timing.
        state.PauseTiming();
        window.close();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PreviewFirstPage)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace
} // namespace merleg

int main(int argc, char** argv) {
    // Uses the offscreen platform unless one is set, so the benchmarks run without a display;
    // widgets and fonts need the QApplication created before any benchmark runs.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Exits with 1 on any argument the benchmark library did not consume.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
