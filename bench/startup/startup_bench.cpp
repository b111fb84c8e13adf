// Start-up costs: the whole "merleg /SETUP" run on an initialised site, and the full upgrade scripts applied
// to empty databases.
#include "app/site_init.h"
#include "app/startup_reporter.h"
#include "config/upgrades.h"
#include "data/firebird.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace merleg;

namespace {

const QString kProgramDir = QStringLiteral(MERLEG_PROGRAM_DIR);

// Keeps stdout for the benchmark's JSON: site creation reports nothing.
class QuietReporter : public StartupReporter {
public:
    void showError(const QString&, const QString&) override {}
    void showMessage(const QString&) override {}
};

// The site is made once, outside the loop; each iteration starts the program with /P: pointing at
// the site and /SETUP, with TMPDIR inside the site folder.
void BM_SetupStart(benchmark::State& state) {
    QTemporaryDir dir;
    QuietReporter reporter;
    if (!InitSite(dir.path(), kProgramDir, reporter)) {
        state.SkipWithError("cannot create the site");
        return;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), dir.path());
    for (auto _ : state) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QDir(kProgramDir).filePath(QStringLiteral("merleg")), {"/P:" + dir.path(), QStringLiteral("/SETUP")});
        // Waits up to 60 s; a non-zero exit code marks the run as failed.
        p.waitForFinished(60000);
        if (p.exitCode() != 0)
            state.SkipWithError("merleg /SETUP failed");
    }
}
// Real time, because the work runs in a child process and not on this process's CPU.
BENCHMARK(BM_SetupStart)->Unit(benchmark::kMillisecond)->UseRealTime();

// Creating the empty databases and closing them are excluded from timing, so only the two scripts
// being applied are measured.
void BM_ApplyUpgradeScripts(benchmark::State& state) {
    const QDir program(kProgramDir);
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        fb::Connection system;
        fb::Connection weighing;
        // As a new site loads them: without writing each commit through (see InitSite).
        system.create(QDir(dir.path()).filePath(QStringLiteral("vk.fdb")), fb::ConnectOptions{.forcedWrites = false});
        weighing.create(QDir(dir.path()).filePath(QStringLiteral("merleg.fdb")),
                        fb::ConnectOptions{.forcedWrites = false});
        state.ResumeTiming();
        {
            fb::Statement vksql(system);
            fb::Statement mkSQL(weighing);
            ApplyScript(program.filePath(QStringLiteral("setup/vk.up")), vksql, 0);
            const QString weighingScript = program.filePath(QStringLiteral("setup/merleg.up"));
            ApplyScript(weighingScript, mkSQL, QFileInfo(weighingScript).size());
        }
        state.PauseTiming();
        system.close();
        weighing.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ApplyUpgradeScripts)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Shuts down the database client after the last benchmark.
    fb::ShutdownClient();
    return 0;
}
