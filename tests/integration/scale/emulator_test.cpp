// The scale module against the indicator emulator on a real pseudo-terminal, through QSerialPort.
#include "emulator_fixture.h"

#include "scale/indicator_protocol.h"

#include <QFile>
#include <QSerialPort>

namespace merleg::test {
namespace {

// Declares an EmulatorProcess named var on rig's link and stops the test at once if it reported an
// error. Because this is a macro, the ASSERT returns from the test body itself.
#define START_EMULATOR(var, rig, ...)                                                                                  \
    EmulatorProcess var((rig).link(), QStringList{__VA_ARGS__});                                                       \
    ASSERT_TRUE(var.error().isEmpty()) << var.error().toStdString()

// Polling mode with a 1000 ms period. MeasureWeight asks the indicator at once instead of waiting
// for the next poll.
TEST(EmulatorScale, PolledStableIndicatorIsMeasuredOnTheFirstAnswer) {
    RealScale rig(QStringLiteral("type=RINSTRUM\nauto=0\ntime=1000\ncom={link}\n"));
    START_EMULATOR(emu, rig, "--type", "RINSTRUM", "--auto", "0", "stable 12340");
    rig.scale->StartScale();
    ASSERT_TRUE(rig.scale->PortOpen());
    ASSERT_TRUE(WaitUntil([&] { return rig.scale->Valid(); }, 3000));
    EXPECT_EQ(rig.scale->Weight(), 12340);
    EXPECT_TRUE(rig.scale->Stable());
    // The display shows 12340 as "12,340 kg".
    EXPECT_EQ(rig.display.last().text, QStringLiteral("12,340 kg"));

    QElapsedTimer t;
    t.start();
    EXPECT_EQ(rig.scale->MeasureWeight(QStringLiteral("Gross")), 12340);
    // Asked at once and answered in about 20 ms: far from the 1000 ms poll period.
    EXPECT_LT(t.elapsed(), 500);
    EXPECT_EQ(rig.ui.shown, 0);
}

TEST(EmulatorScale, TransmittingIndicatorEndsTheMeasurementWithTheFirstStableFrame) {
    RealScale rig(QStringLiteral("type=EMX\nauto=1\ncom={link}\n"),
                  [](ParamStore& p) { p.setCached(QStringLiteral("meres.atlagvar"), QStringLiteral("5000")); });
    // The indicator swings first and then settles at 9040.
    START_EMULATOR(emu, rig, "--type", "EMX", "--auto", "1", "--period", "100", "swing 9000 300 1.5; stable 9040");
    rig.scale->StartScale();
    ASSERT_TRUE(WaitUntil([&] { return rig.scale->Valid(); }, 3000));
    bool stableBefore = rig.scale->Stable();
    // The reading is still swinging once it is valid, so the measurement cannot finish on a
    // reading that was already stable.
    EXPECT_FALSE(stableBefore);
    int firstStableSeen = 0;
    QElapsedTimer t;
    t.start();
    const int w = rig.scale->MeasureWeight(QStringLiteral("Gross"));
    const qint64 took = t.elapsed();
    firstStableSeen = rig.scale->Weight();
    // The measured value and the current reading are both the first stable value, 9040.
    EXPECT_EQ(w, 9040);
    EXPECT_EQ(firstStableSeen, 9040);
    EXPECT_LT(took, 3000);
    EXPECT_EQ(rig.ui.shown, 0);
}

// The swing never settles, so the operator is asked once. whileShown answers 2, and the test
// expects MeasureWeight to return the running average after that answer.
TEST(EmulatorScale, SwingingIndicatorOffersTheAverage) {
    RealScale rig(QStringLiteral("type=EMX\nauto=1\ncom={link}\n"),
                  [](ParamStore& p) { p.setCached(QStringLiteral("meres.atlagvar"), QStringLiteral("600")); });
    START_EMULATOR(emu, rig, "--type", "EMX", "--period", "50", "swing 20000 100");
    rig.scale->StartScale();
    ASSERT_TRUE(WaitUntil([&] { return rig.scale->Valid(); }, 3000));
    QString shownValues;
    rig.ui.whileShown = [&](ScriptedUi& ui) {
        // Waits up to 2 s for the shown values to change from "0|0", so that shownValues records
        // real numbers.
        WaitUntil([&] { return ui.values != QLatin1String("0|0"); }, 2000);
        shownValues = ui.values;
        return 2;
    };
    const int w = rig.scale->MeasureWeight(QStringLiteral("Gross"));
    EXPECT_EQ(rig.ui.shown, 1);
    // The average must be within 100 of the 20000 centre of the swing.
    EXPECT_GE(w, 19900);
    EXPECT_LE(w, 20100);
    EXPECT_EQ(w, rig.scale->RunningAverage());
    EXPECT_NE(shownValues, QStringLiteral("0|0"));
}

struct TypeCase {
    const char* name;
    const char* typeValue;
    const char* autoValue;
    int weight;
};
// gtest calls PrintTo to describe a parameter value, here by its type and auto value.
void PrintTo(const TypeCase& c, std::ostream* os) {
    *os << c.typeValue << " auto " << c.autoValue;
}

class EmulatorTypeTest : public ::testing::TestWithParam<TypeCase> {};

TEST_P(EmulatorTypeTest, WeightArrivesThroughThePseudoTerminal) {
    const TypeCase& c = GetParam();
    RealScale rig(QStringLiteral("type=%1\nauto=%2\ntime=200\ncom={link}\n")
                      .arg(QString::fromLatin1(c.typeValue), QString::fromLatin1(c.autoValue)));
    START_EMULATOR(emu, rig, "--type", QString::fromLatin1(c.typeValue), "--auto", QString::fromLatin1(c.autoValue),
                   "--period", "100", QStringLiteral("stable %1").arg(c.weight));
    rig.scale->StartScale();
    ASSERT_TRUE(rig.scale->PortOpen());
    // For an IQM indicator only a valid reading is required, not the weight and stability.
    const bool takesWeight = rig.scale->IndicatorType() != kIqm;
    ASSERT_TRUE(WaitUntil(
        [&] {
            return rig.scale->Valid() && (!takesWeight || (rig.scale->Weight() == c.weight && rig.scale->Stable()));
        },
        4000))
        << "weight " << rig.scale->Weight() << " stable " << rig.scale->Stable();
}

// The last argument names each instance after TypeCase::name. The MASK type strings are passed
// unchanged to both the scale and the emulator.
INSTANTIATE_TEST_SUITE_P(
    Types, EmulatorTypeTest,
    ::testing::Values(TypeCase{"RinstrumPolled", "RINSTRUM", "0", 12340},
                      TypeCase{"Rinstrum2Polled", "RINSTRUM2", "0", 8020}, TypeCase{"EmxPolled", "EMX", "0", 4500},
                      TypeCase{"EmxTransmitting", "EMX", "1", -60}, TypeCase{"D400Polled", "D400", "0", 31000},
                      TypeCase{"Ev2001Transmitting", "EV2001", "1", 15500}, TypeCase{"IqmPolled", "IQM", "0", 100},
                      TypeCase{"CardinalPolled", "CARDINAL", "0", 27480},
                      TypeCase{"CardinalAlternative", "CARDINAL", "2", 6060},
                      TypeCase{"MaskPolled", "MASK|#013|3|6|$05", "0", 11111},
                      TypeCase{"MaskTransmitting", "MASK|$0D$0A|1|7|", "1", 2222}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EmulatorScale, EmulatorGoingAwayInvalidatesTheReadingAndTheNextStartReopens) {
    RealScale rig(QStringLiteral("type=EMX\nauto=1\ncom={link}\n"));
    {
        START_EMULATOR(emu, rig, "--type", "EMX", "--period", "50", "stable 700");
        rig.scale->StartScale();
        ASSERT_TRUE(WaitUntil([&] { return rig.scale->Valid(); }, 3000));
        emu.stop();
        // After the emulator stops, the port closes, the reading is invalid and the display shows
        // "- - -".
        ASSERT_TRUE(WaitUntil([&] { return !rig.scale->PortOpen(); }, 3000));
        EXPECT_FALSE(rig.scale->Valid());
        EXPECT_EQ(rig.display.last().text, QStringLiteral("- - -"));
    }
    START_EMULATOR(emu2, rig, "--type", "EMX", "--period", "50", "stable 800");
    // StartScale is called again and must reopen the port on the new emulator's link.
    rig.scale->StartScale();
    ASSERT_TRUE(rig.scale->PortOpen());
    ASSERT_TRUE(WaitUntil([&] { return rig.scale->Valid() && rig.scale->Weight() == 800; }, 3000));
}

TEST(EmulatorScale, BusyPortShowsComfoglaltAndTheReadingStaysInvalid) {
    RealScale rig(QStringLiteral("type=EMX\nauto=1\ncom={link}\n"));
    START_EMULATOR(emu, rig, "--type", "EMX", "--period", "50", "stable 700");
    // Another QSerialPort takes the link first, so StartScale cannot open it.
    QSerialPort other;
    other.setPortName(rig.link());
    ASSERT_TRUE(other.open(QIODevice::ReadWrite));
    rig.scale->StartScale();
    EXPECT_FALSE(rig.scale->PortOpen());
    // The busy port is reported exactly once, as this message through ui.messages.
    EXPECT_EQ(rig.ui.messages, QStringList{QStringLiteral("The port %1 is busy.").arg(rig.link())});
    // 300 ms of events shows that the reading does not become valid on its own while the port
    // stays taken.
    Clock::system().pumpEvents(300);
    EXPECT_FALSE(rig.scale->Valid());
    other.close();
    // Once the other port is closed, a new StartScale opens the link and readings arrive.
    rig.scale->StartScale();
    EXPECT_TRUE(rig.scale->PortOpen());
    EXPECT_TRUE(WaitUntil([&] { return rig.scale->Valid(); }, 3000));
}

TEST(EmulatorScale, GarbageAndBrokenFramesAreSurvivedAndTheWeightComesBack) {
    RealScale rig(QStringLiteral("type=RINSTRUM\nauto=1\ncom={link}\n"));
    // Garbage and broken frames come before the stable frames. The reading must still reach 4321
    // and become stable.
    START_EMULATOR(emu, rig, "--type", "RINSTRUM", "--period", "40", "--seed", "7", "garbage 1; broken 1; stable 4321");
    rig.scale->StartScale();
    EXPECT_TRUE(
        WaitUntil([&] { return rig.scale->Valid() && rig.scale->Weight() == 4321 && rig.scale->Stable(); }, 5000))
        << rig.scale->Weight();
    // However much bad data arrived, the receive buffer must stay within Tserial::kMaxBuffer.
    EXPECT_LE(rig.scale->ReceiveBuffer().size(), Tserial::kMaxBuffer);
}

TEST(EmulatorScale, PseudoTerminalHasNoControlLinesAndSaysSo) {
    RealScale rig(QStringLiteral("type=EMX\nauto=1\ncom={link}\nsorompoin=CTS\nsorompoout=DTR\n"));
    // With --no-lines, the modem lines are unavailable on the pseudo-terminal. Opening still
    // succeeds, while driving DTR or reading modem status throws SerialPortError.
    START_EMULATOR(emu, rig, "--type", "EMX", "--period", "50", "--no-lines", "stable 1500");
    EXPECT_NO_THROW(rig.scale->StartScale());
    ASSERT_TRUE(rig.scale->PortOpen());
    EXPECT_THROW(rig.scale->SetOutputLine(true, false, QStringLiteral("AMMEHET"), QStringLiteral("DTR")),
                 SerialPortError);
    EXPECT_THROW(rig.scale->port().modemStatus(), SerialPortError);
    // An unconnected signal touches no line and so cannot fail.
    EXPECT_NO_THROW(rig.scale->SetOutputLine(true, false, QStringLiteral("IMGSIGNAL"), QString()));
    // The weight still arrives without modem lines.
    EXPECT_TRUE(WaitUntil([&] { return rig.scale->Valid() && rig.scale->Weight() == 1500; }, 3000));
}

TEST(EmulatorScale, SerialLogRecordsTheRealTraffic) {
    RealScale rig(QStringLiteral("type=EMX\nauto=0\ntime=100\ncom={link}\n"));
    // Polling every 100 ms; logging is on for the valid reading plus about 300 ms more.
    START_EMULATOR(emu, rig, "--type", "EMX", "--auto", "0", "stable 333");
    rig.scale->StartScale();
    rig.scale->SetLogging(1);
    ASSERT_TRUE(WaitUntil([&] { return rig.scale->Valid(); }, 3000));
    Clock::system().pumpEvents(300);
    rig.scale->SetLogging(0);
    // The log file vk-serial.log is written in the scale's temporary folder.
    QFile f(rig.dir.filePath(QStringLiteral("vk-serial.log")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray log = f.readAll();
    EXPECT_TRUE(log.contains(QStringLiteral("CP(").toLatin1()));
    // The port-open entry records the link with 9600,N,8,1. Logged frames show CR and LF as
    // <cr><lf>, and each entry ends with a real CR LF.
    EXPECT_TRUE(log.contains((QStringLiteral(")=") + rig.link() + QStringLiteral(",9600,N,8,1\r\n")).toLatin1()));
    EXPECT_TRUE(log.contains(",----)=XA/B?<cr><lf>\r\n"));
    // The exact answer text ties the log to the 333 the emulator sends.
    EXPECT_TRUE(log.contains(")=AX/B=333S<cr><lf>\r\n"));
}

} // namespace
} // namespace merleg::test
