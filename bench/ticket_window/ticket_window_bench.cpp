// The ticket window on the database of 1,000,000 tickets and its master data: opening it for a new ticket
// (look-ups read, controls built, shown) and one keystroke in a look-up field (the rows narrowed, the name
// matched, the grid redrawn).
#include "app/data_module.h"
#include "app/site_init.h"
#include "app/startup_reporter.h"
#include "base/clock.h"
#include "base/command_line.h"
#include "base/ini_file.h"
#include "masterdata/browse_sources.h"
#include "support/benchmark_database.h"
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

namespace {

class QuietReporter : public StartupReporter {
public:
    void showError(const QString& caption, const QString& text) override {
        std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
    }
    void showMessage(const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
};

struct Fixture {
    QTemporaryDir dir;
    QuietReporter reporter;
    ManualClock clock{QDateTime(QDate(2024, 12, 10), QTime(10, 0))};
    std::unique_ptr<TData> data;
    std::unique_ptr<Tfmerlegmain> window;
};

Fixture* g = nullptr;

void settle() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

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

// One keystroke in the partner look-up: typing "ka", then taking the "a" back, each a full re-filter of the
// partners with the grid attached and repainted.
void BM_LookupKeystroke(benchmark::State& state) {
    Tfmjegy window(g->window->ticketWindowContext(), g->window.get());
    window.SetMjegy(0);
    window.show();
    window.emjpartner->setFocus();
    typeKey(window.emjpartner, QLatin1Char('k'));
    settle();
    bool forth = true;
    for (auto _ : state) {
        if (forth) {
            typeKey(window.emjpartner, QLatin1Char('a'));
        } else {
            QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
            QApplication::sendEvent(window.emjpartner, &back);
        }
        forth = !forth;
        window.grgr->viewport()->repaint();
    }
    state.counters["partners"] = g->window->browseSources()->partners().readRows();
    state.counters["shown"] = window.grgr->model()->rowCount();
}
BENCHMARK(BM_LookupKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    int rc = 0;
    try {
        const QString programDir = QStringLiteral(MERLEG_PROGRAM_DIR);
        const QString database = bench::CachedWeighingDatabase(programDir);
        Fixture fixture;
        g = &fixture;
        const QString site = fixture.dir.path();
        if (!InitSite(site, programDir, fixture.reporter))
            throw std::runtime_error("cannot create the benchmark site");
        const QString settingsPath = QDir(site).filePath(QStringLiteral("vkp.ini"));
        IniFile settings = IniFile::load(settingsPath);
        settings.setValue(QStringLiteral("prg"), QStringLiteral("merlegalias"), database);
        settings.save(settingsPath);
        fixture.data = std::make_unique<TData>(
            programDir, CommandLine(QStringList{QStringLiteral("/P:") + site, QStringLiteral("/TMP:") + site}),
            fixture.reporter, fixture.clock);
        if (!fixture.data->Open(IniFile::load(settingsPath), settingsPath))
            throw std::runtime_error(("the benchmark site does not open: " + fixture.data->failure()).toStdString());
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
