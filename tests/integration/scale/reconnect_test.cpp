// The indicator going away and coming back on the same link: the scale module finds it again by itself.
#include "emulator_fixture.h"

#include "config/delphi_format.h"
#include "support/error_log_file.h"

#include <QTimer>

namespace merleg::test {
namespace {

// One parameter set: type and autoValue go both into the scale settings and onto the emulator's
// command line, while before and after are the stable weights sent before the loss and after the
// return. The two weights differ in each case, so a weight left over from before the loss can
// never pass as the new reading.
struct ReconnectCase {
    const char* name;
    const char* type;
    const char* autoValue;
    int before;
    int after;
};
// gtest calls this to print a parameter, so a failing case shows its name instead of the struct's
// raw bytes.
void PrintTo(const ReconnectCase& c, std::ostream* os) {
    *os << c.name;
}

class EmulatorReconnectTest : public ::testing::TestWithParam<ReconnectCase> {};

TEST_P(EmulatorReconnectTest, ReadingReturnsWithoutAStartWhenTheIndicatorIsBackOnTheSameLink) {
    const ReconnectCase& c = GetParam();
    RealScale rig(QStringLiteral("type=%1\nauto=%2\ntime=200\ncom={link}\n")
                      .arg(QLatin1String(c.type), QLatin1String(c.autoValue)));
    ErrorLogFile errors(rig.dir.path());
    // Both emulators get these same arguments and differ only in the stable weight appended to
    // them.
    const QStringList args{QStringLiteral("--type"),   QLatin1String(c.type),      QStringLiteral("--auto"),
                           QLatin1String(c.autoValue), QStringLiteral("--period"), QStringLiteral("50")};
    {
        // The first emulator lives only inside this block, so it is destroyed before the second
        // one is made on the same link.
        EmulatorProcess emu(rig.link(), args + QStringList{QStringLiteral("stable %1").arg(c.before)});
        ASSERT_TRUE(emu.error().isEmpty()) << emu.error().toStdString();
        rig.scale->StartScale();
        ASSERT_TRUE(WaitUntil([&] { return rig.scale->Valid() && rig.scale->Weight() == c.before; }, 4000));
        // The indicator is switched off: its end of the line closes.
        emu.stop();
        // Once the emulator has stopped, the module has to see the closed line and close its own
        // port. Only then must it drop the reading, show "- - -" and report that it is
        // reconnecting.
        ASSERT_TRUE(WaitUntil([&] { return !rig.scale->PortOpen(); }, 3000));
        EXPECT_FALSE(rig.scale->Valid());
        EXPECT_EQ(rig.display.last().text, QStringLiteral("- - -"));
        EXPECT_TRUE(rig.scale->Reconnecting());
    }
    // A few tries fail while nothing is at the link.
    Clock::system().pumpEvents(4500);
    EXPECT_FALSE(rig.scale->PortOpen());
    EXPECT_EQ(rig.display.last().text, QStringLiteral("- - -"));

    // StartScale is not called again, so a reading that comes back can only come from the module
    // reopening the link by itself.
    EmulatorProcess emu(rig.link(), args + QStringList{QStringLiteral("stable %1").arg(c.after)});
    ASSERT_TRUE(emu.error().isEmpty()) << emu.error().toStdString();
    // This timeout is longer than the first one, because the module may be in the middle of a wait
    // between tries when the emulator comes back. On a timeout, the weight and port state are
    // printed.
    ASSERT_TRUE(WaitUntil([&] { return rig.scale->Valid() && rig.scale->Weight() == c.after; }, 6000))
        << "weight " << rig.scale->Weight() << " open " << rig.scale->PortOpen();
    EXPECT_EQ(rig.display.last().text, FormatKg(c.after));
    EXPECT_FALSE(rig.scale->Reconnecting());
    // One lost and one back entry are expected, even though several tries failed in between.
    EXPECT_EQ(errors.count(QStringLiteral("[SerialPortLost]")), 1) << errors.text().toStdString();
    EXPECT_EQ(errors.count(QStringLiteral("[SerialPortBack]")), 1) << errors.text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Types, EmulatorReconnectTest,
                         ::testing::Values(ReconnectCase{"EmxTransmitting", "EMX", "1", 700, 800},
                                           ReconnectCase{"RinstrumPolled", "RINSTRUM", "0", 1200, 4600}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EmulatorReconnect, AMeasurementWaitingThroughTheLossTakesTheWeightAfterTheReturn) {
    RealScale rig(QStringLiteral("type=EMX\nauto=1\ncom={link}\n"),
                  [](ParamStore& p) { p.setCached(QStringLiteral("meres.atlagvar"), QStringLiteral("9000")); });
    auto emu = std::make_unique<EmulatorProcess>(
        rig.link(), QStringList{QStringLiteral("--type"), QStringLiteral("EMX"), QStringLiteral("--period"),
                                QStringLiteral("50"), QStringLiteral("swing 5000 200")});
    ASSERT_TRUE(emu->error().isEmpty()) << emu->error().toStdString();
    rig.scale->StartScale();
    ASSERT_TRUE(WaitUntil([&] { return rig.scale->Valid(); }, 4000));
    // While the measurement waits for a steady weight, the indicator goes off and comes back settled.
    auto restart = std::make_unique<QTimer>();
    restart->setSingleShot(true);
    // MeasureWeight on the next line is a blocking call, so this slot can only run from events
    // that are processed during that call. The old emulator is reset first so it leaves the link
    // before the new one opens it.
    QObject::connect(restart.get(), &QTimer::timeout, [&] {
        emu.reset();
        emu = std::make_unique<EmulatorProcess>(
            rig.link(), QStringList{QStringLiteral("--type"), QStringLiteral("EMX"), QStringLiteral("--period"),
                                    QStringLiteral("50"), QStringLiteral("stable 5120")});
    });
    restart->start(300);
    // 5120 can only come from the second emulator. The checks also expect that the UI showed
    // nothing and that exactly one loss was counted.
    EXPECT_EQ(rig.scale->MeasureWeight(QStringLiteral("Gross")), 5120);
    EXPECT_EQ(rig.ui.shown, 0);
    EXPECT_EQ(rig.scale->LossCount(), 1);
}

} // namespace
} // namespace merleg::test
