// Bad input from the line and a bad port: garbage, endless streams, broken frames, lost and busy ports.
#include "scale_rig.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace merleg::test {
namespace {

// After a 150 ms pause the partial frame holding 99999 is dropped. It never joins the complete
// frame that follows, so the reading is exactly that frame's 300.
TEST(ScaleGarbage, PauseDiscardsAPartialPacket) {
    ScaleRig rig(QStringLiteral("type=RINSTRUM\nauto=1\n"));
    rig.scale->StartScale();
    rig.port->deliver("81050026:   99999 kg");
    rig.clock.advance(150);
    rig.port->deliver("81050026:     300 kg G\r\n");
    EXPECT_EQ(rig.scale->Weight(), 300);
    EXPECT_TRUE(rig.scale->Stable());
}

// A 10 ms gap is too short to count as a pause, so the junk bytes stay in the buffer in front of
// the frame. The EMX parse must still find 200 behind them.
TEST(ScaleGarbage, BytesWithoutPauseBeforeAFrameStayInFrontOfIt) {
    ScaleRig rig(QStringLiteral("type=EMX\nauto=1\n"));
    rig.scale->StartScale();
    // The length is given explicitly because the data starts with a NUL byte. The plain const
    // char* constructor would stop there and give an empty array.
    rig.port->deliver(QByteArray("\x00\xff#@!xyz", 8));
    rig.clock.advance(10);
    rig.port->deliver("AX/B=200S\r\n");
    EXPECT_EQ(rig.scale->Weight(), 200);
    EXPECT_TRUE(rig.scale->Valid());
}

// A bare terminator makes an empty frame. It sets no reading and leaves no bytes behind. Several
// terminators in a row before a frame must not stop that frame from parsing.
TEST(ScaleGarbage, TerminatorAtTheStartYieldsNoFrameAndDoesNotBlockTheNext) {
    ScaleRig rig(QStringLiteral("type=EMX\nauto=1\n"));
    rig.scale->StartScale();
    rig.port->deliver("\r\n");
    EXPECT_FALSE(rig.scale->Valid());
    EXPECT_TRUE(rig.scale->ReceiveBuffer().isEmpty());
    rig.port->deliver("\r\n\r\nAX/B=7S\r\n");
    EXPECT_EQ(rig.scale->Weight(), 7);
    EXPECT_TRUE(rig.scale->Valid());
}

// When one chunk ends two frames, only the first is parsed and the rest is dropped with the
// buffer. The reading is 100 unstable, not 200 stable.
TEST(ScaleGarbage, OfTwoFramesInOneChunkOnlyTheFirstCounts) {
    ScaleRig rig(QStringLiteral("type=EMX\nauto=1\n"));
    rig.scale->StartScale();
    rig.port->deliver("AX/B=100\r\nAX/B=200S\r\n");
    EXPECT_EQ(rig.scale->Weight(), 100);
    EXPECT_FALSE(rig.scale->Stable());
    EXPECT_TRUE(rig.scale->ReceiveBuffer().isEmpty());
}

// Bytes arriving 5 ms apart never count as a pause, so nothing would empty the buffer without its
// size limit. Neither 10000 single bytes nor one 100000-byte chunk may grow it past kMaxBuffer. A
// terminator then ends what was kept, and a clean frame parses.
TEST(ScaleEndlessStream, BufferIsBoundedAndReadingResumesAfterwards) {
    ScaleRig rig(QStringLiteral("type=EMX\nauto=1\n"));
    rig.scale->StartScale();
    for (int i = 0; i < 10000; ++i) {
        rig.clock.advance(5);
        rig.port->deliver("A");
        ASSERT_LE(rig.scale->ReceiveBuffer().size(), Tserial::kMaxBuffer);
    }
    rig.port->deliver(QByteArray(100000, 'x'));
    EXPECT_LE(rig.scale->ReceiveBuffer().size(), Tserial::kMaxBuffer);
    rig.clock.advance(5);
    rig.port->deliver("\r\n"); // whatever was left ends here, then a clean frame follows
    rig.clock.advance(5);
    rig.port->deliver("AX/B=4242S\r\n");
    EXPECT_EQ(rig.scale->Weight(), 4242);
}

// One indicator type, given by its type= value. The case holds a frame that parses to goodWeight
// and a malformed frame of the same shape.
struct BrokenCase {
    const char* name;
    const char* typeValue;
    QByteArray good;
    int goodWeight;
    QByteArray broken;
};
void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.name;
}

class BrokenFrameTest : public ::testing::TestWithParam<BrokenCase> {};

