// Demo and benchmark data: realistic master data and tickets for a weighing database.
#pragma once

#include <QDate>
#include <QString>
#include <functional>

namespace merleg {
namespace fb {
class Connection;
}

namespace demo {

struct DemoOptions {
    int tickets = 300;
    int years = 3;           // tickets are spread over this many years up to endDate
    QDate endDate;           // null: today
    quint32 seed = 20240601; // the same seed gives the same data
    int algorithm = 1;       // drying algorithm of the grain movement types
    std::function<void(const QString&)> progress;
};

struct DemoSummary {
    int partners = 0;
    int articles = 0;
    int movementTypes = 0;
    int vehicles = 0;
    int open = 0;
    int closed = 0;
    int voided = 0;
};

// Adds the master data when the database has no partners yet (reusing what is there otherwise) and then
// the tickets, in a few large transactions.
DemoSummary FillDemoData(fb::Connection& weighing, const DemoOptions& options);

// The weighing database a target names: a .fdb path as it is, or the database of a site folder
// (its vkp.ini [prg] merlegalias, or merleg.fdb in its datdir).
QString WeighingDatabaseOf(const QString& target);

} // namespace demo
} // namespace merleg
