// A gross weighing of a real ticket against the indicator emulator with the camera stand-in watching the trigger
// line: the ticket's BIMG names the pictures, and they lie in the store as whole JPEG files.
#include "../scale/emulator_fixture.h"
#include "integration/data/weighing_fixture.h"

#include "scale/line_channel.h"
#include "scale/snapshot_collector.h"
#include "support/scripted_asker.h"
#include "weighing/drying_calculation.h"
#include "weighing/weighing_operations.h"

#include <QDir>
#include <QImageReader>

namespace merleg::test {
namespace {

// Starts the camera program on the given link and stops it when destroyed. error() is empty only
// when the program started.
class CameraProcess {
public:
    CameraProcess(const QString& link, const QStringList& args) {
        const QString program = QStringLiteral(MERLEG_PROGRAM_DIR "/merleg-camera-standin");
        if (!QFileInfo::exists(program)) {
            // A missing program is reported through error() rather than thrown, so the test can
            // assert with the message.
            error_ = program + QStringLiteral(" is missing: build the target merleg-camera-standin");
            return;
        }
        // The program's standard error goes straight to the test's, so its complaints show in the
        // test log.
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(program, QStringList{QStringLiteral("--link"), link, QStringLiteral("--quiet")} + args);
        if (!process_.waitForStarted(5000))
            error_ = QStringLiteral("the camera stand-in does not start: ") + process_.errorString();
    }
    ~CameraProcess() {
        // The process is terminated first and killed if it has not exited within three seconds.
        // The final wait makes sure it does not outlive the test.
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(3000))
                process_.kill();
            process_.waitForFinished(3000);
        }
    }
    const QString& error() const { return error_; }

private:
    QProcess process_;
    QString error_;
};

class CaptureWeighing : public WeighingDatabaseTest {
protected:
    void SetUp() override {
        WeighingDatabaseTest::SetUp();
        SetScaleTexts(messages);
        // Each of these keys is set to itself, so every lookup of them finds a text.
        for (const char* key :
             {"abruttomeres", "marmertelbtto", "meres.folyamatban", "meres.noimg", "olvasottfotok", "mjegydat"})
            messages.set(QString::fromLatin1(key), QString::fromLatin1(key));
    }
};

TEST_F(CaptureWeighing, GrossWeighingStoresTheCameraPicturesWithTheTicket) {
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("tty-capture"));
    const QString cam = dir.filePath(QStringLiteral("Camera"));
    const QString store = dir.filePath(QStringLiteral("Pictures"));
    ASSERT_TRUE(QDir().mkpath(cam) && QDir().mkpath(store));
    // A picture of an earlier weighing is no picture of this one.
    QFile leftover(cam + QStringLiteral("/snap_old.jpg"));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    // Its content is not a JPEG. The checks below require it to be neither named in BIMG nor left
    // in the camera folder.
    leftover.write("stale");
    leftover.close();

    // The emulator answers as a RINSTRUM indicator with a stable 24000, the weight expected in
    // BTTO below.
    EmulatorProcess emulator(link, {"--type", "RINSTRUM", "--auto", "0", "stable 24000"});
    ASSERT_TRUE(emulator.error().isEmpty()) << emulator.error().toStdString();
    // The camera watches DTR on the same link and shoots bursts of 2 pictures, 150 ms apart, at
    // 320x240. That is the size each stored picture must have.
    CameraProcess camera(link,
                         {"--folder", cam, "--line", "DTR", "--burst", "2", "--period", "150", "--size", "320x240"});
    ASSERT_TRUE(camera.error().isEmpty()) << camera.error().toStdString();

    Tserial scale(Clock::system(), std::make_unique<QtSerialPort>(), dir.path());
    RecordingDisplay display;
    ScriptedUi ui;
    scale.SetWeightLabel(&display);
    scale.SetUi(&ui);
    // The img1 settings give the camera folder as src and the store as tar, on the same DTR line.
    // Their kepszam of 2 matches the camera's burst and the two names asserted below.
    scale.LoadSettings(IniFile::fromText(QStringLiteral("[merleg]\ntype=RINSTRUM\nauto=0\ntime=1000\ncom=%1\nimg1=1\n"
                                                        "img1.jel=DTR\nimg1.src=%2\nimg1.tar=%3\n"
                                                        "img1.kepszam=2\nimg1.vartido=6000\nimg1.ciklus=100\n")
                                             .arg(link, cam, store)),
                       QStringLiteral("merleg"));
    scale.StartScale();
    ASSERT_TRUE(scale.PortOpen());
    // The weighing needs a valid reading, so the test waits up to three seconds for the scale to
    // report one.
    ASSERT_TRUE(WaitUntil([&] { return scale.Valid(); }, 3000));

    const int id = saveOpen(QStringLiteral("ABC-123"), 0);
    // BTTO, NETTO and TISZTA are zeroed so that the 24000 read back can only come from this
    // weighing.
    exec(QStringLiteral("UPDATE TMERLEG SET BTTO=0, NETTO=0, TISZTA=0 WHERE MERLEGID=%1").arg(id));
    ScriptedAsker asker;
    DatabaseArticleDrying articles(db);
    WeighingEnvironment env{*mkSQL, db, Clock::system(), asker, articles};
    SnapshotCollector& snapshots = scale.Snapshots();
    // The environment reaches the scale and its collector only through these callbacks, so the
    // weighing measures on this scale and names this collector's pictures.
    env.measure = [&](const QString& label) { return scale.MeasureWeight(label); };
    env.snapshotsEnabled = snapshots.Enabled();
    env.snapshotsBusy = [&] { return snapshots.Busy(); };
    env.snapshotNames = [&] { return snapshots.Names(); };
    ASSERT_EQ(Merlegjegymeres(env, id, QStringLiteral("BTTO"), QStringLiteral("marmertelbtto"),
                              QStringLiteral("abruttomeres"))
                  .outcome,
              QuickWeighingOutcome::Weighed);
    // Once the weighing returns, the collection must be over.
    EXPECT_FALSE(snapshots.Busy());
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join('\n').toStdString();

    fb::Statement st(db);
    st.execute(QStringLiteral("SELECT BTTO, BIMG FROM TMERLEG WHERE MERLEGID=%1").arg(id));
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.integer(0), 24000);
    const QString bimg = st.text(1);
    st.close();
    // BIMG holds the picture names. Each must start with a slash and resolve under the store
    // through SnapshotFilePath.
    const QStringList names = SnapshotNameList(bimg);
    ASSERT_EQ(names.size(), 2) << bimg.toStdString();
    for (const QString& name : names) {
        EXPECT_TRUE(name.startsWith(QLatin1Char('/'))) << name.toStdString();
        EXPECT_NE(name, QStringLiteral("/snap_old.jpg"));
        QImageReader reader(SnapshotFilePath(store, name));
        const QImage picture = reader.read();
        // A truncated file would not decode to 320x240, so the size check shows each picture was
        // stored whole. reader.errorString tells why one did not decode.
        EXPECT_EQ(picture.size(), QSize(320, 240)) << name.toStdString() << ": " << reader.errorString().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(cam + QStringLiteral("/snap_old.jpg")));
    // The trigger fell with the first picture: the camera took only the burst it owed.
    EXPECT_TRUE(QDir(cam).entryList(QStringList{QStringLiteral("*.jpg")}, QDir::Files).size() <= 1);
    scale.StopScale();
}

