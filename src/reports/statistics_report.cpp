// A run of the statistics report.
#include "reports/statistics_report.h"

#include "data/firebird.h"
#include "data/sql_helpers.h"
#include "reports/rave_make.h"
#include "reports/rendered_document.h"
#include "reports/report_project.h"
#include "reports/report_system.h"
#include "reports/statement_data_source.h"
#include "reports/statistics_layout.h"

namespace merleg {

std::shared_ptr<RenderedDocument> RunStatistics(fb::Connection& weighing, fb::Statement& weighingSql,
                                                fb::Statement& query, const StatisticsSettings& settings,
                                                const StatisticsRequest& request, TRvProject& project,
                                                ReportSystem& system) {
    // Saving comes before StatisticsLevels can throw, so even a combination it rejects is offered
    // again next time.
    WriteSystemValue(weighingSql, QString::fromLatin1(kStatisticsChoiceKey), FormatStatisticsChoice(request.choice));
    const std::vector<StatisticsCriterion> levels = StatisticsLevels(request.choice, settings.criteria);
    const QString weight = StatisticsWeightField(request.choice.weight);
    OpenStatisticsQuery(weighing, query, levels, weight, request.filter, settings.joins);

    StatisticsLayoutInput layout;
    // Captions follow level order, so levelCaptions[i] heads column f(i+1) of the query.
    for (const StatisticsCriterion& c : levels)
        layout.levelCaptions << StatisticsCriterionCaption(c.key);
    layout.weightField = weight;
    layout.periodText = request.periodText;
    layout.filterText = request.filterText;
    layout.now = request.now;

    TRaveMake make;
    // The guard frees the page, closes the project and closes the query whether the layout or the
    // report run returns or throws. It exists only after the query opened, so an earlier throw
    // leaves all three as they were.
    struct Closing {
        TRaveMake& make;
        TRvProject& project;
        fb::Statement& query;
        ~Closing() {
            make.FreePage();
            project.Close();
            try {
                query.close();
            } catch (const fb::Error&) {
                // The cursor goes with the statement anyway; the run's own outcome is what counts.
            }
        }
    } closing{make, project, query};
    // The data source reads the open query, and LayOutStatistics takes ownership of it.
    LayOutStatistics(make, project, system.printerFacts(), std::make_unique<StatementDataSource>(query), layout);
    return project.ExecuteReport(QStringLiteral("Report1"), system);
}

} // namespace merleg
