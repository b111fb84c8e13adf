// The group moisture/impurity setting.
#include "weighing/group_deduction.h"

#include "data/firebird.h"
#include "data/sql_helpers.h"
#include "weighing/audit_trail.h"

namespace merleg {
namespace {

// A percentage below this counts as not set.
constexpr double kUnset = 0.01;

} // namespace

// Every row's drying calculation reads articles through the one CachedArticleDrying built here, so
// all rows share it.
std::vector<GroupDeductionChange> PlanGroupDeduction(const std::vector<DryingRow>& rows,
                                                     const GroupDeductionSettings& settings,
                                                     ArticleDryingSource& articles, double preScreeningPercent) {
    CachedArticleDrying cached(articles);
    std::vector<GroupDeductionChange> changes;
    for (const DryingRow& row : rows) {
        // The change starts as the ticket's current values, so a kind that is not taken keeps its
        // stored percentage, and the comparison below sees no change for it.
        GroupDeductionChange c{row.merlegid, row.viz, row.szemet, row.stored};
        bool taken = false;
        // For example, a stored moisture of 0.005 counts as unset, so a group moisture of 14 is
        // taken even with overwriting off; a stored 12 is replaced only when overwriting is asked.
        if (settings.setMoisture && (settings.overwriteMoisture || row.viz < kUnset)) {
            c.viz = settings.moisture;
            taken = true;
        }
        if (settings.setImpurity && (settings.overwriteImpurity || row.szemet < kUnset)) {
            c.szemet = settings.impurity;
            taken = true;
        }
        // A ticket that takes neither percentage is skipped before any recalculation, so its
        // stored deductions stay as they are even if a new calculation would give other numbers.
        if (!taken)
            continue;
        // The same rule as the ticket window's calculation, so opening the ticket shows what was stored.
        if ((c.viz > 0 || c.szemet > 0) && row.netto > 0)
            Szaritaskalkulacio(row.netto, row.cikk, row.szaritalg, c.szemet, c.viz, c.result, cached,
                               preScreeningPercent);
        else
            c.result = DryingResult{0, 0, 0, row.netto};
        // The percentages are compared exactly and the result by DryingResult's equality; a
        // recomputation that reproduces what is stored writes nothing.
        if (c.viz == row.viz && c.szemet == row.szemet && c.result == row.stored)
            continue;
        changes.push_back(c);
    }
    return changes;
}

int ApplyGroupDeduction(fb::Connection& weighing, const std::vector<GroupDeductionChange>& changes,
                        const GroupDeductionProgress& progress) {
    // With nothing to write, no transaction is opened.
    if (changes.empty())
        return 0;
    const int total = static_cast<int>(changes.size());
    fb::Transaction transaction(weighing);
    try {
        fb::Statement st(weighing, &transaction);
        const QStringList columns{QStringLiteral("ELOROSTA"), QStringLiteral("ROSTA"),  QStringLiteral("VIZELVONAS"),
                                  QStringLiteral("TISZTA"),   QStringLiteral("SZEMET"), QStringLiteral("VIZ")};
        const AuditActor actor = CurrentAuditActor();
        int done = 0;
        for (const GroupDeductionChange& c : changes) {
            // Progress is asked before each ticket with the count already written; a false answer
            // rolls back every update of this run and reports 0.
            if (progress && !progress(done, total)) {
                st.close();
                transaction.rollback();
                return 0;
            }
            // Each ticket's trail goes into the same transaction: the whole setting is kept or none of it.
            const QString sql = QStringLiteral("UPDATE TMERLEG SET ELOROSTA=%1, ROSTA=%2, VIZELVONAS=%3, TISZTA=%4, "
                                               "SZEMET=%5, VIZ=%6 WHERE MERLEGID=%7")
                                    .arg(c.result.elorosta)
                                    .arg(c.result.rosta)
                                    .arg(c.result.vizelvonas)
                                    .arg(c.result.tiszta)
                                    .arg(FloatLiteral(c.szemet), FloatLiteral(c.viz))
                                    .arg(c.merlegid);
            // columns names the six columns the UPDATE sets; it is passed with the actor that was
            // read once for the whole run.
            RunAuditedTicketChange(st, sql, AuditOperation::GroupSetting, columns, actor);
            ++done;
        }
        // The statement is closed before the commit.
        st.close();
        transaction.commit();
        // The last report comes after the commit with done equal to total; its answer is ignored
        // because nothing is left to undo.
        if (progress)
            progress(done, total);
        return done;
    } catch (...) {
        // Any exception abandons the transaction before it reaches the caller, so no ticket of the
        // run keeps its update.
        transaction.abandon();
        throw;
    }
}

} // namespace merleg
