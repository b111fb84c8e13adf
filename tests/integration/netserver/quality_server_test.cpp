// The quality-data server over real loopback sockets: the answers, requests cut every way, bad input,
// a flood of connections, the settings and a port that cannot be opened.
#include "base/clock.h"
#include "base/ini_file.h"
#include "scale/quality_request.h"
#include "scale/quality_server.h"
#include "support/qstring_printer.h"
#include "weighing/drying_calculation.h"

#include <QElapsedTimer>
#include <QHash>
#include <QTcpSocket>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace merleg {
namespace {

// Checks cond, then pumps the event loop for 2 ms, and repeats. Sockets and the server change
// state only while events run on this thread. Returns false once more than ms have passed without
// cond holding.
bool WaitUntil(const std::function<bool()>& cond, int ms) {
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > ms)
            return false;
        Clock::system().pumpEvents(2);
    }
    return true;
}

// Pumps events for the whole ms. Tests use it to let the server take in part of a request before
// the rest arrives.
void PumpFor(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        Clock::system().pumpEvents(2);
}

// Drying source in which article 7 has its own figures and every other article gets a default
// ArticleDrying.
class SevenArticles : public ArticleDryingSource {
public:
    ArticleDrying CikkSzaritasAdatok(int cikk) override {
        return cikk == 7 ? ArticleDrying{14, 0, 0} : ArticleDrying{};
    }
};

class QualityServerTest : public ::testing::Test {
protected:
    // handler_ is declared after reading, messages, log and articles_, and server after handler_,
    // so each is built from members that already exist. The lambdas read reading and append to
    // messages when called, so a test can change reading between requests.
    QualityServerTest()
        : handler_({QStringLiteral("A"), [this] { return reading; }, &articles_, 0.0,
                    [this](const QString& text) { messages << text; }}),
          server(Clock::system(), handler_) {
        // Set right after construction, so the log lines of every later step are kept.
        server.log = [this](const QString& text) { log << text; };
    }

    void SetUp() override {
        QString error;
        // Port 0 lets the system choose a free port, read back later through Port(). If listening
        // fails, the test stops and shows the server's error.
        ASSERT_TRUE(server.Listen(0, QStringLiteral("127.0.0.1"), &error)) << error.toStdString();
    }

    std::unique_ptr<QTcpSocket> Connect() {
        // A failed connection is reported, but the unconnected socket is still returned and the
        // test goes on.
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QStringLiteral("127.0.0.1"), server.Port());
        EXPECT_TRUE(WaitUntil([&] { return socket->state() == QAbstractSocket::ConnectedState; }, 3000));
        return socket;
    }

    // Everything the server sends back until expected bytes came (or ms passed).
    static QByteArray Receive(QTcpSocket& socket, qsizetype expected, int ms = 2000) {
        // Appends whatever has arrived at each poll. A short result is returned as it is, so a
        // comparison shows how far the answer got. An expected size of 1 with a short wait checks
        // that nothing came at all.
        QByteArray got;
        WaitUntil(
            [&] {
                got += socket.readAll();
                return got.size() >= expected;
            },
            ms);
        return got;
    }

    // flush hands the bytes to the socket at once instead of waiting for the event loop.
    static void Send(QTcpSocket& socket, const QByteArray& bytes) {
        socket.write(bytes);
        socket.flush();
    }

    // A stable reading of 12340, 100 ms old, so a weight request "M" is answered "A12340S".
    ScaleReading reading{true, true, 12340, 100};
    QStringList messages;
    QStringList log;
    SevenArticles articles_;
    QualityRequestHandler handler_;
    QualityServer server;
};

// The answer echoes the request's fields and adds the computed ones. For article 7 they add up: 0
// + 200 + 456 + 9344 = 10000, the netto.
constexpr const char* kQuality = "V|viz=18|szemet=2|szaritalg=1|cikkid=7|netto=10000";
constexpr const char* kQualityAnswer =
    "viz=18|szemet=2|szaritalg=1|cikkid=7|netto=10000|elorosta=0|rosta=200|vizelvonas=456|tiszta=9344|";

