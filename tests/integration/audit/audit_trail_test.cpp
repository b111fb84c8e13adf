// The trail of ticket changes on a real weighing database: what each operation records, and that a change
// and its trail are saved together or not at all.
#include "integration/data/weighing_fixture.h"

#include "base/text_log.h"
#include "data/list_queries.h"
#include "data/script_import.h"
#include "data/sql_helpers.h"
#include "support/qstring_printer.h"
#include "support/scripted_asker.h"
#include "support/temp_database.h"
#include "weighing/audit_trail.h"
#include "weighing/drying_calculation.h"
#include "weighing/group_deduction.h"
#include "weighing/list_filter.h"
#include "weighing/ticket_calculation.h"
#include "weighing/weighing_operations.h"

#include <deque>
#include <functional>

using namespace merleg;

namespace {

// Each test works on a real weighing database with one article, one partner and one move type, and
// a manual clock. The audit actor is kovacs at MERLEG-1, so every trail row can be checked for it.
// TearDown sets both the user and the workstation back to the workstation name, so the actor does
// not carry over, and it destroys env before articles because env holds a reference to articles.
class AuditTrail : public test::WeighingDatabaseTest {
protected:
    void SetUp() override {
        test::WeighingDatabaseTest::SetUp();
        // Each text these keys look up exists and equals its key.
        for (const char* key : {"merlegeles", "ujmeresvagynem", "marmertelbtto", "marmerteltara", "abruttomeres",
                                "atarameres", "mjegyzarasa", "mjegyzarsel", "mjegyhiba", "mjegyhibanettomo",
                                "mjegyhibanetto", "mjegydat", "szallevnyomtat", "szallevgeneral", "igennem"})
            messages.set(QString::fromLatin1(key), QString::fromLatin1(key));
        articles = std::make_unique<DatabaseArticleDrying>(db);
        wheat = article(QStringLiteral("Búza"), QStringLiteral("kg"), 14, 0);
        farmer = partner(QStringLiteral("Kovács Kft"));
        // The move type's numbering pattern makes the first delivery-note number SZ-0001/A.
        intake = moveType(QStringLiteral("Bevét"), QStringLiteral("B"), QStringLiteral("SZ-####/A"));
        SetCurrentAuditActor({QStringLiteral("kovacs"), QStringLiteral("MERLEG-1")});
    }
    void TearDown() override {
        SetCurrentAuditActor({WorkstationName(), WorkstationName()});
        env.reset();
        articles.reset();
        test::WeighingDatabaseTest::TearDown();
    }

    // Each call replaces the previous environment. measure takes the next weight queued in
    // weights, and 0 once the queue is empty.
    WeighingEnvironment& environment() {
        env = std::make_unique<WeighingEnvironment>(WeighingEnvironment{*mkSQL, db, clock, asker, *articles});
        env->measure = [this](const QString&) {
            if (weights.empty())
                return 0;
            const int w = weights.front();
            weights.pop_front();
            return w;
        };
        return *env;
    }

    // draft is not saved; ticket saves the draft and returns the id the save assigned.
    Tmerlegjegy draft(int btto, int tara) { return OpenTicketDraft(intake, wheat, farmer, btto, tara); }
    int ticket(int btto, int tara) {
        Tmerlegjegy t = draft(btto, tara);
        SaveTicket(*mkSQL, t);
        return t.MERLEGID;
    }
    // A ticket weighed at 32000 gross and 12000 tare and closed by this call, so its trail holds
    // the steps brutto and lezaras.
    int closedTicket() {
        const int id = ticket(32000, 12000);
        EXPECT_TRUE(CloseTicket(db, id, clock).closedNow);
        return id;
    }
    Tmerlegjegy load(int id) {
        Tmerlegjegy t;
        EXPECT_TRUE(LoadTicket(*mkSQL, t, id));
        return t;
    }
    std::vector<AuditRow> trail(int id) { return ReadAuditTrail(db, id); }
    // The operations of a ticket's trail, one per step.
    QStringList steps(int id) {
        QStringList out;
        for (const AuditStep& step : GroupAuditSteps(trail(id)))
            out << step.operation;
        return out;
    }
    // The old and new value of column in the trail rows of operation ("" / "" when not recorded).
    std::pair<QString, QString> change(int id, const QString& operation, const QString& column) {
        for (const AuditRow& r : trail(id))
            if (r.operation == operation && r.column == column)
                return {r.oldValue, r.newValue};
        return {QStringLiteral("(none)"), QStringLiteral("(none)")};
    }
    // Counts the trail rows of every ticket, not of one.
    qint64 trailCount() { return scalar(QStringLiteral("SELECT COUNT(*) FROM TNAPLO")); }
    // Every insert into the trail fails from now on, as a full disk or a lost connection would make it.
    void breakTrail() {
        // The exception and the before-insert trigger stay in place for the rest of the test.
        // Preparation steps that must be recorded switch the trigger off around themselves.
        exec(QStringLiteral("CREATE EXCEPTION E_TEST_TRAIL 'trail refused'"));
        exec(QStringLiteral("CREATE TRIGGER TNAPLO_TEST FOR TNAPLO BEFORE INSERT AS BEGIN EXCEPTION E_TEST_TRAIL; "
                            "END"));
    }

