// The grain settlement sheet on the database of 1,000,000 tickets: one partner's season of intake of one
// article, from opening the weighing list with its condition to the recomputed sheet (gathering, the
// article's drying values, the partner's address and every fee).
#include "config/message_table.h"
#include "config/param_store.h"
#include "data/firebird.h"
#include "data/extra_fields.h"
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

// The season of the list page's season header: November to October.
const QString kSeason = QStringLiteral("(a.FLAG='C')AND(a.MNEMTIPUS='B')AND(a.PRINTIDO>='2023-11-01 00:00')"
                                       "AND(a.PRINTIDO<'2024-11-01 00:00')");
constexpr int kSeasonTickets = 2000;

struct Fixture {
    fb::Connection db;
    MessageTable messages;
    ParamStore params;
    QString where;
    int tickets = 0;
};

Fixture* g = nullptr;

void BM_SettlementSheet(benchmark::State& state) {
    const SettlementOptions options = SettlementOptions::FromParams(g->params);
    TszaritasRec sheet;
    for (auto _ : state) {
        TicketListModel list(g->db);
        list.setColumns(WeighingListColumns({}, false, g->messages));
        // The list as the list page shows it, limited to the season's first 2,000 tickets of the partner.
        list.open(BuildQuery(QueryDef{WeighingListBaseSql(), g->where, QStringLiteral("PRINTIDO"), true}) +
                  QStringLiteral(" ROWS %1").arg(kSeasonTickets));
        DatabaseArticleDrying articles(g->db);
        sheet = GatherSettlement(list, {articles, [](int id) { return ReadPartnerAddress(g->db, id); }});
        if (!sheet.settleable()) {
            state.SkipWithError("the partner's season cannot be settled");
            break;
        }
        sheet.brokenPercent = 1.5;
        sheet.drying.price = 1000;
        OpenSettlement(sheet, options);
        benchmark::DoNotOptimize(sheet.payable);
        list.close();
    }
    state.counters["tickets"] = static_cast<double>(sheet.tickets.count(QLatin1Char(',')) + 1);
    state.counters["received_kg"] = sheet.received;
}
BENCHMARK(BM_SettlementSheet)->Unit(benchmark::kMillisecond);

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
        // The partner and article with the most intake tickets of the season.
        fb::Statement st(fixture.db);
        st.execute(QStringLiteral("SELECT FIRST 1 a.PARTNER, a.CIKK, COUNT(*) FROM TMERLEG a WHERE ") + kSeason +
                   QStringLiteral(" AND a.PARTNER>0 AND a.CIKK>0 GROUP BY a.PARTNER, a.CIKK ORDER BY 3 DESC"));
        if (!st.next())
            throw std::runtime_error("the benchmark database has no intake season");
        fixture.where =
            kSeason + QStringLiteral("AND(a.PARTNER=%1)AND(a.CIKK=%2)").arg(st.integer(0)).arg(st.integer(1));
        fixture.tickets = static_cast<int>(st.integer(2));
        st.close();
        fixture.db.defaultTransaction().commit();
        std::fprintf(stderr, "the busiest partner has %d intake tickets of one article in the season\n",
                     fixture.tickets);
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