// Two good frames 20 ms apart make the reading stable. The broken frame must leave weight,
// stability and LastFrameTime as they were, and must not stay in the buffer. The last good frame
// shows that LastFrameTime follows the clock again.
TEST_P(BrokenFrameTest, LeavesTheReadingUnchanged) {
    const BrokenCase& c = GetParam();
    ScaleRig rig(QStringLiteral("type=%1\nauto=1\n").arg(QString::fromLatin1(c.typeValue)));
    rig.scale->StartScale();
    rig.port->deliver(c.good);
    rig.clock.advance(20);
    rig.port->deliver(c.good);
    ASSERT_EQ(rig.scale->Weight(), c.goodWeight);
    ASSERT_TRUE(rig.scale->Stable());
    const QDateTime lastFrame = rig.scale->LastFrameTime();
    rig.clock.advance(20);
    rig.port->deliver(c.broken);
    EXPECT_EQ(rig.scale->Weight(), c.goodWeight);
    EXPECT_TRUE(rig.scale->Stable());
    EXPECT_EQ(rig.scale->LastFrameTime(), lastFrame);
    EXPECT_TRUE(rig.scale->ReceiveBuffer().isEmpty()); // the broken frame does not stick in the buffer
    rig.clock.advance(20);
    rig.port->deliver(c.good);
    EXPECT_EQ(rig.scale->LastFrameTime(), rig.clock.now());
}

// Most broken frames put minus signs among the digits. EmxHugeNumber instead carries 99999999999,
// which is larger than the 2147483647 a 32-bit int holds. The last argument names each instance
// after its name field.
INSTANTIATE_TEST_SUITE_P(
    Types, BrokenFrameTest,
    ::testing::Values(BrokenCase{"Rinstrum", "RINSTRUM", "81050026:     500 kg G\r\n", 500,
                                 "81050026:  12-340 kg G\r\n"},
                      BrokenCase{"Emx", "EMX", "AX/B=500S\r\n", 500, "AX/B=5-0S\r\n"},
                      BrokenCase{"EmxHugeNumber", "EMX", "AX/B=500S\r\n", 500, "AX/B=99999999999S\r\n"},
                      BrokenCase{"D400", "D400", "W      500kg\r\n", 500, "W  1-2-3  kg\r\n"},
                      BrokenCase{"Ev2001", "EV2001", "S000500 kg\r\n", 500, "S01--23 kg\r\n"},
                      BrokenCase{"Cardinal", "CARDINAL", "    500      KG\r\n", 500, "  5-00       KG\r\n"},
                      BrokenCase{"Mask", "MASK|#013|1|6|", "000500\r", 500, "00-500\r"}),
    [](const auto& info) { return std::string(info.param.name); });

// With time=1000 the polls go out at 1000, 2000 and 3000 ms. The first answer is good and later
// ones repeat the broken frame. With errcon=2, the two broken answers by 3100 ms make the reading
// invalid.
TEST(ScaleBrokenFrames, OnlyBrokenAnswersMakeAPolledReadingInvalid) {
    ScaleRig rig(QStringLiteral("type=EMX\nauto=0\ntime=1000\nerrcon=2\n"));
    rig.answerPolls({"AX/B=500S\r\n", "AX/B=5-0S\r\n"});
    rig.scale->StartScale();
    rig.clock.advance(1100);
    ASSERT_TRUE(rig.scale->Valid());
    rig.clock.advance(2000);
    EXPECT_FALSE(rig.scale->Valid());
}

// Losing the port invalidates the reading at once and shows dashes. The single request in
// written() is the poll from before the loss. The explicit StartScale after the replug opens the
// port a second time, and polling resumes.
TEST(ScaleLostPort, ReadingTurnsInvalidAndTheNextStartReopens) {
    ScaleRig rig(QStringLiteral("type=EMX\nauto=0\ntime=1000\n"));
    rig.answerPolls({"AX/B=800S\r\n"});
    rig.scale->StartScale();
    rig.clock.advance(1100);
    ASSERT_TRUE(rig.scale->Valid());
    rig.port->unplug();
    EXPECT_FALSE(rig.scale->Valid());
    EXPECT_FALSE(rig.scale->PortOpen());
    EXPECT_EQ(rig.display.last().text, QStringLiteral("- - -"));
    rig.clock.advance(5000);
    EXPECT_EQ(rig.port->written().size(), 1); // nothing is sent to a port that is gone
    rig.port->replug();
    rig.scale->StartScale();
    EXPECT_EQ(rig.port->openCount(), 2);
    rig.clock.advance(1100);
    EXPECT_TRUE(rig.scale->Valid());
}

