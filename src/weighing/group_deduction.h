// The group moisture/impurity setting: one moisture and/or impurity percentage for every ticket of the
// weighing list, with each ticket's drying deductions recomputed, written in one transaction.
#pragma once

#include "weighing/ticket_calculation.h"

#include <functional>
#include <vector>

namespace merleg {

namespace fb {
class Connection;
}

struct GroupDeductionSettings {
    bool setMoisture = false;
    bool overwriteMoisture = false; // also tickets whose moisture is already set (0.01 % or more)
    double moisture = 0;
    bool setImpurity = false;
    bool overwriteImpurity = false;
    double impurity = 0;
};

// The new values of one ticket.
struct GroupDeductionChange {
    int merlegid = 0;
    double viz = 0;
    double szemet = 0;
    DryingResult result;
};

// The tickets that change, in list order: a percentage is taken when its kind is set and either overwriting
// is asked or the ticket's value is below 0.01; the deductions are then recomputed the way the ticket window
// computes them (drying only with a moisture or impurity above 0 and a positive net; otherwise the net is
// clean). A ticket whose percentages and results stay as they were is left out.
std::vector<GroupDeductionChange> PlanGroupDeduction(const std::vector<DryingRow>& rows,
                                                     const GroupDeductionSettings& settings,
                                                     ArticleDryingSource& articles, double preScreeningPercent);

// Told how many of how many tickets are written; returning false stops and undoes the whole run.
using GroupDeductionProgress = std::function<bool(int done, int total)>;

// Writes the changes (ELOROSTA, ROSTA, VIZELVONAS, TISZTA, SZEMET, VIZ by MERLEGID) in one transaction:
// all of them or, when a statement fails or the run is stopped, none. Returns how many were written (0 when
// stopped); a database failure throws fb::Error after the rollback.
int ApplyGroupDeduction(fb::Connection& weighing, const std::vector<GroupDeductionChange>& changes,
                        const GroupDeductionProgress& progress = {});

} // namespace merleg
