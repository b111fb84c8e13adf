// Automatic weighing over a manual clock and an in-memory port: settling, drive-off, a vehicle that stays,
// the lamps with their inversion, and what a lost reading does to them.
#include "../scale/scale_rig.h"
#include "scale/auto_weighing.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace merleg::test {
namespace {

// Weight frames of an EMX indicator that transmits by itself.
QByteArray EmxFrame(int weight, bool stable = true) {
    return "A=" + QByteArray::number(weight) + (stable ? "S" : "") + "\r\n";
}

// A stretch of frames: the weight, sent every periodMs for durationMs (at least once).
struct Frames {
    int weight;
    int durationMs = 100;
    int periodMs = 100;
};

// The scale with automatic weighing on; every handler call but the query, and every change of DTR or RTS,
// goes into a trace such as "100:1 RTS=1 | 2500:3(5230) RTS=0 DTR=1" (times in ms from the first frame,
// line levels as the port has them).
struct AutoRig : ScaleRig {
    explicit AutoRig(const QString& section) : ScaleRig(QStringLiteral("type=EMX\nauto=1\nerrcon=3\n") + section) {
        scale->StartScale();
        start = clock.monotonicMs();
        scale->SetAutoWeighing(true, [this](Tserial& s, int code, QString& answer) {
            if (code == kAutoQuery) {
                answer = queryAnswer;
                return;
            }
            ++calls[code];
            event(QString::number(code) +
                  (code == kAutoMeasure ? QStringLiteral("(%1)").arg(s.AutoWeighingState().Reference()) : QString()));
            if (code == kAutoMeasure)
                answer = measureAnswer;
        });
        dtr = port->dtr();
        rts = port->rts();
    }

    void event(const QString& text) {
        const QString at = QString::number(clock.monotonicMs() - start) + QLatin1Char(':');
        if (!trace.isEmpty())
            trace += QStringLiteral(" | ");
        trace += at + text;
        lastEventAt = at;
    }
    // Line changes are appended to the event of the same moment, or make their own.
    void noteLines() {
        QString changes;
        if (port->rts() != rts)
            changes += QStringLiteral(" RTS=") + QString::number(port->rts());
        if (port->dtr() != dtr)
            changes += QStringLiteral(" DTR=") + QString::number(port->dtr());
        rts = port->rts();
        dtr = port->dtr();
        if (changes.isEmpty())
            return;
        const QString at = QString::number(clock.monotonicMs() - start) + QLatin1Char(':');
        if (lastEventAt != at) {
            if (!trace.isEmpty())
                trace += QStringLiteral(" | ");
            trace += at + changes.mid(1);
            lastEventAt = at;
        } else {
            trace += changes;
        }
    }

    void send(int weight) {
        port->deliver(EmxFrame(weight));
        noteLines();
    }
    // Frames one after another; the first goes out now, each next one a period later.
    void play(const std::vector<Frames>& script) {
        bool first = true;
        for (const Frames& f : script) {
            for (int t = 0; t < std::max(f.durationMs, 1); t += f.periodMs) {
                if (!first)
                    clock.advance(f.periodMs);
                first = false;
                send(f.weight);
            }
        }
    }

    qint64 start = 0;
    QString trace;
    QString lastEventAt;
    QString queryAnswer;
    QString measureAnswer;
    std::map<int, int> calls;
    bool dtr = false;
    bool rts = false;
};

struct StepCase {
    const char* name;
    const char* section;
    std::vector<Frames> script;
    const char* trace;
};
void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}

class AutoWeighingStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(AutoWeighingStepTest, RunsTheVehicleThroughItsPhases) {
    const StepCase& c = GetParam();
    AutoRig rig(QString::fromLatin1(c.section));
    rig.play(c.script);
    EXPECT_EQ(rig.trace, QString::fromLatin1(c.trace));
}

