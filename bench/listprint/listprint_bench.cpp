// The traffic list of a closed month (about 8,000 tickets of the 1,000,000-ticket database) printed to a
// PDF file through the list layout with its columns built at print time, against the same rows painted as
// a plain QPainter table into a PDF.
#include "base/clock.h"
#include "base/question_asker.h"
#include "config/message_table.h"
#include "config/param_store.h"
#include "data/extra_fields.h"
#include "data/firebird.h"
#include "data/list_queries.h"
#include "data/sql_helpers.h"
#include "reports/list_printout.h"
#include "reports/pdf_export.h"
#include "reports/print_project.h"
#include "reports/rendered_document.h"
#include "reports/report_project.h"
#include "reports/report_system.h"
#include "support/benchmark_database.h"
#include "weighing/list_columns.h"
#include "weighing/ticket_list_model.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <stdexcept>

using namespace merleg;

namespace {

const QString kClosedMonth =
    QStringLiteral("(FLAG='C')AND(PRINTIDO>='2024-11-01 00:00')AND(PRINTIDO<='2024-11-30 23:59')");
// The traffic list's columns on a site that has not defined its own.
const char* const kColumns[] = {"mjegyid", "CRIDO", "FRSZ", "PARTNERNEV", "CIKKNEV",
                                "MNEMNEV", "BTTO",  "TARA", "NETTO",      "dbmegys"};
// One width per entry of kColumns, matched by index, because the bare table reads kWidthsMm[c] for
// each resolved column, so both arrays must keep the same length and order. The ten widths add up
// to 265 mm, and ten gaps of 0.2 mm bring that to 267 mm. From the 12.7 mm left edge this ends at
// 279.7 mm, inside the 297 mm of a landscape A4 sheet.
const double kWidthsMm[] = {22, 28, 20, 50, 35, 30, 20, 20, 20, 20};

// State shared by both benchmarks through g. main opens the list model on the closed month once
// and snapshots its totals, so iterations reuse the same rows. Members are destroyed in reverse
// order, so the statement and connection go before dir deletes the database copy.
struct Fixture {
    QTemporaryDir dir;
    fb::Connection db;
    std::unique_ptr<fb::Statement> mkSQL;
    MessageTable messages;
    ParamStore params;
    SystemClock clock;
    std::unique_ptr<TicketListModel> list;
    ListTotals totals;
};
// Points at the fixture on main's stack while the benchmarks run, and is null again afterwards.
Fixture* g = nullptr;

// Drops every SetParameter call the print path makes on it.
class NoWriter : public ParameterWriter {
public:
    void SetParameter(const QString&, const QString&, const QString&) override {}
};

// Returns 1 to every Ask without showing anything, so a question raised while printing does not
// wait for an operator.
class AgreeingAsker : public QuestionAsker {
public:
    int Ask(const QString&, const QString&, int, int, const QString&) override { return 1; }
};

// Takes the place of the preview window: the operator saves the list as a PDF file.
class PdfSaver : public ReportPreviewer {
public:
    // Called by the report system in place of a preview. It keeps the page count, times only the
    // ExportPdf step and counts its calls so the benchmark can average. Each call rewrites the
    // same file at path.
    void ShowPreview(std::shared_ptr<RenderedDocument> document, ReportSystem&) override {
        pages = document->pageCount();
        QElapsedTimer t;
        t.start();
        ExportPdf(*document, path);
        // Nanoseconds to milliseconds: for example 250,000,000 ns adds 250 ms.
        exportMs += static_cast<double>(t.nsecsElapsed()) / 1e6;
        ++runs;
    }
    QString path;
    int pages = 0;
    double exportMs = 0;
    int runs = 0;
};

// The whole printout is timed, including the layout and the columns built at print time, and it
// ends in saver.ShowPreview writing list.pdf. The counters come from the model and from the last
// run.
void BM_TrafficListMonthToPdf(benchmark::State& state) {
    PdfSaver saver;
    saver.path = QDir(g->dir.path()).filePath(QStringLiteral("list.pdf"));
    ReportSystem system;
    system.previewer = &saver;
    NoWriter writer;
    AgreeingAsker asker;
    for (auto _ : state) {
        // A fresh project each iteration, so no loaded layout carries over from the previous run.
        TRvProject project;
        // Layouts are read from the source tree's resources; the last two members are left
        // default.
        PrintEnvironment env{project, system,   g->params,
                             writer,  g->clock, QStringLiteral(MERLEG_SOURCE_DIR "/resources/layouts"),
                             {},      {}};
        // The header block carries the title, the period, an empty string and the totals computed
        // once in main.
        ListPrintContext context{env,
                                 *g->mkSQL,
                                 *g->list,
                                 asker,
                                 {QStringLiteral("Forgalmi lista – befejezett mérlegjegyek"),
                                  QStringLiteral("2024.11.01. - 2024.11.30."), QString(), g->totals},
                                 {},
                                 {}};
        // On any outcome other than Printed the benchmark is marked skipped and the loop ends; the
        // counters below are still filled from whatever ran.
        const ListPrintResult r = PrintDefinedList(context, QLatin1String(kTrafficListKey), QStringLiteral("Forgalom"));
        if (r.outcome != ListPrintOutcome::Printed) {
            state.SkipWithError("the traffic list did not print");
            break;
        }
    }
    // Counted from the model, not from the printed pages.
    state.counters["rows"] = g->list->rowCount();
    state.counters["pages"] = saver.pages;
    // The part of each run that writes the rendered pages into the PDF file.
    state.counters["export_ms"] = saver.runs ? saver.exportMs / saver.runs : 0;
    // Size of the file written by the last run.
    state.counters["pdf_kb"] = static_cast<double>(QFileInfo(saver.path).size()) / 1024.0;
}
BENCHMARK(BM_TrafficListMonthToPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same rows and columns on the same pages (title, period, headings on every page, the rows in the same
// band of the sheet, the page number), each text drawn straight onto landscape A4 pages with QPainter.
void BM_BareQPainterTable(benchmark::State& state) {
    // Columns are resolved to model indexes once, outside the timed loop, in kColumns order.
    const QString path = QDir(g->dir.path()).filePath(QStringLiteral("bare.pdf"));
    std::vector<int> columns;
    for (const char* field : kColumns)
        columns.push_back(g->list->columnOf(QLatin1String(field)));
    int pages = 0;
    for (auto _ : state) {
        // A new writer each iteration overwrites bare.pdf. With zero margins every position below
        // is measured from the sheet's edge.
        QPdfWriter pdf(path);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
        // At 600 dpi one inch is 600 device units and one millimetre is about 23.6, so lengths in
        // inches are multiplied by inch.
        pdf.setResolution(600);
        QPainter p(&pdf);
        const double inch = 600;
        const double dot = inch / 25.4; // dots per millimetre
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPointSizeF(9);
        QFont title = font;
        title.setPointSizeF(13);
        title.setBold(true);
        // Data rows start 0.22 in below regionTop, at 1.47 in, and must end by 7.55 in. Rows at
        // 1.47 + 0.17·k fit while k ≤ 34, which gives 35 rows a page.
        const double rowHeight = 0.17 * inch;
        const double regionTop = 1.25 * inch;
        const double regionBottom = regionTop + 6.3 * inch;
        // A band 10.693 in wide from the 0.5 in left margin, leaving 0.5 in on the right of the
        // 11.693 in sheet. It is shifted down for the title, the period and the page number, which
        // sits at 7.6 in, below the row region.
        const QRectF across(0.5 * inch, 0, 10.693 * inch, 0.2 * inch);
        double y = 0;
        int page = 0;
        // Draws one line of cells from the left margin at the current y and then moves y down a
        // row. Cells from index 6 on are right-aligned and the others left-aligned, with a 0.2 mm
        // gap between cells. textOf gives the text per column index, so headings and data share
        // one layout.
        auto row = [&](auto textOf) {
            double x = 0.5 * inch;
            for (size_t c = 0; c < columns.size(); ++c) {
                const double w = kWidthsMm[c] * dot;
                p.drawText(QRectF(x, y, w, rowHeight), Qt::AlignTop | (c >= 6 ? Qt::AlignRight : Qt::AlignLeft),
                           textOf(c));
                x += w + 0.2 * dot;
            }
            y += rowHeight;
        };
        // The writer already has its first page open, so newPage is only called from the second
        // page on. Each page gets the title, the period, its number and the heading row at
        // regionTop, then y moves past the headings.
        auto newPage = [&] {
            if (page > 0)
                pdf.newPage();
            ++page;
            p.setFont(title);
            p.drawText(across.translated(0, 0.55 * inch), Qt::AlignHCenter, QStringLiteral("Forgalmi lista"));
            p.setFont(font);
            p.drawText(across.translated(0, 0.8 * inch), Qt::AlignHCenter, QStringLiteral("2024.11.01. - 2024.11.30."));
            p.drawText(across.translated(0, 7.6 * inch), Qt::AlignRight, QStringLiteral("%1").arg(page));
            y = regionTop;
            row([&](size_t c) { return g->list->headerData(columns[c], Qt::Horizontal).toString(); });
            y = regionTop + 0.22 * inch;
        };
        newPage();
        for (int r = 0; r < g->list->rowCount(); ++r) {
            // The break is checked before each row, so a row is only drawn when its bottom stays
            // inside the region.
            if (y + rowHeight > regionBottom)
                newPage();
            row([&](size_t c) { return g->list->displayText(r, columns[c]); });
        }
        p.end();
        // Pages of the last iteration.
        pages = page;
    }
    state.counters["rows"] = g->list->rowCount();
    state.counters["pages"] = pages;
    state.counters["pdf_kb"] = static_cast<double>(QFileInfo(path).size()) / 1024.0;
}
BENCHMARK(BM_BareQPainterTable)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// The model needs the connection, and the column list needs the messages set active, so these
// steps run in this order. Teardown drops the model and statement before closing the connection.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    int rc = 0;
    try {
        Fixture fixture;
        g = &fixture;
        // A copy of its own: another benchmark program may have the cached file open.
        const QString path = QDir(fixture.dir.path()).filePath(QStringLiteral("merleg.fdb"));
        // Fails if the copy cannot be made; the temporary directory is new, so no earlier file
        // stands in the way.
        if (!QFile::copy(bench::CachedWeighingDatabase(QStringLiteral(MERLEG_PROGRAM_DIR)), path))
            throw std::runtime_error("cannot copy the benchmark database");
        // Gives the owner read and write on the copy before the connection opens it.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        fixture.db.open(path);
        fixture.mkSQL = std::make_unique<fb::Statement>(fixture.db);
        SetActiveMessages(&fixture.messages);
        fixture.list = std::make_unique<TicketListModel>(fixture.db);
        fixture.list->setColumns(WeighingListColumns(LoadExtraFields(*fixture.mkSQL), false, fixture.messages));
        // The list's base statement, narrowed by the month filter and sorted on CRIDO, is read
        // once here for every iteration of both benchmarks.
        fixture.list->open(BuildQuery(QueryDef{WeighingListBaseSql(), kClosedMonth, QStringLiteral("CRIDO"), true}));
        fixture.totals = fixture.list->totals();
        benchmark::RunSpecifiedBenchmarks();
        fixture.list.reset();
        fixture.mkSQL.reset();
        fixture.db.close();
        SetActiveMessages(nullptr);
        g = nullptr;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_listprint: %s\n", e.what());
        rc = 1;
    }
    // Runs after the catch as well, and the client library is shut down last, once the connection
    // is closed.
    benchmark::Shutdown();
    fb::ShutdownClient();
    return rc;
}
