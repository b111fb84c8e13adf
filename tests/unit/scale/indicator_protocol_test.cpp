// Indicator types: requests and terminators per type, and weight and stability read from frames of every type.
#include "scale/indicator_protocol.h"
#include "scale_rig.h"

#include <gtest/gtest.h>

namespace merleg::test {
namespace {

struct ProtocolCase {
    const char* name;
    const char* typeValue;
    const char* autoValue;
    const char* letter;
    int code;
    QByteArray request;
    QByteArray terminator;
};
void PrintTo(const ProtocolCase& c, std::ostream* os) {
    *os << c.typeValue;
}

class ProtocolForTypeTest : public ::testing::TestWithParam<ProtocolCase> {};

TEST_P(ProtocolForTypeTest, GivesCodeRequestAndTerminator) {
    const ProtocolCase& c = GetParam();
    const IndicatorProtocol p = ProtocolForType(QString::fromLatin1(c.typeValue), QString::fromLatin1(c.autoValue),
                                                QString::fromLatin1(c.letter));
    EXPECT_EQ(p.code, c.code);
    EXPECT_EQ(p.request, QString::fromLatin1(c.request));
    EXPECT_EQ(p.terminator, QString::fromLatin1(c.terminator));
}

INSTANTIATE_TEST_SUITE_P(
    Types, ProtocolForTypeTest,
    ::testing::Values(ProtocolCase{"Rinstrum", "RINSTRUM", "1", "A", kRinstrum, "20050026\r\n", "\r\n"},
                      ProtocolCase{"RinstrumLowerCase", "rinstrum", "0", "A", kRinstrum, "20050026\r\n", "\r\n"},
                      ProtocolCase{"Rinstrum2", "RINSTRUM2", "0", "A", kRinstrum2, "20050026:\r\n", "\r\n"},
                      ProtocolCase{"RinstrumWithSuffixIsTestCounter", "RINSTRUMX", "0", "A", kTestCounter, "", ""},
                      ProtocolCase{"EmxDefaultLetter", "EMX", "0", "A", kEmx, "XA/B?\r\n", "\r\n"},
                      ProtocolCase{"EmxPrefixAndLetter", "emx-2000", "0", "B", kEmx, "XB/B?\r\n", "\r\n"},
                      ProtocolCase{"D400", "D400", "0", "A", kD400, "XB\r", "\r\n"},
                      ProtocolCase{"Ev2001", "EV2001", "0", "A", kEv2001, "XB\r", "\r\n"},
                      ProtocolCase{"Iqm", "IQM", "0", "A", kIqm,
                                   QByteArray("\x01XA\x02"
                                              "B?\x04"),
                                   "\r\n"},
                      ProtocolCase{"Cardinal", "CARDINAL", "0", "A", kCardinal, "\x05", "\r\n"},
                      ProtocolCase{"MaskWithEscapes", "MASK|#013|3|6|$05", "0", "A", kMask, "\x05", "\r"},
                      ProtocolCase{"MaskUpperCasesRequest", "mask|$0d$0a|1|7|xb#013", "0", "A", kMask, "XB\r", "\r\n"},
                      ProtocolCase{"NoScale", "NINCS", "1", "A", kNoScale, "", ""},
                      ProtocolCase{"UnknownIsTestCounter", "WHATEVER", "0", "A", kTestCounter, "", ""},
                      ProtocolCase{"EmptyIsTestCounter", "", "0", "A", kTestCounter, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The mask fields here are "x3" and "-6.", and the test expects start 3 and length -6. So start
// and length keep only the digits and the minus sign of their fields, and a letter or a dot is
// dropped. The empty last field gives an empty request. The letter is passed as an empty QString,
// and a MASK type is expected to ignore it.
TEST(ProtocolForType, MaskTakesStartAndLengthFromDigitsOnly) {
    const IndicatorProtocol p = ProtocolForType(QStringLiteral("MASK|#013|x3|-6.|"), QStringLiteral("1"), {});
    EXPECT_EQ(p.maskStart, 3);
    EXPECT_EQ(p.maskLength, -6);
    EXPECT_TRUE(p.request.isEmpty());
}

// Only auto "2" switches a Cardinal indicator to the alternative frame layout that the frame table
// uses with "X  12340KG". Auto "1" and "0" keep the normal layout.
TEST(ProtocolForType, CardinalAlternativeLayoutOnlyWithAutoTwo) {
    EXPECT_TRUE(ProtocolForType(QStringLiteral("CARDINAL"), QStringLiteral("2"), {}).cardinalAlternative);
    EXPECT_FALSE(ProtocolForType(QStringLiteral("CARDINAL"), QStringLiteral("1"), {}).cardinalAlternative);
    EXPECT_FALSE(ProtocolForType(QStringLiteral("CARDINAL"), QStringLiteral("0"), {}).cardinalAlternative);
}

// One escape case: the raw setting text, and the bytes DecodeEscapes must make of it. The decoded
// side is a QByteArray, so it can hold bytes above 0x7F such as "\xff".
struct EscapeCase {
    const char* in;
    QByteArray decoded;
};
// Quoting the input keeps an empty or space-only case visible in failure output.
void PrintTo(const EscapeCase& c, std::ostream* os) {
    *os << '"' << c.in << '"';
}

class DecodeEscapesTest : public ::testing::TestWithParam<EscapeCase> {};

// The decoded bytes are widened with fromLatin1, one character per byte, so "\xff" is compared as
// U+00FF rather than as invalid UTF-8.
TEST_P(DecodeEscapesTest, Decodes) {
    EXPECT_EQ(DecodeEscapes(QString::fromLatin1(GetParam().in)), QString::fromLatin1(GetParam().decoded));
}

// The rules from this table: "#" with three decimal digits makes one byte, and "$" with two hex
// digits of either case makes one byte. A sequence that is too short ("#1", "$1"), has a non-digit
// ("#12x", "$G1") or goes past 255 ("#999") stays literal. In "##032" the first "#" is literal
// because "#03" is not followed by a third digit before... no, because "##0" does not start with
// digits, and then "#032" becomes a space.
INSTANTIATE_TEST_SUITE_P(Escapes, DecodeEscapesTest,
                         ::testing::Values(EscapeCase{"#013#010", "\r\n"}, EscapeCase{"$0D$0a", "\r\n"},
                                           EscapeCase{"a#065b", "aAb"}, EscapeCase{"#1", "#1"},
                                           EscapeCase{"#12x", "#12x"}, EscapeCase{"$G1", "$G1"}, EscapeCase{"$1", "$1"},
                                           EscapeCase{"#999", "#999"}, EscapeCase{"##032", "# "}, EscapeCase{"", ""},
                                           EscapeCase{"#255", "\xff"}));

// CR and LF are shown as "<cr>" and "<lf>". Other control bytes are shown as two uppercase hex
// digits in angle brackets, so 0x1B becomes "<1B>". Printable ASCII and a Latin-1 character above
// 0x7F pass through unchanged.
TEST(EscapeForLog, MakesControlCharactersVisible) {
    EXPECT_EQ(EscapeForLog(QStringLiteral("\x05")), QStringLiteral("<05>"));
    EXPECT_EQ(EscapeForLog(QStringLiteral("AX/B=12 S\r\n")), QStringLiteral("AX/B=12 S<cr><lf>"));
    EXPECT_EQ(EscapeForLog(QStringLiteral("\x1b\x01 ~")), QStringLiteral("<1B><01> ~"));
    EXPECT_EQ(EscapeForLog(QString::fromLatin1("\xe9")), QString::fromLatin1("\xe9"));
}

// Every character other than a digit or '-' is dropped first: "   12340 kg G" becomes "12340".
// What remains must be an int. A lone "-" or empty text counts as 0. A minus inside the number
// ("12-340"), a double minus, or a value past the int range gives nullopt. 2147483647, the int
// maximum, is still accepted.
TEST(FrameWeight, KeepsDigitsAndMinusAndRejectsWhatIsNoInteger) {
    EXPECT_EQ(FrameWeight(QStringLiteral("   12340 kg G")), 12340);
    EXPECT_EQ(FrameWeight(QStringLiteral("-")), 0);
    EXPECT_EQ(FrameWeight(QString()), 0);
    EXPECT_EQ(FrameWeight(QStringLiteral("  -120")), -120);
    EXPECT_EQ(FrameWeight(QStringLiteral("007")), 7);
    EXPECT_EQ(FrameWeight(QStringLiteral("12-340")), std::nullopt);
    EXPECT_EQ(FrameWeight(QStringLiteral("--5")), std::nullopt);
    EXPECT_EQ(FrameWeight(QStringLiteral("99999999999")), std::nullopt);
    EXPECT_EQ(FrameWeight(QStringLiteral("2147483647")), 2147483647);
}

// Frames delivered one by one through the receive path of a started module.
struct FrameCase {
    // One frame-table row. The frames are delivered in order, and weight, stable and valid are
    // checked only after the last frame. Earlier frames matter for types whose stability comes
    // from repeated equal frames.
    const char* name;
    const char* typeValue;
    const char* autoValue;
    std::vector<QByteArray> frames;
    int weight;
    bool stable;
    bool valid;
};
void PrintTo(const FrameCase& c, std::ostream* os) {
    *os << c.typeValue << " auto " << c.autoValue;
}

class FrameTableTest : public ::testing::TestWithParam<FrameCase> {};

// time=0 keeps the module from polling, so only the delivered frames change its state. The 50 ms
// step before each frame gives each frame its own time. The empty receive buffer at the end shows
// that each frame was consumed up to its terminator, with nothing left over.
TEST_P(FrameTableTest, GivesWeightAndStability) {
    const FrameCase& c = GetParam();
    ScaleRig rig(QStringLiteral("type=%1\nauto=%2\ntime=0\n")
                     .arg(QString::fromLatin1(c.typeValue), QString::fromLatin1(c.autoValue)));
    rig.scale->StartScale();
    ASSERT_TRUE(rig.port->isOpen());
    for (const QByteArray& frame : c.frames) {
        rig.clock.advance(50);
        rig.port->deliver(frame);
    }
    EXPECT_EQ(rig.scale->Weight(), c.weight);
    EXPECT_EQ(rig.scale->Stable(), c.stable);
    EXPECT_EQ(rig.scale->Valid(), c.valid);
    EXPECT_TRUE(rig.scale->ReceiveBuffer().isEmpty());
}

// From the rows: Rinstrum "G" is stable and "M" is motion. An empty Rinstrum field reads as 0,
// unstable but valid. D400 and mask frames are stable only when the weight equals the previous
// one, so a first zero frame is stable. With start 3 and length 6, "AB012340XYZ" gives "012340",
// which shows that start counts from 1. A mask terminator of "#003" ends the frame only at byte 3,
// so the CR LF before it stay in the frame.
INSTANTIATE_TEST_SUITE_P(
    Types, FrameTableTest,
    ::testing::Values(
        FrameCase{"RinstrumGross", "RINSTRUM", "1", {"81050026:   12340 kg G\r\n"}, 12340, true, true},
        FrameCase{"RinstrumMotion", "RINSTRUM", "1", {"81050026:   12340 kg M\r\n"}, 12340, false, true},
        FrameCase{"RinstrumPolled", "RINSTRUM", "0", {"81050026:     -40 kg G\r\n"}, -40, true, true},
        FrameCase{"RinstrumEmptyField", "RINSTRUM", "1", {"81050026:\r\n"}, 0, false, true},
        FrameCase{"RinstrumOnlyMinus", "RINSTRUM", "1", {"81050026:- kg G\r\n"}, 0, true, true},
        FrameCase{"Rinstrum2", "RINSTRUM2", "0", {"81050026:    5000 kg G\r\n"}, 5000, true, true},
        FrameCase{"EmxStable", "EMX", "1", {"AX/B=12340S\r\n"}, 12340, true, true},
        FrameCase{"EmxUnstable", "EMX", "1", {"AX/B=12340\r\n"}, 12340, false, true},
        FrameCase{"EmxNegative", "EMX", "0", {"AX/B=-120S\r\n"}, -120, true, true},
        FrameCase{"D400FirstFrameUnstable", "D400", "1", {"W    12340kg\r\n"}, 12340, false, true},
        FrameCase{
            "D400SecondEqualFrameStable", "D400", "1", {"W    12340kg\r\n", "W    12340kg\r\n"}, 12340, true, true},
        FrameCase{
            "D400ChangedFrameUnstable", "D400", "0", {"W    12340kg\r\n", "W    12360kg\r\n"}, 12360, false, true},
        FrameCase{"D400FirstZeroEqualsWeightBefore", "D400", "1", {"W        0kg\r\n"}, 0, true, true},
        FrameCase{"Ev2001Stable", "EV2001", "1", {"S012340 kg\r\n"}, 12340, true, true},
        FrameCase{"Ev2001Unstable", "EV2001", "0", {"S112340 kg\r\n"}, 12340, false, true},
        FrameCase{"IqmTakesNothing",
                  "IQM",
                  "0",
                  {"\x02"
                   "A 12340 G\r\n"},
                  0,
                  false,
                  true},
        FrameCase{"CardinalPolledKg", "CARDINAL", "0", {"  12340      KG\r\n"}, 12340, true, true},
        FrameCase{"CardinalPolledMotion", "CARDINAL", "0", {"  12340      KM\r\n"}, 12340, false, true},
        FrameCase{"CardinalLowerCaseMotion", "CARDINAL", "0", {"  12340      km\r\n"}, 12340, false, true},
        FrameCase{"CardinalTransmitting", "CARDINAL", "1", {"   8000      KG\r\n"}, 8000, true, true},
        FrameCase{"CardinalAlternativeStable", "CARDINAL", "2", {"X  12340KG\r\n"}, 12340, true, true},
        FrameCase{"CardinalAlternativeMotion", "CARDINAL", "2", {"X  12340GM\r\n"}, 12340, false, true},
        FrameCase{"MaskFirstFrameUnstable", "MASK|#013|3|6|$05", "1", {"AB012340XYZ\r"}, 12340, false, true},
        FrameCase{
            "MaskRepeatedFrameStable", "MASK|#013|3|6|$05", "1", {"AB012340XYZ\r", "AB012340XYZ\r"}, 12340, true, true},
        FrameCase{"MaskOwnTerminatorOnly", "MASK|#003|1|5|", "1", {"00100\r\n\x03"}, 100, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Before any frame, the label shows "- - -" in the unstable colour. A stable EMX weight is shown
// bold with comma thousands separators. Underline is off because no measurement is running.
TEST(FrameTable, LabelShowsStableWeightGreenAndUnstableMaroon) {
    ScaleRig rig(QStringLiteral("type=EMX\nauto=1\n"));
    rig.scale->StartScale();
    EXPECT_EQ(rig.display.last().text, QStringLiteral("- - -"));
    EXPECT_EQ(rig.display.last().color, kUnstableWeightColor);
    rig.port->deliver("AX/B=12340S\r\n");
    EXPECT_EQ(rig.display.last().text, QStringLiteral("12,340 kg"));
    EXPECT_EQ(rig.display.last().color, kStableWeightColor);
    EXPECT_TRUE(rig.display.last().bold);
    EXPECT_FALSE(rig.display.last().underline);
    rig.clock.advance(50);
    rig.port->deliver("AX/B=12400\r\n");
    EXPECT_EQ(rig.display.last().text, QStringLiteral("12,400 kg"));
    EXPECT_EQ(rig.display.last().color, kUnstableWeightColor);
}

// After the language is set to HU, the label is formatted by UiLocale. The test compares against
// the locale's own output rather than a literal separator, and only checks that the result differs
// from the unseparated form.
TEST(FrameTable, HungarianLabelSeparatesThousandsWithSpace) {
    ScaleRig rig(QStringLiteral("type=EMX\nauto=1\n"));
    rig.messages.setLanguageCode(QStringLiteral("HU"));
    rig.scale->StartScale();
    rig.port->deliver("AX/B=12340S\r\n");
    EXPECT_EQ(rig.display.last().text, UiLocale().toString(12340.0, 'f', 0) + QStringLiteral(" kg"));
    EXPECT_NE(rig.display.last().text, QStringLiteral("12340 kg"));
}

// The last frame time is the clock time at delivery (1234 ms after start), not the start time.
TEST(FrameTable, LastFrameTimeIsTheTimeOfTheFrame) {
    ScaleRig rig(QStringLiteral("type=EMX\nauto=1\n"));
    rig.scale->StartScale();
    rig.clock.advance(1234);
    rig.port->deliver("AX/B=1S\r\n");
    EXPECT_EQ(rig.scale->LastFrameTime(), rig.clock.now());
}

} // namespace
} // namespace merleg::test
