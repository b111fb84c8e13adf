// One closed ticket of the 1,000,000-ticket database through the ticket printout (load, look-ups, report
// parameters, the layout file, the page adjustments, rendering) into a PDF file, as the preview's save does.
#include "base/clock.h"
#include "config/message_table.h"
#include "config/param_store.h"
#include "data/extra_fields.h"
#include "data/firebird.h"
#include "reports/pdf_export.h"
#include "reports/print_project.h"
#include "reports/rendered_document.h"
#include "reports/report_project.h"
#include "reports/report_system.h"
#include "reports/ticket_printout.h"
#include "support/benchmark_database.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace merleg;

namespace {

// Drops every SetParameter call the printout makes on it.
class NoWrites : public ParameterWriter {
public:
    void SetParameter(const QString&, const QString&, const QString&) override {}
};

// The preview's "save as PDF".
class SavingPreviewer : public ReportPreviewer {
public:
    // Each call writes the rendered document to the same path, replacing the previous file.
    explicit SavingPreviewer(QString path) : path_(std::move(path)) {}
    void ShowPreview(std::shared_ptr<RenderedDocument> document, ReportSystem&) override {
        ExportPdf(*document, path_);
    }

private:
    QString path_;
};

// Destroyed in reverse order, so the statement and connection close before the temporary
// directory, which only holds the PDF, is removed.
struct Fixture {
    QTemporaryDir dir;
    fb::Connection db;
    std::unique_ptr<fb::Statement> mkSQL;
    MessageTable messages;
    ParamStore params;
    std::vector<Tmezodef> extraFields;
    int ticket = 0;
};

Fixture* g = nullptr;

// The project, report system and environment are built once outside the loop, so each iteration
// times only the printout of one ticket.
void BM_TicketToPdf(benchmark::State& state) {
    const QString pdf = QDir(g->dir.path()).filePath(QStringLiteral("ticket.pdf"));
    TRvProject project;
    ReportSystem system;
    SavingPreviewer previewer(pdf);
    system.previewer = &previewer;
    NoWrites writer;
    SystemClock clock;
    PrintEnvironment env{
        project, system, g->params, writer, clock, QStringLiteral(MERLEG_SOURCE_DIR "/resources/layouts"), {}, {}};
    TicketPrintContext context{env, *g->mkSQL, g->extraFields, QStringLiteral("Kiss Éva"), {}, {}};
    for (auto _ : state) {
        // On failure the benchmark is marked skipped and the loop ends.
        if (!Merlegjegynyomtat(context, g->ticket, QStringLiteral("prt.merlegjegy"))) {
            state.SkipWithError("the ticket was not printed");
            break;
        }
    }
    // Size of the file written by the last iteration.
    state.counters["pdf_bytes"] = static_cast<double>(QFileInfo(pdf).size());
}
BENCHMARK(BM_TicketToPdf)->Unit(benchmark::kMillisecond);

} // namespace

// The cached database is opened in place rather than as a copy.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    int rc = 0;
    try {
        Fixture fixture;
        g = &fixture;
        fixture.db.open(bench::CachedWeighingDatabase(QStringLiteral(MERLEG_PROGRAM_DIR)));
        fixture.mkSQL = std::make_unique<fb::Statement>(fixture.db);
        SetActiveMessages(&fixture.messages);
        // The parameter store is made active and given fixed values before any printing, so every
        // run reads the same settings.
        SetActiveParams(&fixture.params);
        for (const char* key : {"prt.tisztasuly", "prt.cikkmegjegyzes", "prt.vizszemet"})
            fixture.params.setCached(QLatin1String(key), QStringLiteral("1"));
        fixture.params.setCached(QStringLiteral("prt.ugyfelcim"), QStringLiteral("2"));
        // Message texts for the printout's labels, some with a %s slot filled at print time.
        const char* texts[][2] = {{"fmjegy.caption", "Mérlegjegy"},
                                  {"nyomtatmjegy", "Mérlegjegy: %s"},
                                  {"flag_c", "lezárt"},
                                  {"lmj.c_brutto", "Bruttó:"},
                                  {"lmj.c_tara", "Tára:"},
                                  {"lmj.c_netto", "Nettó:"},
                                  {"lmj.c_printido", "Kelt: %s"},
                                  {"l.keszult", "Készült: %s"}};
        for (const auto& t : texts)
            fixture.messages.set(QString::fromUtf8(t[0]), QString::fromUtf8(t[1]));
        fixture.extraFields = LoadExtraFields(*fixture.mkSQL);
        // Takes the newest closed ticket with PARTNER > 0 through the shared statement. The
        // statement is then closed and the default transaction committed, so the statement is free
        // for the printout.
        fixture.mkSQL->execute(QStringLiteral(
            "SELECT FIRST 1 MERLEGID FROM TMERLEG WHERE FLAG='C' AND PARTNER > 0 ORDER BY MERLEGID DESC"));
        if (fixture.mkSQL->next())
            fixture.ticket = static_cast<int>(fixture.mkSQL->integer(0));
        fixture.mkSQL->close();
        fixture.db.defaultTransaction().commit();
        // Zero means no ticket matched, so there is nothing to print.
        if (fixture.ticket == 0)
            throw std::runtime_error("the benchmark database has no closed ticket");
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        fixture.mkSQL.reset();
        fixture.db.close();
        SetActiveParams(nullptr);
        SetActiveMessages(nullptr);
        g = nullptr;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_printing: %s\n", e.what());
        rc = 1;
    }
    // Runs after the catch, so the client library is shut down on both paths.
    fb::ShutdownClient();
    return rc;
}