    ManualClock clock{QDateTime(QDate(2024, 1, 15), QTime(8, 0))};
    test::ScriptedAsker asker;
    std::unique_ptr<DatabaseArticleDrying> articles;
    std::unique_ptr<WeighingEnvironment> env;
    // Weights measure hands out, in order.
    std::deque<int> weights;
    int wheat = 0;
    int farmer = 0;
    int intake = 0;
};

// Weighing 0/0 and saving twice records nothing, because the trail starts only after the first
// weighing.
TEST_F(AuditTrail, ChangesBeforeTheFirstWeighingAreNotRecorded) {
    Tmerlegjegy t = draft(0, 0);
    SaveTicket(*mkSQL, t);
    t.MEGJ = QStringLiteral("javítva");
    SaveTicket(*mkSQL, t);
    EXPECT_TRUE(trail(t.MERLEGID).empty());
}

// The first quick weighing takes 32000 as gross and the second takes 12000 as tare; the scripted
// answer 0 leaves the ticket open. NETTO goes from 32000, which is 32000 minus a tare of 0, to
// 32000 minus 12000, which is 20000. TARAIDO goes from empty to a timestamp.
TEST_F(AuditTrail, QuickWeighingsRecordEachWeightWithUserAndWorkstation) {
    const int id = ticket(0, 0);
    weights = {32000};
    Merlegjegymeres(environment(), id, "BTTO", "marmertelbtto", "abruttomeres");
    weights = {12000};
    asker.answer(0); // the closing question: leave it open
    Merlegjegymeres(environment(), id, "TARA", "marmerteltara", "atarameres");

    EXPECT_EQ(steps(id), (QStringList{"brutto", "tara"}));
    EXPECT_EQ(change(id, "brutto", "BTTO"), (std::pair<QString, QString>{"0", "32000"}));
    EXPECT_EQ(change(id, "tara", "TARA"), (std::pair<QString, QString>{"0", "12000"}));
    EXPECT_EQ(change(id, "tara", "NETTO"), (std::pair<QString, QString>{"32000", "20000"}));
    EXPECT_EQ(change(id, "tara", "TARAIDO").first, "");
    EXPECT_FALSE(change(id, "tara", "TARAIDO").second.isEmpty());
    for (const AuditRow& r : trail(id)) {
        EXPECT_EQ(r.user, "kovacs");
        EXPECT_EQ(r.workstation, "MERLEG-1");
        EXPECT_FALSE(r.wasClosed);
        EXPECT_TRUE(r.time.isValid());
    }
}

// Each row carries the actor set when its operation ran. Voiding changes FLAG from C to D on a
// closed ticket, and restoring sets it back to C.
TEST_F(AuditTrail, VoidedThenRestoredShowsBothStepsWithTheirUsers) {
    const int id = closedTicket();
    SetCurrentAuditActor({QStringLiteral("szabo"), QStringLiteral("IRODA")});
    ASSERT_TRUE(VoidTicket(*mkSQL, id));
    SetCurrentAuditActor({QStringLiteral("nagy"), QStringLiteral("MERLEG-1")});
    ASSERT_TRUE(RestoreTicket(*mkSQL, id));

    EXPECT_EQ(steps(id), (QStringList{"brutto", "lezaras", "sztorno", "visszaallitas"}));
    std::vector<AuditRow> rows;
    for (const AuditRow& r : trail(id))
        if (r.operation == "sztorno" || r.operation == "visszaallitas")
            rows.push_back(r);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].user, "szabo");
    EXPECT_EQ(rows[0].workstation, "IRODA");
    EXPECT_EQ(rows[0].column, "FLAG");
    EXPECT_EQ(rows[0].oldValue, "C");
    EXPECT_EQ(rows[0].newValue, "D");
    EXPECT_TRUE(rows[0].wasClosed);
    EXPECT_EQ(rows[1].user, "nagy");
    EXPECT_EQ(rows[1].oldValue, "D");
    EXPECT_EQ(rows[1].newValue, "C");
}

