// Polling and listening: the serial timer, errcon, the test counter, no scale, and starting and stopping.
#include "scale_rig.h"

#include <QFile>
#include <gtest/gtest.h>

namespace merleg::test {
namespace {

// Counts the writes that equal the request exactly, so other bytes such as an init string are not
// counted.
int Requests(const FakeSerialPort& port, const QByteArray& request) {
    int n = 0;
    for (const QByteArray& w : port.written())
        n += w == request ? 1 : 0;
    return n;
}

// time=50 is below a second, so the period becomes 1000 ms. No poll is sent at start or at 999 ms.
// The first poll goes out at 1000 ms and the second at 2000 ms.
TEST(ScalePolling, ShortPeriodIsTakenAsOneSecond) {
    ScaleRig rig(QStringLiteral("type=RINSTRUM\nauto=0\ntime=50\n"));
    rig.scale->StartScale();
    rig.clock.advance(999);
    EXPECT_EQ(rig.port->written().size(), 0);
    rig.clock.advance(1);
    EXPECT_EQ(Requests(*rig.port, "20050026\r\n"), 1);
    rig.clock.advance(1000);
    EXPECT_EQ(Requests(*rig.port, "20050026\r\n"), 2);
}

// A period of 0 turns polling off entirely, even over a minute.
TEST(ScalePolling, PeriodZeroSendsNoPolls) {
    ScaleRig rig(QStringLiteral("type=EMX\nauto=0\ntime=0\n"));
    rig.scale->StartScale();
    rig.clock.advance(60000);
    EXPECT_TRUE(rig.port->written().isEmpty());
}

// errcon=3: the 1000 ms poll is answered by 1100 ms, so the reading is valid with 500. The
// unanswered polls at 2000 and 3000 ms leave it valid. The third, at 4000 ms, makes it invalid,
// and the label shows "- - -". Polling continues, and the next answer restores validity.
TEST(ScalePolling, ReadingTurnsInvalidAfterErrconUnansweredPolls) {
    ScaleRig rig(QStringLiteral("type=EMX\nauto=0\ntime=1000\nerrcon=3\n"));
    rig.answerPolls({"AX/B=500S\r\n"}, 20, false);
    rig.scale->StartScale();
    EXPECT_FALSE(rig.scale->Valid());
    rig.clock.advance(1100);
    EXPECT_TRUE(rig.scale->Valid());
    EXPECT_EQ(rig.scale->Weight(), 500);
    rig.clock.advance(1000); // first unanswered poll
    EXPECT_TRUE(rig.scale->Valid());
    rig.clock.advance(1000); // second
    EXPECT_TRUE(rig.scale->Valid());
    rig.clock.advance(1000); // third: the indicator is gone
    EXPECT_FALSE(rig.scale->Valid());
    EXPECT_EQ(rig.display.last().text, QStringLiteral("- - -"));
    // Polls go on, and the next answer makes the reading valid again.
    rig.answerPolls({"AX/B=700S\r\n"});
    rig.clock.advance(1100);
    EXPECT_TRUE(rig.scale->Valid());
    EXPECT_EQ(rig.scale->Weight(), 700);
}

// Five polls over five seconds, with no answer, never make the reading valid. All five requests
// are the EMX request for letter A.
TEST(ScalePolling, PollsAloneNeverMakeTheReadingValid) {
    ScaleRig rig(QStringLiteral("type=EMX\nauto=0\ntime=1000\nerrcon=3\n"));
    rig.scale->StartScale();
    for (int i = 0; i < 5; ++i) {
        rig.clock.advance(1000);
        EXPECT_FALSE(rig.scale->Valid());
    }
    EXPECT_EQ(Requests(*rig.port, "XA/B?\r\n"), 5);
}

// errcon=2 on a transmitting indicator allows 2000 ms of silence. Frames every 1500 ms keep the
// reading valid. After the last frame it is still valid at 1999 ms and invalid at 2000 ms.
TEST(ScaleListening, ReadingTurnsInvalidAfterErrconSecondsOfSilence) {
    ScaleRig rig(QStringLiteral("type=EMX\nauto=1\ntime=1000\nerrcon=2\n"));
    rig.scale->StartScale();
    for (int i = 0; i < 10; ++i) { // a frame every 1.5 s keeps the watchdog quiet
        rig.port->deliver("AX/B=800S\r\n");
        rig.clock.advance(1500);
        EXPECT_TRUE(rig.scale->Valid()) << i;
    }
    rig.clock.advance(499);
    EXPECT_TRUE(rig.scale->Valid());
    rig.clock.advance(1);
    EXPECT_FALSE(rig.scale->Valid());
    EXPECT_EQ(rig.display.last().text, QStringLiteral("- - -"));
    EXPECT_TRUE(rig.port->written().isEmpty()); // a transmitting indicator is never polled
}

// The test counter opens no port. Each 200 ms tick adds one to 10000, and the reading is stable on
// multiples of five. After StopScale the count stays at 10010.
TEST(TestCounter, CountsFromTenThousandAndIsStableEveryFifthCount) {
    ScaleRig rig(QStringLiteral("type=TEST\nauto=0\ntime=200\n"));
    EXPECT_EQ(rig.scale->IndicatorType(), kTestCounter);
    rig.scale->StartScale();
    EXPECT_EQ(rig.port->openCount(), 0);
    std::vector<std::pair<int, bool>> seen;
    for (int i = 0; i < 10; ++i) {
        rig.clock.advance(200);
        seen.emplace_back(rig.scale->Weight(), rig.scale->Stable());
    }
    const std::vector<std::pair<int, bool>> expected = {{10001, false}, {10002, false}, {10003, false}, {10004, false},
                                                        {10005, true},  {10006, false}, {10007, false}, {10008, false},
                                                        {10009, false}, {10010, true}};
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(rig.scale->Valid());
    rig.scale->StopScale();
    rig.clock.advance(1000);
    EXPECT_EQ(rig.scale->Weight(), 10010);
}

// At 10001, MeasureWeight lets the counter run on to 10005, the next stable count, and returns it
// without a dialog.
TEST(TestCounter, MeasureWeightTakesTheNextMultipleOfFive) {
    ScaleRig rig(QStringLiteral("type=TEST\nauto=0\ntime=100\n"));
    rig.scale->StartScale();
    rig.clock.advance(100); // 10001
    EXPECT_EQ(rig.scale->MeasureWeight(QStringLiteral("Gross")), 10005);
    EXPECT_EQ(rig.ui.shown, 0);
}

// NINCS opens no port, and MeasureWeight returns 0 without advancing the clock or showing a
// dialog.
TEST(NoScale, NeverOpensThePortAndMeasuresNothing) {
    ScaleRig rig(QStringLiteral("type=NINCS\n"));
    rig.scale->StartScale();
    EXPECT_EQ(rig.port->openCount(), 0);
    const qint64 before = rig.clock.monotonicMs();
    EXPECT_EQ(rig.scale->MeasureWeight(QStringLiteral("Gross")), 0);
    EXPECT_EQ(rig.clock.monotonicMs(), before);
    EXPECT_EQ(rig.ui.shown, 0);
}

// The ini setting goes through escape decoding, "#027" and "$0D" in this case, and is written once
// when the scale starts.
TEST(StartScale, SendsTheDecodedInitialisationString) {
    ScaleRig rig(QStringLiteral("type=EMX\nauto=1\nini=#027@$0D\n"));
    rig.scale->StartScale();
    ASSERT_EQ(rig.port->written().size(), 1);
    EXPECT_EQ(rig.port->written().first(), QByteArray("\x1b@\r"));
}

// A second StartScale on an open port does not reopen it (open count stays 1). It writes the init
// again, so "I" appears twice in total. It stops logging but keeps the log file, and marks the
// reading invalid until the next frame.
TEST(StartScale, OnAnOpenPortSendsInitAgainStopsTheLogAndInvalidatesTheReading) {
    ScaleRig rig(QStringLiteral("type=EMX\nauto=1\nini=I\n"));
    rig.scale->StartScale();
    rig.port->deliver("AX/B=900S\r\n");
    ASSERT_TRUE(rig.scale->Valid());
    rig.scale->SetLogging(1);
    rig.scale->StartScale();
    EXPECT_EQ(rig.port->openCount(), 1);
    EXPECT_EQ(rig.port->takeWritten(), QByteArray("II"));
    EXPECT_FALSE(rig.scale->Logging());
    EXPECT_TRUE(QFile::exists(rig.logDir.filePath(QStringLiteral("vk-serial.log"))));
    EXPECT_FALSE(rig.scale->Valid());
    EXPECT_EQ(rig.display.last().text, QStringLiteral("- - -"));
    rig.port->deliver("AX/B=900S\r\n");
    EXPECT_TRUE(rig.scale->Valid());
}

// After StopScale no polls go out for five seconds. A later StartScale opens the port a second
// time.
TEST(StopScale, ClosesThePortStopsPollingAndDetachesTheBarrierHandler) {
    ScaleRig rig(QStringLiteral("type=EMX\nauto=0\ntime=1000\n"));
    rig.scale->OnBarrier = [](Tserial&) {};
    rig.scale->StartScale();
    rig.scale->SetLogging(1);
    rig.scale->StopScale();
    EXPECT_FALSE(rig.port->isOpen());
    EXPECT_FALSE(rig.scale->OnBarrier);
    EXPECT_FALSE(rig.scale->Logging());
    rig.clock.advance(5000);
    EXPECT_TRUE(rig.port->written().isEmpty());
    rig.scale->StartScale();
    EXPECT_EQ(rig.port->openCount(), 2);
}

// The fake port answers inside the write. So the packet handler runs during the timer step, and
// its nested serialtimerTimer call must return without writing. Logging is switched on again after
// StartScale, because StartScale turns it off.
TEST(ScaleTimerStep, AStepStartedInsideAStepReturnsAtOnce) {
    ScaleRig rig(QStringLiteral("type=EMX\nauto=0\ntime=1000\n"));
    // The indicator answers at once, inside the write; the packet handler tries to run another step.
    rig.port->onWrite([&](const QByteArray&) { rig.port->deliver("AX/B=10S\r\n"); });
    rig.scale->SetLogging(1);
    int packets = 0;
    rig.scale->OnPacket = [&](Tserial& s, const QString&) {
        ++packets;
        s.serialtimerTimer();
    };
    rig.scale->StartScale();
    rig.scale->SetLogging(1);
    rig.clock.advance(1000);
    EXPECT_EQ(packets, 1);
    EXPECT_EQ(rig.port->written().size(), 1);
    // Outside a step the next one runs normally.
    rig.scale->serialtimerTimer();
    EXPECT_EQ(rig.port->written().size(), 2);
}

} // namespace
} // namespace merleg::test
