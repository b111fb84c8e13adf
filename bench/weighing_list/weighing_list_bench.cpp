// The weighing list on a database of 1,000,000 tickets over ten years: opening a closed month with its
// totals walk (against Qt's QIBASE driver reading the same statement), the first screen, the season totals,
// closing and loading a ticket, and the memory of a process holding the month's list. The list is measured
// again through a Firebird server on loopback, started by this program over a copy of the same database,
// as a workstation of a site with several of them reads it.
#include "base/clock.h"
#include "base/question_asker.h"
#include "config/message_table.h"
#include "config/upgrades.h"
#include "data/firebird.h"
#include "data/list_queries.h"
#include "data/season_totals.h"
#include "demo_data.h"
#include "support/benchmark_database.h"
#include "support/firebird_server.h"
#include "weighing/audit_trail.h"
#include "weighing/data_queries.h"
#include "weighing/drying_calculation.h"
#include "weighing/ticket.h"
#include "weighing/ticket_list_model.h"
#include "weighing/weighing_operations.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <optional>
#include <unistd.h>

using namespace merleg;

namespace {

const QString kProgramDir = QStringLiteral(MERLEG_PROGRAM_DIR);

// The list page's conditions for the closed tickets of November 2024 (about 8,000 of them) and the
// earlier-period conditions of the season header.
const QString kClosedMonth =
    QStringLiteral("(FLAG='C')AND(PRINTIDO>='2024-11-01 00:00')AND(PRINTIDO<='2024-11-30 23:59')");
const QString kEarlyMonth =
    QStringLiteral("(FLAG='C')AND(PRINTIDO>='2015-06-01 00:00')AND(PRINTIDO<='2015-06-30 23:59')");
const QString kOpenRecent = QStringLiteral("(FLAG='')AND(CRIDO>='2024-10-01 00:00')AND(CRIDO<='2024-12-31 23:59')");
const QString kSeason12 = QStringLiteral("(FLAG='C')AND(PRINTIDO>='2023-11-01 00:00')AND(PRINTIDO<'2024-11-01 00:00')");
const QString kSeason120 =
    QStringLiteral("(FLAG='C')AND(PRINTIDO>='2014-11-01 00:00')AND(PRINTIDO<'2024-11-01 00:00')");

double residentMegabytes() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts.at(1).toDouble() * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0)
                            : 0;
}

struct Fixture {
    QTemporaryDir dir;
    QString path;
    fb::Connection db;
    std::unique_ptr<fb::Statement> mkSQL;
    MessageTable messages;
    std::vector<Tmezodef> extraFields;
    TicketColumnNames columnNames;
    std::vector<int> monthIds;
    // The same database through a server of our own; none when the server package is missing.
    std::unique_ptr<test::FirebirdServer> server;
    fb::Connection serverDb;
    QString serverSkip;
    qint64 serverPid = 0;
};

Fixture* g = nullptr;

// The server process this program started (a child named "firebird"), 0 when none is found.
qint64 findServerPid() {
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray stat = f.readAll();
        const qsizetype close = stat.lastIndexOf(')');
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (stat.contains("(firebird)") && fields.size() > 1 && fields.at(1).toLongLong() == ::getpid())
            return pid;
    }
    return 0;
}