// Closing records MSRSZ from 0 to 1 and FLAG from empty to C. A later save with the hand-typed
// flag is recorded as the step kezi, marked as after closing, with both the weight and its flag.
TEST_F(AuditTrail, ClosingRecordsTheNumberAndLaterEditsCountAsAfterClosing) {
    const int id = closedTicket();
    EXPECT_EQ(change(id, "lezaras", "MSRSZ"), (std::pair<QString, QString>{"0", "1"}));
    EXPECT_EQ(change(id, "lezaras", "FLAG"), (std::pair<QString, QString>{"", "C"}));
    Tmerlegjegy t = load(id);
    t.BTTO = 31000;
    t.KEZIBTTO = true;
    SaveTicket(*mkSQL, t);
    const std::vector<AuditRow> rows = trail(id);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back().operation, "kezi");
    EXPECT_TRUE(rows.back().wasClosed);
    EXPECT_EQ(change(id, "kezi", "BTTO"), (std::pair<QString, QString>{"32000", "31000"}));
    EXPECT_EQ(change(id, "kezi", "KEZIBTTO"), (std::pair<QString, QString>{"0", "1"}));
}

// The ticket row is gone but its trail remains: the torles rows keep the old values and leave the
// new ones empty.
TEST_F(AuditTrail, DeletedTicketKeepsItsTrail) {
    const int id = ticket(32000, 0);
    ASSERT_TRUE(DeleteOpenTicket(*mkSQL, id));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TMERLEG WHERE MERLEGID=%1").arg(id)), 0);
    EXPECT_EQ(change(id, "torles", "BTTO"), (std::pair<QString, QString>{"32000", ""}));
    EXPECT_EQ(change(id, "torles", "FRSZ"), (std::pair<QString, QString>{"ABC-123", ""}));
}

// Swapping exchanges the weights and their times. The clone starts a trail of its own with empty
// old values and the swapped gross of 20000, and the delivery-note number is recorded under
// szallito.
TEST_F(AuditTrail, SwapCloneAndDeliveryNoteAreRecorded) {
    const int id = ticket(8000, 20000);
    ASSERT_TRUE(MerlegjegyBttoTaraCsere(environment(), id));
    EXPECT_EQ(change(id, "csere", "BTTO"), (std::pair<QString, QString>{"8000", "20000"}));
    EXPECT_EQ(change(id, "csere", "TARA"), (std::pair<QString, QString>{"20000", "8000"}));
    EXPECT_EQ(change(id, "csere", "BTTOIDO"),
              (std::pair<QString, QString>{"2024-01-15 07:30:00", "2024-01-15 07:45:00"}));

    const int copy = MakeKlon(environment(), id, true);
    ASSERT_GT(copy, 0);
    EXPECT_EQ(change(copy, "klon", "BTTO"), (std::pair<QString, QString>{"", "20000"}));

    EXPECT_EQ(PutSzallLevSrsz(environment(), id, true), "SZ-0001/A");
    EXPECT_EQ(change(id, "szallito", "SZALLIDC"), (std::pair<QString, QString>{"", "SZ-0001/A"}));
}

