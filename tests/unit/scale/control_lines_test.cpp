// Control lines: the position input with its inversion, the may-leave output, and the logical output signals.
#include "scale/scale_settings.h"
#include "scale_rig.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace merleg::test {
namespace {

struct InputCase {
    const char* name;
    const char* section;
    bool hasFunction;
    ModemBit line; // the line that carries the position when the function exists
    bool invert;
};
void PrintTo(const InputCase& c, std::ostream* os) {
    *os << c.name;
}

class PositionInputTest : public ::testing::TestWithParam<InputCase> {};

// The barrier handler is attached after StartScale, so the counter sees only the line changes made
// by setLine below. Each change of any modem line is expected to raise exactly one barrier event.
TEST_P(PositionInputTest, FollowsTheConfiguredLine) {
    const InputCase& c = GetParam();
    ScaleRig rig(QStringLiteral("type=EMX\nauto=1\n") + QString::fromLatin1(c.section));
    int barriers = 0;
    rig.scale->StartScale();
    rig.scale->OnBarrier = [&](Tserial&) { ++barriers; };
    EXPECT_EQ(rig.scale->HasPositionFunction(), c.hasFunction);
    // Without the position function, raising all four input lines raises no barrier event and
    // never puts the vehicle in position.
    if (!c.hasFunction) {
        for (ModemBit b : {ModemCts, ModemDsr, ModemRlsd, ModemRing})
            rig.port->setLine(b, true);
        EXPECT_EQ(barriers, 0);
        EXPECT_FALSE(rig.scale->InPosition());
        return;
    }
    // With inversion the cleared line already reads as in position, so for InvertedCts InPosition
    // starts true and turns false when CTS is raised.
    EXPECT_EQ(rig.scale->InPosition(), c.invert); // read when the port opened: the line is cleared
    rig.port->setLine(c.line, true);
    EXPECT_EQ(barriers, 1);
    EXPECT_EQ(rig.scale->InPosition(), !c.invert);
    rig.port->setLine(c.line, false);
    EXPECT_EQ(barriers, 2);
    EXPECT_EQ(rig.scale->InPosition(), c.invert);
    // Another line changing raises the event, and the position stays as its own line says.
    const ModemBit other = c.line == ModemCts ? ModemDsr : ModemCts;
    rig.port->setLine(other, true);
    EXPECT_EQ(barriers, 3);
    EXPECT_EQ(rig.scale->InPosition(), c.invert);
}

// DCD is read as the RLSD line, and the name may be written in lower case. Only sorompoinchg=1
// inverts, so "yes" leaves CTS direct. RING, an empty value and sorompo=0 each switch the position
// function off.
INSTANTIATE_TEST_SUITE_P(
    Lines, PositionInputTest,
    ::testing::Values(
        InputCase{"Cts", "sorompoin=CTS\n", true, ModemCts, false},
        InputCase{"DsrLowerCase", "sorompoin=dsr\n", true, ModemDsr, false},
        InputCase{"Rlsd", "sorompoin=RLSD\n", true, ModemRlsd, false},
        InputCase{"DcdIsRlsd", "sorompoin=DCD\n", true, ModemRlsd, false},
        InputCase{"InvertedCts", "sorompoin=CTS\nsorompoinchg=1\n", true, ModemCts, true},
        InputCase{"InversionOnlyWithExactlyOne", "sorompoin=CTS\nsorompoinchg=yes\n", true, ModemCts, false},
        InputCase{"RingSwitchesTheFunctionOff", "sorompoin=RING\n", false, ModemRing, false},
        InputCase{"EmptySwitchesTheFunctionOff", "sorompoin=\n", false, ModemCts, false},
        InputCase{"SorompoZeroSwitchesTheFunctionOff", "sorompo=0\nsorompoin=CTS\n", false, ModemCts, false}),
    [](const auto& info) { return std::string(info.param.name); });

// DSR is cleared when the port opens and sorompoinchg=1 inverts it, so the vehicle counts as in
// position with no line change at all.
TEST(PositionInput, ClearedInvertedLineMeansInPositionAlreadyWhenThePortOpens) {
    ScaleRig rig(QStringLiteral("type=EMX\nsorompoin=DSR\nsorompoinchg=1\nsorompoout=DTR\n"));
    rig.scale->StartScale();
    EXPECT_TRUE(rig.scale->InPosition());
}

// Each change of the watched line is expected to add exactly one view to the display.
TEST(PositionInput, ChangeRefreshesTheLabel) {
    ScaleRig rig(QStringLiteral("type=EMX\nsorompoin=CTS\n"));
    rig.scale->StartScale();
    const auto before = rig.display.views.size();
    rig.port->setLine(ModemCts, true);
    EXPECT_EQ(rig.display.views.size(), before + 1);
}

// The position input is on CTS and the may-leave output on RTS. Any extra settings are appended
// after these, and the scale is already started.
struct MayLeaveRig : ScaleRig {
    explicit MayLeaveRig(const QString& extra = {})
        : ScaleRig(QStringLiteral("type=EMX\nauto=1\nsorompoin=CTS\nsorompoout=RTS\n") + extra) {
        scale->StartScale();
    }
};

// SetMayLeave(true) is ignored while CTS is cleared. After CTS is raised it takes effect on RTS
// only, because DTR is not configured as the output.
TEST(MayLeave, OnlyGoesOnWhileTheVehicleIsInPosition) {
    MayLeaveRig rig;
    rig.scale->SetMayLeave(true);
    EXPECT_FALSE(rig.scale->MayLeave());
    EXPECT_FALSE(rig.port->rts());
    rig.port->setLine(ModemCts, true);
    rig.scale->SetMayLeave(true);
    EXPECT_TRUE(rig.scale->MayLeave());
    EXPECT_TRUE(rig.port->rts());
    EXPECT_FALSE(rig.port->dtr());
}

// Losing the position clears both the logical may-leave state and the RTS line, without any call
// to SetMayLeave.
TEST(MayLeave, DrivingOffPositionSwitchesItOff) {
    MayLeaveRig rig;
    rig.port->setLine(ModemCts, true);
    rig.scale->SetMayLeave(true);
    ASSERT_TRUE(rig.port->rts());
    rig.port->setLine(ModemCts, false);
    EXPECT_FALSE(rig.scale->MayLeave());
    EXPECT_FALSE(rig.port->rts());
}

// With sorompooutchg=1, RTS is set exactly while may-leave is off. It follows each SetMayLeave in
// the opposite sense.
TEST(MayLeave, InvertedOutputIsSetWhileMayLeaveIsOff) {
    MayLeaveRig rig(QStringLiteral("sorompooutchg=1\n"));
    EXPECT_TRUE(rig.port->rts()); // driven once at start: off, inverted
    rig.port->setLine(ModemCts, true);
    rig.scale->SetMayLeave(true);
    EXPECT_FALSE(rig.port->rts());
    rig.scale->SetMayLeave(false);
    EXPECT_TRUE(rig.port->rts());
}

// Opening the port again clears its lines, so the kept may-leave state must be driven onto RTS
// once more.
TEST(MayLeave, RestartedPortShowsTheCurrentState) {
    MayLeaveRig rig;
    rig.port->setLine(ModemCts, true);
    rig.scale->SetMayLeave(true);
    rig.scale->StopScale();
    rig.scale->StartScale(); // the port opens with its lines cleared
    EXPECT_TRUE(rig.port->rts());
    EXPECT_TRUE(rig.scale->MayLeave());
}

// There is no sorompoin key here, so the position function is off and SetMayLeave neither sets the
// state nor touches DTR.
TEST(MayLeave, WithoutPositionFunctionNothingIsDriven) {
    ScaleRig rig(QStringLiteral("type=EMX\nsorompoout=DTR\n"));
    rig.scale->StartScale();
    rig.scale->SetMayLeave(true);
    EXPECT_FALSE(rig.scale->MayLeave());
    EXPECT_FALSE(rig.port->dtr());
}

// On a port without modem lines, SetMayLeave and SetOutputLine throw SerialPortError to the
// caller, while StartScale still opens the port.
TEST(MayLeave, PortWithoutLinesReportsThePortErrorToTheCaller) {
    MayLeaveRig rig;
    rig.port->setHasLines(false);
    EXPECT_THROW(rig.scale->SetMayLeave(false), SerialPortError);
    rig.scale->StopScale();
    EXPECT_THROW(rig.scale->SetOutputLine(true, false, QStringLiteral("AMMEHET"), QStringLiteral("DTR")),
                 SerialPortError);
    // Starting on such a port still reads the scale; the line failure goes to the error log.
    EXPECT_NO_THROW(rig.scale->StartScale());
    EXPECT_TRUE(rig.port->isOpen());
}

// automerlegel.mehet is not given, yet autoGo is on DTR, so DTR is its default. Line names are
// upper-cased, as dtr becomes DTR. The unknown name XYZ is kept as written. Each signal carries a
// fixed log name.
TEST(OutputSignals, DefaultsAndInversionComeFromTheSection) {
    const IniFile ini = IniFile::fromText(QStringLiteral(
        "[merleg]\nautomerlegel.mehetchg=1\nautomerlegel.meres=dtr\nimg1.jel=rts\nimg1.chg=1\nsorompoout=XYZ\n"));
    const ScaleSettings s = LoadScaleSettings(ini, QStringLiteral("merleg"));
    EXPECT_EQ(s.autoGo.line, QStringLiteral("DTR"));
    EXPECT_TRUE(s.autoGo.invert);
    EXPECT_EQ(s.autoGo.logName, QStringLiteral("AMMEHET"));
    EXPECT_EQ(s.autoMeasuring.line, QStringLiteral("DTR"));
    EXPECT_FALSE(s.autoMeasuring.invert);
    EXPECT_EQ(s.cameraTrigger.line, QStringLiteral("RTS"));
    EXPECT_TRUE(s.cameraTrigger.invert);
    EXPECT_EQ(s.cameraTrigger.logName, QStringLiteral("IMGSIGNAL"));
    EXPECT_EQ(s.mayLeave.line, QStringLiteral("XYZ"));
    EXPECT_EQ(s.mayLeave.logName, QStringLiteral("TAVOZHAT"));
}

// DTR is set beforehand so that clearing it is observable. The physical line goes low through
// inversion while the log records the logical value 1, in the form NAME(hh:mm:ss:mmm,----)=value
// between CRLF pairs.
TEST(OutputSignals, InvertedAutoGoOnClearsDtrAndLogsTheLogicalState) {
    ScaleRig rig(QStringLiteral("type=EMX\nautomerlegel.mehet=DTR\nautomerlegel.mehetchg=1\n"));
    rig.scale->StartScale();
    rig.scale->SetLogging(1);
    rig.port->setDtr(true);
    rig.scale->SetSignal(rig.scale->Settings().autoGo, true);
    EXPECT_FALSE(rig.port->dtr());
    rig.scale->SetLogging(0);
    QFile f(rig.logDir.filePath(QStringLiteral("vk-serial.log")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(f.readAll());
    EXPECT_TRUE(
        text.contains(QRegularExpression(QStringLiteral("\r\nAMMEHET\\(\\d\\d:\\d\\d:\\d\\d:\\d{3},----\\)=1\r\n"))))
        << text.toStdString();
}

// An empty img1.jel connects no line, so neither DTR nor RTS moves, yet the IMGSIGNAL entry is
// still written to the log.
TEST(OutputSignals, UnconnectedLineDrivesNothingButIsLogged) {
    ScaleRig rig(QStringLiteral("type=EMX\nimg1.jel=\n"));
    rig.scale->StartScale();
    rig.scale->SetLogging(1);
    rig.scale->SetSignal(rig.scale->Settings().cameraTrigger, true);
    EXPECT_FALSE(rig.port->dtr());
    EXPECT_FALSE(rig.port->rts());
    rig.scale->SetLogging(0);
    QFile f(rig.logDir.filePath(QStringLiteral("vk-serial.log")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("\r\nIMGSIGNAL("));
}

} // namespace
} // namespace merleg::test
