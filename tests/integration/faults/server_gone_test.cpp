// The Firebird server of a site going away under a workstation: a closing that breaks off uses up no serial
// and leaves the ticket open, and the same connection carries on once the server is back.
#include "base/clock.h"
#include "config/message_table.h"
#include "config/param_store.h"
#include "data/firebird.h"
#include "support/firebird_server.h"
#include "support/qstring_printer.h"
#include "support/scripted_asker.h"
#include "support/site_fixture.h"
#include "weighing/drying_calculation.h"
#include "weighing/ticket.h"
#include "weighing/weighing_operations.h"

#include <gtest/gtest.h>
#include <memory>

namespace merleg::test {
namespace {

// Fixture that moves the test site onto a Firebird server it starts itself and opens the weighing
// database through that server, so a test can kill or stop the server under a live connection and
// start it again.
class ServerGone : public ::testing::Test {
protected:
    void SetUp() override {
        // The whole fixture is skipped when the server cannot run here. The skip comes before any
        // server, table or connection is set up.
        const QString missing = FirebirdServer::missingReason();
        if (!missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        // The message table and parameters are made active before any ticket code runs, and
        // TearDown clears them again.
        SetActiveMessages(&messages);
        SetActiveParams(&params);
        server = std::make_unique<FirebirdServer>();
        server->start();
        MoveSiteToServer(site, *server);
        // The connection goes through the server just started, as sysdba, so losing the server
        // also breaks this connection.
        db.open(server->connectionString(site.weighingDatabase()), server->sysdba());
        mkSQL = std::make_unique<fb::Statement>(db);
    }
    void TearDown() override {
        // The statement is released before its connection closes, because it was made on that
        // connection.
        mkSQL.reset();
        db.close();
        SetActiveMessages(nullptr);
        SetActiveParams(nullptr);
    }

    // An open ticket with both weights, ready to be closed.
    int openTicket(const QString& plate) {
        // ClearTicket resets every field first. Gross 27340 minus tare 15000 gives net 12340, and
        // clean equals net because nothing is deducted.
        Tmerlegjegy t;
        ClearTicket(t, {});
        t.FRSZ = plate;
        t.MNEMTIPUS = QStringLiteral("B");
        t.BTTO = 27340;
        t.TARA = 15000;
        t.NETTO = 12340;
        t.TISZTA = 12340;
        SaveTicket(*mkSQL, t);
        // The id is read back from the ticket after SaveTicket.
        return t.MERLEGID;
    }
    // FLAG and serial of a ticket, read through the connection under test.
    std::pair<QString, int> state(int id) {
        // A statement of its own, so mkSQL keeps whatever it holds. The commit after the read ends
        // the transaction, so the next call does not read through an older snapshot.
        fb::Statement st(db);
        st.execute(QStringLiteral("SELECT FLAG, MSRSZ FROM TMERLEG WHERE MERLEGID=%1").arg(id));
        EXPECT_TRUE(st.next());
        // FLAG is trimmed so it compares equal to "C" or to an empty string.
        const std::pair<QString, int> s{st.text(0).trimmed(), static_cast<int>(st.integer(1))};
        st.close();
        db.defaultTransaction().commit();
        return s;
    }

    TestSite site;
    MessageTable messages;
    ParamStore params;
    std::unique_ptr<FirebirdServer> server;
    fb::Connection db;
    std::unique_ptr<fb::Statement> mkSQL;
    // A fixed clock, so each closing gets a known time.
    ManualClock clock{QDateTime(QDate(2024, 3, 5), QTime(14, 10))};
};

// The server dies either before the operator's closing starts, or from CloseTicket's
// afterSerialRead hook, after the next serial was read but before the closing ends.
enum class GoneAt { WhenTheOperatorCloses, AfterTheSerialWasRead };

class ServerGoneWhileClosing : public ServerGone, public ::testing::WithParamInterface<GoneAt> {};

TEST_P(ServerGoneWhileClosing, NoSerialIsUsedUpAndTheTicketStaysOpen) {
    ScriptedAsker asker;
    DatabaseArticleDrying articles(db);
    WeighingEnvironment env{*mkSQL, db, clock, asker, articles};
    QList<int> exported;
    env.exportTicket = [&](int id) { exported << id; };

    const int first = openTicket(QStringLiteral("AAA-111"));
    const int second = openTicket(QStringLiteral("BBB-222"));
    // The first closing succeeds with serial 1 and is exported, which sets the baseline for the
    // second one.
    EXPECT_EQ(Merlegjegylezar(env, first).serial, 1);
    // Recorded so a later check can show that the connection attached anew after the restart.
    const quint64 attached = db.attachCount();

    bool refused = false;
    try {
        if (GetParam() == GoneAt::WhenTheOperatorCloses) {
            server->kill();
            Merlegjegylezar(env, second);
        } else {
            CloseTicketOptions options;
            options.afterSerialRead = [&] { server->kill(); };
            CloseTicket(db, second, clock, options);
        }
    } catch (const fb::Error& e) {
        refused = true;
        EXPECT_TRUE(e.isConnectionLost()) << e.message().toStdString();
    }
    // Both routes must end in an fb::Error that reports a lost connection. A closing that returns
    // normally fails the test.
    EXPECT_TRUE(refused) << "the closing was reported as done";
    EXPECT_TRUE(db.lost());
    EXPECT_EQ(exported, QList<int>{first});

    // While the server is away every try fails the same way and changes nothing.
    EXPECT_THROW(Merlegjegylezar(env, second), fb::Error);

    server->start();
    // After the restart the second ticket still has an empty FLAG and serial 0, so nothing of the
    // broken closing was committed.
    EXPECT_EQ(state(second), (std::pair<QString, int>{QString(), 0}));
    EXPECT_GT(db.attachCount(), attached);
    EXPECT_FALSE(db.lost());
    const TicketNumber again = Merlegjegylezar(env, second);
    EXPECT_TRUE(again.closedNow);
    // Serial 2 and not 3: the serial read before the server died was not used up.
    EXPECT_EQ(again.serial, 2);
    EXPECT_EQ(state(second), (std::pair<QString, int>{QStringLiteral("C"), 2}));
    EXPECT_EQ(exported, (QList<int>{first, second}));
}

INSTANTIATE_TEST_SUITE_P(Moments, ServerGoneWhileClosing,
                         ::testing::Values(GoneAt::WhenTheOperatorCloses, GoneAt::AfterTheSerialWasRead),
                         [](const auto& info) {
                             // Names each instance after its moment.
                             return info.param == GoneAt::WhenTheOperatorCloses ? "WhenTheOperatorCloses"
                                                                                : "AfterTheSerialWasRead";
                         });

// A statement prepared and run before the loss is executed again on the same object after the
// restart, without being prepared again.
TEST_F(ServerGone, StatementsPreparedBeforeTheLossRunAgainOnceTheServerIsBack) {
    const int id = openTicket(QStringLiteral("CCC-333"));
    fb::Statement kept(db);
    kept.prepare(QStringLiteral("SELECT FRSZ FROM TMERLEG WHERE MERLEGID=:id"));
    kept.bind(QStringLiteral("id"), id);
    kept.execute();
    ASSERT_TRUE(kept.next());
    kept.close();
    db.defaultTransaction().commit();

    // Here the server is stopped rather than killed.
    server->stop();
    EXPECT_THROW(kept.execute(), fb::Error);
    EXPECT_TRUE(db.lost());
    server->start();
    kept.execute();
    ASSERT_TRUE(kept.next());
    EXPECT_EQ(kept.text(0), QStringLiteral("CCC-333"));
}

} // namespace
} // namespace merleg::test