// ApplyGroupDeduction returns 2, one for each ticket it changed. Ticket b's TISZTA goes from
// 20000, its 30000 minus 10000, to 19900, the last value in its result.
TEST_F(AuditTrail, GroupSettingRecordsEveryTicketItChanged) {
    const int a = ticket(32000, 12000);
    const int b = ticket(30000, 10000);
    std::vector<GroupDeductionChange> changes(2);
    changes[0].merlegid = a;
    changes[0].viz = 15.5;
    changes[0].result = {0, 0, 300, 19700};
    changes[1].merlegid = b;
    changes[1].viz = 14.5;
    changes[1].result = {0, 0, 100, 19900};
    ASSERT_EQ(ApplyGroupDeduction(db, changes, {}), 2);
    EXPECT_EQ(change(a, "csoportos", "VIZ"), (std::pair<QString, QString>{"0", "15.5"}));
    EXPECT_EQ(change(b, "csoportos", "TISZTA"), (std::pair<QString, QString>{"20000", "19900"}));
}

// The recalculation changes one ticket, and the trail row holds the previous TISZTA of 20000 and
// the value now stored.
TEST_F(AuditTrail, DryingRecalculationRecordsTheResultsItChanged) {
    const int id = closedTicket();
    const DryingRow row{id, 20000, wheat, 1, 2, 18, DryingResult{0, 0, 0, 20000}};
    ASSERT_EQ(RecalculateDrying({row}, *mkSQL, *articles, 0, {}), 1);
    const auto [before, after] = change(id, "ujraszamolas", "TISZTA");
    EXPECT_EQ(before, "20000");
    EXPECT_EQ(after, QString::number(load(id).TISZTA));
    EXPECT_NE(after, "20000");
}

// A change whose trail cannot be written is not saved either: each operation leaves the ticket as it was.
TEST_F(AuditTrail, AFailingTrailLeavesNeitherTheChangeNorItsTrail) {
    // Each case prepares a ticket while the trail works, then acts on it while the trail fails.
    // The act must throw fb::Error and leave both the checked column with FLAG and the trail row
    // count as they were.
    struct Case {
        const char* name;
        std::function<int()> prepare; // makes the ticket, returns its id
        std::function<void(int)> act;
        const char* check; // a column whose value the operation would change
    };
    const std::vector<Case> cases{
        {"void", [&] { return closedTicket(); }, [&](int id) { VoidTicket(*mkSQL, id); }, "FLAG"},
        {"restore",
         [&] {
             const int id = closedTicket();
             VoidTicket(*mkSQL, id);
             return id;
         },
         [&](int id) { RestoreTicket(*mkSQL, id); }, "FLAG"},
        {"delete", [&] { return ticket(32000, 0); }, [&](int id) { DeleteOpenTicket(*mkSQL, id); }, "BTTO"},
        {"close", [&] { return ticket(32000, 12000); }, [&](int id) { CloseTicket(db, id, clock); }, "MSRSZ"},
        {"swap", [&] { return ticket(8000, 20000); }, [&](int id) { MerlegjegyBttoTaraCsere(environment(), id); },
         "BTTO"},
        {"quick weighing", [&] { return ticket(32000, 0); },
         [&](int id) {
             weights = {12000};
             Merlegjegymeres(environment(), id, "TARA", "marmerteltara", "atarameres");
         },
         "TARA"},
        {"ticket window save", [&] { return ticket(32000, 12000); },
         [&](int id) {
             Tmerlegjegy t = load(id);
             t.TARA = 11000;
             SaveTicket(*mkSQL, t);
         },
         "TARA"},
        {"clone", [&] { return ticket(32000, 12000); },
         [&](int id) {
             // The clone adds a new ticket, so this case checks itself that the ticket count did
             // not change. It then throws so the outer EXPECT_THROW passes, and the state checks
             // apply to the source ticket.
             const qint64 tickets = scalar(QStringLiteral("SELECT COUNT(*) FROM TMERLEG"));
             EXPECT_THROW(MakeKlon(environment(), id, true), fb::Error);
             EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TMERLEG")), tickets);
             throw fb::Error(QStringLiteral("checked above"));
         },
         "BTTO"},
        {"delivery-note number", [&] { return ticket(32000, 12000); },
         [&](int id) { PutSzallLevSrsz(environment(), id, true); }, "SZALLIDC"},
        {"drying recalculation", [&] { return closedTicket(); },
         [&](int id) {
             RecalculateDrying({DryingRow{id, 20000, wheat, 1, 2, 18, DryingResult{0, 0, 0, 20000}}}, *mkSQL, *articles,
                               0, {});
         },
         "TISZTA"},
        {"group setting", [&] { return ticket(32000, 12000); },
         [&](int id) {
             GroupDeductionChange c;
             c.merlegid = id;
             c.viz = 16;
             c.result = {0, 0, 500, 19500};
             ApplyGroupDeduction(db, {c}, {});
         },
         "TISZTA"},
    };
    breakTrail();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int id = c.prepare ? [&] {
            // The preparation must be recorded normally.
            exec(QStringLiteral("ALTER TRIGGER TNAPLO_TEST INACTIVE"));
            const int made = c.prepare();
            exec(QStringLiteral("ALTER TRIGGER TNAPLO_TEST ACTIVE"));
            return made;
        }()
                                 : 0;
        const qint64 rowsBefore = trailCount();
        // Joining FLAG and the checked column into one text lets a single comparison cover both; a
        // deleted row reads "(gone)".
        const QString sql =
            QStringLiteral("SELECT COALESCE(FLAG, '') || '/' || COALESCE(CAST(%1 AS VARCHAR(40)), '') FROM TMERLEG "
                           "WHERE MERLEGID=%2")
                .arg(QString::fromLatin1(c.check))
                .arg(id);
        // Commits after each read, so the next read starts in a new transaction.
        auto state = [&] {
            fb::Statement st(db);
            st.execute(sql);
            const QString v = st.next() ? st.text(0) : QStringLiteral("(gone)");
            st.close();
            db.defaultTransaction().commit();
            return v;
        };
        const QString before = state();
        EXPECT_THROW(c.act(id), fb::Error);
        EXPECT_EQ(state(), before);
        EXPECT_EQ(trailCount(), rowsBefore);
    }
}

