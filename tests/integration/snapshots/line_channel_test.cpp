// The control lines of the emulator's pseudo-terminal on the line socket beside its link, driven and read by the
// scale module through QtSerialPort, and watched by other clients the way a camera would.
#include "../scale/emulator_fixture.h"

#include "scale/line_channel.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace merleg::test {
namespace {

// Another client of the line socket that records every message as it came.
class RawClient {
public:
    explicit RawClient(const QString& path) {
        socket.connectToServer(path);
        connected = socket.waitForConnected(3000);
    }
    // Waits until a received message equals the given one.
    bool waitFor(const QString& message, int ms = 3000) {
        return WaitUntil(
            [&] {
                pump();
                return messages.contains(message);
            },
            ms);
    }
    void pump() {
        inbox += socket.readAll();
        qsizetype nl;
        while ((nl = inbox.indexOf('\n')) >= 0) {
            messages << QString::fromLatin1(inbox.left(nl));
            inbox.remove(0, nl + 1);
        }
    }
    void send(const QByteArray& text) {
        socket.write(text);
        socket.flush();
    }
    QLocalSocket socket;
    QByteArray inbox;
    QStringList messages;
    bool connected = false;
};

class LineChannelTest : public ::testing::Test {
protected:
    void start(const QString& section) {
        rig = std::make_unique<RealScale>(QStringLiteral("type=RINSTRUM\nauto=0\ntime=1000\ncom={link}\n") + section);
        emulator = std::make_unique<EmulatorProcess>(rig->link(),
                                                     QStringList{"--type", "RINSTRUM", "--auto", "0", "stable 24000"});
        ASSERT_TRUE(emulator->error().isEmpty()) << emulator->error().toStdString();
        ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(socketPath()); }, 3000));
    }
    QString socketPath() const { return LineChannel::SocketPath(rig->link()); }
    void TearDown() override {
        if (rig)
            rig->scale->StopScale();
        emulator.reset();
        rig.reset();
    }

    std::unique_ptr<RealScale> rig;
    std::unique_ptr<EmulatorProcess> emulator;
};

TEST_F(LineChannelTest, NewClientGetsAllFiveLinesAndEveryOutputChange) {
    start(QString());
    RawClient camera(socketPath());
    ASSERT_TRUE(camera.connected);
    ASSERT_TRUE(camera.waitFor(QStringLiteral("RLSD 0")));
    for (const char* line : {"DTR 0", "RTS 0", "CTS 0", "DSR 0"})
        EXPECT_TRUE(camera.messages.contains(QString::fromLatin1(line))) << line;

    rig->scale->StartScale();
    ASSERT_TRUE(rig->scale->PortOpen());
    rig->scale->SetOutputLine(true, false, QStringLiteral("IMGSIGNAL"), QStringLiteral("DTR"));
    EXPECT_TRUE(camera.waitFor(QStringLiteral("DTR 1")));
    // The weight on the scale comes along with an output change, for a camera that writes it on its picture.
    EXPECT_TRUE(camera.messages.contains(QStringLiteral("WEIGHT 24000")));
    // Inverted: the logical on is a cleared line.
    rig->scale->SetOutputLine(true, true, QStringLiteral("AMMERES"), QStringLiteral("RTS"));
    rig->scale->SetOutputLine(false, true, QStringLiteral("AMMERES"), QStringLiteral("RTS"));
    EXPECT_TRUE(camera.waitFor(QStringLiteral("RTS 1")));
}

TEST_F(LineChannelTest, InputChangeOfAnotherClientReachesThePositionInput) {
    start(QStringLiteral("sorompoin=CTS\nsorompoout=RTS\n"));
    int barrierEvents = 0;
    rig->scale->StartScale();
    rig->scale->OnBarrier = [&](Tserial&) { ++barrierEvents; };
    ASSERT_TRUE(rig->scale->PortOpen());
    EXPECT_FALSE(rig->scale->InPosition());

    RawClient sensor(socketPath());
    ASSERT_TRUE(sensor.connected);
    // Nonsense on the socket changes nothing; the line after it still counts.
    sensor.send("garbage\nCTS 2\nFOO 1\nCTS\n\nCTS 1\n");
    ASSERT_TRUE(WaitUntil([&] { return rig->scale->InPosition(); }, 3000));
    EXPECT_EQ(barrierEvents, 1);

    // May-leave goes out on RTS while the truck stands in position, and falls by itself when it leaves.
    rig->scale->SetMayLeave(true);
    EXPECT_TRUE(sensor.waitFor(QStringLiteral("RTS 1")));
    sensor.send("CTS 0\n");
    ASSERT_TRUE(WaitUntil([&] { return !rig->scale->InPosition(); }, 3000));
    EXPECT_FALSE(rig->scale->MayLeave());
    EXPECT_TRUE(sensor.waitFor(QStringLiteral("RTS 0")));
}

TEST_F(LineChannelTest, ClosingThePortLetsTheOutputsFall) {
    start(QString());
    RawClient watcher(socketPath());
    ASSERT_TRUE(watcher.connected);
    rig->scale->StartScale();
    rig->scale->SetOutputLine(true, false, QStringLiteral("IMGSIGNAL"), QStringLiteral("DTR"));
    ASSERT_TRUE(watcher.waitFor(QStringLiteral("DTR 1")));
    watcher.messages.clear();
    rig->scale->StopScale();
    EXPECT_TRUE(watcher.waitFor(QStringLiteral("DTR 0")));
    // A closed port drives nothing.
    EXPECT_THROW(rig->scale->port().setDtr(true), SerialPortError);
}

TEST_F(LineChannelTest, ClientThatGoesAwayDropsTheOutputsItRaised) {
    start(QString());
    RawClient watcher(socketPath());
    ASSERT_TRUE(watcher.connected);
    {
        LineChannel other;
        ASSERT_TRUE(other.open(socketPath(), 3000, nullptr));
        EXPECT_FALSE(other.line(QStringLiteral("RTS")));
        ASSERT_TRUE(other.setLine(QStringLiteral("RTS"), true));
        ASSERT_TRUE(watcher.waitFor(QStringLiteral("RTS 1")));
        watcher.messages.clear();
    }
    EXPECT_TRUE(watcher.waitFor(QStringLiteral("RTS 0")));
}

TEST_F(LineChannelTest, SocketThatNeverTellsTheLinesIsNotUsed) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mute.lines"));
    QLocalServer server;
    ASSERT_TRUE(server.listen(path));
    LineChannel channel;
    QString error;
    EXPECT_FALSE(channel.open(path, 300, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(channel.isOpen());
}

} // namespace
} // namespace merleg::test