// The processor time the server has spent, in milliseconds: through a server the work of a list is split
// between the two processes, and the benchmark's own CPU column shows only the client's share.
double serverCpuMs() {
    if (!g || g->serverPid == 0)
        return 0;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(g->serverPid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() <= 12)
        return 0;
    return (fields.at(11).toDouble() + fields.at(12).toDouble()) * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The server's share of each iteration, as counters.
void reportServerCpu(benchmark::State& state, double before) {
    state.counters["server_cpu_ms"] = benchmark::Counter(serverCpuMs() - before, benchmark::Counter::kAvgIterations);
}

QString listSql(const QString& where) {
    return BuildQuery(QueryDef{WeighingListBaseSql(), where, QStringLiteral("CRIDO"), true});
}

QueryDef listDef(const QString& where) {
    return QueryDef{WeighingListBaseSql(), where, QStringLiteral("CRIDO"), true};
}

std::unique_ptr<TicketListModel> newModel(fb::Connection& db) {
    auto model = std::make_unique<TicketListModel>(db);
    model->setColumns(WeighingListColumns(g->extraFields, false, g->messages));
    return model;
}

std::unique_ptr<TicketListModel> newModel() {
    return newModel(g->db);
}

// Opens the list as the list page does (argument 0: only the columns the list needs) or with every column
// of the tickets (argument 1: the statement as it stands, a.*), for comparison.
void openList(TicketListModel& model, const QString& where, bool allColumns) {
    if (allColumns)
        model.open(listSql(where));
    else
        model.open(listDef(where));
}

const char* columnsLabel(bool allColumns) {
    return allColumns ? "every column (a.*)" : "the list's columns";
}

void BM_QibaseBareSelectClosedMonth(benchmark::State& state) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("peer"));
        db.setDatabaseName(g->path);
        db.setUserName(QStringLiteral("SYSDBA"));
        db.setPassword(QStringLiteral("quillstem"));
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=WIN1250"));
        if (!db.open()) {
            state.SkipWithError(qPrintable(db.lastError().text()));
            return;
        }
        const QString sql = listSql(kClosedMonth);
        int rows = 0;
        for (auto _ : state) {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (!q.exec(sql)) {
                state.SkipWithError(qPrintable(q.lastError().text()));
                break;
            }
            rows = 0;
            while (q.next()) {
                benchmark::DoNotOptimize(q.value(0));
                ++rows;
            }
        }
        state.counters["rows"] = rows;
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("peer"));
}
BENCHMARK(BM_QibaseBareSelectClosedMonth)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every row of the month read (as a printed list or an export reads them) and summed.
void openClosedMonthList(benchmark::State& state, fb::Connection& db) {
    const bool allColumns = state.range(0) == 1;
    state.SetLabel(columnsLabel(allColumns));
    auto model = newModel(db);
    const double before = residentMegabytes();
    const double server = serverCpuMs();
    ListTotals totals;
    for (auto _ : state) {
        openList(*model, kClosedMonth, allColumns);
        model->fetchAll();
        totals = model->totals();
        benchmark::DoNotOptimize(totals.net);
    }
    if (&db == &g->serverDb)
        reportServerCpu(state, server);
    state.counters["rows"] = model->rowCount();
    state.counters["net_t"] = static_cast<double>(totals.net) / 1000.0;
    state.counters["rss_mb_with_list"] = residentMegabytes();
    state.counters["row_buffers_mb"] = static_cast<double>(model->bufferBytes()) / (1024.0 * 1024.0);
    state.counters["rss_mb_before_list"] = before;
}

// Benchmarks whose figures are compared with each other: run Runs times (interleaved with the others, see
// main) and reported by their mean, median and spread.
template <int Runs> void comparedByMedian(benchmark::internal::Benchmark* b) {
    b->Repetitions(Runs)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
}

void BM_OpenClosedMonthList(benchmark::State& state) {
    openClosedMonthList(state, g->db);
}
// Compared with the server's figures of the same run: five times each, interleaved, by the medians.
BENCHMARK(BM_OpenClosedMonthList)->Arg(0)->Arg(1)->Apply(comparedByMedian<5>);

// The same through the server: the target is at most 1.5 times the embedded time of the same run.
void BM_OpenClosedMonthListServer(benchmark::State& state) {
    if (!g->serverDb.isOpen()) {
        state.SkipWithError(qPrintable(g->serverSkip));
        return;
    }
    openClosedMonthList(state, g->serverDb);
}
BENCHMARK(BM_OpenClosedMonthListServer)->Arg(0)->Arg(1)->Apply(comparedByMedian<5>);

