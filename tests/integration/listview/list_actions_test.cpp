// Delete, void and restore of a listed ticket with every answer, on a real weighing database; and a write
// the database refuses.
#include "config/message_table.h"
#include "data/firebird.h"
#include "data/sql_helpers.h"
#include "support/scripted_asker.h"
#include "support/site_fixture.h"
#include "weighing/list_filter.h"
#include "weighing/ticket_list_actions.h"

#include "support/qstring_printer.h"

#include <gtest/gtest.h>

using namespace merleg;

namespace {

// Fixture for the ticket list actions. It builds a message table with a caption, a question and a
// button list for each of the three actions, makes that table active, and opens the site fixture's
// weighing database. All actions then run on one shared statement.
class ListActions : public ::testing::Test {
protected:
    void SetUp() override {
        // Each key stores its caption under the key itself and its question under key + "q". The
        // tests compare the asker's captured texts with these, so "mjegytorles" is shown as
        // "mjegytorles caption" and "mjegytorles question".
        for (const char* key : {"mjegytorles", "mjegylerontas", "mjegyvissza"}) {
            const QString k = QString::fromLatin1(key);
            messages.set(k, k + " caption");
            messages.set(k + "q", k + " question");
        }
        // Button lists are stored under key + "a", separated by "|". A scripted answer of 1 picks
        // the first button, so "Void and re-issue" is answer 2 of the void question and Cancel is
        // answer 3.
        messages.set("mjegytorlesa", "Delete|Cancel");
        messages.set("mjegylerontasa", "Void|Void and re-issue|Cancel");
        messages.set("mjegyvisszaa", "Restore|Cancel");
        // Only a pointer to the table is handed over, so the member must outlive every action.
        // TearDown sets the pointer back to null only after the database work is done.
        SetActiveMessages(&messages);
        weighing.open(site.weighingDatabase());
        // The statement is built on the open connection. It must therefore be created after open
        // and dropped before close, in the order TearDown keeps.
        sql = std::make_unique<fb::Statement>(weighing);
    }
    void TearDown() override {
        sql.reset();
        weighing.close();
        SetActiveMessages(nullptr);
    }
    // Closed and voided tickets carry a number of their year; open ones have none.
    int ticket(const QString& flag) {
        // A ticket with an empty flag gets serial 0 and year 0. Each flagged ticket takes the next
        // serial, so three "C" tickets get 1, 2 and 3, each with year 2024.
        const int serial = flag.isEmpty() ? 0 : ++lastSerial;
        // The generated MERLEGID comes back through RETURNING and is narrowed to int for the
        // tests.
        return static_cast<int>(ExecSqlReturning(*sql,
                                                 "INSERT INTO TMERLEG (FLAG, MEV, MSRSZ, FRSZ, NETTO, CRIDO) VALUES (" +
                                                     QuoteText(flag) + ", " + QString::number(serial ? 2024 : 0) +
                                                     ", " + QString::number(serial) +
                                                     ", 'ABC-123', 1000, '2024-03-05 10:00') RETURNING MERLEGID",
                                                 "MERLEGID", true));
    }
    // Per-fixture counter behind the serials; it starts at 0, so the first flagged ticket gets 1.
    int lastSerial = 0;
    // Reads the flag on a statement of its own and commits the default transaction, so the next
    // read sees what the actions wrote. A missing row reads as "<gone>", which is how a delete is
    // observed.
    QString flagOf(int id) {
        fb::Statement st(weighing);
        st.execute("SELECT FLAG FROM TMERLEG WHERE MERLEGID=" + QString::number(id));
        const QString flag = st.next() ? st.text(0) : QStringLiteral("<gone>");
        st.close();
        weighing.defaultTransaction().commit();
        return flag;
    }

