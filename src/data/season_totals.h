// The earlier-period totals of the list page's season header: the totals statement, run so that a
// condition reading nothing of the joined tables does not pay for the joins.
#pragma once

#include "data/sql_helpers.h"

#include <QSet>
#include <QString>

namespace merleg {

struct SeasonTotals {
    qint64 nb = 0, nk = 0, tb = 0, tk = 0; // inbound / outbound net and clean; nulls read as 0
    qint64 net() const { return nb - nk; }
    qint64 clean() const { return tb - tk; }
};

// Column names of TMERLEG: all of them, and those that none of the joined tables (TPARTNER, TCIKK, TMNEM)
// has, which a condition may therefore name without a table alias.
struct TicketColumnNames {
    QSet<QString> all;
    QSet<QString> unambiguous;
};
TicketColumnNames ReadTicketColumnNames(fb::Connection& weighing);

// True when the condition may refer to a joined table: it names another alias or table, a column that is
// not TMERLEG's alone, a subquery, or anything this check does not know.
bool ConditionNeedsJoins(const QString& where, const TicketColumnNames& names);

// The statement to run for a totals query record: the four joins are left out when the condition does not
// need them. Each is a left join on the joined table's primary key, so every ticket row stays exactly once
// and the sums are those of the full statement.
QString SeasonTotalsSql(const QueryDef& def, const TicketColumnNames& names);

// Runs the totals statement on statement (a statement of the totals' own transaction) and reads the sums.
SeasonTotals RunSeasonTotals(fb::Statement& statement, const QueryDef& def, const TicketColumnNames& names);

} // namespace merleg