// The list page's refresh of a closed month: the list opened with its totals, and the texts of the
// visible cells of its last 50 rows (where the cursor goes) ready to paint.
void refreshClosedMonthList(benchmark::State& state, fb::Connection& db) {
    state.SetLabel("closed, Nov 2024, totals and the last screen");
    auto model = newModel(db);
    const double server = serverCpuMs();
    ListTotals totals;
    for (auto _ : state) {
        model->open(listDef(kClosedMonth), TicketListModel::Reading::WithTotals);
        totals = model->totals();
        const int rows = model->rowCount();
        for (int r = std::max(0, rows - 50); r < rows; ++r)
            for (int c = 0; c < model->columnCount(); ++c)
                if (model->columns()[static_cast<size_t>(c)].visible)
                    benchmark::DoNotOptimize(model->data(model->index(r, c)));
    }
    if (&db == &g->serverDb)
        reportServerCpu(state, server);
    state.counters["rows"] = model->rowCount();
    state.counters["rows_read"] = model->rowsRead();
    state.counters["net_t"] = static_cast<double>(totals.net) / 1000.0;
}

void BM_RefreshClosedMonthList(benchmark::State& state) {
    refreshClosedMonthList(state, g->db);
}
BENCHMARK(BM_RefreshClosedMonthList)->Apply(comparedByMedian<5>);

void BM_RefreshClosedMonthListServer(benchmark::State& state) {
    if (!g->serverDb.isOpen()) {
        state.SkipWithError(qPrintable(g->serverSkip));
        return;
    }
    refreshClosedMonthList(state, g->serverDb);
}
BENCHMARK(BM_RefreshClosedMonthListServer)->Apply(comparedByMedian<5>);

// The list page's first screen through the server: the list opened and the texts of the visible cells of
// its first 50 rows ready to paint (target: 30 ms).
void BM_ListFirstScreenServer(benchmark::State& state) {
    if (!g->serverDb.isOpen()) {
        state.SkipWithError(qPrintable(g->serverSkip));
        return;
    }
    const bool allColumns = state.range(0) == 1;
    state.SetLabel(std::string("closed, Nov 2024, with cell texts, ") + columnsLabel(allColumns));
    auto model = newModel(g->serverDb);
    const double server = serverCpuMs();
    for (auto _ : state) {
        openList(*model, kClosedMonth, allColumns);
        const int rows = std::min(50, model->rowCount());
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < model->columnCount(); ++c)
                if (model->columns()[static_cast<size_t>(c)].visible)
                    benchmark::DoNotOptimize(model->data(model->index(r, c)));
        if (rows < 50)
            state.SkipWithError("fewer than 50 rows came");
    }
    reportServerCpu(state, server);
    state.counters["rows_available"] = model->rowCount();
}
// The server shares this machine's two cores with everything else: five runs, judged by the median.
BENCHMARK(BM_ListFirstScreenServer)->Arg(0)->Arg(1)->Apply(comparedByMedian<5>);

// The first 50 rows available to a grid (argument 1 = 1: with the texts of their visible cells too).
void BM_ListFirstScreen(benchmark::State& state) {
    const QString where = state.range(0) == 0 ? kClosedMonth : state.range(0) == 1 ? kEarlyMonth : kOpenRecent;
    const bool texts = state.range(1) == 1;
    state.SetLabel(std::string(state.range(0) == 0   ? "closed, Nov 2024"
                               : state.range(0) == 1 ? "closed, Jun 2015"
                                                     : "open, last quarter") +
                   (texts ? ", with cell texts" : ""));
    auto model = newModel();
    for (auto _ : state) {
        model->open(listDef(where));
        const int rows = std::min(50, model->rowCount());
        if (texts)
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < model->columnCount(); ++c)
                    if (model->columns()[static_cast<size_t>(c)].visible)
                        benchmark::DoNotOptimize(model->data(model->index(r, c)));
        if (rows < 50 && model->canFetchMore({}))
            state.SkipWithError("fewer than 50 rows came");
    }
    state.counters["rows_available"] = model->rowCount();
}
BENCHMARK(BM_ListFirstScreen)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_SeasonTotals(benchmark::State& state) {
    const QString where = state.range(0) == 12 ? kSeason12 : kSeason120;
    const QueryDef def{TotalsBaseSql(), where, QString(), true};
    fb::Transaction tr(g->db, fb::Transaction::Isolation::ReadCommitted, fb::Transaction::Access::ReadOnly);
    SeasonTotals t;
    for (auto _ : state) {
        fb::Statement st(g->db, &tr);
        t = RunSeasonTotals(st, def, g->columnNames);
        tr.commit();
    }
    // The results must be exactly those of the statement with its joins.
    fb::Statement full(g->db, &tr);
    full.execute(BuildQuery(def));
    full.next();
    const bool exact =
        full.integer(0) == t.nb && full.integer(1) == t.nk && full.integer(2) == t.tb && full.integer(3) == t.tk;
    full.close();
    full.execute(QStringLiteral("SELECT COUNT(*) FROM TMERLEG a WHERE ") + where);
    full.next();
    state.counters["rows"] = static_cast<double>(full.integer(0));
    full.close();
    tr.commit();
    state.counters["same_as_full_statement"] = exact ? 1 : 0;
    state.counters["season_net_t"] = static_cast<double>(t.net()) / 1000.0;
    if (!exact)
        state.SkipWithError("the totals differ from the full statement");
}
BENCHMARK(BM_SeasonTotals)->Arg(12)->Arg(120)->Unit(benchmark::kMillisecond)->UseRealTime();

