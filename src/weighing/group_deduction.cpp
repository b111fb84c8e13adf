// The group moisture/impurity setting.
#include "weighing/group_deduction.h"

#include "data/firebird.h"

namespace merleg {
namespace {

// A percentage below this counts as not set.
constexpr double kUnset = 0.01;

} // namespace

std::vector<GroupDeductionChange> PlanGroupDeduction(const std::vector<DryingRow>& rows,
                                                     const GroupDeductionSettings& settings,
                                                     ArticleDryingSource& articles, double preScreeningPercent) {
    CachedArticleDrying cached(articles);
    std::vector<GroupDeductionChange> changes;
    for (const DryingRow& row : rows) {
        GroupDeductionChange c{row.merlegid, row.viz, row.szemet, row.stored};
        bool taken = false;
        if (settings.setMoisture && (settings.overwriteMoisture || row.viz < kUnset)) {
            c.viz = settings.moisture;
            taken = true;
        }
        if (settings.setImpurity && (settings.overwriteImpurity || row.szemet < kUnset)) {
            c.szemet = settings.impurity;
            taken = true;
        }
        if (!taken)
            continue;
        // The same rule as the ticket window's calculation, so opening the ticket shows what was stored.
        if ((c.viz > 0 || c.szemet > 0) && row.netto > 0)
            Szaritaskalkulacio(row.netto, row.cikk, row.szaritalg, c.szemet, c.viz, c.result, cached,
                               preScreeningPercent);
        else
            c.result = DryingResult{0, 0, 0, row.netto};
        if (c.viz == row.viz && c.szemet == row.szemet && c.result == row.stored)
            continue;
        changes.push_back(c);
    }
    return changes;
}

int ApplyGroupDeduction(fb::Connection& weighing, const std::vector<GroupDeductionChange>& changes,
                        const GroupDeductionProgress& progress) {
    if (changes.empty())
        return 0;
    const int total = static_cast<int>(changes.size());
    fb::Transaction transaction(weighing);
    try {
        fb::Statement st(weighing, &transaction);
        st.prepare(QStringLiteral("UPDATE TMERLEG SET ELOROSTA=:elorosta, ROSTA=:rosta, VIZELVONAS=:vizelvonas, "
                                  "TISZTA=:tiszta, SZEMET=:szemet, VIZ=:viz WHERE MERLEGID=:merlegid"));
        int done = 0;
        for (const GroupDeductionChange& c : changes) {
            if (progress && !progress(done, total)) {
                st.close();
                transaction.rollback();
                return 0;
            }
            st.bind(QStringLiteral("elorosta"), c.result.elorosta);
            st.bind(QStringLiteral("rosta"), c.result.rosta);
            st.bind(QStringLiteral("vizelvonas"), c.result.vizelvonas);
            st.bind(QStringLiteral("tiszta"), c.result.tiszta);
            st.bind(QStringLiteral("szemet"), c.szemet);
            st.bind(QStringLiteral("viz"), c.viz);
            st.bind(QStringLiteral("merlegid"), c.merlegid);
            st.execute();
            ++done;
        }
        st.close();
        transaction.commit();
        if (progress)
            progress(done, total);
        return done;
    } catch (...) {
        transaction.abandon();
        throw;
    }
}

} // namespace merleg
