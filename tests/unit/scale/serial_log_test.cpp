// The serial log: its exact lines and time stamps, starting, stopping and toggling, and the packet event.
#include "scale_rig.h"

#include <QFile>
#include <QSysInfo>
#include <gtest/gtest.h>

namespace merleg::test {
namespace {

// A missing file gives the text <missing> instead of an empty array. Any comparison then fails
// with a visible reason.
QByteArray ReadLog(const ScaleRig& rig) {
    QFile f(rig.logDir.filePath(QStringLiteral("vk-serial.log")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The log writes a line describing the host system after its header. It is built here from the
// same QSysInfo calls, so the expected text matches whatever machine runs the test.
QByteArray OsLine() {
    return QStringLiteral("OS: %1 (%2 %3)")
        .arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(), QSysInfo::kernelVersion())
        .toLatin1();
}

// On start, the log writes the header, the OS line and a CP line with the port and its settings.
// Each request becomes a TX line with control bytes escaped. Each received chunk gives three lines
// marked with !: the raw bytes, the packet so far and a p value. Once a frame is complete, a plain
// RX line holds the whole packet escaped, including the AX after the terminator. The second stamp
// field counts milliseconds since the request: 0020 and 0050.
TEST(SerialLog, PollAnswerInTwoChunksGivesTheExactLines) {
    ScaleRig rig(QStringLiteral("type=EMX\nauto=0\ntime=1000\ncom=com3\npar=19200,E,7,1\n"));
    rig.scale->StartScale();
    rig.scale->SetLogging(1);
    rig.port->onWrite([&](const QByteArray&) {
        rig.deliverLater("AX/B=12", 20);
        rig.deliverLater("340S\r\nAX", 50);
    });
    rig.clock.advance(1000);
    // The clock stops 1 ms short of 2000, so the second poll's TX line never reaches the log.
    rig.clock.advance(1000 - 1); // the next poll would come at 2000
    rig.scale->SetLogging(0);
    const QByteArray expected = "24-01-15 08:00:00\r\n" + OsLine() +
                                "\r\n"
                                "CP(08:00:00:000,----)=COM3,19200,E,7,1\r\n"
                                "TX(08:00:01:000,----)=XA/B?<cr><lf>\r\n"
                                "!RX(08:00:01:020,0020)=AX/B=12\r\n"
                                "!csomag(08:00:01:020,0020)=AX/B=12\r\n"
                                "!p(08:00:01:020,0020)=0\r\n"
                                "!RX(08:00:01:050,0050)=340S\r\nAX\r\n"
                                "!csomag(08:00:01:050,0050)=AX/B=12340S\r\nAX\r\n"
                                "!p(08:00:01:050,0050)=12\r\n"
                                "RX(08:00:01:050,0050)=AX/B=12340S<cr><lf>AX\r\n"
                                "24-01-15 08:00:01, Bye.\r\n";
    EXPECT_EQ(ReadLog(rig), expected);
    EXPECT_EQ(rig.scale->Weight(), 12340);
}

// After 12345 ms the counter prints all five digits rather than being cut to four.
TEST(SerialLog, MillisecondsSinceTheReferenceKeepGrowingPastFourDigits) {
    ScaleRig rig(QStringLiteral("type=CARDINAL\nauto=1\n"));
    rig.scale->StartScale();
    rig.scale->SetLogging(1);
    rig.clock.advance(12345);
    rig.port->deliver("\x05");
    rig.scale->SetLogging(0);
    EXPECT_TRUE(ReadLog(rig).contains("!RX(08:00:12:345,12345)=\x05\r\n"));
    EXPECT_TRUE(ReadLog(rig).contains("!p(08:00:12:345,12345)=0\r\n"));
}

// The CARDINAL request byte 0x05 goes out at the first poll, 500 ms. It is logged as <05> in angle
// brackets.
TEST(SerialLog, RequestWithControlCharactersIsEscaped) {
    ScaleRig rig(QStringLiteral("type=CARDINAL\nauto=0\ntime=500\n"));
    rig.scale->StartScale();
    rig.scale->SetLogging(1);
    rig.clock.advance(500);
    rig.scale->SetLogging(0);
    EXPECT_TRUE(ReadLog(rig).contains("\r\nTX(08:00:00:500,----)=<05>\r\n"));
}

// After the 101 ms pause, the stale junk is first written out as a plain RX line. The new packet's
// csomag line follows directly, and only the new frame is parsed.
TEST(SerialLog, PauseFlushesTheOldPacketIntoTheLog) {
    ScaleRig rig(QStringLiteral("type=EMX\nauto=1\n"));
    rig.scale->StartScale();
    rig.scale->SetLogging(1);
    rig.port->deliver("junk");
    rig.clock.advance(101);
    rig.port->deliver("AX/B=5S\r\n");
    rig.scale->SetLogging(0);
    const QByteArray log = ReadLog(rig);
    EXPECT_TRUE(log.contains("RX(08:00:00:101,0101)=junk\r\n!csomag(08:00:00:101,0101)=AX/B=5S\r\n")) << log.data();
    EXPECT_EQ(rig.scale->Weight(), 5);
}

// Mode 2 toggles, mode 1 always begins a new log that replaces the file, and mode 0 stops. The log
// begun at 725 receives nothing, so stopping it leaves a file without AX/B=2S. A second stop
// leaves the file ending in Bye.
TEST(SerialLog, ToggleStartsAndStopsAndEachStartBeginsAnew) {
    ScaleRig rig(QStringLiteral("type=EMX\nauto=1\n"));
    rig.scale->StartScale();
    rig.scale->SetLogging(2);
    EXPECT_TRUE(rig.scale->Logging());
    rig.port->deliver("AX/B=1S\r\n");
    rig.scale->SetLogging(2);
    EXPECT_FALSE(rig.scale->Logging());
    EXPECT_TRUE(ReadLog(rig).contains("AX/B=1S"));
    rig.scale->SetLogging(1);
    rig.port->deliver("AX/B=2S\r\n");
    rig.scale->SetLogging(1); // a running log is saved and a new one begun
    EXPECT_TRUE(ReadLog(rig).contains("AX/B=2S"));
    EXPECT_FALSE(ReadLog(rig).contains("AX/B=1S"));
    rig.scale->SetLogging(0);
    EXPECT_FALSE(ReadLog(rig).contains("AX/B=2S"));
    rig.scale->SetLogging(0); // stopping a stopped log changes nothing
    EXPECT_TRUE(ReadLog(rig).endsWith(", Bye.\r\n"));
}

// Bytes above 0x7F and NUL are written raw, not escaped. The expected array gives its length of 8
// because of the NUL inside.
TEST(SerialLog, ReceivedBytesAreWrittenBackUnchanged) {
    ScaleRig rig(QStringLiteral("type=EMX\nauto=1\n"));
    rig.scale->StartScale();
    rig.scale->SetLogging(1);
    rig.port->deliver(QByteArray("\x81\xff\xe9\x00z", 5));
    rig.scale->SetLogging(0);
    EXPECT_TRUE(ReadLog(rig).contains(QByteArray("=\x81\xff\xe9\x00z\r\n", 8)));
}

// OnPacket does not fire for the first frame because logging is off. While logging, it gets the
// whole packet with CR LF escaped, trailing partial frame included.
TEST(SerialLog, PacketEventCarriesTheEscapedPacketOnlyWhileLogging) {
    ScaleRig rig(QStringLiteral("type=EMX\nauto=1\n"));
    QStringList packets;
    rig.scale->OnPacket = [&](Tserial&, const QString& p) { packets << p; };
    rig.scale->StartScale();
    rig.port->deliver("AX/B=1S\r\n");
    EXPECT_TRUE(packets.isEmpty());
    rig.scale->SetLogging(1);
    rig.port->deliver("AX/B=2S\r\nAX/B=3");
    EXPECT_EQ(packets, QStringList{QStringLiteral("AX/B=2S<cr><lf>AX/B=3")});
}

// A second Tserial shares the rig's clock and settings but logs to a folder that does not exist.
// The log is lost quietly: stopping throws nothing, Logging() is false, and weighing still gives
// 2.
TEST(SerialLog, UnwritableFolderLosesTheLogButNothingElse) {
    ScaleRig rig(QStringLiteral("type=EMX\nauto=1\n"));
    auto port = std::make_unique<FakeSerialPort>();
    FakeSerialPort* raw = port.get();
    Tserial scale(rig.clock, std::move(port), QStringLiteral("/nonexistent/folder"));
    scale.LoadSettings(rig.ini, QStringLiteral("merleg"));
    scale.StartScale();
    scale.SetLogging(1);
    raw->deliver("AX/B=2S\r\n");
    EXPECT_NO_THROW(scale.SetLogging(0));
    EXPECT_FALSE(scale.Logging());
    EXPECT_EQ(scale.Weight(), 2);
}

} // namespace
} // namespace merleg::test