// Makes count open tickets with insert (an INSERT … RETURNING MERLEGID), in one transaction.
std::vector<int> makeOpenTickets(fb::Connection& db, int count, const QString& insert) {
    std::vector<int> ids;
    fb::Transaction tr(db);
    fb::Statement st(db, &tr);
    st.prepare(insert);
    for (int i = 0; i < count; ++i) {
        st.execute();
        st.next();
        ids.push_back(static_cast<int>(st.integer(0)));
        st.close();
    }
    tr.commit();
    return ids;
}

// Closing on the benchmark database as it is (argument 0), and with every commit written through to the
// disk as a site's database is (argument 1).
void BM_CloseTicket(benchmark::State& state) {
    const bool writeThrough = state.range(0) == 1;
    state.SetLabel(writeThrough ? "forced writes" : "no forced writes");
    fb::Connection db;
    fb::ConnectOptions options;
    options.forcedWrites = writeThrough;
    db.open(g->path, options);
    // Open tickets to close, made before the clock starts.
    const std::vector<int> ids = makeOpenTickets(
        db, 3000,
        QStringLiteral("INSERT INTO TMERLEG (PRE, MEV, MSRSZ, FLAG, FRSZ, CIKK, MNEM, MNEMTIPUS, PARTNER, BTTO, "
                       "TARA, NETTO, TISZTA, CRIDO, BTTOIDO, TARAIDO) VALUES ('', 0, 0, '', 'ABC-123', 3, 1, 'B', 1, "
                       "40000, 15000, 25000, 25000, 'NOW', 'NOW', 'NOW') RETURNING MERLEGID"));
    ManualClock clock(QDateTime(QDate(2024, 12, 31), QTime(15, 0)));
    size_t next = 0;
    int last = 0;
    for (auto _ : state) {
        if (next >= ids.size()) {
            state.SkipWithError("ran out of open tickets");
            break;
        }
        const TicketNumber n = CloseTicket(db, ids[next++], clock);
        if (!n.closedNow || (last && n.serial != last + 1))
            state.SkipWithError("serials are not consecutive");
        last = n.serial;
    }
    state.counters["last_serial_2024"] = last;
    db.close();
    if (writeThrough) {
        options.forcedWrites = false; // the later benchmarks measure the database as it was
        db.open(g->path, options);
        db.close();
    }
}
BENCHMARK(BM_CloseTicket)->Arg(0)->Arg(1)->Iterations(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The pages this attachment has written so far, from the engine's monitoring tables (a fresh snapshot).
qint64 attachmentPageWrites(fb::Connection& db) {
    fb::Transaction tr(db);
    fb::Statement st(db, &tr);
    st.execute(QStringLiteral("SELECT i.MON$PAGE_WRITES FROM MON$ATTACHMENTS a JOIN MON$IO_STATS i "
                              "ON i.MON$STAT_ID = a.MON$STAT_ID WHERE a.MON$ATTACHMENT_ID = CURRENT_CONNECTION"));
    const qint64 writes = st.next() ? st.integer(0) : 0;
    st.close();
    tr.commit();
    return writes;
}

// How long the storage under a folder takes for one synchronous 8 KiB page write in place: with forced
// writes every commit waits for some of these, so a closing's time is read against this machine's disk.
double syncPageWriteMilliseconds(const QString& folder) {
    constexpr int kPages = 64;
    QFile f(QDir(folder).filePath(QStringLiteral("sync-probe.bin")));
    if (!f.open(QIODevice::ReadWrite))
        return 0;
    const QByteArray page(8192, '\x5a');
    for (int i = 0; i < kPages; ++i)
        f.write(page);
    f.flush();
    ::fsync(f.handle());
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kPages; ++i) {
        f.seek(static_cast<qint64>((i * 37) % kPages) * page.size());
        f.write(page);
        f.flush();
        ::fdatasync(f.handle());
    }
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6 / kPages;
    f.close();
    f.remove();
    return ms;
}