    test::TestSite site;
    MessageTable messages;
    fb::Connection weighing;
    std::unique_ptr<fb::Statement> sql;
};

TEST_F(ListActions, AnOpenTicketIsDeletedOnlyOnTheFirstAnswer) {
    const int id = ticket("");
    // Answer 2 of "Delete|Cancel" is Cancel, so the open ticket stays with its empty flag.
    test::ScriptedAsker no{2};
    EXPECT_FALSE(DeleteOrVoidTicket(no, *sql, id, OpenList).changed);
    EXPECT_EQ(flagOf(id), "");
    EXPECT_EQ(no.captions, QStringList{"mjegytorles caption"});
    EXPECT_EQ(no.texts, QStringList{"mjegytorles question"});
    EXPECT_EQ(no.buttonLists, QStringList{"Delete|Cancel"});
    // With two buttons, the default and the Esc answer are both 2, the Cancel button.
    EXPECT_EQ(no.lastDefault, 2);
    EXPECT_EQ(no.lastEscape, 2);

    test::ScriptedAsker escape; // Esc gives the answer that changes nothing
    EXPECT_FALSE(DeleteOrVoidTicket(escape, *sql, id, OpenList).changed);
    EXPECT_EQ(flagOf(id), "");

    test::ScriptedAsker yes{1};
    const ListActionResult r = DeleteOrVoidTicket(yes, *sql, id, OpenList);
    EXPECT_TRUE(r.changed);
    // Deleting an open ticket needs neither an export nor a reissue.
    EXPECT_FALSE(r.exportFile);
    EXPECT_FALSE(r.reissue);
    EXPECT_EQ(flagOf(id), "<gone>");
}

TEST_F(ListActions, AClosedTicketIsVoidedOrVoidedForReissueOrLeftAlone) {
    const int a = ticket("C");
    const int b = ticket("C");
    const int c = ticket("C");
    // One asker answers three questions in turn. Answer 1 voids a, answer 2 voids b for reissue,
    // and answer 3 cancels for c.
    test::ScriptedAsker answers{1, 2, 3};
    const ListActionResult voided = DeleteOrVoidTicket(answers, *sql, a, ClosedList);
    EXPECT_TRUE(voided.changed);
    EXPECT_TRUE(voided.exportFile);
    EXPECT_FALSE(voided.reissue);
    const ListActionResult reissued = DeleteOrVoidTicket(answers, *sql, b, ClosedList);
    EXPECT_TRUE(reissued.changed);
    EXPECT_TRUE(reissued.reissue);
    const ListActionResult kept = DeleteOrVoidTicket(answers, *sql, c, ClosedList);
    EXPECT_FALSE(kept.changed);
    // Both voiding answers write flag "D". Only the result's reissue field tells them apart.
    EXPECT_EQ(flagOf(a), "D");
    EXPECT_EQ(flagOf(b), "D");
    EXPECT_EQ(flagOf(c), "C");
    EXPECT_EQ(answers.buttonLists.at(0), "Void|Void and re-issue|Cancel");
    // With three buttons, the default and the Esc answer move to 3, the Cancel button.
    EXPECT_EQ(answers.lastDefault, 3);
    EXPECT_EQ(answers.lastEscape, 3);
}

TEST_F(ListActions, DeleteOnTheDeletedListAsksTheVoidQuestionAgain) {
    const int id = ticket("D");
    test::ScriptedAsker asker{1};
    // On the deleted list the void question is asked, not the delete one. Answer 1 reports a
    // change, yet the flag stays "D" and the row is kept.
    EXPECT_TRUE(DeleteOrVoidTicket(asker, *sql, id, DeletedList).changed);
    EXPECT_EQ(asker.captions, QStringList{"mjegylerontas caption"});
    EXPECT_EQ(flagOf(id), "D");
}

TEST_F(ListActions, RestoreMakesTheTicketClosedOnlyOnTheFirstAnswer) {
    const int id = ticket("D");
    test::ScriptedAsker no{2};
    EXPECT_FALSE(RestoreTicket(no, *sql, id).changed);
    EXPECT_EQ(flagOf(id), "D");
    EXPECT_EQ(no.buttonLists, QStringList{"Restore|Cancel"});
    test::ScriptedAsker yes{1};
    const ListActionResult r = RestoreTicket(yes, *sql, id);
    EXPECT_TRUE(r.changed);
    // Restoring writes flag "C" back and asks for an export.
    EXPECT_TRUE(r.exportFile);
    EXPECT_EQ(flagOf(id), "C");
}

TEST_F(ListActions, AWriteTheDatabaseRefusesRaisesItsMessageAndChangesNothing) {
    const int id = ticket("C");
    // The exception plus a BEFORE UPDATE trigger make the database refuse any update that sets
    // flag "D". Voiding a closed ticket therefore fails inside the database, not in the action.
    ExecSql(*sql, "CREATE EXCEPTION LOCKED_TICKET 'This ticket is locked by the auditor'", true);
    ExecSql(*sql,
            "CREATE TRIGGER TMERLEG_LOCK FOR TMERLEG BEFORE UPDATE AS BEGIN IF (NEW.FLAG = 'D') THEN EXCEPTION "
            "LOCKED_TICKET; END",
            true);
    test::ScriptedAsker yes{1};
    try {
        DeleteOrVoidTicket(yes, *sql, id, ClosedList);
        FAIL() << "the refused write was not reported";
    } catch (const fb::Error& e) {
        // The thrown fb::Error carries the text of the database exception.
        EXPECT_TRUE(e.message().contains("locked by the auditor")) << e.message().toStdString();
    }
    EXPECT_EQ(flagOf(id), "C");
    // The shared statement works on afterwards.
    test::ScriptedAsker restore{1};
    // The trigger fires only when the new flag is "D". Restore writes "C", so it passes, showing
    // the shared statement still works after the error.
    EXPECT_TRUE(RestoreTicket(restore, *sql, id).changed);
}

} // namespace