// Both the update and the delete on TNAPLO must fail, and the closing row still shows MSRSZ as 1.
TEST_F(AuditTrail, TrailRowsCannotBeChangedOrDeleted) {
    const int id = closedTicket();
    ASSERT_GT(trailCount(), 0);
    EXPECT_THROW(exec(QStringLiteral("UPDATE TNAPLO SET UJ='x' WHERE MERLEGID=%1").arg(id)), fb::Error);
    EXPECT_THROW(exec(QStringLiteral("DELETE FROM TNAPLO WHERE MERLEGID=%1").arg(id)), fb::Error);
    EXPECT_EQ(change(id, "lezaras", "MSRSZ").second, "1");
}

// With login not required, the workstation name stands in as the user. With login required, the
// user is the logged-in name and the workstation is kept as given.
TEST(AuditActorOfRun, TheWorkstationStandsForTheUserWhenLoginIsOff) {
    TUserRec off; // login switched off: everyone counts as logged in, without a name of their own
    off.LoggedIn = true;
    EXPECT_EQ(ActorOfRun(off, "MERLEG-2").user, "MERLEG-2");
    TUserRec in;
    in.LoginRequired = true;
    in.LoggedIn = true;
    in.UserName = QStringLiteral("kovacs");
    EXPECT_EQ(ActorOfRun(in, "MERLEG-2").user, "kovacs");
    EXPECT_EQ(ActorOfRun(in, "MERLEG-2").workstation, "MERLEG-2");
}

} // namespace