// One unstable 800 frame arrives, then the port is lost at 200 ms while MeasureWeight waits. With
// dialog answer 1, the cancel in the reconnect cases, the measurement returns 0.
TEST(ScaleLostPort, DuringAMeasurementTheWeighingTakesNothing) {
    ScaleRig rig(QStringLiteral("type=EMX\nauto=1\n"));
    rig.scale->StartScale();
    rig.deliverLater("AX/B=800\r\n", 100);
    auto unplug = rig.clock.createTimer();
    unplug->setSingleShot(true);
    unplug->onTimeout([&] { rig.port->unplug(); });
    unplug->start(200);
    rig.ui.whileShown = [](ScriptedUi&) { return 1; };
    EXPECT_EQ(rig.scale->MeasureWeight(QStringLiteral("Gross")), 0);
    EXPECT_FALSE(rig.scale->Valid());
}

// The failed open shows one message with the upper-cased port name. The port stays closed and
// sends nothing in 5 s. Once the error is cleared, a start opens the port without another message.
TEST(ScaleBusyPort, ShowsComfoglaltWithThePortNameAndStaysClosed) {
    ScaleRig rig(QStringLiteral("type=EMX\nauto=0\ncom=com4\n"));
    rig.port->setOpenError(QStringLiteral("Permission error while locking the device"));
    rig.scale->StartScale();
    EXPECT_EQ(rig.ui.messages, QStringList{QStringLiteral("The port COM4 is busy.")});
    EXPECT_FALSE(rig.scale->PortOpen());
    EXPECT_FALSE(rig.scale->Valid());
    EXPECT_EQ(rig.display.last().text, QStringLiteral("- - -"));
    rig.clock.advance(5000);
    EXPECT_TRUE(rig.port->written().isEmpty());
    // Measuring on a closed port offers only an average of nothing.
    rig.ui.whileShown = [](ScriptedUi&) { return 2; };
    EXPECT_EQ(rig.scale->MeasureWeight(QStringLiteral("Gross")), 0);
    // Once the port is free the next start opens it.
    rig.port->setOpenError({});
    rig.scale->StartScale();
    EXPECT_TRUE(rig.scale->PortOpen());
    EXPECT_EQ(rig.ui.messages.size(), 1);
}

// ShowMessage calls StartScale again from inside itself. The nested start must not add a message
// while the first one is on screen, so each outer start adds exactly one: first 1, then 2.
TEST(ScaleBusyPort, AStartWhileTheMessageIsShownDoesNotStackASecondMessage) {
    ScaleRig rig(QStringLiteral("type=EMX\n"));
    rig.port->setOpenError(QStringLiteral("busy"));
    struct ReentrantUi : ScriptedUi {
        Tserial* scale = nullptr;
        void ShowMessage(const QString& text) override {
            ScriptedUi::ShowMessage(text);
            scale->StartScale(); // the window behind the message is activated again
        }
    } ui;
    ui.scale = rig.scale.get();
    rig.scale->SetUi(&ui);
    rig.scale->StartScale();
    EXPECT_EQ(ui.messages.size(), 1);
    rig.scale->StartScale();
    EXPECT_EQ(ui.messages.size(), 2);
    // ui is declared after rig, so it is destroyed first. Clearing the pointer keeps the scale
    // from holding a reference to it.
    rig.scale->SetUi(nullptr);
}

// The fixed seed 12345 makes every run feed the same bytes. About 30 in 256 bytes are CR or LF, so
// frames keep ending while the content stays random. Every type is run with auto 0, 1 and 2, with
// logging on.
TEST(ScaleRandomBytes, NeverBreakTheModuleOfAnyType) {
    const char* types[] = {"RINSTRUM", "RINSTRUM2", "EMX", "D400", "EV2001", "IQM", "CARDINAL", "MASK|#013|2|5|X"};
    QRandomGenerator random(12345);
    for (const char* type : types) {
        for (const char* autoValue : {"0", "1", "2"}) {
            ScaleRig rig(
                QStringLiteral("type=%1\nauto=%2\ntime=100\n").arg(QLatin1String(type), QLatin1String(autoValue)));
            rig.scale->StartScale();
            rig.scale->SetLogging(1);
            for (int i = 0; i < 300; ++i) {
                QByteArray chunk(static_cast<int>(random.bounded(40)), Qt::Uninitialized);
                for (char& ch : chunk)
                    ch = static_cast<char>(random.bounded(256) < 30 ? (random.bounded(2) ? '\r' : '\n')
                                                                    : random.bounded(256));
                rig.port->deliver(chunk);
                rig.clock.advance(random.bounded(150));
                // bounded(40) gives chunks of 0 to 39 bytes. The buffer may exceed kMaxBuffer by
                // at most one chunk before it is trimmed, hence the margin of 40.
                ASSERT_LE(rig.scale->ReceiveBuffer().size(), Tserial::kMaxBuffer + 40);
            }
            rig.scale->SetLogging(0);
        }
    }
}

} // namespace
} // namespace merleg::test
