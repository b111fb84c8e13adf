// Snapshots in the running program: the gross weighing on the list with the indicator emulator and the camera
// stand-in on its trigger line stores the pictures and their names with the ticket.
#include "../../integration/scale/emulator_fixture.h"
#include "../mainwindow/main_window_fixture.h"
#include "scale/snapshot_collector.h"
#include "ui/main/list_page.h"

#include <QDir>
#include <QImageReader>
#include <QTest>

using namespace merleg;

namespace {

class SnapshotWeighingTest : public test::MainWindowTest {};

TEST_F(SnapshotWeighingTest, GrossWeighingOnTheListStoresThePicturesWithTheTicket) {
    QTemporaryDir dir;
    // The link name carries the temporary folder's own name, so each run gets a path of its own.
    const QString link = dir.filePath("tty-" + QFileInfo(dir.path()).fileName());
    const QString cam = dir.filePath("Kamera");
    const QString store = dir.filePath("Fotók");
    ASSERT_TRUE(QDir().mkpath(cam) && QDir().mkpath(store));
    site.setSetting("merleg", "type", "RINSTRUM");
    site.setSetting("merleg", "auto", "0");
    site.setSetting("merleg", "com", link);
    site.setSetting("merleg", "img1", "1");
    site.setSetting("merleg", "img1.jel", "DTR");
    site.setSetting("merleg", "img1.src", cam);
    site.setSetting("merleg", "img1.tar", store);
    site.setSetting("merleg", "img1.kepszam", "2");
    site.setSetting("merleg", "img1.vartido", "6000");
    site.setSetting("merleg", "img1.ciklus", "100");
    const QDate today = QDate::currentDate();
    // The clock stands at 9:30, half an hour after the ticket's creation time, so both fall on
    // today.
    clock.setNow(QDateTime(today, QTime(9, 30)));
    open();
    test::TicketRow row;
    row.kind = "B";
    row.created = QDateTime(today, QTime(9, 0));
    const int id = ticket(row);

    test::EmulatorProcess emulator(link, {"--type", "RINSTRUM", "--auto", "0", "stable 31500"});
    ASSERT_TRUE(emulator.error().isEmpty()) << emulator.error().toStdString();
    QProcess camera;
    camera.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    camera.start(MERLEG_PROGRAM_DIR "/merleg-camera-standin",
                 {"--link", link, "--folder", cam, "--burst", "2", "--period", "150", "--size", "200x150", "--quiet"});
    // When the process cannot be started, the message names the build target that provides it.
    ASSERT_TRUE(camera.waitForStarted(5000)) << "build the target merleg-camera-standin";

    auto scale = std::make_unique<Tserial>(Clock::system(), std::make_unique<QtSerialPort>(), site.folder());
    window = std::make_unique<Tfmerlegmain>(data.get(), scale.get(), clock);
    window->setAsker(&asker);
    ASSERT_TRUE(window->Prepare());
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ASSERT_TRUE(scale->Snapshots().Enabled());
    // Waits up to five seconds for a valid reading of exactly the emulator's stable 31500, so the
    // action below weighs that value.
    ASSERT_TRUE(test::WaitUntil([&] { return scale->Valid() && scale->Weight() == 31500; }, 5000));
    window->showPage("mview");
    window->Requery(id);
    // On failure the row count shows whether the list held any rows at all.
    ASSERT_EQ(list().currentTicket(), id) << list().rowCount() << " rows";

    // The query right after relies on the weight and picture names being stored by the time
    // trigger returns.
    window->acmjbtto->trigger();
    fb::Statement st(data->dbmerleg());
    st.execute("SELECT BTTO, BIMG FROM TMERLEG WHERE MERLEGID=" + QString::number(id));
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.value(0).toInt(), 31500);
    const QString bimg = st.text(1);
    st.close();
    data->dbmerleg().defaultTransaction().commit();
    const QStringList names = SnapshotNameList(bimg);
    ASSERT_EQ(names.size(), 2) << bimg.toStdString();
    for (const QString& name : names)
        EXPECT_EQ(QImageReader(SnapshotFilePath(store, name)).size(), QSize(200, 150)) << name.toStdString();
    EXPECT_TRUE(window->statusText().endsWith(bimg)) << window->statusText().toStdString();
    EXPECT_TRUE(failures.isEmpty()) << failures.join("\n").toStdString();

    camera.terminate();
    camera.waitForFinished(3000);
    // The window is destroyed before the scale because it was given the raw pointer scale.get().
    window.reset();
    scale.reset();
}

} // namespace
