// The two aligned summary columns of a ticket (captions and values), as the ticket window shows them.
#pragma once

#include <vector>

namespace merleg {

struct Tmerlegjegy;
struct Tmezodef;

// Rebuilds t.SummaryCaptions and t.SummaryValues from the ticket's fields.
void BuildSummary(Tmerlegjegy& t);
// Continues the summary (keep) or starts it afresh with the extra field values, the remark and the
// delivery-note number.
void BuildExtraSummary(Tmerlegjegy& t, const std::vector<Tmezodef>& fields, bool keep);

} // namespace merleg
