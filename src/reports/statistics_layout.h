// The statistics report's layout, built at run time: the grouped rows with subtotals per outer group, a
// grand total, column headings on every page and a page footer with page x / y.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>

namespace merleg {

class ReportDataSource;
class TRvProject;
struct PrinterFacts;
struct TRaveMake;

// Columns of a region X wide with n levels: the levels side by side from the left edge, then the sum and
// the count, all in inches from the region's left edge.
struct StatisticsColumns {
    double levelWidth = 0;
    double sumLeft = 0;
    double sumWidth = 0.7;
    double countLeft = 0;
    double countWidth = 0.5;
};
StatisticsColumns StatisticsColumnsFor(double regionWidth, int levels);

struct StatisticsLayoutInput {
    QStringList levelCaptions; // one per level, outermost first
    QString weightField;       // "netto" or "tiszta"
    QString periodText;
    QString filterText;
    QDateTime now;
};

// Lays the report out in an emptied project over the rows of source (fields f1..fn, snetto, sszam in the
// order of the groups).
void LayOutStatistics(TRaveMake& make, TRvProject& project, const PrinterFacts& printer,
                      std::unique_ptr<ReportDataSource> source, const StatisticsLayoutInput& input);

// The group key of footer level k: the fields f1..fk joined with a separator that no text holds, so that
// ("AB", "C") and ("A", "BC") stay two groups.
QString StatisticsGroupKey(int k);

} // namespace merleg
