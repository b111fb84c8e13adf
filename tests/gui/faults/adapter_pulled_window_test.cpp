// The ticket window when the serial adapter of the indicator is pulled out while it is open: the weight turns
// invalid, a gross weighing takes nothing from before, and the next window that starts the scale reads again.
#include "../../integration/scale/emulator_fixture.h"
#include "../mainwindow/main_window_fixture.h"
#include "masterdata/browse_sources.h"
#include "ui/weighing/ticket_window.h"
#include "weighing/drying_calculation.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace merleg;

namespace {

class AdapterPulledInTheTicketWindow : public test::MainWindowTest {
protected:
    std::unique_ptr<Tfmjegy> openWindow(Tserial& scale) {
        TicketWindowContext c = ticketWindowContext(browse.get());
        c.scale = &scale;
        auto w = std::make_unique<Tfmjegy>(c);
        w->setMode(Tfmjegy::Normal);
        w->SetMjegy(0);
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }
    std::unique_ptr<BrowseSources> browse;
};

TEST_F(AdapterPulledInTheTicketWindow, NoStaleGrossWeightAndTheNextWindowReadsAgain) {
    open();
    browse = std::make_unique<BrowseSources>(data->dbmerleg());
    const QString link = site.file("tty-pulled-" + QString::number(QCoreApplication::applicationPid()));
    const QStringList args{"--type", "EMX", "--auto", "1", "--period", "50"};
    auto emulator = std::make_unique<test::EmulatorProcess>(link, args + QStringList{"stable 24000"});
    ASSERT_TRUE(emulator->error().isEmpty()) << emulator->error().toStdString();
    Tserial scale(Clock::system(), std::make_unique<QtSerialPort>(), site.folder());
    scale.LoadSettings(IniFile::fromText("[merleg]\ntype=EMX\nauto=1\nerrcon=3\ncom=" + link + "\n"), "merleg");

    auto w = openWindow(scale);
    ASSERT_TRUE(test::WaitUntil([&] { return scale.Valid() && w->lmerleg->text().contains("24"); }, 5000))
        << w->lmerleg->text().toStdString();

    emulator.reset();
    ASSERT_TRUE(test::WaitUntil([&] { return !scale.PortOpen(); }, 3000));
    EXPECT_FALSE(scale.Valid());
    EXPECT_FALSE(w->lmerleg->text().contains("24")) << w->lmerleg->text().toStdString();
    const QString grossBefore = w->emjbtto->text();
    const QString timeBefore = w->lmjbttoido->text();
    ASSERT_NE(grossBefore, "24000");
    w->btnbttoClick();
    EXPECT_EQ(w->emjbtto->text(), grossBefore);
    EXPECT_EQ(w->lmjbttoido->text(), timeBefore);
    w->reject();
    w.reset();

    // The adapter is back; the next ticket window starts the scale and weighs what stands on it now.
    emulator = std::make_unique<test::EmulatorProcess>(link, args + QStringList{"stable 18500"});
    ASSERT_TRUE(emulator->error().isEmpty()) << emulator->error().toStdString();
    auto next = openWindow(scale);
    EXPECT_TRUE(scale.PortOpen());
    ASSERT_TRUE(test::WaitUntil([&] { return scale.Valid() && scale.Weight() == 18500; }, 5000));
    next->btnbttoClick();
    EXPECT_EQ(next->emjbtto->text(), "18500");
    next->reject();
}

} // namespace
