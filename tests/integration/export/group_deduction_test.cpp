// The group moisture/impurity setting on a real weighing database: which tickets take the values, their
// deductions against the ticket window's calculation, and all-or-nothing writing.
#include "integration/data/weighing_fixture.h"

#include "data/extra_fields.h"
#include "data/list_queries.h"
#include "data/sql_helpers.h"
#include "support/qstring_printer.h"
#include "weighing/drying_calculation.h"
#include "weighing/group_deduction.h"
#include "weighing/list_columns.h"
#include "weighing/ticket_calculation.h"
#include "weighing/ticket_list_model.h"

using namespace merleg;

namespace {

// One seeded ticket: net weight, stored moisture and impurity percentages, and drying algorithm.
struct Seed {
    int netto;
    double viz;
    double szemet;
    int szaritalg;
};

// Fixture with one wheat article (unit "kg", 14, factor 0.5) and one intake movement type;
// articles needs the open connection, so it is created after the base SetUp and released before
// the base TearDown closes db.
class GroupDeduction : public test::WeighingDatabaseTest {
protected:
    void SetUp() override {
        WeighingDatabaseTest::SetUp();
        wheat = article(QStringLiteral("Búza"), QStringLiteral("kg"), 14, 0.5);
        intake = moveType(QStringLiteral("Bevét"), QStringLiteral("B"));
        articles = std::make_unique<DatabaseArticleDrying>(db);
    }
    void TearDown() override {
        articles.reset();
        WeighingDatabaseTest::TearDown();
    }
    // Computes the deductions with Mjegykalkulacio from the entry texts before saving, so each
    // seeded ticket stores what the ticket window would; plates run ABC-1, ABC-2 … from the count
    // of ids.
    int ticket(const Seed& s) {
        Tmerlegjegy t;
        ClearTicket(t, QString());
        t.FRSZ = QStringLiteral("ABC-%1").arg(ids.size() + 1);
        t.MNEM = intake;
        t.MNEMTIPUS = QStringLiteral("B");
        t.CIKK = wheat;
        t.BTTO = s.netto + 15000;
        t.TARA = 15000;
        t.NETTO = s.netto;
        t.SZARITALG = s.szaritalg;
        t.VIZ = s.viz;
        t.SZEMET = s.szemet;
        TicketEntry e{QString::number(t.BTTO), QString::number(t.TARA),  {}, {}, {},
                      QString::number(s.viz),  QString::number(s.szemet)};
        Mjegykalkulacio(t, e, *articles, 0);
        SaveTicket(*mkSQL, t);
        ids.push_back(t.MERLEGID);
        return t.MERLEGID;
    }
    // Reads every ticket, ordered by MERLEGID, into the rows the plan works on.
    std::vector<DryingRow> rows() {
        TicketListModel list(db);
        list.setColumns(WeighingListColumns({}, false, messages));
        list.open(BuildQuery(QueryDef{WeighingListBaseSql(), QString(), QStringLiteral("MERLEGID"), true}));
        return DryingRowsOf(list);
    }
    // Plans against the current database rows, then applies the plan; returns how many tickets
    // were written.
    int run(const GroupDeductionSettings& s) {
        return ApplyGroupDeduction(db, PlanGroupDeduction(rows(), s, *articles, 0));
    }
    Tmerlegjegy load(int id) {
        Tmerlegjegy t;
        EXPECT_TRUE(LoadTicket(*mkSQL, t, id));
        return t;
    }
    // What the ticket window computes for the stored ticket with its stored percentages.
    DryingResult windowResult(const Tmerlegjegy& stored) {
        Tmerlegjegy t = stored;
        TicketEntry e{QString::number(t.BTTO), QString::number(t.TARA),  {}, {}, {},
                      QString::number(t.VIZ),  QString::number(t.SZEMET)};
        Mjegykalkulacio(t, e, *articles, 0);
        return {t.ELOROSTA, t.ROSTA, t.VIZELVONAS, t.TISZTA};
    }
    static DryingResult storedResult(const Tmerlegjegy& t) { return {t.ELOROSTA, t.ROSTA, t.VIZELVONAS, t.TISZTA}; }

