// A disk that runs full while the program writes: the export file at closing and the camera pictures moved
// into the store. The failure is told, what was done before stays done, and no piece of a file stays behind.
#include "integration/data/weighing_fixture.h"
#include "unit/scale/scale_rig.h"

#include "reports/ticket_export.h"
#include "scale/snapshot_collector.h"
#include "support/failing_file.h"
#include "support/qstring_printer.h"
#include "support/scripted_asker.h"
#include "weighing/drying_calculation.h"
#include "weighing/weighing_operations.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace merleg::test {
namespace {

QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

class ClosingOnAFullDisk : public WeighingDatabaseTest {
protected:
    void SetUp() override {
        WeighingDatabaseTest::SetUp();
        messages.set("export.hiba.iras", "Export %s: %s");
        intake = moveType(QStringLiteral("Bevét"), QStringLiteral("B"));
        settings.folder = exchange.path();
        settings.programFolder = program.path();
    }

    TempDir exchange;
    TempDir program;
    TicketExportSettings settings;
    ManualClock clock{QDateTime(QDate(2024, 3, 5), QTime(14, 10))};
    int intake = 0;
};

TEST_F(ClosingOnAFullDisk, TheTicketStaysClosedWithItsNumberAndNoPieceOfTheExportFileIsLeft) {
    ScriptedAsker asker;
    DatabaseArticleDrying articles(db);
    WeighingEnvironment env{*mkSQL, db, clock, asker, articles};
    QStringList shown;
    TicketExportFeedback feedback;
    feedback.show = [&](const QString& text) { shown << text; };
    env.exportTicket = [&](int id) { feedback.report(ExportTicketFile(*mkSQL, id, settings, clock)); };

    const int id = saveOpen(QStringLiteral("ABC-123"), 12340, QStringLiteral("B"), intake);
    QStringList opened;
    TicketNumber number;
    {
        // Room for a few bytes only: the write breaks off in the middle of the line.
        DiskFullScope full(12, &opened);
        number = Merlegjegylezar(env, id);
    }
    EXPECT_TRUE(number.closedNow);
    EXPECT_EQ(number.serial, 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TMERLEG WHERE FLAG='C' AND MSRSZ=1 AND MERLEGID=%1").arg(id)),
              1);
    ASSERT_EQ(opened.size(), 1) << "the export was not attempted";
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.front().contains(QStringLiteral("No space left on device"))) << shown.front().toStdString();
    EXPECT_EQ(FilesIn(exchange.path()), QStringList());

    // With room again the same ticket is exported whole, under the number it was closed with.
    const TicketExportResult again = ExportTicketFile(*mkSQL, id, settings, clock);
    EXPECT_EQ(again.status, TicketExportStatus::Written) << again.detail.toStdString();
    EXPECT_EQ(FilesIn(exchange.path()), QStringList{QStringLiteral("24-0001.CSV")});
}

// Pictures come from a camera folder on another file system than the store, so moving them is a copy.
class SnapshotsOnAFullDisk : public ::testing::Test {
protected:
    void SetUp() override {
        struct stat a {
        }, b{};
        if (!camera.isValid() || ::stat(QFile::encodeName(store.path()).constData(), &a) != 0 ||
            ::stat(QFile::encodeName(camera.path()).constData(), &b) != 0 || a.st_dev == b.st_dev)
            GTEST_SKIP() << "/dev/shm is not a file system of its own here: moving a picture never copies it";
        rig = std::make_unique<ScaleRig>(
            QStringLiteral("type=EMX\nauto=1\nimg1=1\nimg1.jel=DTR\nimg1.src=%1\nimg1.tar=%2\nimg1.kepszam=1\n"
                           "img1.vartido=2000\nimg1.ciklus=300\n")
                .arg(camera.path(), store.path()));
        rig->messages.set(QStringLiteral("meres.noimg"), QStringLiteral("No photo."));
        rig->messages.set(QStringLiteral("meres.imgtarolas"), QStringLiteral("Not stored: %s|%s"));
        rig->scale->StartScale();
    }
    // The camera drops a picture afterMs into the measurement.
    void dropLater(const QByteArray& bytes, int afterMs) {
        auto timer = rig->clock.createTimer();
        timer->setSingleShot(true);
        const QString path = picturePath();
        timer->onTimeout([path, bytes] {
            QFile f(path);
            if (f.open(QIODevice::WriteOnly))
                f.write(bytes);
        });
        timer->start(afterMs);
        timers.push_back(std::move(timer));
    }
    QString picturePath() const { return camera.filePath(QStringLiteral("truck.jpg")); }

    QTemporaryDir store;
    QTemporaryDir camera{QStringLiteral("/dev/shm/merleg-camera-XXXXXX")};
    std::unique_ptr<ScaleRig> rig;
    std::vector<std::unique_ptr<Timer>> timers;
};

TEST_F(SnapshotsOnAFullDisk, TheWeighingIsTakenThePictureStaysWithTheCameraAndTheStoreHoldsNoPiece) {
    QByteArray picture(64 * 1024, '\0');
    for (int i = 0; i < picture.size(); ++i)
        picture[i] = static_cast<char>(i * 7 % 253);
    dropLater(picture, 50);
    // The weight settles after the picture was tried (seen at 300, moved at 600).
    rig->deliverLater("AX/B=24000S\r\n", 700);
    {
        DiskFullScope full(4096);
        EXPECT_EQ(rig->scale->MeasureWeight(QStringLiteral("Gross")), 24000);
    }
    EXPECT_FALSE(rig->scale->Snapshots().Busy());
    EXPECT_TRUE(rig->scale->Snapshots().Names().isEmpty());
    EXPECT_FALSE(rig->port->dtr()) << "the camera trigger stays on";
    EXPECT_EQ(FilesIn(store.path()), QStringList());
    QFile kept(picturePath());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), picture);
    const QStringList told = rig->ui.messages.filter(QStringLiteral("Not stored"));
    ASSERT_EQ(told.size(), 1) << rig->ui.messages.join('\n').toStdString();
    EXPECT_TRUE(told.front().contains(QStringLiteral("No space left on device"))) << told.front().toStdString();
}

} // namespace
} // namespace merleg::test
