// The list page of the main window on the database of 1,000,000 tickets: re-reading the closed tickets of a
// month (about 8,000) with the grid attached, with and without the header strip of the earlier period, and
// scrolling the grid through the whole month a screen at a time.
#include "app/data_module.h"
#include "base/clock.h"
#include "support/benchmark_site.h"
#include "ui/main/list_page.h"
#include "ui/main/main_window.h"
#include "weighing/data_queries.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

using namespace merleg;
using merleg::bench::settle;

namespace {

struct Fixture {
    QTemporaryDir dir;
    bench::QuietReporter reporter;
    ManualClock clock{QDateTime(QDate(2024, 12, 10), QTime(10, 0))};
    std::unique_ptr<TData> data;
    std::unique_ptr<Tfmerlegmain> window;
};

Fixture* g = nullptr;

// The list page showing the closed tickets of November 2024.
void showClosedMonth(bool header) {
    g->data->params().setCached(QStringLiteral("attekint.gongyolites"),
                                header ? QStringLiteral("1") : QStringLiteral("0"));
    g->window = std::make_unique<Tfmerlegmain>(g->data.get(), nullptr, g->clock);
    if (!g->window->Prepare())
        throw std::runtime_error("the main window did not open");
    g->window->resize(1280, 800);
    g->window->show();
    ListPage& list = *g->window->list;
    list.start = QDateTime(QDate(2024, 11, 1), QTime(0, 0));
    list.end = QDateTime(QDate(2024, 11, 30), QTime(0, 0));
    g->window->showPage(QStringLiteral("mview"));
    g->window->rgtipusButtons->button(ClosedList)->setChecked(true);
    list.SetFilter();
    list.Requery(0);
    settle();
}

void BM_RequeryWithView(benchmark::State& state) {
    const bool header = state.range(0) != 0;
    state.SetLabel(header ? "closed, Nov 2024, with the earlier period" : "closed, Nov 2024");
    showClosedMonth(header);
    ListPage& list = *g->window->list;
    for (auto _ : state) {
        list.Requery(0);
        settle(); // the grid lays out and paints the rows on screen
    }
    state.counters["rows"] = list.rowCount();
    state.counters["net_t"] = static_cast<double>(g->data->queries().TotalNet) / 1000.0;
    g->window.reset();
}
BENCHMARK(BM_RequeryWithView)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A screen at a time from the first row to the last, every screen painted.
void BM_ScrollClosedMonth(benchmark::State& state) {
    showClosedMonth(false);
    ListPage& list = *g->window->list;
    QScrollBar* bar = list.grmerlegview->verticalScrollBar();
    int screens = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bar->setValue(0);
        settle();
        state.ResumeTiming();
        screens = 0;
        while (bar->value() < bar->maximum()) {
            bar->setValue(bar->value() + bar->pageStep());
            list.grmerlegview->viewport()->repaint();
            ++screens;
        }
    }
    state.counters["rows"] = list.rowCount();
    state.counters["screens"] = screens;
    g->window.reset();
}
BENCHMARK(BM_ScrollClosedMonth)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    int rc = 0;
    try {
        Fixture fixture;
        g = &fixture;
        // A site of its own whose weighing database is the shared benchmark database.
        fixture.data = bench::OpenBenchmarkSite(fixture.dir.path(), fixture.reporter, fixture.clock);
        benchmark::RunSpecifiedBenchmarks();
        fixture.window.reset();
        fixture.data.reset();
        g = nullptr;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_main_window: %s\n", e.what());
        rc = 1;
    }
    benchmark::Shutdown();
    fb::ShutdownClient();
    return rc;
}
