// The serial adapter pulled out while the scale is read: the indicator emulator's end of the pseudo-terminal
// goes away. No weighing may take the weight from before, the lamps of automatic weighing go dark, and the
// scale reads again once the adapter is back.
#include "integration/scale/emulator_fixture.h"

#include "support/error_log_file.h"

#include <QTimer>

namespace merleg::test {
namespace {

QStringList EmulatorArgs(const QString& script) {
    return {QStringLiteral("--type"),
            QStringLiteral("EMX"),
            QStringLiteral("--auto"),
            QStringLiteral("1"),
            QStringLiteral("--period"),
            QStringLiteral("50"),
            script};
}

enum class PullAt { BeforeTheWeighing, WhileWaitingForASteadyWeight, WhileTheAverageIsOffered };

struct PullCase {
    const char* name;
    const char* script;
    PullAt when;
};
void PrintTo(const PullCase& c, std::ostream* os) {
    *os << c.name;
}

class AdapterPulledDuringAWeighing : public ::testing::TestWithParam<PullCase> {};

TEST_P(AdapterPulledDuringAWeighing, NoWeightFromBeforeAndTheNextStartReadsAgain) {
    const PullCase& c = GetParam();
    RealScale rig(QStringLiteral("type=EMX\nauto=1\nerrcon=3\ncom={link}\n"),
                  [](ParamStore& p) { p.setCached(QStringLiteral("meres.atlagvar"), QStringLiteral("1500")); });
    ErrorLogFile errors(rig.dir.path());
    auto emu = std::make_unique<EmulatorProcess>(rig.link(), EmulatorArgs(QLatin1String(c.script)));
    ASSERT_TRUE(emu->error().isEmpty()) << emu->error().toStdString();
    rig.scale->StartScale();
    ASSERT_TRUE(WaitUntil([&] { return rig.scale->Valid() && rig.scale->Weight() >= 11000; }, 4000));

    auto pull = [&] {
        emu.reset();
        WaitUntil([&] { return !rig.scale->PortOpen(); }, 3000);
    };
    QTimer later;
    later.setSingleShot(true);
    QObject::connect(&later, &QTimer::timeout, pull);
    switch (c.when) {
    case PullAt::BeforeTheWeighing:
        pull();
        break;
    case PullAt::WhileWaitingForASteadyWeight:
        later.start(300);
        break;
    case PullAt::WhileTheAverageIsOffered:
        break;
    }
    // The operator takes the average whenever it is offered.
    rig.ui.whileShown = [&](ScriptedUi&) {
        if (c.when == PullAt::WhileTheAverageIsOffered)
            pull();
        return 2;
    };
    EXPECT_EQ(rig.scale->MeasureWeight(QStringLiteral("Gross")), 0);
    EXPECT_EQ(rig.ui.shown, 1);
    EXPECT_FALSE(rig.scale->PortOpen());
    EXPECT_FALSE(rig.scale->Valid());
    EXPECT_EQ(rig.scale->LossCount(), 1);
    EXPECT_EQ(rig.display.last().text, QStringLiteral("- - -"));
    EXPECT_EQ(errors.count(QStringLiteral("[SerialPortLost]")), 1) << errors.text().toStdString();

    // The window gives the scale up; the adapter is plugged back; the next window starts the scale.
    rig.scale->StopScale();
    EXPECT_FALSE(rig.scale->Reconnecting());
    emu = std::make_unique<EmulatorProcess>(rig.link(), EmulatorArgs(QStringLiteral("stable 8040")));
    ASSERT_TRUE(emu->error().isEmpty()) << emu->error().toStdString();
    rig.scale->StartScale();
    EXPECT_TRUE(rig.scale->PortOpen());
    ASSERT_TRUE(WaitUntil([&] { return rig.scale->Valid() && rig.scale->Weight() == 8040; }, 4000));
    EXPECT_EQ(rig.scale->MeasureWeight(QStringLiteral("Gross")), 8040);
    EXPECT_EQ(rig.ui.shown, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, AdapterPulledDuringAWeighing,
    ::testing::Values(PullCase{"BeforeTheWeighing", "stable 12000", PullAt::BeforeTheWeighing},
                      PullCase{"WhileWaitingForASteadyWeight", "swing 12000 300", PullAt::WhileWaitingForASteadyWeight},
                      PullCase{"WhileTheAverageIsOffered", "swing 12000 300", PullAt::WhileTheAverageIsOffered}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AdapterPulledDuringAutomaticWeighing, TheTruckOnTheScaleIsNotWeighedAndTheLampsGoDark) {
    RealScale rig(QStringLiteral("type=EMX\nauto=1\nerrcon=3\ncom={link}\nautomerlegel.kuszob=3000\n"
                                 "automerlegel.tures=50\nautomerlegel.meresido=3\nautomerlegel.mereslampaido=1\n"));
    auto emu = std::make_unique<EmulatorProcess>(rig.link(), EmulatorArgs(QStringLiteral("queue 24500 stay 10")));
    ASSERT_TRUE(emu->error().isEmpty()) << emu->error().toStdString();
    rig.scale->StartScale();
    ASSERT_TRUE(rig.scale->PortOpen());

    QList<int> codes;
    QList<int> measured;
    rig.scale->SetAutoWeighing(true, [&](Tserial& scale, int code, QString&) {
        if (code == kAutoQuery)
            return;
        codes << code;
        if (code == kAutoMeasure)
            measured << scale.AutoWeighingState().Reference();
    });
    const AutoWeighing& state = rig.scale->AutoWeighingState();

    // The truck drives on and the measuring lamp lights; the adapter goes before the weight has settled.
    ASSERT_TRUE(WaitUntil([&] { return state.MeasuringLamp(); }, 6000));
    emu.reset();
    ASSERT_TRUE(WaitUntil([&] { return !rig.scale->PortOpen(); }, 3000));
    EXPECT_EQ(codes, (QList<int>{kAutoArrived, kAutoLeftUnmeasured}));
    EXPECT_FALSE(state.MeasuringLamp());
    EXPECT_FALSE(state.GoLamp());
    EXPECT_EQ(state.phase(), AutoWeighing::Phase::Idle);
    // Nothing is weighed while the adapter is out, however long the truck would have stood.
    Clock::system().pumpEvents(4000);
    EXPECT_TRUE(measured.isEmpty());

    // Back in: the scale opens by itself, and the next truck is weighed once, with its own weight.
    emu = std::make_unique<EmulatorProcess>(rig.link(), EmulatorArgs(QStringLiteral("queue 18000 stay 6")));
    ASSERT_TRUE(emu->error().isEmpty()) << emu->error().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return rig.scale->PortOpen() && rig.scale->Valid(); }, 6000));
    ASSERT_TRUE(WaitUntil([&] { return !measured.isEmpty(); }, 12000)) << codes.size();
    EXPECT_EQ(codes, (QList<int>{kAutoArrived, kAutoLeftUnmeasured, kAutoArrived, kAutoMeasure}));
    ASSERT_EQ(measured.size(), 1);
    EXPECT_NEAR(measured.front(), 18000, 50);
    EXPECT_TRUE(state.GoLamp());
    rig.scale->SetAutoWeighing(false, {});
    EXPECT_FALSE(state.GoLamp());
}

} // namespace
} // namespace merleg::test
