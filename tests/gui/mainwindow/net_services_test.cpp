// The main window's quality-data server on a real site: started from the [net] settings, the drying answer
// from the site's own articles, operator messages in the status bar or an attached memo, and a port that
// cannot be opened.
#include "config/message_table.h"
#include "main_window_fixture.h"
#include "scale/quality_server.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>

using namespace merleg;

namespace {

class NetServices : public test::MainWindowTest {
protected:
    // Parses the given lines as a [net] section and copies each of its keys into the site's
    // settings file. Keys already in the file and not given here are kept.
    void setNet(const QString& lines) {
        IniFile ini = IniFile::load(site.settingsPath());
        // The lines come without a header, so "[net]" is put in front to make them one section.
        const IniFile net = IniFile::fromText(QStringLiteral("[net]\n") + lines);
        for (const QString& key : net.keys(QStringLiteral("net")))
            ini.setValue(QStringLiteral("net"), key, net.value(QStringLiteral("net"), key));
        ini.save(site.settingsPath());
    }
    // Sends a request on one connection that stays open, and collects the answer until it is at
    // least the expected size or 3 seconds have passed; a short answer comes back as it is.
    QByteArray ask(const QByteArray& request, qsizetype expected) {
        if (!client) {
            client = std::make_unique<QTcpSocket>();
            // Connects to the port the server reports, so the port=0 setting below needs no fixed
            // number.
            client->connectToHost(QStringLiteral("127.0.0.1"), window->qualityServer()->Port());
        }
        client->write(request);
        QByteArray got;
        QElapsedTimer t;
        t.start();
        while (got.size() < expected && t.elapsed() < 3000) {
            // readAll only returns data once the event loop has handled the socket, hence
            // processEvents on each pass.
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            got += client->readAll();
        }
        return got;
    }
    void TearDown() override {
        // The client is closed before the window goes, so the socket does not outlive the server
        // it talks to.
        client.reset();
        test::MainWindowTest::TearDown();
    }
    std::unique_ptr<QTcpSocket> client;
};

TEST_F(NetServices, AnswersFromTheSitesArticlesAndShowsMessagesAsPlainText) {
    // port=0 gives no fixed port; ask() connects to whatever Port() reports.
    setNet(QStringLiteral("on=1\nport=0\ncim=127.0.0.1\nelotag=A\n"));
    open();
    // Article 7 is written after open() and is still used by the answer, so the server reads it
    // from the site's database.
    ExecSql(data->mkSQL(), "INSERT INTO TCIKK (CIKKID, CIKKNEV, VIZ, VIZFAKTOR, AKTIV) VALUES (7, 'Wheat', 14, 0, 1)",
            true);
    show();
    ASSERT_NE(window->qualityServer(), nullptr);
    // The numbers add up: rosta 200 is 2% of the 10000 net, and 10000 − 200 − 456 leaves the
    // tiszta 9344. The request's fields come back in front of the computed ones.
    EXPECT_EQ(ask("V|viz=18|szemet=2|szaritalg=1|cikkid=7|netto=10000\n", 98),
              QByteArray("viz=18|szemet=2|szaritalg=1|cikkid=7|netto=10000|elorosta=0|rosta=200|vizelvonas=456|"
                         "tiszta=9344|"));
    // Without a scale there is no weight to give.
    EXPECT_EQ(ask("M", 2), QByteArray("HI"));

    EXPECT_EQ(ask("SM|<b>Truck</b> at the gate\n", 2), QByteArray("OK"));
    // The message's tags reach the status bar unchanged.
    EXPECT_EQ(window->statusText(), QStringLiteral("<b>Truck</b> at the gate"));
    // The label is in plain-text mode, so the tags are shown as written and not used as
    // formatting.
    EXPECT_EQ(window->Status->textFormat(), Qt::PlainText);

    QStringList memo;
    // While a memo is set, messages go to it and the status bar keeps its last text.
    window->SetMessageMemo([&](const QString& text) { memo << text; });
    EXPECT_EQ(ask("SM|to the memo\n", 2), QByteArray("OK"));
    EXPECT_EQ(memo, QStringList{QStringLiteral("to the memo")});
    EXPECT_EQ(window->statusText(), QStringLiteral("<b>Truck</b> at the gate"));
    // An empty function removes the memo, and messages go back to the status bar.
    window->SetMessageMemo({});
    EXPECT_EQ(ask("SM|back in the status bar\n", 2), QByteArray("OK"));
    // The memo is not called again once it is removed.
    EXPECT_EQ(memo.size(), 1);
    EXPECT_EQ(window->statusText(), QStringLiteral("back in the status bar"));
}

TEST_F(NetServices, AMessageRefreshesTheListWhileItWaitsIdle) {
    setNet(QStringLiteral("on=1\nport=0\ncim=127.0.0.1\n"));
    // A five-minute interval, so the timer alone cannot read the list during this test.
    open({{"attekint.frissit", "5"}});
    ticket(test::T("", "B", 1000, 900, QDateTime(QDate(2024, 5, 15), QTime(8, 0))));
    show();
    window->btnmainview->click();
    ASSERT_TRUE(window->refreshTimerActive());
    ASSERT_EQ(list().rowCount(), 1);
    ticket(test::T("", "B", 500, 500, QDateTime(QDate(2024, 5, 15), QTime(9, 0))));
    // No clock time passes: the second row shows because the message itself makes the waiting list
    // read again.
    EXPECT_EQ(ask("SM|new ticket from the gate\n", 2), QByteArray("OK"));
    EXPECT_EQ(list().rowCount(), 2);
}

TEST_F(NetServices, APortInUseIsToldInTheStatusBar) {
    QTcpServer busy;
    // The port is taken first by this server on localhost, and the window is then told to open the
    // same one.
    ASSERT_TRUE(busy.listen(QHostAddress::LocalHost));
    setNet(QStringLiteral("on=1\ncim=127.0.0.1\nport=") + QString::number(busy.serverPort()) + QLatin1Char('\n'));
    open();
    show();
    // When the port cannot be opened, no server is kept and the status bar shows the error text.
    EXPECT_EQ(window->qualityServer(), nullptr);
    EXPECT_EQ(window->statusText(), Message(QStringLiteral("sys.tcpopenerror")));
}

TEST_F(NetServices, OffByDefault) {
    open();
    show();
    // Without a [net] section, the server is not started.
    EXPECT_EQ(window->qualityServer(), nullptr);
}

} // namespace
