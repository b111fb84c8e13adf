// The ticket window on the database of 1,000,000 tickets and a real site's master data (5,000 partners,
// 10,000 vehicles): opening it for a new ticket (look-ups read, controls built, shown) and one keystroke in a
// look-up field (the rows narrowed, the name matched, the grid redrawn).
#include "app/data_module.h"
#include "base/clock.h"
#include "masterdata/browse_dataset.h"
#include "masterdata/browse_sources.h"
#include "support/benchmark_site.h"
#include "ui/main/main_window.h"
#include "ui/weighing/ticket_window.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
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

void typeKey(QLineEdit* edit, QChar ch) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(edit, &press);
}

// From the operator's Insert to a window that takes typing: the window built, a new ticket set, shown and
// painted, the first look-up (articles) read and its grid filled.
void BM_OpenTicketWindow(benchmark::State& state) {
    for (auto _ : state) {
        Tfmjegy window(g->window->ticketWindowContext(), g->window.get());
        window.setMode(Tfmjegy::Normal);
        window.SetMjegy(0);
        window.show();
        window.emjcikk->setFocus();
        typeKey(window.emjcikk, QLatin1Char('b'));
        settle();
        benchmark::DoNotOptimize(window.grgr->model());
        state.PauseTiming();
        window.hide();
        // Each opening reads the master tables again, as the first ticket after a change would.
        g->window->browseSources()->articles().Close();
        g->window->browseSources()->partners().Close();
        g->window->browseSources()->vehicles().Close();
        g->window->browseSources()->moveTypes().Close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenTicketWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same opening when nothing changed since the last ticket: the look-ups are kept after one check of each
// table's row count and highest identifier. The difference to the cold opening above is the reading saved.
void BM_OpenTicketWindowWarm(benchmark::State& state) {
    BrowseSources& sources = *g->window->browseSources();
    for (BrowseDataset* d : {&sources.articles(), &sources.partners(), &sources.vehicles(), &sources.moveTypes()})
        d->Open();
    for (auto _ : state) {
        Tfmjegy window(g->window->ticketWindowContext(), g->window.get());
        window.setMode(Tfmjegy::Normal);
        window.SetMjegy(0);
        window.show();
        window.emjcikk->setFocus();
        typeKey(window.emjcikk, QLatin1Char('b'));
        settle();
        benchmark::DoNotOptimize(window.grgr->model());
        state.PauseTiming();
        window.hide();
        state.ResumeTiming();
    }
    state.counters["vehicles_kept"] = sources.vehicles().isOpen() ? sources.vehicles().readRows() : 0;
}
BENCHMARK(BM_OpenTicketWindowWarm)->Unit(benchmark::kMillisecond)->UseRealTime();

// The check alone: one statement per look-up table, as a window makes it when it opens.
void BM_LookupFreshnessCheck(benchmark::State& state) {
    BrowseSources& sources = *g->window->browseSources();
    BrowseDataset* lists[] = {&sources.articles(), &sources.partners(), &sources.vehicles(), &sources.moveTypes()};
    for (BrowseDataset* d : lists)
        d->Open();
    int stale = 0;
    for (auto _ : state)
        for (BrowseDataset* d : lists)
            stale += d->OutOfDate(std::chrono::minutes(10)) ? 1 : 0;
    state.counters["stale"] = stale;
}
BENCHMARK(BM_LookupFreshnessCheck)->Unit(benchmark::kMillisecond)->UseRealTime();

// The look-up a keystroke is measured in: its field, its rows and the two texts typed in turn.
enum class Field { Vehicles, Partners };

// One keystroke in a look-up: the first text typed, then the next character typed and taken back in turn,
// each a full re-filter of the look-up's rows with the grid attached and repainted. Plates are typed as "A"
// and "AA" (the newer plates all start so), names as "k" and "ka".
void BM_LookupKeystroke(benchmark::State& state, Field field) {
    Tfmjegy window(g->window->ticketWindowContext(), g->window.get());
    window.SetMjegy(0);
    window.show();
    QLineEdit* edit = field == Field::Vehicles ? window.emjfrsz : window.emjpartner;
    BrowseDataset& rows =
        field == Field::Vehicles ? g->window->browseSources()->vehicles() : g->window->browseSources()->partners();
    const QChar first = field == Field::Vehicles ? QLatin1Char('A') : QLatin1Char('k');
    const QChar second = field == Field::Vehicles ? QLatin1Char('A') : QLatin1Char('a');
    edit->setFocus();
    typeKey(edit, first);
    settle();
    const int narrowed = window.grgr->model()->rowCount();
    int narrowedMore = 0;
    bool forth = true;
    for (auto _ : state) {
        if (forth) {
            typeKey(edit, second);
            narrowedMore = window.grgr->model()->rowCount();
        } else {
            QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
            QApplication::sendEvent(edit, &back);
        }
        forth = !forth;
        window.grgr->viewport()->repaint();
    }
    state.counters["read"] = rows.readRows();
    state.counters["shown_first"] = narrowed;
    state.counters["shown_second"] = narrowedMore;
}
BENCHMARK_CAPTURE(BM_LookupKeystroke, vehicles, Field::Vehicles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_LookupKeystroke, partners, Field::Partners)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first keystroke in the vehicle look-up of a new ticket, once the window has appeared (it reads its
// 10,000 vehicles right after that, untimed here): the rows filtered and the grid filled.
void BM_VehicleLookupFirstKeystroke(benchmark::State& state) {
    int shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<Tfmjegy>(g->window->ticketWindowContext(), g->window.get());
        window->SetMjegy(0);
        window->show();
        settle();
        state.ResumeTiming();
        window->emjfrsz->setFocus();
        typeKey(window->emjfrsz, QLatin1Char('A'));
        window->grgr->viewport()->repaint();
        state.PauseTiming();
        shown = window->grgr->model()->rowCount();
        window.reset();
        state.ResumeTiming();
    }
    state.counters["read"] = g->window->browseSources()->vehicles().readRows();
    state.counters["shown"] = shown;
}
BENCHMARK(BM_VehicleLookupFirstKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime();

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
        fixture.window = std::make_unique<Tfmerlegmain>(fixture.data.get(), nullptr, fixture.clock);
        if (!fixture.window->Prepare())
            throw std::runtime_error("the main window did not open");
        benchmark::RunSpecifiedBenchmarks();
        fixture.window.reset();
        fixture.data.reset();
        g = nullptr;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_ticket_window: %s\n", e.what());
        rc = 1;
    }
    benchmark::Shutdown();
    fb::ShutdownClient();
    return rc;
}