// Every kind of request goes over one connection, and the fixture's reading is changed between
// them so the answers show they follow it.
TEST_F(QualityServerTest, AnswersEachKindOnTheSameConnection) {
    auto client = Connect();
    Send(*client, "M");
    EXPECT_EQ(Receive(*client, 7), QByteArray("A12340S"));
    reading.stable = false;
    Send(*client, "M");
    // Without stability the same weight comes back without the "S", six bytes.
    EXPECT_EQ(Receive(*client, 6), QByteArray("A12340"));
    reading.ageMs = 3000; // the indicator fell silent 3 s ago though the reading is still marked valid
    Send(*client, "M");
    EXPECT_EQ(Receive(*client, 2), QByteArray("HI"));
    Send(*client, kQuality);
    EXPECT_EQ(Receive(*client, qstrlen(kQualityAnswer)), QByteArray(kQualityAnswer));
    // With no article and no other figures every deduction is zero, and tiszta equals netto.
    Send(*client, "V|netto=5000");
    EXPECT_EQ(Receive(*client, 55), QByteArray("netto=5000|elorosta=0|rosta=0|vizelvonas=0|tiszta=5000|"));
    // The text after "SM|" goes to the handler's message sink and is answered "OK".
    Send(*client, "SM|Truck ABC-123 to the gate");
    EXPECT_EQ(Receive(*client, 2), QByteArray("OK"));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Truck ABC-123 to the gate")});
}

TEST_F(QualityServerTest, WeightWithALineEndGetsNoAnswer) {
    auto client = Connect();
    // A weight request followed by a line end gets no answer, only a log line. The plain request
    // after it shows the connection is still served.
    Send(*client, "M\r\n");
    EXPECT_EQ(Receive(*client, 1, 300), QByteArray());
    EXPECT_TRUE(log.join('\n').contains(QStringLiteral("no answer"))) << log.join('\n').toStdString();
    Send(*client, "M");
    EXPECT_EQ(Receive(*client, 7), QByteArray("A12340S"));
}

// Each kind cut in two, and sent a byte at a time, still gets one answer.
TEST_F(QualityServerTest, SplitAndByteByByteRequestsAreAnsweredWhole) {
    const std::vector<std::pair<QByteArray, QByteArray>> cases{
        {"M", "A12340S"}, {kQuality, kQualityAnswer}, {"SM|split message", "OK"}};
    auto client = Connect();
    for (const auto& [request, answer] : cases) {
        SCOPED_TRACE(request.constData());
        // Cuts at 1 and then in steps of a third of the length. The 50-byte kQuality is cut at 1,
        // 17, 33 and 49, and the 16-byte message at 1, 6 and 11. The one-byte "M" is never cut and
        // goes only through the byte-by-byte part.
        for (qsizetype cut = 1; cut < request.size(); cut += std::max<qsizetype>(1, request.size() / 3)) {
            Send(*client, request.left(cut));
            // The pause lets the server read the first part on its own before the second part
            // arrives.
            PumpFor(10);
            Send(*client, request.mid(cut));
            EXPECT_EQ(Receive(*client, answer.size()), answer) << "cut at " << cut;
        }
        for (char c : request) {
            Send(*client, QByteArray(1, c));
            PumpFor(1);
        }
        EXPECT_EQ(Receive(*client, answer.size()), answer);
    }
    EXPECT_EQ(Receive(*client, 1, 200), QByteArray()); // nothing answered twice
}

TEST_F(QualityServerTest, JoinedRequestsAreAnsweredInOrder) {
    auto client = Connect();
    // Six requests in one write: a weight, a quality request ended by CR LF, a message and a
    // quality request each ended by LF, then two weights with nothing between them. Each is
    // answered in turn.
    Send(*client, QByteArray("M") + kQuality + "\r\nSM|one\nV|netto=5000\nMM");
    const QByteArray expected = QByteArray("A12340S") + kQualityAnswer + "OK" +
                                "netto=5000|elorosta=0|rosta=0|vizelvonas=0|tiszta=5000|" + "A12340SA12340S";
    EXPECT_EQ(Receive(*client, expected.size()), expected);
    EXPECT_EQ(messages, QStringList{QStringLiteral("one")});
}