namespace {

// Runs an import script with its log in a temporary folder, arming every statement so that its
// changes enter the trail as Import.
class ImportTrail : public AuditTrail {
protected:
    ScriptImportResult import(const QString& script) {
        const TextLog log(folder.file(QStringLiteral("import.log")), &clock);
        return RunImportScript(db, script, log,
                               [](fb::Statement& st) { ArmTrailForStatements(st, AuditOperation::Import); });
    }
    test::TempDir folder;
};

// The update of the weighed ticket is recorded as import, under kovacs, with MEGJ going from empty
// to labor and VIZ from 0 to 12.5. The never-weighed draft gets no rows.
TEST_F(ImportTrail, ImportedChangesEnterTheTrailWithTheUser) {
    const int id = ticket(32000, 12000);
    const int draftId = ticket(0, 0);
    const ScriptImportResult r = import(QStringLiteral("update tmerleg set viz=12.5, megj='labor' where merlegid=%1;\n"
                                                       "update tmerleg set megj='x' where merlegid=%2;")
                                            .arg(id)
                                            .arg(draftId));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(change(id, "import", "MEGJ"), (std::pair<QString, QString>{"", "labor"}));
    EXPECT_EQ(change(id, "import", "VIZ").first, "0");
    EXPECT_EQ(change(id, "import", "VIZ").second, "12.5");
    for (const AuditRow& row : trail(id)) {
        if (row.operation == "import") {
            EXPECT_EQ(row.user, "kovacs");
        }
    }
    EXPECT_TRUE(trail(draftId).empty()); // never weighed
}

// The second statement names a missing table, so the whole import fails: the first statement's
// remark is not kept and no trail row is added.
TEST_F(ImportTrail, AFailingImportLeavesNoTrail) {
    const int id = ticket(32000, 12000);
    const qint64 before = trailCount();
    const ScriptImportResult r = import(
        QStringLiteral("update tmerleg set megj='labor' where merlegid=%1;\nupdate nincsilyen set x=1;").arg(id));
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(trailCount(), before);
    EXPECT_EQ(load(id).MEGJ, "");
}

// The trail armed for imports does not add rows to the program's own voiding: FLAG appears once
// for closing and once for voiding.
TEST_F(ImportTrail, TheProgramsOwnChangesAreNotRecordedTwice) {
    const int id = closedTicket();
    ASSERT_TRUE(VoidTicket(*mkSQL, id));
    int flagRows = 0;
    for (const AuditRow& row : trail(id))
        flagRows += row.column == "FLAG" ? 1 : 0;
    EXPECT_EQ(flagRows, 2); // closing and voiding
}

} // namespace

namespace {

// The list's filter "kézi súly / módosított" over real tickets.
class HandOrChangedFilter : public AuditTrail {
protected:
    // Runs the list SQL for closed tickets over a wide time range, with or without the
    // handOrChanged filter, and returns the ids in MERLEGID order.
    std::vector<int> closedListIds(bool handOrChanged) {
        ListFilterState s;
        s.state = ClosedList;
        s.start = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
        s.end = QDateTime(QDate(2100, 1, 1), QTime(0, 0));
        s.handOrChanged = handOrChanged;
        fb::Statement st(db);
        st.execute(WeighingListBaseSql() + QStringLiteral(" WHERE ") + FilterStr(s).list +
                   QStringLiteral(" ORDER BY a.MERLEGID"));
        std::vector<int> ids;
        while (st.next())
            ids.push_back(static_cast<int>(st.integer(st.columnIndex(QStringLiteral("MERLEGID")))));
        st.close();
        db.defaultTransaction().commit();
        return ids;
    }
};

// Four closed tickets: one saved unchanged after closing, one typed by hand before closing, one
// whose remark changed after closing, and one voided and restored. Only the first has no change
// worth showing, so the filter drops it alone.
TEST_F(HandOrChangedFilter, KeepsTicketsTypedByHandOrChangedAfterClosing) {
    const int plain = closedTicket();
    // Opened in the ticket window and saved unchanged after closing: nothing to record.
    Tmerlegjegy unchanged = load(plain);
    SaveTicket(*mkSQL, unchanged);
    EXPECT_EQ(steps(plain), QStringList({"brutto", "lezaras"}));
    // Typed by hand before closing.
    Tmerlegjegy typed = draft(32000, 12000);
    typed.KEZITARA = true;
    // The tare time is cleared along with setting the hand-typed tare flag.
    typed.TARAIDO = QDateTime();
    SaveTicket(*mkSQL, typed);
    ASSERT_TRUE(CloseTicket(db, typed.MERLEGID, clock).closedNow);
    // Weighed, closed, then its remark changed.
    const int edited = closedTicket();
    Tmerlegjegy t = load(edited);
    t.MEGJ = QStringLiteral("utólag");
    SaveTicket(*mkSQL, t);
    // Voided and restored after closing.
    const int restored = closedTicket();
    VoidTicket(*mkSQL, restored);
    RestoreTicket(*mkSQL, restored);

    EXPECT_EQ(closedListIds(false), (std::vector<int>{plain, typed.MERLEGID, edited, restored}));
    EXPECT_EQ(closedListIds(true), (std::vector<int>{typed.MERLEGID, edited, restored}));
}

} // namespace