    std::unique_ptr<DatabaseArticleDrying> articles;
    std::vector<int> ids;
    int wheat = 0;
    int intake = 0;
};

// Stored moisture 0 and 0.005 both count as having none, so only those two tickets take 14.5.
// Their impurity is kept and their deductions match the window's, while the measured ticket keeps
// 16 and its old results.
TEST_F(GroupDeduction, MoistureWithoutOverwriteFillsOnlyTicketsWithoutOne) {
    const int dry = ticket({10000, 0, 2, 1});
    const int tiny = ticket({20000, 0.005, 0, 1});
    const int measured = ticket({30000, 16, 1, 1});
    const Tmerlegjegy before = load(measured);
    GroupDeductionSettings s;
    s.setMoisture = true;
    s.moisture = 14.5;
    s.setImpurity = false;
    s.impurity = 9; // not ticked: never used
    EXPECT_EQ(run(s), 2);
    for (int id : {dry, tiny}) {
        const Tmerlegjegy t = load(id);
        EXPECT_DOUBLE_EQ(t.VIZ, 14.5);
        EXPECT_EQ(storedResult(t), windowResult(t)) << "ticket " << id;
        EXPECT_LT(t.TISZTA, t.NETTO);
    }
    EXPECT_DOUBLE_EQ(load(dry).SZEMET, 2);
    const Tmerlegjegy after = load(measured);
    EXPECT_DOUBLE_EQ(after.VIZ, 16);
    EXPECT_EQ(storedResult(after), storedResult(before));
}

// Four tickets with algorithms 1, 2 and 3 all take 17.25 and 2.5, and the four deductions plus the
// clean weight still add up to the net.
TEST_F(GroupDeduction, BothKindsWithOverwriteSetEveryTicket) {
    for (const Seed& s : {Seed{10000, 0, 0, 1}, Seed{25000, 18, 3, 1}, Seed{12345, 15, 1.5, 2}, Seed{8000, 12, 4, 3}})
        ticket(s);
    GroupDeductionSettings s{true, true, 17.25, true, true, 2.5};
    EXPECT_EQ(run(s), 4);
    for (int id : ids) {
        const Tmerlegjegy t = load(id);
        EXPECT_DOUBLE_EQ(t.VIZ, 17.25);
        EXPECT_DOUBLE_EQ(t.SZEMET, 2.5);
        EXPECT_EQ(storedResult(t), windowResult(t)) << "ticket " << id;
        EXPECT_EQ(t.ELOROSTA + t.ROSTA + t.VIZELVONAS + t.TISZTA, t.NETTO);
    }
    // Run again with the same values: nothing changes, so nothing is written.
    EXPECT_EQ(run(s), 0);
}

// With nothing ticked the plan is empty even though values are set.
TEST_F(GroupDeduction, NothingTickedWritesNothing) {
    ticket({10000, 0, 0, 1});
    GroupDeductionSettings s;
    s.moisture = 14;
    s.impurity = 2;
    EXPECT_TRUE(PlanGroupDeduction(rows(), s, *articles, 0).empty());
    EXPECT_EQ(run(s), 0);
}

// The check constraint makes the update of the third ticket fail; all five plans were made, yet
// afterwards every ticket still has moisture 0, so the earlier writes were undone.
TEST_F(GroupDeduction, AFailingTicketUndoesTheWholeRun) {
    for (int i = 0; i < 5; ++i)
        ticket({10000 + i * 1000, 0, 0, 1});
    // The third ticket cannot be written.
    exec(QStringLiteral("ALTER TABLE TMERLEG ADD CONSTRAINT CK_GROUP_TEST CHECK (MERLEGID <> %1)").arg(ids[2]));
    GroupDeductionSettings s{true, false, 15, false, false, 0};
    const auto changes = PlanGroupDeduction(rows(), s, *articles, 0);
    ASSERT_EQ(changes.size(), 5U);
    EXPECT_THROW(ApplyGroupDeduction(db, changes), fb::Error);
    for (int id : ids)
        EXPECT_DOUBLE_EQ(load(id).VIZ, 0) << "ticket " << id;
}

// The callback is told 0, 1 and 2 and returns false at 2, which stops the run; the call then
// reports 0 written and no ticket keeps the new moisture.
TEST_F(GroupDeduction, StoppingTheRunUndoesIt) {
    for (int i = 0; i < 4; ++i)
        ticket({10000, 0, 0, 1});
    GroupDeductionSettings s{true, true, 15, false, false, 0};
    std::vector<int> told;
    const int written = ApplyGroupDeduction(db, PlanGroupDeduction(rows(), s, *articles, 0), [&](int done, int) {
        told.push_back(done);
        return done < 2;
    });
    EXPECT_EQ(written, 0);
    EXPECT_EQ(told, (std::vector<int>{0, 1, 2}));
    for (int id : ids)
        EXPECT_DOUBLE_EQ(load(id).VIZ, 0);
}

} // namespace
