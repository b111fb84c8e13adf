// Saving a ticket with its road-freight declaration is all or nothing: a failure of either step leaves
// neither the ticket nor the declaration changed, and the record keeps its id.
#include "data/firebird.h"
#include "support/qstring_printer.h"
#include "weighing_fixture.h"

using namespace merleg;

namespace {

// The three ways the save is made to fail after the record was filled in.
enum class Cause {
    RefusedLink,        // the database refuses the declaration's update
    MissingDeclaration, // the declaration was deleted meanwhile
    DeletedTicket,      // the ticket was deleted at another workstation meanwhile
};

// existingTicket chooses between saving a new ticket, whose MERLEGID is 0, and changing one
// already stored.
struct FailedSave {
    const char* name;
    bool existingTicket;
    Cause cause;
};

// Failed cases name their row, not its bytes.
void PrintTo(const FailedSave& row, std::ostream* os) {
    *os << row.name;
}

class TicketSave : public test::WeighingDatabaseTest, public ::testing::WithParamInterface<FailedSave> {
protected:
    QString text(const QString& sql) {
        fb::Statement st(db);
        st.execute(sql);
        const QString v = st.next() && !st.isNull(0) ? st.text(0) : QStringLiteral("<none>");
        st.close();
        db.defaultTransaction().commit();
        return v;
    }
};

TEST_P(TicketSave, AFailingStepSavesNeitherTheTicketNorTheLink) {
    const FailedSave c = GetParam();
    int declaration =
        insertReturning(QStringLiteral("INSERT INTO TEKAER (EKAER, STAT) VALUES ('E123', 'B') RETURNING EKAERID"));
    // For a new ticket existing stays 0, which is also the MERLEGID the record must keep after a
    // failed save.
    const int existing = c.existingTicket ? saveOpen(QStringLiteral("OLD-1"), 1000) : 0;
    Tmerlegjegy t;
    ClearTicket(t, QString());
    if (existing) {
        ASSERT_TRUE(LoadTicket(*mkSQL, t, existing));
    }
    t.FRSZ = QStringLiteral("NEW-1");
    t.EKAERID = declaration;
    switch (c.cause) {
    case Cause::RefusedLink:
        // The trigger raises the exception on every update of TEKAER, so the ticket step can run
        // but linking the declaration fails.
        exec(QStringLiteral("CREATE EXCEPTION E_NO_LINK 'the declaration is closed'"));
        exec(
            QStringLiteral("CREATE TRIGGER TEKAER_NO_LINK FOR TEKAER BEFORE UPDATE AS BEGIN EXCEPTION E_NO_LINK; END"));
        break;
    case Cause::MissingDeclaration:
        // With the declaration gone, the link step finds no row for EKAERID.
        exec(QStringLiteral("DELETE FROM TEKAER WHERE EKAERID=%1").arg(declaration));
        break;
    case Cause::DeletedTicket:
        // The row under the loaded record is gone, so saving the loaded record must fail.
        exec(QStringLiteral("DELETE FROM TMERLEG WHERE MERLEGID=%1").arg(existing));
        break;
    }

    EXPECT_THROW(SaveTicket(*mkSQL, t), fb::Error);
    // A new ticket keeps id 0 and a changed one keeps its own id, even though the failed
    // transaction may have inserted a row first.
    EXPECT_EQ(t.MERLEGID, existing);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TMERLEG WHERE FRSZ='NEW-1'")), 0);
    // One row is left only when an old ticket was stored and not deleted by the case itself.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TMERLEG")),
              c.existingTicket && c.cause != Cause::DeletedTicket ? 1 : 0);
    if (c.existingTicket && c.cause != Cause::DeletedTicket) {
        // The old ticket still holds its old plate, not NEW-1.
        EXPECT_EQ(text(QStringLiteral("SELECT FRSZ FROM TMERLEG WHERE MERLEGID=%1").arg(existing)), "OLD-1");
    }
    // No declaration points to any ticket after the failure.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TEKAER WHERE MERLEG IS NOT NULL")), 0);

    // The statement is usable again: once the cause is gone, the same record saves with its link.
    if (c.cause == Cause::RefusedLink)
        exec(QStringLiteral("DROP TRIGGER TEKAER_NO_LINK"));
    // A new declaration replaces the deleted one so the retry has something to link.
    if (c.cause == Cause::MissingDeclaration)
        t.EKAERID = declaration =
            insertReturning(QStringLiteral("INSERT INTO TEKAER (EKAER, STAT) VALUES ('E124', 'B') RETURNING EKAERID"));
    // MERLEGID is reset to 0 so the retry inserts a new ticket in place of the deleted one.
    if (c.cause == Cause::DeletedTicket)
        t.MERLEGID = 0;
    SaveTicket(*mkSQL, t);
    ASSERT_GT(t.MERLEGID, 0);
    EXPECT_EQ(text(QStringLiteral("SELECT FRSZ FROM TMERLEG WHERE MERLEGID=%1").arg(t.MERLEGID)), "NEW-1");
    // The declaration's MERLEG now holds the id of the saved ticket.
    EXPECT_EQ(scalar(QStringLiteral("SELECT MERLEG FROM TEKAER WHERE EKAERID=%1").arg(declaration)), t.MERLEGID);
}

INSTANTIATE_TEST_SUITE_P(Cases, TicketSave,
                         ::testing::Values(FailedSave{"NewTicketRefusedLink", false, Cause::RefusedLink},
                                           FailedSave{"ChangedTicketRefusedLink", true, Cause::RefusedLink},
                                           FailedSave{"NewTicketMissingDeclaration", false, Cause::MissingDeclaration},
                                           FailedSave{"ChangedTicketMissingDeclaration", true,
                                                      Cause::MissingDeclaration},
                                           FailedSave{"TicketDeletedMeanwhile", true, Cause::DeletedTicket}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
