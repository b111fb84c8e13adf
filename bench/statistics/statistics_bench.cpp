// The statistics report on the database of 1,000,000 tickets: three levels (partner, article, month) over
// the closed tickets of one year, about 100,000 of them, from the composed query to the first preview page.
#include "config/message_table.h"
#include "config/upgrade_script.h"
#include "data/firebird.h"
#include "reports/rave_make.h"
#include "reports/rendered_document.h"
#include "reports/report_project.h"
#include "reports/report_system.h"
#include "reports/statement_data_source.h"
#include "reports/statistics_layout.h"
#include "reports/statistics_query.h"
#include "support/benchmark_database.h"
#include "weighing/list_filter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace merleg;

namespace {

const QString kProgramDir = QStringLiteral(MERLEG_PROGRAM_DIR);

struct Fixture {
    QTemporaryDir dir;
    fb::Connection db;
    MessageTable messages;
    StatisticsSettings settings;
    QString filter;
};

Fixture* g = nullptr;

// Stands in for the preview window: the run ends when the pages are ready to be shown.
class FirstPage : public ReportPreviewer {
public:
    void ShowPreview(std::shared_ptr<RenderedDocument> document, ReportSystem&) override {
        pages = document->pageCount();
    }
    int pages = 0;
};

// The delivered settings texts, as the database reads the literals of the upgrade file (the cached database
// may predate them, and the benchmark writes nothing into it).
QString deliveredText(const QString& name) {
    QFile f(QStringLiteral(MERLEG_SOURCE_DIR "/db/weighing/0030_statistics_settings.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("the statistics settings script is missing");
    for (const QString& statement : SplitSqlSource(QString::fromUtf8(f.readAll()), f.fileName())) {
        if (!statement.contains(QLatin1Char('\'') + name + QLatin1Char('\'')))
            continue;
        const int from = statement.indexOf(QLatin1String("SELECT"));
        const int to = statement.indexOf(QLatin1String(" WHERE NOT EXISTS"));
        fb::Statement st(g->db);
        st.execute(statement.mid(from, to - from));
        const QString text = st.next() ? st.text(1) : QString();
        st.close();
        return text;
    }
    return {};
}

// The cached database. The settings script of this report changes the setup script that names the cache,
// but not the tickets or the schema: a cache made before it serves as well, rather than a second copy.
QString cachedDatabase() {
    QFile script(QDir(kProgramDir).filePath(QStringLiteral("setup/merleg.up")));
    const QString cache =
        qEnvironmentVariable("MERLEG_BENCH_CACHE", QDir::homePath() + QStringLiteral("/.cache/merleg-bench"));
    if (script.open(QIODevice::ReadOnly)) {
        const QString exact =
            bench::detail::cachedDatabasePath(cache, script.readAll(), bench::kBenchmarkGeneratorVersion);
        if (QFileInfo::exists(exact))
            return exact;
    }
    const QFileInfoList made =
        QDir(cache).entryInfoList({QStringLiteral("weighing-1m-*.fdb")}, QDir::Files, QDir::Time);
    if (!made.isEmpty())
        return made.first().filePath();
    return bench::CachedWeighingDatabase(kProgramDir);
}

void BM_StatisticsYear(benchmark::State& state) {
    const StatisticsChoice choice{0, 3, 6, 0}; // partner, article, month
    const std::vector<StatisticsCriterion> levels = StatisticsLevels(choice, g->settings.criteria);
    QStringList captions;
    for (const StatisticsCriterion& c : levels)
        captions << StatisticsCriterionCaption(c.key);
    int rows = 0;
    int pages = 0;
    for (auto _ : state) {
        fb::Statement query(g->db);
        OpenStatisticsQuery(g->db, query, levels, QStringLiteral("netto"), g->filter, g->settings.joins);
        TRvProject project;
        ReportSystem system;
        FirstPage preview;
        system.previewer = &preview;
        TRaveMake make;
        LayOutStatistics(make, project, PrinterFacts{}, std::make_unique<StatementDataSource>(query),
                         {captions, QStringLiteral("netto"), QStringLiteral("2024.01.01. - 2024.12.31."), QString(),
                          QDateTime::currentDateTime()});
        project.ExecuteReport(QStringLiteral("Report1"), system);
        pages = preview.pages;
        make.FreePage();
        project.Close();
        query.close();
        g->db.defaultTransaction().commit();
    }
    fb::Statement count(g->db);
    count.execute(QStringLiteral("SELECT COUNT(*) FROM TMERLEG a WHERE ") + g->filter);
    rows = count.next() ? static_cast<int>(count.integer(0)) : 0;
    count.close();
    state.counters["tickets"] = rows;
    state.counters["pages"] = pages;
}
BENCHMARK(BM_StatisticsYear)->Unit(benchmark::kMillisecond)->UseRealTime();

// The part of the above that the database does: the grouped rows of the year, read to the end.
void BM_StatisticsYearQuery(benchmark::State& state) {
    const std::vector<StatisticsCriterion> levels = StatisticsLevels({0, 3, 6, 0}, g->settings.criteria);
    int rows = 0;
    for (auto _ : state) {
        fb::Statement query(g->db);
        OpenStatisticsQuery(g->db, query, levels, QStringLiteral("netto"), g->filter, g->settings.joins);
        rows = 0;
        while (query.next())
            ++rows;
        query.close();
        g->db.defaultTransaction().commit();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_StatisticsYearQuery)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv); // the report measures its texts with the fonts, as in the program
    benchmark::Initialize(&argc, argv);
    int rc = 0;
    try {
        Fixture fixture;
        g = &fixture;
        SetActiveMessages(&fixture.messages);
        const QString cache = cachedDatabase();
        std::fprintf(stderr, "database %s\n", qPrintable(cache));
        const QString path = QDir(fixture.dir.path()).filePath(QStringLiteral("merleg.fdb"));
        // A copy of its own: another benchmark program may have the cached file open.
        if (!QFile::copy(cache, path))
            throw std::runtime_error("cannot copy the benchmark database");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        fixture.db.open(path);
        fixture.settings = ParseStatisticsSettings(deliveredText(QStringLiteral("statisztika")),
                                                   deliveredText(QStringLiteral("merlegjoin")));
        ListFilterState year;
        year.state = ClosedList;
        year.start = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
        year.end = QDateTime(QDate(2024, 12, 31), QTime(0, 0));
        fixture.filter = FilterStr(year).list;
        benchmark::RunSpecifiedBenchmarks();
        fixture.db.close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        rc = 1;
    }
    SetActiveMessages(nullptr);
    benchmark::Shutdown();
    fb::ShutdownClient();
    return rc;
}
