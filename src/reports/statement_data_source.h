// Feeds a report from an executed database query (an fb::Statement with an open cursor).
#pragma once

#include "reports/report_data.h"

namespace merleg {

namespace fb {
class Statement;
}

// The statement stays the caller's. Reading the rows a second time runs the query again.
class StatementDataSource : public ReportDataSource {
public:
    explicit StatementDataSource(fb::Statement& statement) : statement_(statement) {}
    QStringList fieldNames() const override;
    void first() override;
    bool next() override;
    QVariant value(int field) const override;

private:
    fb::Statement& statement_;
    bool started_ = false;
    bool onRow_ = false;
};

} // namespace merleg
