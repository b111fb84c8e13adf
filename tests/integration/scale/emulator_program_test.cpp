// The emulator as a program: its command line, the truck cycle of the demo site and scripts typed on its input.
#include "emulator_fixture.h"

namespace merleg::test {
namespace {

QString EmulatorPath() {
    return QStringLiteral(MERLEG_PROGRAM_DIR "/merleg-indicator-emulator");
}

struct RunResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the emulator with no pseudo-terminal of the test's own. A run over 5 s is killed and
// returns exitCode -1 with empty texts, which fails any check expecting 2 or 0.
RunResult RunEmulator(const QStringList& args) {
    QProcess p;
    p.start(EmulatorPath(), args);
    RunResult r;
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitCode();
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

TEST(IndicatorEmulator, HelpDescribesTheScriptAndTheDemoCommand) {
    const RunResult r = RunEmulator({QStringLiteral("--help")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains(QStringLiteral("truck [every S]")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("--link PATH")));
}

// Every case must exit with code 2 and state its reason on stderr.
TEST(IndicatorEmulator, RefusesWhatItCannotDoWithAReason) {
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("x"));
    struct Case {
        QStringList args;
        const char* says;
    };
    const Case cases[] = {
        {{QStringLiteral("stable 5")}, "--link PATH is required"},
        {{QStringLiteral("--link"), link, QStringLiteral("--type"), QStringLiteral("XYZ")}, "unknown indicator type"},
        {{QStringLiteral("--link"), link, QStringLiteral("wobble 5")}, "unknown step"},
        {{QStringLiteral("--link"), link, QStringLiteral("swing 5")}, "swing needs"},
        {{QStringLiteral("--link"), link, QStringLiteral("truck every 2")}, "at least 10"},
        {{QStringLiteral("--link"), link, QStringLiteral("--auto"), QStringLiteral("7")}, "--auto takes"},
        {{QStringLiteral("--link"), link, QStringLiteral("--type"), QStringLiteral("MASK|#013|1|5|"),
          QStringLiteral("--auto"), QStringLiteral("0")},
         "needs a request"},
    };
    for (const Case& c : cases) {
        const RunResult r = RunEmulator(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.says))) << r.err.toStdString();
    }
    // Every case with --link passes the same path, and none of them may leave a link there.
    EXPECT_FALSE(QFileInfo(link).isSymLink());
}

// A demo truck cycle with a 30000 load. The gross weight must fall between 25500 and 34500 and be
// a whole multiple of 20.
TEST(IndicatorEmulator, TruckDrivesOnSettlesAndIsWeighedThenDrivesOff) {
    RealScale rig(QStringLiteral("type=RINSTRUM\nauto=1\ncom={link}\n"),
                  [](ParamStore& p) { p.setCached(QStringLiteral("meres.atlagvar"), QStringLiteral("5000")); });
    EmulatorProcess emu(rig.link(), {QStringLiteral("--type"), QStringLiteral("RINSTRUM"), QStringLiteral("--period"),
                                     QStringLiteral("50"), QStringLiteral("truck every 10 load 30000")});
    ASSERT_TRUE(emu.error().isEmpty()) << emu.error().toStdString();
    rig.scale->StartScale();
    const int weight = rig.scale->MeasureWeight(QStringLiteral("Gross"));
    // ui.shown stays 0: the measurement finished without asking the operator.
    EXPECT_EQ(rig.ui.shown, 0);
    EXPECT_GE(weight, 25500);
    EXPECT_LE(weight, 34500);
    EXPECT_EQ(weight % 20, 0);
    // The truck leaves after its stay: the scale reads zero again, stable.
    EXPECT_TRUE(WaitUntil([&] { return rig.scale->Valid() && rig.scale->Weight() == 0 && rig.scale->Stable(); }, 8000))
        << rig.scale->Weight();
}

// A line typed on stdin replaces the running script. An unknown line ("nonsense") does not stop
// the next line from taking effect.
TEST(IndicatorEmulator, ScriptTypedOnItsInputReplacesTheRunningOne) {
    RealScale rig(QStringLiteral("type=EMX\nauto=1\ncom={link}\n"));
    EmulatorProcess emu(rig.link(), {QStringLiteral("--type"), QStringLiteral("EMX"), QStringLiteral("--period"),
                                     QStringLiteral("50"), QStringLiteral("--stdin"), QStringLiteral("stable 100")});
    ASSERT_TRUE(emu.error().isEmpty()) << emu.error().toStdString();
    rig.scale->StartScale();
    ASSERT_TRUE(WaitUntil([&] { return rig.scale->Weight() == 100; }, 3000));
    emu.process().write("nonsense\nstable 2500\n");
    EXPECT_TRUE(WaitUntil([&] { return rig.scale->Weight() == 2500 && rig.scale->Stable(); }, 3000));
    emu.process().write("silence\n");
    // "silence" stops frames, so the reading must turn invalid within 5 s.
    EXPECT_TRUE(WaitUntil([&] { return !rig.scale->Valid(); }, 5000)); // errcon 3 s without a frame
    // "quit" must end the emulator with exit code 0 and remove its link.
    emu.process().write("quit\n");
    EXPECT_TRUE(emu.process().waitForFinished(3000));
    EXPECT_EQ(emu.process().exitCode(), 0);
    EXPECT_FALSE(QFileInfo(rig.link()).isSymLink());
}

} // namespace
} // namespace merleg::test
