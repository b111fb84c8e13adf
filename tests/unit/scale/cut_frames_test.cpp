// Frames cut by the line: the tail after a terminator, the remainder that follows it, frames too short for
// the positions their type reads, and MASK positions and timing keys out of range.
#include "scale/indicator_protocol.h"
#include "scale/scale_settings.h"
#include "scale_rig.h"

#include <gtest/gtest.h>

namespace merleg::test {
namespace {

// One type with a good frame of 12340 kg and where the line cuts it: the chunks then carry the remainder of
// one frame, a whole frame and the beginning of the next, as a busy line hands them over.
struct CutCase {
    const char* name;
    const char* typeValue;
    const char* autoValue;
    // The frame is expected to read as 12340 kg for its type.
    QByteArray frame; // with its terminator
    int cut;          // characters of the frame's beginning that end a chunk
};
void PrintTo(const CutCase& c, std::ostream* os) {
    *os << c.name;
}

class CutFrameTest : public ::testing::TestWithParam<CutCase> {};

// Each chunk is delivered 10 ms after the last, which is no pause, so its leading remainder must
// be skipped as the tail of the cut frame. For Emx, with a cut of 7, the head is "AX/B=12" and the
// remainder "340S\r\n", which must not be read as a frame of its own. The whole frame that follows
// is read at the current time.
TEST_P(CutFrameTest, TheRemainderOfADroppedTailIsNoFrame) {
    const CutCase& c = GetParam();
    ScaleRig rig(QStringLiteral("type=%1\nauto=%2\ntime=0\n")
                     .arg(QString::fromLatin1(c.typeValue), QString::fromLatin1(c.autoValue)));
    rig.scale->StartScale();
    const QByteArray head = c.frame.left(c.cut);
    const QByteArray remainder = c.frame.mid(c.cut);
    rig.port->deliver(c.frame + head);
    ASSERT_EQ(rig.scale->Weight(), 12340);
    for (int i = 0; i < 4; ++i) {
        rig.clock.advance(10); // no pause: the same stream goes on
        rig.port->deliver(remainder + c.frame + head);
        EXPECT_EQ(rig.scale->Weight(), 12340) << "chunk " << i;
        EXPECT_EQ(rig.scale->LastFrameTime(), rig.clock.now());
    }
    EXPECT_TRUE(rig.scale->Stable());
    EXPECT_TRUE(rig.scale->Valid());
}

// A chunk holding only the remainder leaves the weight, the stability and the frame time
// unchanged, and leaves nothing in the receive buffer.
TEST_P(CutFrameTest, ARemainderAloneChangesNothing) {
    const CutCase& c = GetParam();
    ScaleRig rig(QStringLiteral("type=%1\nauto=%2\ntime=0\n")
                     .arg(QString::fromLatin1(c.typeValue), QString::fromLatin1(c.autoValue)));
    rig.scale->StartScale();
    rig.port->deliver(c.frame);
    rig.clock.advance(10);
    rig.port->deliver(c.frame + c.frame.left(c.cut));
    ASSERT_EQ(rig.scale->Weight(), 12340);
    const QDateTime lastFrame = rig.scale->LastFrameTime();
    const bool stable = rig.scale->Stable();
    rig.clock.advance(10);
    rig.port->deliver(c.frame.mid(c.cut));
    EXPECT_EQ(rig.scale->Weight(), 12340);
    EXPECT_EQ(rig.scale->Stable(), stable);
    EXPECT_EQ(rig.scale->LastFrameTime(), lastFrame);
    EXPECT_TRUE(rig.scale->ReceiveBuffer().isEmpty());
    // The next whole frame reads as ever.
    rig.clock.advance(10);
    rig.port->deliver(c.frame);
    EXPECT_EQ(rig.scale->LastFrameTime(), rig.clock.now());
    EXPECT_EQ(rig.scale->Weight(), 12340);
}

// Each cut falls inside the weight digits, so a remainder read as a frame would give a different
// number than 12340.
INSTANTIATE_TEST_SUITE_P(Types, CutFrameTest,
                         ::testing::Values(CutCase{"Rinstrum", "RINSTRUM", "1", "81050026:   12340 kg G\r\n", 14},
                                           CutCase{"Rinstrum2", "RINSTRUM2", "1", "81050026:   12340 kg G\r\n", 13},
                                           CutCase{"Emx", "EMX", "1", "AX/B=12340S\r\n", 7},
                                           CutCase{"D400", "D400", "1", "W    12340kg\r\n", 7},
                                           CutCase{"Ev2001", "EV2001", "1", "S012340 kg\r\n", 4},
                                           CutCase{"Cardinal", "CARDINAL", "1", "  12340      KG\r\n", 4},
                                           CutCase{"CardinalAlternative", "CARDINAL", "2", "X  12340KG\r\n", 5},
                                           CutCase{"Mask", "MASK|#013|3|6|$05", "1", "AB012340XYZ\r", 5},
                                           CutCase{"MaskTwoCharacterTerminator", "MASK|$0D$0A|1|5|", "1", "12340\r\n",
                                                   2}),
                         [](const auto& info) { return std::string(info.param.name); });

// With time=1000 the scale polls every second. The answers arrive at 1020, 2020 and 3020 ms, and
// are checked at 1050, 2050 and 3050 ms. The stray "8105" left after one answer is followed only
// after a pause by the next answer. That pause must end the remainder, or each whole answer would
// be skipped as a tail.
TEST(CutFrames, APauseEndsTheRemainderSoAPolledAnswerAfterATailStillCounts) {
    ScaleRig rig(QStringLiteral("type=RINSTRUM\nauto=0\ntime=1000\n"));
    // Every answer carries the beginning of a stray second one; the next answer comes a poll period later.
    rig.answerPolls({"81050026:   12340 kg G\r\n8105"});
    rig.scale->StartScale();
    const QDateTime start = rig.clock.now();
    for (int poll = 1; poll <= 3; ++poll) {
        rig.clock.advance(poll == 1 ? 1050 : 1000); // each answer comes 20 ms after its poll
        EXPECT_EQ(rig.scale->LastFrameTime(), start.addMSecs(poll * 1000 + 20)) << "poll " << poll;
        EXPECT_EQ(rig.scale->Weight(), 12340);
        EXPECT_TRUE(rig.scale->Valid());
    }
}

// The first chunk ends with a terminator, so no head is pending and the next chunk starts a fresh
// frame that reads as 300.
TEST(CutFrames, ATailOfWholeFramesLeavesNothingToSkip) {
    ScaleRig rig(QStringLiteral("type=EMX\nauto=1\n"));
    rig.scale->StartScale();
    rig.port->deliver("AX/B=100\r\nAX/B=200S\r\n");
    ASSERT_EQ(rig.scale->Weight(), 100);
    rig.clock.advance(10);
    rig.port->deliver("AX/B=300S\r\n");
    EXPECT_EQ(rig.scale->Weight(), 300);
}

// The head "W    1" is continued by "23", "40k", "g\r" and "\n". All of these are skipped as one
// remainder, and the whole frame delivered in the last piece is read at the current time.
TEST(CutFrames, ARemainderArrivingInPiecesIsSkippedWhole) {
    ScaleRig rig(QStringLiteral("type=D400\nauto=1\n"));
    rig.scale->StartScale();
    rig.port->deliver("W    12340kg\r\nW    1");
    for (const char* piece : {"23", "40k", "g\r", "\nW    12340kg\r\n"}) {
        rig.clock.advance(10);
        rig.port->deliver(piece);
    }
    EXPECT_EQ(rig.scale->Weight(), 12340);
    EXPECT_EQ(rig.scale->LastFrameTime(), rig.clock.now());
}

// Frames shorter than the last position their type reads are broken, whatever their characters.
struct ShortCase {
    const char* name;
    const char* typeValue;
    const char* autoValue;
    const char* frame; // without terminator
    // Broken means ReadFrame is expected to return no reading at all.
    bool broken;
    int weight; // when not broken
};
void PrintTo(const ShortCase& c, std::ostream* os) {
    *os << c.name;
}

class ShortFrameTest : public ::testing::TestWithParam<ShortCase> {};

TEST_P(ShortFrameTest, IsBrokenBelowTheLastPosition) {
    const ShortCase& c = GetParam();
    const IndicatorProtocol p =
        ProtocolForType(QString::fromLatin1(c.typeValue), QString::fromLatin1(c.autoValue), QStringLiteral("A"));
    const auto reading = ReadFrame(p, QString::fromLatin1(c.frame), 0);
    if (c.broken) {
        EXPECT_FALSE(reading.has_value()) << "read " << (reading ? reading->weight : 0);
    } else {
        ASSERT_TRUE(reading.has_value());
        EXPECT_EQ(reading->weight, c.weight);
    }
}

// D400 needs ten characters, so "W    12340" reads and nine characters do not. With MASK start 3
// and length 6, the last position is 3+6-1=8, so "AB012340" with eight characters reads "012340"
// and "AB01234" is broken. RINSTRUM splits at fields, so ":5" reads 5.
INSTANTIATE_TEST_SUITE_P(
    Types, ShortFrameTest,
    ::testing::Values(ShortCase{"D400TailOfAWeight", "D400", "1", "2340", true, 0},
                      ShortCase{"D400ExactlyLongEnough", "D400", "1", "W    12340", false, 12340},
                      ShortCase{"D400NineCharacters", "D400", "1", "W    1234", true, 0},
                      ShortCase{"Ev2001Whole", "EV2001", "1", "S012340", false, 12340},
                      ShortCase{"Ev2001Short", "EV2001", "1", "S01234", true, 0},
                      ShortCase{"CardinalWithoutStatus", "CARDINAL", "0", "  12340", true, 0},
                      ShortCase{"CardinalOneStatusCharacter", "CARDINAL", "0", "  12340      K", true, 0},
                      ShortCase{"CardinalWhole", "CARDINAL", "0", "  12340      KG", false, 12340},
                      ShortCase{"CardinalAlternativeShort", "CARDINAL", "2", "X  12340K", true, 0},
                      ShortCase{"CardinalAlternativeWhole", "CARDINAL", "2", "X  12340KG", false, 12340},
                      ShortCase{"MaskShort", "MASK|#013|3|6|", "1", "AB01234", true, 0},
                      ShortCase{"MaskExactlyLongEnough", "MASK|#013|3|6|", "1", "AB012340", false, 12340},
                      ShortCase{"RinstrumSplitsAtFields", "RINSTRUM", "1", ":5", false, 5},
                      ShortCase{"EmptyD400", "D400", "1", "", true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// For the MASK type, positions 2 to 10 of "W    12340kg" are "    12340", the same weight D400
// reads. The broken frame breaks the run of equal readings, so the third frame is not stable and
// only the fourth makes the reading stable again.
TEST(CutFrames, ABrokenFrameBetweenTwoEqualWeightsMakesNoStableReading) {
    for (const char* type : {"D400", "MASK|$0D$0A|2|9|"}) {
        ScaleRig rig(QStringLiteral("type=%1\nauto=1\n").arg(QLatin1String(type)));
        rig.scale->StartScale();
        rig.port->deliver("W    12340kg\r\n");
        rig.clock.advance(10);
        rig.port->deliver("W  12-340kg\r\n"); // no integer: broken by any reading
        rig.clock.advance(10);
        rig.port->deliver("W    12340kg\r\n");
        EXPECT_EQ(rig.scale->Weight(), 12340) << type;
        EXPECT_FALSE(rig.scale->Stable()) << type;
        rig.clock.advance(10);
        rig.port->deliver("W    12340kg\r\n");
        EXPECT_TRUE(rig.scale->Stable()) << type;
    }
}

// MASK positions: within the frame the buffer can hold, and never an overflow on the way.
struct MaskCase {
    const char* typeValue;
    // Whether the type is expected to load without a problem and to read a frame.
    bool usable;
};
void PrintTo(const MaskCase& c, std::ostream* os) {
    *os << c.typeValue;
}

class MaskBoundsTest : public ::testing::TestWithParam<MaskCase> {};

// A frame of kMaxFramePosition zeros reads only when the positions are accepted. A refused type
// also lands in the settings problems, naming the type key.
TEST_P(MaskBoundsTest, PositionsOutOfRangeAreRefused) {
    const MaskCase& c = GetParam();
    const IndicatorProtocol p = ProtocolForType(QString::fromLatin1(c.typeValue), QStringLiteral("1"), {});
    ASSERT_EQ(p.code, kMask);
    EXPECT_EQ(p.problem.isEmpty(), c.usable) << p.problem.toStdString();
    const QString frame(kMaxFramePosition, QLatin1Char('0'));
    const auto reading = ReadFrame(p, frame, std::nullopt);
    EXPECT_EQ(reading.has_value(), c.usable);

    ScaleRig rig(QStringLiteral("type=%1\n").arg(QString::fromLatin1(c.typeValue)));
    EXPECT_EQ(rig.scale->Settings().problems.isEmpty(), c.usable);
    if (!c.usable) {
        EXPECT_TRUE(rig.scale->Settings().problems.join('\n').contains(QStringLiteral("vkp.ini [merleg] type")));
    }
}

// Start 4096 with length 1 ends at position 4096 and is usable, while length 2 would end at 4097
// and is refused. Zero or negative values, numbers beyond int and a sum of two int maxima are all
// refused.
INSTANTIATE_TEST_SUITE_P(Bounds, MaskBoundsTest,
                         ::testing::Values(MaskCase{"MASK|#013|1|1|", true}, MaskCase{"MASK|#013|4096|1|", true},
                                           MaskCase{"MASK|#013|1|4096|", true}, MaskCase{"MASK|#013|4096|2|", false},
                                           MaskCase{"MASK|#013|0|5|", false}, MaskCase{"MASK|#013|3|0|", false},
                                           MaskCase{"MASK|#013|3|-6|", false},
                                           MaskCase{"MASK|#013|-2147483648|5|", false},
                                           MaskCase{"MASK|#013|-99999999999999|5|", false},
                                           MaskCase{"MASK|#013|2147483647|2147483647|", false},
                                           MaskCase{"MASK|#013|3|99999999999999|", false}));

// Loading with a UI attached shows the operator one message naming the key. After that even a
// frame that fits the mask gives no valid reading, and the display shows "- - -".
TEST(CutFrames, ARefusedMaskReadsNoFrameAndTellsTheOperator) {
    ScaleRig rig(QStringLiteral("type=MASK|#013|-2147483648|6|\nauto=1\n"));
    rig.scale->SetUi(&rig.ui);
    rig.scale->LoadSettings(rig.ini, QStringLiteral("merleg"));
    ASSERT_EQ(rig.ui.messages.size(), 1);
    EXPECT_TRUE(rig.ui.messages[0].contains(QStringLiteral("vkp.ini [merleg] type")))
        << rig.ui.messages[0].toStdString();
    rig.scale->StartScale();
    rig.port->deliver("AB012340XYZ\r");
    EXPECT_FALSE(rig.scale->Valid());
    EXPECT_EQ(rig.display.last().text, QStringLiteral("- - -"));
}

// Timing keys at and beyond their bounds: a number out of range is refused with a note naming the key.
struct TimingCase {
    const char* key;
    const char* value;
    // The value expected in errcon for the errcon key, or in timerMs for the time key.
    int expected;
    bool refused;
};
void PrintTo(const TimingCase& c, std::ostream* os) {
    *os << c.key << "=" << c.value;
}

class TimingBoundsTest : public ::testing::TestWithParam<TimingCase> {};

// For errcon the value is checked in s.errcon, and for any other key in s.timerMs. A refused value
// leaves exactly one problem, starting with the key's location.
TEST_P(TimingBoundsTest, GivesTheValueOrTheDefaultWithANote) {
    const TimingCase& c = GetParam();
    const IniFile ini = IniFile::fromText(
        QStringLiteral("[merleg]\ntype=EMX\n%1=%2\n").arg(QString::fromLatin1(c.key), QString::fromLatin1(c.value)));
    const ScaleSettings s = LoadScaleSettings(ini, QStringLiteral("merleg"));
    EXPECT_EQ(QLatin1String(c.key) == QLatin1String("errcon") ? s.errcon : s.timerMs, c.expected);
    ASSERT_EQ(s.problems.size(), c.refused ? 1 : 0) << s.problems.join('\n').toStdString();
    if (c.refused) {
        EXPECT_TRUE(s.problems[0].startsWith(QStringLiteral("vkp.ini [merleg] %1 = ").arg(QLatin1String(c.key))))
            << s.problems[0].toStdString();
    }
}

// errcon accepts 1 to 3600 and otherwise falls back to 3 with a note. Text such as "drei" also
// gives 3, but without a note. time accepts 0 and up to 3600000. A value of 50 gives 1000 with no
// note, while negative or larger values give 1000 with a note.
INSTANTIATE_TEST_SUITE_P(
    Keys, TimingBoundsTest,
    ::testing::Values(TimingCase{"errcon", "1", 1, false}, TimingCase{"errcon", "3600", 3600, false},
                      TimingCase{"errcon", "3601", 3, true}, TimingCase{"errcon", "2147484", 3, true},
                      TimingCase{"errcon", "2147483647", 3, true},
                      TimingCase{"errcon", "99999999999999999999", 3, true}, TimingCase{"errcon", "0", 3, true},
                      TimingCase{"errcon", "-5", 3, true}, TimingCase{"errcon", "drei", 3, false},
                      TimingCase{"time", "0", 0, false}, TimingCase{"time", "50", 1000, false},
                      TimingCase{"time", "3600000", 3600000, false}, TimingCase{"time", "3600001", 1000, true},
                      TimingCase{"time", "-1", 1000, true}, TimingCase{"time", "99999999999", 1000, true}));

// 2147484 seconds would be 2147484000 ms, past the int maximum of 2147483647. The refused value
// keeps the three-second default, so the reading is still valid at 2900 ms and has lapsed at 3100
// ms.
TEST(CutFrames, AnErrconThatWouldOverflowTheWatchdogKeepsTheDefault) {
    ScaleRig rig(QStringLiteral("type=EMX\nauto=1\nerrcon=2147484\n"));
    rig.scale->StartScale();
    rig.port->deliver("AX/B=500S\r\n");
    rig.clock.advance(2900);
    EXPECT_TRUE(rig.scale->Valid());
    rig.clock.advance(200);
    EXPECT_FALSE(rig.scale->Valid()); // three seconds of silence, as with the default
}

} // namespace
} // namespace merleg::test
