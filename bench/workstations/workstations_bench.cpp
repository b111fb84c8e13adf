// Two workstations closing tickets at once through one Firebird server (writes forced through, as a site's
// server keeps them): the closing rate of each and the p99 time of one closing under that contention.
// MERLEG_WORKSTATION_TICKETS sets the tickets per workstation (500 by default).
#include "data/firebird.h"
#include "support/firebird_server.h"
#include "support/site_fixture.h"
#include "workstation/closing_workstation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

namespace {

using namespace merleg;

// Passed to each workstation along with the site folders, its own temp folder and the ticket
// count.
constexpr int kYear = 2024;

void BM_TwoWorkstationsClosing(benchmark::State& state) {
    // A non-empty reason means no Firebird server can be used here, so the benchmark is reported
    // as skipped with that reason.
    const QString missing = test::FirebirdServer::missingReason();
    if (!missing.isEmpty()) {
        state.SkipWithError(missing.toStdString().c_str());
        return;
    }
    // Zero, a negative number or an unparsable value falls back to 500 tickets per workstation.
    const int perWorkstation = qEnvironmentVariableIntValue("MERLEG_WORKSTATION_TICKETS") > 0
                                   ? qEnvironmentVariableIntValue("MERLEG_WORKSTATION_TICKETS")
                                   : 500;
    // Close times from both workstations go into this one list, so the percentiles below cover
    // every ticket closed by either.
    std::vector<double> closeMs;
    double rate[2] = {0, 0};
    int retries = 0;
    // Each iteration starts a fresh server, moves a new test site onto it, and runs two copies of
    // this executable with "--workstation", which main sends to the workstation runner.
    for (auto _ : state) {
        test::FirebirdServer server;
        server.start();
        test::TestSite site;
        test::MoveSiteToServer(site, server);
        test::TempDir temp[2];
        QProcess workstation[2];
        for (int i = 0; i < 2; ++i) {
            workstation[i].start(QCoreApplication::applicationFilePath(),
                                 QStringList{QStringLiteral("--workstation")} +
                                     test::WorkstationArguments(
                                         {site.folder(), site.programFolder(), temp[i].path(), perWorkstation, kYear}));
            workstation[i].waitForStarted();
        }
        // Each child must print READY before timing starts. The loop waits in 30-second slices
        // until a line arrives or the process stops running, so a child that exits early fails the
        // READY check.
        for (QProcess& w : workstation) {
            while (!w.canReadLine() && w.state() == QProcess::Running)
                w.waitForReadyRead(30000);
            if (w.readLine().trimmed() != "READY") {
                const QByteArray why = "a workstation did not open the site: " + w.readAllStandardError();
                state.SkipWithError(why.constData());
                return;
            }
        }
        // The clock starts only after both children are ready, so opening the site is not timed.
        // Writing "go" to each releases them as close together as two writes allow.
        QElapsedTimer clock;
        clock.start();
        for (QProcess& w : workstation) {
            w.write("go\n");
            w.waitForBytesWritten();
        }
        double finishedSeconds[2] = {0, 0};
        // Both processes are polled in 5 ms waits, so each finish time is read from the shared
        // clock on its own.
        while (finishedSeconds[0] == 0 || finishedSeconds[1] == 0) {
            for (int i = 0; i < 2; ++i)
                if (finishedSeconds[i] == 0 && workstation[i].waitForFinished(5))
                    finishedSeconds[i] = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        }
        // With manual time, the iteration lasts until the slower workstation finishes.
        state.SetIterationTime(std::max(finishedSeconds[0], finishedSeconds[1]));
        for (int i = 0; i < 2; ++i) {
            if (workstation[i].exitCode() != 0) {
                const QByteArray why = "a workstation failed: " + workstation[i].readAllStandardError();
                state.SkipWithError(why.constData());
                return;
            }
            const std::vector<test::ClosedTicket> closed =
                test::ReadWorkstationReport(workstation[i].readAllStandardOutput());
            for (const test::ClosedTicket& t : closed) {
                closeMs.push_back(static_cast<double>(t.micros) / 1000.0);
                retries += t.retries;
            }
            // Each rate uses that workstation's own finish time; for example, 500 tickets at 12.5
            // s gives 40 per second.
            rate[i] = static_cast<double>(closed.size()) / finishedSeconds[i];
        }
    }
    std::sort(closeMs.begin(), closeMs.end());
    if (!closeMs.empty()) {
        state.counters["p50_close_ms"] = closeMs[closeMs.size() / 2];
        // The index is clamped to the last element. With 150 samples, 150*99/100 gives 148; with
        // one sample it gives 0.
        state.counters["p99_close_ms"] = closeMs[std::min(closeMs.size() - 1, closeMs.size() * 99 / 100)];
        state.counters["max_close_ms"] = closeMs.back();
    }
    state.counters["ws1_tickets_per_s"] = rate[0];
    state.counters["ws2_tickets_per_s"] = rate[1];
    // The retries reported for each closed ticket, summed over both workstations.
    state.counters["lost_attempts"] = retries;
    state.SetItemsProcessed(static_cast<int64_t>(closeMs.size()));
}

// A single iteration, since each one starts a server and two processes; manual time makes the
// reported time the value set with SetIterationTime.
BENCHMARK(BM_TwoWorkstationsClosing)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // A copy of this program started as one of the workstations.
    if (argc > 1 && std::strcmp(argv[1], "--workstation") == 0) {
        // Stays 2 when reading the arguments or running throws. The exception text goes to stderr,
        // where the parent reads it when the exit code is non-zero.
        int rc = 2;
        try {
            QStringList arguments = QCoreApplication::arguments().mid(2);
            rc = test::RunClosingWorkstation(test::WorkstationRunFromArguments(arguments));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
        }
        // The Firebird client is shut down on both paths before returning.
        fb::ShutdownClient();
        return rc;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fb::ShutdownClient();
    return 0;
}