const char* kSettle = "automerlegel.kuszob=3000\nautomerlegel.tures=20\nautomerlegel.meresido=2\n";
const char* kStrict = "automerlegel.kuszob=3000\nautomerlegel.tures=0\nautomerlegel.meresido=2\n"
                      "automerlegel.mereslampaido=5\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, AutoWeighingStepTest,
    ::testing::Values(
        // 5200 is the first reference, 5230 differs by 30 > 20 and becomes the next; 5225 stays within 20 of it
        // and is measured as 5230 once more than 2 s have passed since 5230 came.
        StepCase{"SettlesOnTheLastWeightThatStayedWithinTolerance",
                 kSettle,
                 {{0}, {5200}, {5210}, {5215}, {5230}, {5225, 2500}},
                 "100:1 RTS=1 | 2500:3(5230) RTS=0 DTR=1"},
        StepCase{"InvertedLampsDriveTheOppositeLevels",
                 "automerlegel.kuszob=3000\nautomerlegel.tures=20\nautomerlegel.meresido=2\n"
                 "automerlegel.mehetchg=1\nautomerlegel.mereschg=1\n",
                 {{0}, {5200}, {5210}, {5215}, {5230}, {5225, 2500}},
                 "100:1 RTS=0 | 2500:3(5230) RTS=1 DTR=0"},
        StepCase{"LampsOnOtherLines",
                 "automerlegel.kuszob=3000\nautomerlegel.meres=DTR\nautomerlegel.mehet=RTS\n",
                 {{0}, {6000, 2500}},
                 "100:1 DTR=1 | 2200:3(6000) RTS=1 DTR=0"},
        // The reference drops to 0 with the first empty frame at 1100, is below the threshold from 1200, and
        // more than 5 s later the vehicle counts as gone; the next one is weighed as usual.
        StepCase{"DriveOffBeforeSettlingAndTheNextVehicle",
                 kStrict,
                 {{0},
                  {8000},
                  {8100},
                  {8000},
                  {8100},
                  {8000},
                  {8100},
                  {8000},
                  {8100},
                  {8000},
                  {8100},
                  {0, 6000},
                  {9000, 3000}},
                 "100:1 RTS=1 | 6300:2 RTS=0 | 7100:1 RTS=1 | 9200:3(9000) RTS=0 DTR=1"},
        StepCase{"StayingOnTheScaleMakesNoSecondTicket",
                 kStrict,
                 {{0}, {12000, 10000}, {0, 6000}},
                 "100:1 RTS=1 | 2200:3(12000) RTS=0 DTR=1 | 10100:4 DTR=0"},
        // Gone at 3100, but the may-go lamp stays for the lamp time after the measurement.
        StepCase{"LeavingSoonAfterTheMeasurementKeepsTheLampForTheLampTime",
                 kStrict,
                 {{0}, {12000, 3000}, {0, 6000}},
                 "100:1 RTS=1 | 2200:3(12000) RTS=0 DTR=1 | 7300:4 DTR=0"},
        StepCase{
            "ExactlyTheThresholdIsAVehicle", kStrict, {{0}, {3000, 2500}}, "100:1 RTS=1 | 2200:3(3000) RTS=0 DTR=1"},
        StepCase{"BelowTheThresholdIsNone", kStrict, {{0}, {2999, 10000}}, ""},
        StepCase{"UnsteadyWeightIsNeverMeasured",
                 kStrict,
                 {{0},    {5000}, {5001}, {5000}, {5001}, {5000}, {5001}, {5000}, {5001},
                  {5000}, {5001}, {5000}, {5001}, {5000}, {5001}, {5000}, {5001}, {5000},
                  {5001}, {5000}, {5001}, {5000}, {5001}, {5000}, {5001}, {5000}, {5001}},
                 "100:1 RTS=1"},
        StepCase{"ZeroThresholdWeighsNothing", "automerlegel.kuszob=0\n", {{0, 2500}, {9000, 3000}}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AutoWeighing, SwitchingOnAndOffDrivesBothLampsOff) {
    AutoRig rig(QStringLiteral("automerlegel.mehetchg=1\nautomerlegel.mereschg=1\n"));
    // Inverted lamps are off with their lines set; the port opened with them cleared.
    EXPECT_TRUE(rig.port->dtr());
    EXPECT_TRUE(rig.port->rts());
    rig.play({{0}, {20000, 2500}});
    EXPECT_FALSE(rig.port->dtr()); // may go
    rig.scale->SetAutoWeighing(false, {});
    EXPECT_TRUE(rig.port->dtr());
    EXPECT_TRUE(rig.port->rts());
    EXPECT_FALSE(rig.scale->AutoWeighingState().Active());
    const int before = rig.calls[kAutoArrived];
    rig.play({{0}, {20000, 2500}});
    EXPECT_EQ(rig.calls[kAutoArrived], before); // no steps any more
}

TEST(AutoWeighing, QueryAnswerQStopsIt) {
    AutoRig rig(QStringLiteral("automerlegel.kuszob=3000\n"));
    rig.play({{0}, {20000}});
    ASSERT_TRUE(rig.port->rts());
    rig.queryAnswer = QStringLiteral("Q");
    rig.play({{20000, 3000}});
    EXPECT_FALSE(rig.scale->AutoWeighingState().Active());
    EXPECT_FALSE(rig.port->rts());
    EXPECT_FALSE(rig.port->dtr());
    EXPECT_EQ(rig.calls[kAutoMeasure], 0);
}

TEST(AutoWeighing, UnrecordedMeasurementKeepsTheDriverWaitingAndTriesAgain) {
    AutoRig rig(QString::fromLatin1(kStrict));
    rig.measureAnswer = QStringLiteral("E");
    rig.play({{0}, {15000, 2200}});
    EXPECT_EQ(rig.trace, QStringLiteral("100:1 RTS=1 | 2200:3(15000)"));
    rig.measureAnswer.clear();
    rig.play({{15000, 2200}});
    EXPECT_EQ(rig.trace, QStringLiteral("100:1 RTS=1 | 2200:3(15000) | 4300:3(15000) RTS=0 DTR=1"));
}

TEST(AutoWeighing, CrossingMidnightStillSettles) {
    AutoRig rig(QString::fromLatin1(kStrict));
    rig.clock.setNow(QDateTime(QDate(2024, 1, 15), QTime(23, 59, 59)));
    rig.start = rig.clock.monotonicMs();
    rig.play({{0}, {11000, 2500}});
    EXPECT_EQ(rig.trace, QStringLiteral("100:1 RTS=1 | 2200:3(11000) RTS=0 DTR=1"));
    EXPECT_EQ(rig.clock.now().date(), QDate(2024, 1, 16));
}

TEST(AutoWeighing, LampChangesAreLoggedWithTheirLogicalState) {
    AutoRig rig(QStringLiteral("automerlegel.mereschg=1\n"));
    rig.scale->SetLogging(1);
    rig.play({{0}, {9000, 2500}, {0, 6000}});
    rig.scale->SetLogging(0);
    QFile f(rig.logDir.filePath(QStringLiteral("vk-serial.log")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(f.readAll());
    QStringList lamps;
    static const QRegularExpression line(
        QStringLiteral("^(AMMERES|AMMEHET)\\(\\d\\d:\\d\\d:\\d\\d:\\d{3},----\\)=([01])\r?$"),
        QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        lamps << m.captured(1) + QLatin1Char('=') + m.captured(2);
    }
    EXPECT_EQ(lamps.join(QLatin1Char(' ')), QStringLiteral("AMMERES=1 AMMERES=0 AMMEHET=1 AMMEHET=0"))
        << text.toStdString();
}

// --- a lost reading ----------------------------------------------------------------------------------------

TEST(AutoWeighingLoss, LostAdapterWhileSettlingDarkensTheLampsAndMakesNoTicket) {
    AutoRig rig(QStringLiteral("automerlegel.mereschg=1\n") + QString::fromLatin1(kStrict));
    rig.play({{0}, {14000, 1500}});
    ASSERT_FALSE(rig.port->rts()); // measuring, inverted
    rig.port->unplug();
    EXPECT_FALSE(rig.scale->Valid());
    EXPECT_FALSE(rig.scale->AutoWeighingState().MeasuringLamp());
    EXPECT_EQ(rig.scale->AutoWeighingState().phase(), AutoWeighing::Phase::Idle);
    EXPECT_EQ(rig.calls[kAutoLeftUnmeasured], 1);
    // Back after a while: the port opens with its lines cleared, and the inverted lamp is driven off again.
    rig.port->replug();
    rig.clock.advance(Tserial::kReconnectMs + 10);
    ASSERT_TRUE(rig.port->isOpen());
    EXPECT_TRUE(rig.port->rts());
    EXPECT_EQ(rig.calls[kAutoMeasure], 0);
    // The vehicle still stands: it is weighed from fresh frames, after a full settling time.
    rig.calls.clear();
    rig.trace.clear();
    rig.start = rig.clock.monotonicMs();
    rig.rts = rig.port->rts();
    rig.play({{14200, 2500}});
    EXPECT_EQ(rig.trace, QStringLiteral("0:1 RTS=0 | 2100:3(14200) RTS=1 DTR=1"));
}

TEST(AutoWeighingLoss, LostAdapterAfterTheMeasurementRelightsMayGoOnlyWithAFreshReading) {
    AutoRig rig(QString::fromLatin1(kStrict));
    rig.play({{0}, {14000, 2500}});
    ASSERT_TRUE(rig.port->dtr());
    rig.port->unplug();
    EXPECT_FALSE(rig.scale->AutoWeighingState().GoLamp());
    rig.port->replug();
    rig.clock.advance(Tserial::kReconnectMs + 10);
    ASSERT_TRUE(rig.port->isOpen());
    EXPECT_FALSE(rig.port->dtr());
    rig.play({{14000, 300}});
    EXPECT_TRUE(rig.port->dtr()); // still there: it may go, and no second ticket
    rig.play({{0, 6000}});
    EXPECT_FALSE(rig.port->dtr());
    EXPECT_EQ(rig.calls[kAutoMeasure], 1);
    EXPECT_EQ(rig.calls[kAutoMeasuredLeft], 1);
}

TEST(AutoWeighingLoss, SilentIndicatorRestartsTheSettling) {
    AutoRig rig(QString::fromLatin1(kStrict));
    rig.play({{0}, {14000, 1500}});
    ASSERT_TRUE(rig.port->rts());
    // errcon seconds without a frame: the reading turns invalid and the stale reference is dropped.
    rig.clock.advance(3100);
    EXPECT_FALSE(rig.scale->Valid());
    EXPECT_FALSE(rig.port->rts());
    EXPECT_EQ(rig.calls[kAutoLeftUnmeasured], 1);
    // The first frame after the silence is an arrival, not a measurement of the weight from before.
    rig.play({{0}});
    EXPECT_EQ(rig.calls[kAutoMeasure], 0);
    rig.play({{16000, 2000}});
    EXPECT_EQ(rig.calls[kAutoMeasure], 0);
    rig.play({{16000, 300}});
    EXPECT_EQ(rig.calls[kAutoMeasure], 1);
}

// --- settings ----------------------------------------------------------------------------------------------

struct SettingsCase {
    const char* name;
    const char* section;
    int threshold, tolerance, settleMs, lampMs;
    bool problem;
};
void PrintTo(const SettingsCase& c, std::ostream* os) {
    *os << c.name;
}
class AutoWeighingSettingsTest : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(AutoWeighingSettingsTest, ReadsTheSection) {
    const SettingsCase& c = GetParam();
    QStringList problems;
    const AutoWeighingSettings s =
        LoadAutoWeighingSettings(IniFile::fromText(QStringLiteral("[merleg]\n") + QString::fromLatin1(c.section)),
                                 QStringLiteral("merleg"), &problems);
    EXPECT_EQ(s.threshold, c.threshold);
    EXPECT_EQ(s.tolerance, c.tolerance);
    EXPECT_EQ(s.settleMs, c.settleMs);
    EXPECT_EQ(s.lampMs, c.lampMs);
    EXPECT_EQ(!problems.isEmpty(), c.problem) << problems.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Keys, AutoWeighingSettingsTest,
    ::testing::Values(
        SettingsCase{"Defaults", "", 3000, 0, 2000, 5000, false},
        SettingsCase{"RealSecondsWithCommaOrPoint", "automerlegel.meresido=2,5\nautomerlegel.mereslampaido=0.0015\n",
                     3000, 0, 2500, 2, false},
        SettingsCase{"ThresholdZeroSwitchesOff", "automerlegel.kuszob=0\n", 0, 0, 2000, 5000, false},
        SettingsCase{"NegativeToleranceIsZero", "automerlegel.tures=-5\n", 3000, 0, 2000, 5000, true},
        SettingsCase{"NegativeTimeIsZero", "automerlegel.meresido=-1\n", 3000, 0, 0, 5000, true},
        SettingsCase{"AbsurdTimeIsADay", "automerlegel.mereslampaido=99999999\n", 3000, 0, 2000, 86400000, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AutoWeighingSettings, ProblemsReachTheScaleModule) {
    ScaleRig rig(QStringLiteral("type=EMX\nautomerlegel.tures=-3\nautomerlegel.kuszob=4500\n"));
    EXPECT_EQ(rig.scale->AutoWeighingState().Settings().threshold, 4500);
    EXPECT_TRUE(rig.scale->Settings().problems.join(QLatin1Char(' ')).contains(QStringLiteral("automerlegel.tures")));
}

} // namespace
} // namespace merleg::test