// The operator's answer "close without printing".
class CloseWithoutPrinting : public QuestionAsker {
public:
    int Ask(const QString&, const QString&, int, int, const QString&) override { return 2; }
};

// The whole closing flow of the "Lezárás" button on a complete ticket, with every commit written through:
// the ticket read with its names, the checks, the question, the numbering and the export hook. withTrail:
// the closing's trail rows are written in its transaction, as the program always does; without it the flow
// is measured as it was before the trail, for comparison.
void closeTicketFlow(benchmark::State& state, bool withTrail) {
    std::optional<AuditTrailPauseForMeasurement> pause;
    if (!withTrail)
        pause.emplace();
    fb::Connection db;
    fb::ConnectOptions options;
    options.forcedWrites = true;
    db.open(g->path, options);
    const std::vector<int> ids = makeOpenTickets(
        db, 1500,
        QStringLiteral(
            "INSERT INTO TMERLEG (PRE, MEV, MSRSZ, FLAG, FRSZ, CIKK, MNEM, MNEMTIPUS, PARTNER, BTTO, "
            "TARA, NETTO, TISZTA, CRIDO, BTTOIDO, TARAIDO) VALUES ('', 0, 0, '', 'ABC-123', "
            "(SELECT MIN(CIKKID) FROM TCIKK), (SELECT MIN(MNEMID) FROM TMNEM), 'B', (SELECT MIN(PARTNERID) FROM "
            "TPARTNER), 40000, 15000, 25000, 25000, 'NOW', 'NOW', 'NOW') RETURNING MERLEGID"));
    fb::Statement mkSQL(db);
    ManualClock clock(QDateTime(QDate(2024, 12, 31), QTime(16, 0)));
    CloseWithoutPrinting asker;
    DatabaseArticleDrying articles(db);
    WeighingEnvironment env(mkSQL, db, clock, asker, articles);
    int exported = 0;
    env.exportTicket = [&](int) { ++exported; };
    size_t next = 0;
    const auto trailRows = [&db] {
        fb::Transaction tr(db, fb::Transaction::Isolation::ReadCommitted, fb::Transaction::Access::ReadOnly);
        fb::Statement st(db, &tr);
        st.execute(QStringLiteral("SELECT COUNT(*) FROM TNAPLO"));
        const qint64 n = st.next() ? st.integer(0) : 0;
        st.close();
        tr.commit();
        return n;
    };
    const qint64 trailBefore = trailRows();
    const qint64 writesBefore = attachmentPageWrites(db);
    const double syncBefore = syncPageWriteMilliseconds(QFileInfo(g->path).path());
    for (auto _ : state) {
        if (next >= ids.size()) {
            state.SkipWithError("ran out of open tickets");
            break;
        }
        if (!MerlegjegyLezarIndit(env, ids[next++], false))
            state.SkipWithError("the ticket was not closed");
    }
    state.counters["closed"] = exported;
    state.counters["trail_rows"] =
        benchmark::Counter(static_cast<double>(trailRows() - trailBefore), benchmark::Counter::kAvgIterations);
    // What the time is made of: the pages each closing writes through, and what one such write costs here.
    state.counters["page_writes"] = benchmark::Counter(static_cast<double>(attachmentPageWrites(db) - writesBefore),
                                                       benchmark::Counter::kAvgIterations);
    // The disk is shared, so its latency is taken before and after the run.
    state.counters["sync_write_ms"] = (syncBefore + syncPageWriteMilliseconds(QFileInfo(g->path).path())) / 2;
    mkSQL.close();
    db.close();
    options.forcedWrites = false; // the later benchmarks measure the database as it was
    db.open(g->path, options);
    db.close();
}

