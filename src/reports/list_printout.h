// Printing the weighing list: the report parameters every list printout shares, the traffic list and the
// user-defined lists (the list layout with columns built at print time) and the drying list.
#pragma once

#include "weighing/ticket_list_model.h"

#include <QString>
#include <QVariantList>
#include <functional>
#include <vector>

namespace merleg {

class QuestionAsker;
class TRvProject;
struct ListColumn;
struct PrintEnvironment;

namespace fb {
class Statement;
}

// What the list page says about the rows it shows.
struct ListPrintInput {
    QString title;      // "listacim"
    QString period;     // "listadatum": the period of the filter
    QString conditions; // "listaszures": the other filter conditions
    ListTotals totals;  // signed, outbound rows negative
};

// The parameters of every list printout: title, filter texts, the labels of the list's fields and the
// signed totals.
void SetPrintParams(TRvProject& project, const ListPrintInput& input, const std::vector<ListColumn>& listColumns);

// The drying list's own sums over the rows: pre-screening, screening, water removal and what went to
// drying (net less both screenings), signed as the other totals.
struct DryingTotals {
    qint64 preScreening = 0;
    qint64 screening = 0;
    qint64 waterRemoval = 0;
    qint64 givenToDrying = 0;
};
DryingTotals SumDrying(const TicketListModel& list, qint64 signedNet);

// What a list print needs besides the common print procedure.
struct ListPrintContext {
    PrintEnvironment& print;
    fb::Statement& mkSQL; // list definitions in TFILE
    TicketListModel& list;
    QuestionAsker& asker;
    ListPrintInput input;
    // The main window's inactivity refresh stops while the printout runs.
    std::function<void()> suspendInactivity;
    std::function<void()> resumeInactivity;
};

enum class ListPrintOutcome { Printed, NoRows, Cancelled, DamagedDefinition };
struct ListPrintResult {
    ListPrintOutcome outcome = ListPrintOutcome::Printed;
    // A damaged definition: the arguments of message ll.hibaslista (list name, entry number, entry text).
    QVariantList messageArgs;
};

inline constexpr const char* kTrafficListKey = "forgalom";
inline constexpr const char* kDryingListParam = "prt.szaritas";
inline constexpr const char* kDryingListDefault = "rvszaritas";

// The list of key (mode 2) with its columns; name is how the operator knows the list. Columns wider than
// the page are printed as defined once the operator agrees. Report and database errors reach the caller.
ListPrintResult PrintDefinedList(ListPrintContext& context, const QString& key, const QString& name);
// The drying list (mode 1, layout prt.szaritas).
ListPrintResult PrintDryingList(ListPrintContext& context);

// Titles: the traffic and drying lists from messages ll.cim / lsz.cim with the list type; a user list from
// its menu caption.
QString TrafficListTitle(const QString& listType);
QString DryingListTitle(const QString& listType);
QString UserListTitle(const QString& caption, const QString& listType);

} // namespace merleg