// With --invert, the camera shoots while RTS is cleared and stops once it is set again.
TEST(CameraStandIn, InvertedTriggerShootsWhileTheLineIsCleared) {
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("tty-camera"));
    const QString cam = dir.filePath(QStringLiteral("in"));
    EmulatorProcess emulator(link, {"--auto", "1", "stable 18000"});
    ASSERT_TRUE(emulator.error().isEmpty()) << emulator.error().toStdString();
    LineChannel program;
    // The test drives the line through the socket path derived from the link, alongside the
    // emulator.
    ASSERT_TRUE(program.open(LineChannel::SocketPath(link), 3000, nullptr));
    ASSERT_TRUE(program.setLine(QStringLiteral("RTS"), true)); // the idle level of an inverted trigger
    CameraProcess camera(link, {"--folder", cam, "--line", "RTS", "--invert", "--period", "100", "--size", "64x48"});
    ASSERT_TRUE(camera.error().isEmpty()) << camera.error().toStdString();
    auto pictures = [&] { return QDir(cam).entryList(QStringList{QStringLiteral("*.jpg")}, QDir::Files).size(); };
    // 700 ms with the line at its idle level must produce no picture.
    Clock::system().pumpEvents(700);
    EXPECT_EQ(pictures(), 0);

    ASSERT_TRUE(program.setLine(QStringLiteral("RTS"), false));
    // Clearing RTS starts the shooting. At least three pictures, taken 100 ms apart, must arrive
    // within five seconds.
    ASSERT_TRUE(WaitUntil([&] { return pictures() >= 3; }, 5000));
    ASSERT_TRUE(program.setLine(QStringLiteral("RTS"), true));
    // The first 300 ms let a picture already under way land before the count is taken. The next
    // 500 ms must add none.
    Clock::system().pumpEvents(300);
    const auto taken = pictures();
    Clock::system().pumpEvents(500);
    EXPECT_EQ(pictures(), taken) << "the camera stops when the trigger falls";
    // Numbered one after the other, each a whole picture.
    for (int n = 1; n <= taken; ++n) {
        // Pictures are named snap_ followed by the number padded to four digits, so n=3 reads
        // snap_0003.jpg.
        const QImage picture(cam + QStringLiteral("/snap_%1.jpg").arg(n, 4, 10, QLatin1Char('0')));
        EXPECT_EQ(picture.size(), QSize(64, 48)) << n;
    }
}

} // namespace
} // namespace merleg::test
