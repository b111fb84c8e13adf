// The serial settings text, port names and applying them from a settings section.
#include "base/ini_file.h"
#include "scale/fake_serial_port.h"
#include "scale/port_settings.h"

#include <gtest/gtest.h>

namespace merleg::test {
namespace {

struct ParCase {
    const char* text;
    PortSettings expected;
    const char* logText;
};
void PrintTo(const ParCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class ParsePortSettingsTest : public ::testing::TestWithParam<ParCase> {};

TEST_P(ParsePortSettingsTest, Parses) {
    // ParsePortSettings takes a QString, so each ASCII literal from the table is turned into one
    // before parsing.
    const PortSettings s = ParsePortSettings(QString::fromLatin1(GetParam().text));
    EXPECT_EQ(s.baudRate, GetParam().expected.baudRate);
    EXPECT_EQ(s.parity, GetParam().expected.parity);
    EXPECT_EQ(s.dataBits, GetParam().expected.dataBits);
    EXPECT_EQ(s.stopBits, GetParam().expected.stopBits);
    // This turns the parsed settings back into text. A value that parsing replaced with a default,
    // or a letter given in lower case, then shows up in the logged form, as the case table
    // expects.
    EXPECT_EQ(PortSettingsText(s), QString::fromLatin1(GetParam().logText));
}

// The table fixes these rules. M, S, a missing parity field and an unreadable text all give Odd.
// Baud 1234 falls back to 9600, while 110, 115200 and 256000 are kept. Data bits 9 and stop bits 3
// fall back to 8 and One. Lower-case letters are accepted and written in upper case.
INSTANTIATE_TEST_SUITE_P(
    Par, ParsePortSettingsTest,
    ::testing::Values(ParCase{"9600,N,8,1", {9600, Parity::None, 8, StopBits::One}, "9600,N,8,1"},
                      ParCase{"19200,E,7,1", {19200, Parity::Even, 7, StopBits::One}, "19200,E,7,1"},
                      ParCase{"9600,O,8,2", {9600, Parity::Odd, 8, StopBits::Two}, "9600,O,8,2"},
                      ParCase{"9600,M,8,1", {9600, Parity::Odd, 8, StopBits::One}, "9600,O,8,1"},
                      ParCase{"9600,S,8,1", {9600, Parity::Odd, 8, StopBits::One}, "9600,O,8,1"},
                      ParCase{"1234,N,8,1", {9600, Parity::None, 8, StopBits::One}, "9600,N,8,1"},
                      ParCase{"115200,e,5,1.5", {115200, Parity::Even, 5, StopBits::OneAndHalf}, "115200,E,5,1.5"},
                      ParCase{"256000,n,6,2", {256000, Parity::None, 6, StopBits::Two}, "256000,N,6,2"},
                      ParCase{"110,N,9,3", {110, Parity::None, 8, StopBits::One}, "110,N,8,1"},
                      ParCase{"2400", {2400, Parity::Odd, 8, StopBits::One}, "2400,O,8,1"},
                      ParCase{"", {9600, Parity::Odd, 8, StopBits::One}, "9600,O,8,1"},
                      ParCase{"garbage,,,", {9600, Parity::Odd, 8, StopBits::One}, "9600,O,8,1"}));

// Parsing turns M and S into Odd, so Mark and Space can only come from settings built directly.
// This checks that the writer still prints them as M and S.
TEST(PortSettingsText, ShowsMarkAndSpaceByTheirLetters) {
    EXPECT_EQ(PortSettingsText({4800, Parity::Mark, 7, StopBits::One}), QStringLiteral("4800,M,7,1"));
    EXPECT_EQ(PortSettingsText({4800, Parity::Space, 7, StopBits::One}), QStringLiteral("4800,S,7,1"));
}

// Names written as com plus a number are upper-cased. Anything that is a path is kept exactly as
// written.
TEST(SerialPortNames, ComNamesMapToSerialDevicesAndPathsStayAsWritten) {
    EXPECT_EQ(NormalizePortName(QStringLiteral("com3")), QStringLiteral("COM3"));
    EXPECT_EQ(NormalizePortName(QStringLiteral("/dev/ttyUSB0")), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(NormalizePortName(QStringLiteral("/tmp/Scale")), QStringLiteral("/tmp/Scale"));
#ifndef Q_OS_WIN
    // Off Windows, COMn maps to /dev/ttyS(n-1): COM1 gives ttyS0 and com12 gives ttyS11. COM0,
    // which has no such device, and names that are neither COMn nor a path come back unchanged.
    EXPECT_EQ(SystemPortPath(QStringLiteral("COM1")), QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(SystemPortPath(QStringLiteral("com12")), QStringLiteral("/dev/ttyS11"));
    EXPECT_EQ(SystemPortPath(QStringLiteral("/tmp/Scale")), QStringLiteral("/tmp/Scale"));
    EXPECT_EQ(SystemPortPath(QStringLiteral("COM0")), QStringLiteral("COM0"));
    EXPECT_EQ(SystemPortPath(QStringLiteral("ttyUSB0")), QStringLiteral("ttyUSB0"));
#endif
}

// Only the named section is read. The merlsim section has no par line, so the second call must
// give the port default settings rather than keep the 19200,E,7,1 from the first call.
TEST(ApplyPortSettings, TakesComAndParFromTheSection) {
    FakeSerialPort port;
    const IniFile ini = IniFile::fromText(QStringLiteral("[merleg]\ncom=com2\npar=19200,E,7,1\n[merlsim]\ncom=COM5\n"));
    ApplyPortSettings(port, ini, QStringLiteral("merleg"));
    EXPECT_EQ(port.portName(), QStringLiteral("COM2"));
    EXPECT_EQ(port.settings(), (PortSettings{19200, Parity::Even, 7, StopBits::One}));
    ApplyPortSettings(port, ini, QStringLiteral("merlsim"));
    EXPECT_EQ(port.portName(), QStringLiteral("COM5"));
    EXPECT_EQ(port.settings(), PortSettings{});
}

} // namespace
} // namespace merleg::test
