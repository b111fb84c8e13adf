// The grain settlement sheet on the database of 1,000,000 tickets: 2,000 intake tickets of one partner and
// one article, from the listed tickets to the recomputed sheet (gathering, the article's drying values, the
// partner's address and every fee).
#include "config/message_table.h"
#include "config/param_store.h"
#include "data/extra_fields.h"
#include "data/firebird.h"
#include "data/list_queries.h"
#include "data/sql_helpers.h"
#include "reports/settlement_sheet.h"
#include "support/benchmark_database.h"
#include "weighing/drying_calculation.h"
#include "weighing/list_columns.h"
#include "weighing/settlement.h"
#include "weighing/ticket_list_model.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

using namespace merleg;

namespace {

// Closed intake tickets; the benchmark database spreads its tickets over 5,000 partners, so no partner has
// 2,000 tickets of one article in a single season: the latest 2,000 of the busiest partner stand for one.
const QString kIntake = QStringLiteral("(a.FLAG='C')AND(a.MNEMTIPUS='B')");
constexpr int kSeasonTickets = 2000;

struct Fixture {
    fb::Connection db;
    MessageTable messages;
    ParamStore params;
    QString sql;
    int tickets = 0;
};

Fixture* g = nullptr;

std::unique_ptr<TicketListModel> OpenSeason() {
    auto list = std::make_unique<TicketListModel>(g->db);
    list->setColumns(WeighingListColumns({}, false, g->messages));
    list->open(g->sql);
    return list;
}

TszaritasRec Settle(TicketListModel& list, const SettlementOptions& options) {
    DatabaseArticleDrying articles(g->db);
    TszaritasRec sheet = GatherSettlement(list, {articles, [](int id) { return ReadPartnerAddress(g->db, id); }});
    sheet.brokenPercent = 1.5;
    sheet.drying.price = 1000;
    sheet.transport.price = 15;
    sheet.distanceKm = 12;
    OpenSettlement(sheet, options);
    return sheet;
}

void Report(benchmark::State& state, const TszaritasRec& sheet, int tickets) {
    if (!sheet.settleable())
        state.SkipWithError("the partner's season cannot be settled");
    state.counters["tickets"] = tickets;
    state.counters["received_kg"] = sheet.received;
}

// The button on the list page: the list is open and fully fetched (its totals walk did that), the sheet
// gathers it, reads the article and the partner and computes every fee.
void BM_SettlementSheet(benchmark::State& state) {
    const SettlementOptions options = SettlementOptions::FromParams(g->params);
    const std::unique_ptr<TicketListModel> list = OpenSeason();
    list->fetchAll();
    TszaritasRec sheet;
    for (auto _ : state) {
        sheet = Settle(*list, options);
        benchmark::DoNotOptimize(sheet.payable);
    }
    Report(state, sheet, list->rowCount());
}
BENCHMARK(BM_SettlementSheet)->Unit(benchmark::kMillisecond);

// The same with opening the list's statement and fetching its rows, for comparison.
void BM_SettlementSheetWithListQuery(benchmark::State& state) {
    const SettlementOptions options = SettlementOptions::FromParams(g->params);
    TszaritasRec sheet;
    int tickets = 0;
    for (auto _ : state) {
        const std::unique_ptr<TicketListModel> list = OpenSeason();
        sheet = Settle(*list, options);
        tickets = list->rowCount();
        benchmark::DoNotOptimize(sheet.payable);
    }
    Report(state, sheet, tickets);
}
BENCHMARK(BM_SettlementSheetWithListQuery)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    int rc = 0;
    try {
        Fixture fixture;
        g = &fixture;
        fixture.db.open(bench::CachedWeighingDatabase(QStringLiteral(MERLEG_PROGRAM_DIR)));
        SetActiveMessages(&fixture.messages);
        SetActiveParams(&fixture.params);
        fixture.messages.set(QStringLiteral("felsz.lszc"), QStringLiteral("Szárítási díj (%.1f °):"));
        // The partner and article with the most intake tickets.
        fb::Statement st(fixture.db);
        st.execute(QStringLiteral("SELECT FIRST 1 a.PARTNER, a.CIKK, COUNT(*) FROM TMERLEG a WHERE ") + kIntake +
                   QStringLiteral(" AND a.PARTNER>0 AND a.CIKK>0 GROUP BY a.PARTNER, a.CIKK ORDER BY 3 DESC"));
        if (!st.next())
            throw std::runtime_error("the benchmark database has no intake tickets");
        const QString where =
            kIntake + QStringLiteral("AND(a.PARTNER=%1)AND(a.CIKK=%2)").arg(st.integer(0)).arg(st.integer(1));
        fixture.tickets = static_cast<int>(st.integer(2));
        st.close();
        fixture.db.defaultTransaction().commit();
        fixture.sql = BuildQuery(QueryDef{WeighingListBaseSql(), where, QStringLiteral("PRINTIDO"), false}) +
                      QStringLiteral(" ROWS %1").arg(kSeasonTickets);
        std::fprintf(stderr, "the busiest partner has %d intake tickets of one article; the latest %d are settled\n",
                     fixture.tickets, kSeasonTickets);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        fixture.db.close();
        SetActiveParams(nullptr);
        SetActiveMessages(nullptr);
        g = nullptr;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_settlement: %s\n", e.what());
        rc = 1;
    }
    fb::ShutdownClient();
    return rc;
}
