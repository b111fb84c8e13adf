// A run of the statistics report: remember the operator's choice, compose and open the query, lay the report
// out and show it in the preview.
#pragma once

#include "reports/statistics_query.h"

#include <QDateTime>
#include <memory>

namespace merleg {

class RenderedDocument;
class ReportSystem;
class TRvProject;

namespace fb {
class Connection;
class Statement;
} // namespace fb

struct StatisticsRequest {
    StatisticsChoice choice;
    QString filter;     // the weighing list's condition
    QString periodText; // the list's period, as printed
    QString filterText; // the list's other conditions, as printed
    QDateTime now;
};

// Stores the choice in prtstat.init first (it survives a failing query), then opens the query on query
// and shows the report through system's previewer. The project is emptied and closed again afterwards.
// Throws StatisticsError for a criterion the operator or the settings must mend, fb::Error and ReportError
// for other failures.
std::shared_ptr<RenderedDocument> RunStatistics(fb::Connection& weighing, fb::Statement& weighingSql,
                                                fb::Statement& query, const StatisticsSettings& settings,
                                                const StatisticsRequest& request, TRvProject& project,
                                                ReportSystem& system);

} // namespace merleg
