// The exports on a database of 1,000,000 tickets over ten years: every ticket with the list's columns into a
// ".csv" file against the same statement fetched and thrown away, with the peak memory of the export, and one
// closed ticket's export file.
#include "base/clock.h"
#include "config/message_table.h"
#include "data/extra_fields.h"
#include "data/firebird.h"
#include "data/list_queries.h"
#include "reports/list_export.h"
#include "reports/ticket_export.h"
#include "support/benchmark_database.h"
#include "weighing/list_columns.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

using namespace merleg;

namespace {

const QString kProgramDir = QStringLiteral(MERLEG_PROGRAM_DIR);

struct Fixture {
    QTemporaryDir dir;
    QString path;
    fb::Connection db;
    std::unique_ptr<fb::Statement> mkSQL;
    MessageTable messages;
    std::vector<ListColumn> columns;
    int closedTicket = 0;
};

Fixture* g = nullptr;

// The process's peak resident memory in MB since the last reset.
double peakMegabytes() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Starts a new peak measurement (Linux: writing 5 to clear_refs resets the peak to the current size).
void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

void BM_BareSelectAll(benchmark::State& state) {
    qint64 rows = 0;
    resetPeak();
    const double before = peakMegabytes();
    for (auto _ : state) {
        fb::Transaction tr(g->db, fb::Transaction::Isolation::ReadCommitted, fb::Transaction::Access::ReadOnly);
        fb::Statement st(g->db, &tr);
        st.execute(WeighingListBaseSql());
        rows = 0;
        while (st.next()) {
            benchmark::DoNotOptimize(st.rowBuffer());
            ++rows;
        }
        st.close();
        tr.commit();
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["peak_rss_mb"] = peakMegabytes();
    state.counters["peak_growth_mb"] = peakMegabytes() - before;
}
BENCHMARK(BM_BareSelectAll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_ExportAllCsv(benchmark::State& state) {
    const QString path = QDir(g->dir.path()).filePath(QStringLiteral("minden.csv"));
    ListExportResult r;
    resetPeak();
    const double before = peakMegabytes();
    for (auto _ : state) {
        r = ExportAllTickets(g->db, g->columns, path, [](qint64, qint64) { return true; });
        benchmark::DoNotOptimize(r.rows);
    }
    state.counters["rows"] = static_cast<double>(r.rows);
    state.counters["file_mb"] = static_cast<double>(QFileInfo(path).size()) / (1024.0 * 1024.0);
    // The engine's page buffers are in the process before the export starts; the growth is the export's own.
    state.counters["peak_rss_mb"] = peakMegabytes();
    state.counters["peak_growth_mb"] = peakMegabytes() - before;
    QFile::remove(path);
}
BENCHMARK(BM_ExportAllCsv)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_TicketExportFile(benchmark::State& state) {
    const QString folder = QDir(g->dir.path()).filePath(QStringLiteral("exchange"));
    QDir().mkpath(folder);
    TicketExportSettings settings;
    settings.folder = folder;
    settings.programFolder = kProgramDir;
    SystemClock clock;
    TicketExportResult r;
    for (auto _ : state) {
        r = ExportTicketFile(*g->mkSQL, g->closedTicket, settings, clock);
        if (r.status != TicketExportStatus::Written) {
            state.SkipWithError(qPrintable(r.detail));
            break;
        }
    }
    state.counters["file_bytes"] = static_cast<double>(QFileInfo(r.path).size());
}
BENCHMARK(BM_TicketExportFile)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    int rc = 0;
    try {
        Fixture fixture;
        g = &fixture;
        SetActiveMessages(&fixture.messages);
        const QString cache = bench::CachedWeighingDatabase(kProgramDir);
        fixture.path = QDir(fixture.dir.path()).filePath(QStringLiteral("merleg.fdb"));
        // A copy of its own: another benchmark program may have the cached file open.
        if (!QFile::copy(cache, fixture.path))
            throw std::runtime_error("cannot copy the benchmark database");
        QFile::setPermissions(fixture.path, QFile::ReadOwner | QFile::WriteOwner);
        fixture.db.open(fixture.path);
        fixture.mkSQL = std::make_unique<fb::Statement>(fixture.db);
        fixture.columns = WeighingListColumns(LoadExtraFields(*fixture.mkSQL), false, fixture.messages);
        {
            fb::Statement st(fixture.db);
            st.execute(QStringLiteral("SELECT FIRST 1 MERLEGID FROM TMERLEG WHERE FLAG='C' ORDER BY MERLEGID DESC"));
            if (st.next())
                fixture.closedTicket = static_cast<int>(st.integer(0));
            st.close();
            fixture.db.defaultTransaction().commit();
        }
        benchmark::RunSpecifiedBenchmarks();
        fixture.mkSQL.reset();
        fixture.db.close();
        SetActiveMessages(nullptr);
        g = nullptr;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_export: %s\n", e.what());
        rc = 1;
    }
    benchmark::Shutdown();
    fb::ShutdownClient();
    return rc;
}
