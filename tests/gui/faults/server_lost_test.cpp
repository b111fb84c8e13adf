// The windows of a site on a Firebird server when the server goes away: the ticket window keeps everything
// typed, tells the operator and saves once the server is back; a closing from the list that the lost server
// cuts off leaves the ticket open without a number, and the operator is told.
#include "../mainwindow/main_window_fixture.h"
#include "../weighing/keyboard_driving.h"
#include "masterdata/browse_sources.h"
#include "support/firebird_server.h"
#include "ui/main/weighing_actions.h"
#include "ui/weighing/remark_box.h"
#include "ui/weighing/ticket_window.h"
#include "weighing/drying_calculation.h"
#include "weighing/ticket.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

using namespace merleg;

namespace {

// Plays the operator who answers "close" just as the server goes away.
class AnswerAndLoseTheServer : public QuestionAsker {
public:
    explicit AnswerAndLoseTheServer(test::FirebirdServer& server) : server_(server) {}
    int Ask(const QString& caption, const QString&, int, int, const QString&) override {
        captions << caption;
        server_.kill();
        return 2; // close without printing
    }
    QStringList captions;

private:
    test::FirebirdServer& server_;
};

class ServerLost : public test::MainWindowTest {
protected:
    void SetUp() override {
        const QString missing = test::FirebirdServer::missingReason();
        if (!missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        MainWindowTest::SetUp();
        server = std::make_unique<test::FirebirdServer>();
        server->start();
        test::MoveSiteToServer(site, *server);
        open({{"attekint.szezon", "2024.05.01"}});
        browse = std::make_unique<BrowseSources>(data->dbmerleg());
        gabona = partner("Gabona Kft");
    }
    void TearDown() override {
        browse.reset();
        MainWindowTest::TearDown();
    }
    std::unique_ptr<Tfmjegy> openWindow() {
        TicketWindowContext c = ticketWindowContext(browse.get());
        auto w = std::make_unique<Tfmjegy>(c);
        w->setMode(Tfmjegy::Normal);
        w->SetMjegy(0);
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }

    // The closing text of the lost connection, as the catalogue of the site has it.
    QString lostText() {
        const QString text = Message("irashiba.kapcsolat").section('|', 0, 0);
        EXPECT_FALSE(text.startsWith("irashiba")) << "the text is missing from the catalogue";
        return text;
    }

    std::unique_ptr<test::FirebirdServer> server;
    std::unique_ptr<BrowseSources> browse;
    int gabona = 0;
};

TEST_F(ServerLost, WhatWasTypedIsKeptToldAndSavedOnceTheServerIsBack) {
    auto w = openWindow();
    w->emjpartner->setFocus();
    test::type(w->emjpartner, "Gabona");
    test::key(w->emjpartner, Qt::Key_Return);
    ASSERT_EQ(w->emjpartner->text(), "Gabona Kft");
    w->emjfrsz->setText("ABC-123");
    w->chkmanbtto->click();
    w->emjbtto->setText("41250");
    w->emjmegj->setText("első mérés");

    server->kill();
    EXPECT_FALSE(w->btnmjsaveClick());
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.last().contains(lostText())) << failures.last().toStdString();
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->saveRequested());
    EXPECT_EQ(w->emjpartner->text(), "Gabona Kft");
    EXPECT_EQ(w->emjfrsz->text(), "ABC-123");
    EXPECT_EQ(w->emjbtto->text(), "41250");

    // The operator goes on typing; a save while the server is still away is refused the same way.
    w->emjmegj->setText("első mérés, nedves");
    EXPECT_FALSE(w->btnmjsaveClick());
    EXPECT_EQ(failures.size(), 2);
    EXPECT_TRUE(w->isVisible());

    server->start();
    ASSERT_TRUE(w->btnmjsaveClick()) << failures.join('\n').toStdString();
    EXPECT_EQ(failures.size(), 2);
    const int id = w->savedId();
    EXPECT_EQ(column(id, "PARTNER").toInt(), gabona);
    EXPECT_EQ(column(id, "FRSZ").toString(), "ABC-123");
    EXPECT_EQ(column(id, "BTTO").toInt(), 41250);
    EXPECT_EQ(column(id, "MEGJ").toString(), "első mérés, nedves");
    EXPECT_EQ(column(id, "FLAG").toString(), "");
    fb::Statement count(data->dbmerleg());
    count.execute("SELECT COUNT(*) FROM TMERLEG");
    ASSERT_TRUE(count.next());
    EXPECT_EQ(count.integer(0), 1);
}

TEST_F(ServerLost, AClosingCutOffByTheLostServerLeavesTheTicketOpenWithoutANumber) {
    const int wheat = article("Búza", "kg");
    const int intake = static_cast<int>(ExecSqlReturning(data->mkSQL(),
                                                         "INSERT INTO TMNEM (ROVIDNEV, HOSSZUNEV, TIPUS) "
                                                         "VALUES ('Bevét', 'Bevételezés', 'B') RETURNING MNEMID",
                                                         "MNEMID", true));
    RowBuilder row;
    row.AddValue("FLAG", "");
    row.AddValue("FRSZ", "ABC-123");
    row.AddValue("MNEM", intake);
    row.AddValue("MNEMTIPUS", "B");
    row.AddValue("CIKK", wheat);
    row.AddValue("PARTNER", gabona);
    row.AddValue("BTTO", 32000);
    row.AddValue("TARA", 12000);
    row.AddValue("NETTO", 20000);
    row.AddValue("TISZTA", 20000);
    row.AddValue("BTTOIDO", QDateTime(QDate(2024, 5, 14), QTime(7, 0)));
    row.AddValue("TARAIDO", QDateTime(QDate(2024, 5, 14), QTime(7, 20)));
    row.AddValue("CRIDO", QDateTime(QDate(2024, 5, 14), QTime(7, 0)));
    const int id = static_cast<int>(
        ExecSqlReturning(data->mkSQL(), row.BuildStatement(RowBuilder::Kind::Insert, "TMERLEG", "RETURNING MERLEGID"),
                         "MERLEGID", true));
    show();
    window->weighing().print = [](int, const QString&) {};

    AnswerAndLoseTheServer losing(*server);
    window->setAsker(&losing);
    EXPECT_FALSE(window->weighing().MerlegjegyLezarIndit(id, false));
    EXPECT_EQ(losing.captions, QStringList{Message("mjegyzarasa")});
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.last().contains(lostText())) << failures.last().toStdString();

    server->start();
    window->setAsker(&asker);
    Tmerlegjegy t;
    ASSERT_TRUE(LoadTicket(data->mkSQL(), t, id));
    EXPECT_EQ(t.FLAG, "");
    EXPECT_EQ(t.MSRSZ, 0);

    // Closed again with the server back, it takes the first number of the year: none was used up.
    asker.answer(2);
    EXPECT_TRUE(window->weighing().MerlegjegyLezarIndit(id, false));
    ASSERT_TRUE(LoadTicket(data->mkSQL(), t, id));
    EXPECT_EQ(t.FLAG, "C");
    EXPECT_EQ(t.MSRSZ, 1);
    EXPECT_EQ(failures.size(), 1);
}

} // namespace