TEST_F(QualityServerTest, NulAndBytesOutsideTheCodePageHarmNothing) {
    auto client = Connect();
    // Ten bytes with a NUL and bytes above 0x7F. The expected text has the NUL as a space and two
    // of the bytes as the replacement character, and the message still arrives whole.
    Send(*client, QByteArray("SM|a\0b\x81\x98z\xF5", 10));
    EXPECT_EQ(Receive(*client, 2), QByteArray("OK"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.at(0), QStringLiteral("a b") + QChar(0xFFFD) + QChar(0xFFFD) + QStringLiteral("z\u0151"));
    // Bytes that make no request get no answer of their own; the quality request after them is
    // answered as usual.
    Send(*client, QByteArray("\0\0\xFF\xFE\n", 5));
    Send(*client, QByteArray("V|netto=1\0"
                             "2",
                             11));
    // The NUL inside the number is echoed exactly as received, while tiszta=12 shows the figure
    // was read as 12.
    const QByteArray echoed = QByteArray("netto=1\0"
                                         "2",
                                         9) +
                              "|elorosta=0|rosta=0|vizelvonas=0|tiszta=12|";
    EXPECT_EQ(Receive(*client, echoed.size()), echoed);
    Send(*client, "M");
    EXPECT_EQ(Receive(*client, 7), QByteArray("A12340S"));
}

// A megabyte without a request, with or without line ends: the sender is cut off after 64 KiB while
// another client keeps getting its answers.
TEST_F(QualityServerTest, MegabyteWithoutRequestIsCutOff) {
    // Run once with one endless line of "x" and once with many 10-byte lines, so the cut-off does
    // not depend on line ends.
    for (const QByteArray& unit : {QByteArray("x"), QByteArray("junk line\n")}) {
        SCOPED_TRACE(unit.constData());
        log.clear();
        auto flooder = Connect();
        auto other = Connect();
        ASSERT_TRUE(WaitUntil([&] { return server.ClientCount() == 2; }, 2000));
        // 1048576 bytes of "x", or 104857 lines of 10 bytes, which is 1048570 bytes.
        const QByteArray megabyte = unit.repeated(1024 * 1024 / unit.size());
        qint64 written = 0;
        bool answered = true;
        // Writing stops early once the server drops the flooder. Each 16 KiB round also checks
        // that the other client still gets its answer.
        while (written < megabyte.size() && flooder->state() == QAbstractSocket::ConnectedState) {
            written += flooder->write(megabyte.mid(written, 16 * 1024));
            PumpFor(2);
            Send(*other, "M");
            answered = answered && Receive(*other, 7) == QByteArray("A12340S");
        }
        EXPECT_TRUE(answered);
        EXPECT_TRUE(WaitUntil([&] { return flooder->state() == QAbstractSocket::UnconnectedState; }, 3000));
        EXPECT_TRUE(WaitUntil([&] { return server.ClientCount() == 1; }, 2000));
        EXPECT_TRUE(log.join('\n').contains(QStringLiteral("without a request"))) << log.join('\n').toStdString();
        Send(*other, "M");
        EXPECT_EQ(Receive(*other, 7), QByteArray("A12340S"));
    }
}

// A client that asks and asks but never reads its answers is cut off before they pile up in the server.
TEST_F(QualityServerTest, ClientThatNeverReadsItsAnswersIsCutOff) {
    auto greedy = Connect();
    auto other = Connect();
    ASSERT_TRUE(WaitUntil([&] { return server.ClientCount() == 2; }, 2000));
    greedy->setReadBufferSize(1); // the answers stay in the kernel's buffers, then in the server's
    // 256 writes of 64 KiB make 16 MiB of weight requests, each answered with seven bytes. The
    // unread answers keep growing for as long as the connection lasts.
    const QByteArray asks(64 * 1024, 'M');
    for (int i = 0; i < 256 && greedy->state() == QAbstractSocket::ConnectedState; ++i) {
        greedy->write(asks);
        PumpFor(5);
    }
    EXPECT_TRUE(WaitUntil([&] { return server.ClientCount() == 1; }, 5000));
    EXPECT_TRUE(log.join('\n').contains(QStringLiteral("answers unread"))) << log.join('\n').toStdString();
    Send(*other, "M");
    EXPECT_EQ(Receive(*other, 7), QByteArray("A12340S"));
}

TEST_F(QualityServerTest, TwoHundredConnectionsServeSixtyFourAndRefuseTheRest) {
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    for (int i = 0; i < 200; ++i) {
        clients.push_back(std::make_unique<QTcpSocket>());
        clients.back()->connectToHost(QStringLiteral("127.0.0.1"), server.Port());
    }
    // Every connection is either served or turned away.
    ASSERT_TRUE(WaitUntil(
        [&] { return log.filter(QStringLiteral("refused")).size() == 200 - QualityServer::kMaxClients; }, 10000))
        << log.filter(QStringLiteral("refused")).size() << " refused, " << server.ClientCount() << " served, "
        << std::count_if(clients.begin(), clients.end(),
                         [](const auto& c) { return c->state() == QAbstractSocket::ConnectedState; })
        << " connected, "
        << std::count_if(clients.begin(), clients.end(),
                         [](const auto& c) { return c->state() == QAbstractSocket::ConnectingState; })
        << " connecting";
    EXPECT_EQ(server.ClientCount(), QualityServer::kMaxClients);
    // Only the served connections may stay open on the client side.
    EXPECT_TRUE(WaitUntil(
        [&] {
            return std::count_if(clients.begin(), clients.end(), [](const auto& c) {
                       return c->state() == QAbstractSocket::ConnectedState;
                   }) == QualityServer::kMaxClients;
        },
        5000));
    int answered = 0;
    for (auto& c : clients)
        if (c->state() == QAbstractSocket::ConnectedState) {
            Send(*c, "M");
            // Each served client must get its own answer; the comparison adds 0 or 1.
            answered += Receive(*c, 7) == QByteArray("A12340S");
        }
    EXPECT_EQ(answered, QualityServer::kMaxClients);
    // Once the crowd leaves, a newcomer is served again.
    clients.clear();
    ASSERT_TRUE(WaitUntil([&] { return server.ClientCount() == 0; }, 5000));
    auto late = Connect();
    Send(*late, "M");
    EXPECT_EQ(Receive(*late, 7), QByteArray("A12340S"));
}

TEST_F(QualityServerTest, ConnectionsAreLogged) {
    auto client = Connect();
    ASSERT_TRUE(WaitUntil([&] { return server.ClientCount() == 1; }, 2000));
    client->disconnectFromHost();
    ASSERT_TRUE(WaitUntil([&] { return server.ClientCount() == 0; }, 2000));
    // One connect and one close each leave exactly one log line naming the peer's loopback
    // address.
    EXPECT_EQ(log.filter(QStringLiteral("connected 127.0.0.1:")).size(), 1);
    EXPECT_EQ(log.filter(QStringLiteral("closed 127.0.0.1:")).size(), 1);
}

TEST(QualityServerListen, FailsOnABusyPortOrAnAddressNotOfThisMachine) {
    QualityRequestHandler handler({});
    QualityServer first(Clock::system(), handler);
    ASSERT_TRUE(first.Listen(0, QStringLiteral("127.0.0.1")));
    QualityServer second(Clock::system(), handler);
    QString error;
    // A second server on the first one's port must fail and give an error text. So must an address
    // not of this machine, a host name (the error names it), and port 70000, above the largest TCP
    // port, 65535.
    EXPECT_FALSE(second.Listen(first.Port(), QStringLiteral("127.0.0.1"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(second.Listen(0, QStringLiteral("192.0.2.1"), &error)); // a documentation address
    EXPECT_FALSE(second.Listen(0, QStringLiteral("gate-pc"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("gate-pc")));
    EXPECT_FALSE(second.Listen(70000, QString(), &error));
    // After every failed attempt the server is still not listening.
    EXPECT_FALSE(second.IsListening());
}

TEST(QualityServerListen, BoundToOneAddressIsNotReachedOnAnother) {
    QualityRequestHandler handler({});
    QualityServer server(Clock::system(), handler);
    ASSERT_TRUE(server.Listen(0, QStringLiteral("127.0.0.1")));
    QTcpSocket v6;
    v6.connectToHost(QStringLiteral("::1"), server.Port());
    // The wait's result is ignored; only the final state counts. A server bound to the IPv4
    // loopback must not accept on the IPv6 loopback.
    WaitUntil([&] { return v6.state() == QAbstractSocket::UnconnectedState; }, 2000);
    EXPECT_NE(v6.state(), QAbstractSocket::ConnectedState);
}

// The text of one [net] section and the settings it must yield.
struct NetSettingsCase {
    const char* section;
    bool on;
    int port;
    const char* prefix;
    const char* address;
};

class NetSettings : public ::testing::TestWithParam<NetSettingsCase> {};

TEST_P(NetSettings, ReadFromTheNetSection) {
    const NetSettingsCase& c = GetParam();
    // The case's text follows a "[net]" header line, so it is read as that section.
    const auto s =
        QualityServerSettings::Load(IniFile::fromText(QStringLiteral("[net]\n") + QString::fromUtf8(c.section)));
    EXPECT_EQ(s.on, c.on);
    EXPECT_EQ(s.port, c.port);
    EXPECT_EQ(s.prefix, QString::fromUtf8(c.prefix));
    EXPECT_EQ(s.address, QString::fromUtf8(c.address));
}

// An empty section gives the defaults, off and port 7807. "yes" and "abc" give off and -1. elotag
// and cim fill prefix and address, and the address is trimmed of spaces.
INSTANTIATE_TEST_SUITE_P(Cases, NetSettings,
                         ::testing::Values(NetSettingsCase{"", false, 7807, "", ""},
                                           NetSettingsCase{"on=1\nport=7900\nelotag=A\ncim=10.0.0.5\n", true, 7900, "A",
                                                           "10.0.0.5"},
                                           NetSettingsCase{"on=yes\nport=abc\n", false, -1, "", ""},
                                           NetSettingsCase{"on=1\ncim= 127.0.0.1 \n", true, 7807, "", "127.0.0.1"}));

} // namespace
} // namespace merleg
