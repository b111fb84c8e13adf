// Snapshot collection during a weighing, on a manual clock: the trigger line, the looks into the source folder,
// the names in the store, the time-out and the pictures that cannot be stored.
#include "../scale/scale_rig.h"

#include "scale/snapshot_collector.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace merleg::test {
namespace {

// One line of EMX scale output: the weight after "AX/B=", an S when stable, ended by CR LF.
// Emx(24000, true) gives "AX/B=24000S\r\n".
QByteArray Emx(int weight, bool stable) {
    return QByteArray("AX/B=") + QByteArray::number(weight) + (stable ? "S" : "") + "\r\n";
}

// Creates the parent folders first, so subfolders appear as a camera would make them. The default
// content is 2048 bytes, never empty.
void WriteFile(const QString& path, const QByteArray& bytes = QByteArray(2048, 'j'), bool append = false) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(append ? QIODevice::Append : QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// Lists files, hidden ones included, as paths relative to root, with each folder's entries sorted
// by name. Folders contribute only their files, so an empty result can still leave empty folders
// behind.
QStringList FilesUnder(const QString& root) {
    QStringList out;
    QDir dir(root);
    for (const QFileInfo& f :
         dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (f.isDir())
            for (const QString& inner : FilesUnder(f.filePath()))
                out << f.fileName() + QLatin1Char('/') + inner;
        else
            out << f.fileName();
    }
    return out;
}

// A scale module with snapshots switched on, its camera folder and picture store in a folder of the test.
class SnapshotTest : public ::testing::Test {
protected:
    // Writes the scale's settings section: EMX type, snapshots on, DTR as the trigger line, the
    // camera and store folders, then the extra lines. A store that is passed in is used as it
    // stands and not created, so a test can point at a folder that does not exist.
    void make(const QString& extra = QString(), const QString& store = QString()) {
        ASSERT_TRUE(QDir().mkpath(src()));
        if (store.isEmpty()) {
            ASSERT_TRUE(QDir().mkpath(tar()));
        }
        // %1 is the camera folder and %2 the store.
        const QString section = QStringLiteral("type=EMX\nauto=1\nimg1=1\nimg1.jel=DTR\nimg1.src=%1\nimg1.tar=%2\n")
                                    .arg(src(), store.isEmpty() ? tar() : store) +
                                extra;
        rig = std::make_unique<ScaleRig>(section);
        rig->messages.set(QStringLiteral("meres.noimg"), QStringLiteral("No photo."));
        rig->messages.set(QStringLiteral("meres.imgtarolas"), QStringLiteral("Not stored: %s|%s"));
        // Collects the collector's log lines for the tests that check them.
        collector().SetLog([this](const QString& line) { log << line; });
        rig->scale->StartScale();
    }
    SnapshotCollector& collector() { return rig->scale->Snapshots(); }
    QString src() const { return dir.filePath(QStringLiteral("Camera")); }
    QString tar() const { return dir.filePath(QStringLiteral("Store")); }
    // The camera drops a file afterMs from now.
    void dropLater(const QString& relative, int afterMs, const QByteArray& bytes = QByteArray(2048, 'j')) {
        // A timer of the manual clock: it fires only when a test advances the clock past afterMs.
        auto timer = rig->clock.createTimer();
        timer->setSingleShot(true);
        const QString path = src() + QLatin1Char('/') + relative;
        timer->onTimeout([path, bytes] { WriteFile(path, bytes); });
        timer->start(afterMs);
        // Kept for the test's lifetime so that the timer is not destroyed before it fires.
        camera.push_back(std::move(timer));
    }
    // Starts a collection at the manual clock's current time.
    void start() { collector().MeasurementStarted(rig->clock.now()); }

    // Declared first, so it is destroyed last, after the scale and the timers that write into it.
    QTemporaryDir dir;
    std::unique_ptr<ScaleRig> rig;
    std::vector<std::unique_ptr<Timer>> camera;
    QStringList log;
};

TEST_F(SnapshotTest, TwoPicturesOneALookEndTheCollectionWithBothNames) {
    // Two pictures, up to 5 s of waiting, and a look every 300 ms.
    make(QStringLiteral("img1.kepszam=2\nimg1.vartido=5000\nimg1.ciklus=300\n"));
    dropLater(QStringLiteral("a.jpg"), 100);
    dropLater(QStringLiteral("b.jpg"), 400);
    start();
    // Starting a collection raises the DTR trigger line.
    EXPECT_TRUE(rig->port->dtr());
    EXPECT_TRUE(collector().Busy());
    // A picture is taken once its size held still from one look to the next: a seen at 300, moved at 600.
    rig->clock.advance(600);
    EXPECT_EQ(collector().Names(), QStringLiteral("/a.jpg"));
    EXPECT_FALSE(rig->port->dtr()) << "the first picture lets the trigger fall";
    EXPECT_TRUE(collector().Busy());
    // b, dropped at 400, is first seen at 600 and taken at 900. As the second and last picture, it
    // ends the collection.
    rig->clock.advance(300);
    EXPECT_FALSE(collector().Busy());
    // Stored names are relative to the store, each with a leading separator, joined by commas in
    // the order taken.
    EXPECT_EQ(collector().Names(), QStringLiteral("/a.jpg,/b.jpg"));
    EXPECT_EQ(FilesUnder(tar()), (QStringList{"a.jpg", "b.jpg"}));
    // Pictures that are taken are moved out of the camera folder.
    EXPECT_TRUE(FilesUnder(src()).isEmpty());
    EXPECT_TRUE(rig->ui.messages.isEmpty());
}

TEST_F(SnapshotTest, NoPictureEndsAtTheWaitTimeWithTheTriggerOffAndOneMessage) {
    make(QStringLiteral("img1.vartido=1000\nimg1.ciklus=300\n"));
    start();
    const qint64 started = rig->clock.monotonicMs();
    // MeasurementFinished waits on the manual clock. With no picture it returns once the 1000 ms
    // wait has run, no more than 10 ms late.
    collector().MeasurementFinished();
    EXPECT_GE(rig->clock.monotonicMs() - started, 1000);
    EXPECT_LE(rig->clock.monotonicMs() - started, 1010);
    EXPECT_FALSE(collector().Busy());
    EXPECT_FALSE(rig->port->dtr());
    EXPECT_EQ(rig->ui.messages, QStringList{QStringLiteral("No photo.")});
    // Further time brings no second message.
    rig->clock.advance(5000);
    EXPECT_EQ(rig->ui.messages.size(), 1);
    EXPECT_TRUE(collector().Names().isEmpty());
}

TEST_F(SnapshotTest, WeighingWaitsForTheCollectionAndRefusesTheNextWhileItRuns) {
    make(QStringLiteral("img1.kepszam=1\nimg1.vartido=3000\nimg1.ciklus=300\n"));
    // Logging on writes the serial log that is checked at the end.
    rig->scale->SetLogging(1);
    // The frame arrives after 20 ms, long before the picture.
    rig->deliverLater(Emx(24000, true), 20);
    dropLater(QStringLiteral("truck.jpg"), 50);
    EXPECT_EQ(rig->scale->MeasureWeight(QStringLiteral("Gross")), 24000);
    // The weight came at once; the measurement held on for the picture (seen at 300, taken at 600).
    EXPECT_EQ(collector().Names(), QStringLiteral("/truck.jpg"));
    EXPECT_FALSE(collector().Busy());

    // The next measurement starts a new collection, and one during it is refused.
    rig->deliverLater(Emx(14000, true), 20);
    // A collection started directly is still running when the next measurement comes.
    collector().MeasurementStarted(rig->clock.now());
    // The measurement is refused while a collection runs and gives 0.
    EXPECT_EQ(rig->scale->MeasureWeight(QStringLiteral("Tare")), 0);
    rig->scale->SetLogging(0);
    QFile logFile(rig->logDir.filePath(QStringLiteral("vk-serial.log")));
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(logFile.readAll());
    // The log holds the trigger signal and each measurement's stored names, including one with no
    // names.
    EXPECT_TRUE(text.contains(QStringLiteral("IMGSIGNAL("))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("img=/truck.jpg|"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("img=|")));
}

// The store's existing files, the camera's file name and the name it must be stored under.
struct NamingCase {
    const char* label;
    QStringList inStore;
    QString incoming;
    QString stored;
};

class SnapshotNaming : public SnapshotTest, public ::testing::WithParamInterface<NamingCase> {};

TEST_P(SnapshotNaming, TakenAndUnfitNamesGetFreeSafeOnes) {
    make();
    // The content "old" marks files the collection must leave as they were.
    for (const QString& name : GetParam().inStore)
        WriteFile(tar() + QLatin1Char('/') + name, "old");
    start();
    WriteFile(src() + QLatin1Char('/') + GetParam().incoming);
    // Seen at 300, taken at 600.
    rig->clock.advance(600);
    EXPECT_EQ(collector().Names(), GetParam().stored);
    EXPECT_TRUE(QFileInfo::exists(SnapshotFilePath(tar(), GetParam().stored)));
    // What was in the store before is untouched.
    for (const QString& name : GetParam().inStore) {
        QFile old(tar() + QLatin1Char('/') + name);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("old"));
    }
    // When the name had to be made safe, the log mentions the original.
    if (SafeSnapshotName(GetParam().incoming) != GetParam().incoming) {
        ASSERT_FALSE(log.isEmpty());
        EXPECT_TRUE(log.join('\n').contains(GetParam().incoming)) << log.join('\n').toStdString();
    }
}

// A taken name gets "_(n)" before the last dot, or at the end when there is no extension, with the
// lowest free n, so a gap at 1 is used. A comma, or any character outside Windows-1250, becomes
// "_". The emoji, one character in two UTF-16 units, gives a single "_"; x_.jpg is then taken,
// hence x__(1).jpg.
INSTANTIATE_TEST_SUITE_P(
    Names, SnapshotNaming,
    ::testing::Values(NamingCase{"Free", {}, "img.jpg", "/img.jpg"},
                      NamingCase{"Taken", {"img.jpg"}, "img.jpg", "/img_(1).jpg"},
                      NamingCase{"TakenTwice", {"img.jpg", "img_(1).jpg"}, "img.jpg", "/img_(2).jpg"},
                      NamingCase{"GapIsFilled", {"img.jpg", "img_(2).jpg"}, "img.jpg", "/img_(1).jpg"},
                      NamingCase{"NoExtension", {"shot"}, "shot", "/shot_(1)"},
                      NamingCase{"TwoDots", {"a.b.jpg"}, "a.b.jpg", "/a.b_(1).jpg"},
                      NamingCase{"CaseKept", {}, "Kamera_ŐŰ.JPG", "/Kamera_ŐŰ.JPG"},
                      NamingCase{"OutsideWin1250", {}, "车牌.jpg", "/__.jpg"},
                      NamingCase{"CommaWouldSplitTheList", {}, "a,b.jpg", "/a_b.jpg"},
                      NamingCase{"Emoji", {"x_.jpg"}, "x\U0001F69A.jpg", "/x__(1).jpg"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(SnapshotTest, PicturesOfSubfoldersGoIntoTheSameSubfoldersOfTheStore) {
    make(QStringLiteral("img1.kepszam=3\n"));
    start();
    WriteFile(src() + QStringLiteral("/front.jpg"));
    WriteFile(src() + QStringLiteral("/Cam2/side.jpg"));
    WriteFile(src() + QStringLiteral("/Cam2/deep/top.jpg"));
    // The store already holds Cam2/side.jpg, so the incoming one gets _(1) in the same subfolder.
    WriteFile(tar() + QStringLiteral("/Cam2/side.jpg"), "old");
    // All three are written at once, seen at 300 and taken at 600, which reaches the count of
    // three.
    rig->clock.advance(600);
    EXPECT_EQ(collector().Names(), QStringLiteral("/front.jpg,/Cam2/side_(1).jpg,/Cam2/deep/top.jpg"));
    EXPECT_EQ(FilesUnder(tar()), (QStringList{"Cam2/deep/top.jpg", "Cam2/side.jpg", "Cam2/side_(1).jpg", "front.jpg"}));
    // The camera's folders stay for its next pictures.
    EXPECT_TRUE(QFileInfo(src() + QStringLiteral("/Cam2/deep")).isDir());
    EXPECT_FALSE(collector().Busy());
}

TEST_F(SnapshotTest, StoreGivenWithAFinalSeparatorGivesNamesWithoutOne) {
    // make does not create a store it is given, so the test creates it first.
    QDir().mkpath(tar());
    make(QString(), tar() + QLatin1Char('/'));
    start();
    WriteFile(src() + QStringLiteral("/sub/a.jpg"));
    rig->clock.advance(600);
    // A store ending in a separator leaves none at the start of the stored name.
    EXPECT_EQ(collector().Names(), QStringLiteral("sub/a.jpg"));
}

TEST_F(SnapshotTest, StartRemovesLeftoversOfAnEarlierWeighingButKeepsTheFolders) {
    make();
    WriteFile(src() + QStringLiteral("/old.jpg"));
    WriteFile(src() + QStringLiteral("/sub/old2.jpg"));
    WriteFile(src() + QStringLiteral("/notes.txt"));
    // Even a read-only leftover is removed.
    QFile::setPermissions(src() + QStringLiteral("/sub/old2.jpg"), QFileDevice::ReadOwner);
    start();
    // Every leftover file is gone, notes.txt included.
    EXPECT_TRUE(FilesUnder(src()).isEmpty()) << FilesUnder(src()).join(' ').toStdString();
    EXPECT_TRUE(QFileInfo(src() + QStringLiteral("/sub")).isDir());
}

TEST_F(SnapshotTest, FileStillBeingWrittenOrEmptyIsNotTaken) {
    make(QStringLiteral("img1.vartido=2000\n"));
    start();
    WriteFile(src() + QStringLiteral("/growing.jpg"), QByteArray(1000, 'a'));
    WriteFile(src() + QStringLiteral("/empty.jpg"), QByteArray());
    rig->clock.advance(300); // first seen
    WriteFile(src() + QStringLiteral("/growing.jpg"), QByteArray(1000, 'b'), true);
    rig->clock.advance(300); // grew since
    EXPECT_TRUE(collector().Names().isEmpty());
    rig->clock.advance(300); // held still
    // Unchanged from 600 to 900, the file is taken whole at its final 2000 bytes.
    EXPECT_EQ(collector().Names(), QStringLiteral("/growing.jpg"));
    QFile stored(tar() + QStringLiteral("/growing.jpg"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.size(), 2000);
    // The camera never wrote the empty one: it stays where it is.
    EXPECT_TRUE(QFileInfo::exists(src() + QStringLiteral("/empty.jpg")));
}

TEST_F(SnapshotTest, MaskChoosesThePictures) {
    make(QStringLiteral("img1.mask=*.jpg\nimg1.vartido=1000\n"));
    start();
    WriteFile(src() + QStringLiteral("/note.txt"));
    // A hidden file is not taken even though it matches the mask.
    WriteFile(src() + QStringLiteral("/.hidden.jpg"));
    WriteFile(src() + QStringLiteral("/car.jpg"));
    // With the default count of 1, car.jpg ends the collection.
    collector().MeasurementFinished();
    EXPECT_EQ(collector().Names(), QStringLiteral("/car.jpg"));
    // Files outside the mask stay in place.
    EXPECT_TRUE(QFileInfo::exists(src() + QStringLiteral("/note.txt")));
}

TEST_F(SnapshotTest, PictureThatCannotBeStoredStaysInTheSourceAndIsReportedOnce) {
    // The store folder is never created, so every move into it fails. Five pictures are asked for
    // and only two come, so the wait runs out.
    make(QStringLiteral("img1.kepszam=5\nimg1.vartido=1500\n"), dir.filePath(QStringLiteral("offline-share")));
    start();
    WriteFile(src() + QStringLiteral("/a.jpg"), "first picture");
    WriteFile(src() + QStringLiteral("/b.jpg"), "second picture");
    collector().MeasurementFinished();
    EXPECT_FALSE(collector().Busy());
    EXPECT_TRUE(collector().Names().isEmpty());
    // One failure message for the weighing, besides the missing-photo one; every picture logged.
    EXPECT_EQ(rig->ui.messages.filter(QStringLiteral("Not stored")).size(), 1);
    EXPECT_EQ(log.filter(QStringLiteral("stays in the source folder")).size(), 2) << log.join('\n').toStdString();
    // The next weighing neither deletes nor takes them: they belong to the weighing before.
    start();
    QFile a(src() + QStringLiteral("/a.jpg"));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), QByteArray("first picture"));
    EXPECT_TRUE(QFileInfo::exists(src() + QStringLiteral("/b.jpg")));
    collector().MeasurementFinished();
    EXPECT_TRUE(collector().Names().isEmpty());
}

TEST_F(SnapshotTest, SubfolderThatCannotBeMadeKeepsItsPicture) {
    make(QStringLiteral("img1.vartido=1000\n"));
    // A file named Cam2 occupies the store path where the subfolder would go.
    WriteFile(tar() + QStringLiteral("/Cam2"), "a file where the folder should be");
    start();
    WriteFile(src() + QStringLiteral("/Cam2/x.jpg"));
    collector().MeasurementFinished();
    EXPECT_TRUE(QFileInfo::exists(src() + QStringLiteral("/Cam2/x.jpg")));
    // Reported to the user once.
    EXPECT_EQ(rig->ui.messages.filter(QStringLiteral("Not stored")).size(), 1);
}

TEST_F(SnapshotTest, MissingSourceFolderEndsWithoutPicturesAndOneLogLine) {
    make(QStringLiteral("img1.vartido=1000\n"));
    // Removed after make, so the collector is set up with a folder that is gone.
    QDir(src()).removeRecursively();
    start();
    collector().MeasurementFinished();
    EXPECT_FALSE(collector().Busy());
    EXPECT_EQ(rig->ui.messages, QStringList{QStringLiteral("No photo.")});
    // Repeated looks during the wait log the missing folder only once.
    EXPECT_EQ(log.filter(QStringLiteral("does not exist")).size(), 1) << log.join('\n').toStdString();
}

TEST_F(SnapshotTest, TriggerLineThatThePortCannotDriveDoesNotStopTheWeighing) {
    make(QStringLiteral("img1.vartido=1000\n"));
    // The port reports that it has no control lines.
    rig->port->setHasLines(false);
    start();
    WriteFile(src() + QStringLiteral("/a.jpg"));
    collector().MeasurementFinished();
    EXPECT_EQ(collector().Names(), QStringLiteral("/a.jpg"));
    // The trigger failure is logged once and the picture is still collected.
    EXPECT_EQ(log.filter(QStringLiteral("camera trigger")).size(), 1);
}

TEST_F(SnapshotTest, SwitchedOffCollectsNothing) {
    make(QStringLiteral("img1=0\n"));
    WriteFile(src() + QStringLiteral("/keep.jpg"));
    start();
    EXPECT_FALSE(collector().Busy());
    EXPECT_FALSE(rig->port->dtr());
    // When switched off, start neither raises the trigger nor clears the camera folder.
    EXPECT_TRUE(QFileInfo::exists(src() + QStringLiteral("/keep.jpg")));
}

TEST(SnapshotSettingsTest, KeysKeepTheirCaseAndRefusedValuesFallBackToTheDefaults) {
    // An empty section gives the defaults and no problems.
    const SnapshotSettings none = LoadSnapshotSettings(IniFile::fromText("[merleg]\n"), "merleg");
    EXPECT_FALSE(none.enabled);
    EXPECT_EQ(none.mask, "*.*");
    EXPECT_EQ(none.count, 1);
    EXPECT_EQ(none.waitMs, 1000);
    EXPECT_EQ(none.cycleMs, 300);
    EXPECT_TRUE(none.problems.isEmpty());

    // Values keep their case, including the accented store path.
    const SnapshotSettings s = LoadSnapshotSettings(
        IniFile::fromText("[merleg]\nimg1=1\nimg1.src=/Cam/In\nimg1.tar=/Store/Fotók\nimg1.mask=*.JPG\n"
                          "img1.kepszam=3\nimg1.vartido=2500\nimg1.ciklus=5\n"),
        "merleg");
    EXPECT_TRUE(s.enabled);
    EXPECT_EQ(s.source, "/Cam/In");
    EXPECT_EQ(s.store, QString::fromUtf8("/Store/Fotók"));
    EXPECT_EQ(s.mask, "*.JPG");
    EXPECT_EQ(s.count, 3);
    EXPECT_EQ(s.waitMs, 2500);
    EXPECT_EQ(s.cycleMs, 300) << "a look every 5 ms is refused";
    ASSERT_EQ(s.problems.size(), 1);
    // The refusal is recorded once, naming the key.
    EXPECT_TRUE(s.problems[0].contains("img1.ciklus"));
    // "yes" does not switch snapshots on.
    EXPECT_FALSE(LoadSnapshotSettings(IniFile::fromText("[merleg]\nimg1=yes\n"), "merleg").enabled);
}

// A lowercase mask takes an uppercase name too.
TEST_F(SnapshotTest, MaskMatchesWithoutRegardToCase) {
    make(QStringLiteral("img1.mask=*.jpg\nimg1.kepszam=2\n"));
    start();
    WriteFile(src() + QStringLiteral("/A.JPG"));
    WriteFile(src() + QStringLiteral("/b.jpg"));
    collector().MeasurementFinished();
    EXPECT_EQ(collector().Names(), QStringLiteral("/A.JPG,/b.jpg"));
}

// A store, a file path, and the stored name expected for it.
struct PathCase {
    const char* store;
    const char* path;
    const char* stored;
};

TEST(SnapshotNames, StoredNameIsThePathWithoutTheStore) {
    const PathCase cases[] = {
        {"/srv/store", "/srv/store/a.jpg", "/a.jpg"},
        {"/srv/store/", "/srv/store/sub/a.jpg", "sub/a.jpg"},
        {"/srv/Store", "/srv/Store/Sub/A.jpg", "/Sub/A.jpg"},
        {"/srv/store", "/other/a.jpg", "/other/a.jpg"},
    };
    for (const auto& c : cases) {
        // The store prefix is cut off as written. A store ending in a separator leaves no leading
        // one, and a path outside the store comes back whole.
        EXPECT_EQ(SnapshotStoredName(QString::fromUtf8(c.store), QString::fromUtf8(c.path)),
                  QString::fromUtf8(c.stored))
            << c.path;
        // And back to the file, with either separator.
        const QString path = QString::fromUtf8(c.path);
        // Only paths inside the store are mapped back, since an outside path has no prefix to
        // restore.
        if (path.startsWith(QString::fromUtf8(c.store))) {
            EXPECT_EQ(SnapshotFilePath(QString::fromUtf8(c.store), QString::fromUtf8(c.stored)), path);
        }
    }
    // Backslashes in a stored name become forward separators.
    EXPECT_EQ(SnapshotFilePath(QStringLiteral("/srv/store"), QStringLiteral("\\sub\\a.jpg")),
              QStringLiteral("/srv/store/sub/a.jpg"));
    // Splits a comma-joined list and drops the empty entries left by leading, doubled or trailing
    // commas.
    EXPECT_EQ(SnapshotNameList(QStringLiteral(",/a.jpg,,/b.jpg,")), (QStringList{"/a.jpg", "/b.jpg"}));
}

} // namespace
} // namespace merleg::test