// The two are compared with each other, and one run of either on this shared disk varies by a third: each is
// run nine times, interleaved with the other (see main), and compared by the medians.
void BM_CloseTicketFlow(benchmark::State& state) {
    closeTicketFlow(state, false);
}
BENCHMARK(BM_CloseTicketFlow)->Iterations(500)->Apply(comparedByMedian<9>);

void BM_CloseTicketFlowWithAudit(benchmark::State& state) {
    closeTicketFlow(state, true);
}
BENCHMARK(BM_CloseTicketFlowWithAudit)->Iterations(500)->Apply(comparedByMedian<9>);

void BM_LoadTicket(benchmark::State& state) {
    size_t next = 0;
    Tmerlegjegy t;
    for (auto _ : state) {
        if (!LoadTicket(*g->mkSQL, t, g->monthIds[next++ % g->monthIds.size()]))
            state.SkipWithError("ticket not found");
    }
}
BENCHMARK(BM_LoadTicket)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Benchmarks compared with each other run their repetitions interleaved, so a slow spell of the machine
    // falls on both alike; a flag given on the command line comes later and wins.
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    int rc = 0;
    try {
        Fixture fixture;
        g = &fixture;
        const QString cache = bench::CachedWeighingDatabase(kProgramDir);
        fixture.path = QDir(fixture.dir.path()).filePath(QStringLiteral("merleg.fdb"));
        // Benchmarks that write (closing) work on a copy, so every run starts from the same data.
        if (!QFile::copy(cache, fixture.path))
            throw std::runtime_error("cannot copy the benchmark database");
        QFile::setPermissions(fixture.path, QFile::ReadOwner | QFile::WriteOwner);
        fixture.db.open(fixture.path);
        fixture.mkSQL = std::make_unique<fb::Statement>(fixture.db);
        fixture.extraFields = LoadExtraFields(*fixture.mkSQL);
        fixture.columnNames = ReadTicketColumnNames(fixture.db);
        {
            fb::Statement st(fixture.db);
            st.execute(QStringLiteral("SELECT MERLEGID FROM TMERLEG WHERE ") + kClosedMonth);
            while (st.next())
                fixture.monthIds.push_back(static_cast<int>(st.integer(0)));
            st.close();
            fixture.db.defaultTransaction().commit();
        }
        // The server gets a copy of its own: the embedded engine of this process holds the other one.
        fixture.serverSkip = test::FirebirdServer::missingReason();
        if (fixture.serverSkip.isEmpty()) {
            fixture.server = std::make_unique<test::FirebirdServer>();
            const QString served = fixture.server->file(QStringLiteral("merleg.fdb"));
            if (!QFile::copy(cache, served))
                throw std::runtime_error("cannot copy the benchmark database for the server");
            QFile::setPermissions(served, QFile::ReadOwner | QFile::WriteOwner);
            fixture.server->start();
            // The two copies are most of a gigabyte: written back to the disk while the benchmarks run, they
            // would take a core and the disk from them for seconds.
            ::sync();
            fixture.serverDb.open(fixture.server->connectionString(served), fixture.server->sysdba());
            fixture.serverPid = findServerPid();
        }
        benchmark::RunSpecifiedBenchmarks();
        if (fixture.serverDb.isOpen())
            fixture.serverDb.close();
        fixture.server.reset();
        fixture.mkSQL.reset();
        fixture.db.close();
        g = nullptr;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_weighing_list: %s\n", e.what());
        rc = 1;
    }
    benchmark::Shutdown();
    fb::ShutdownClient();
    return rc;
}
