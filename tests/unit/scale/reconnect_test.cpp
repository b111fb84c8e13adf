// A port that goes away comes back by itself: reopened every two seconds, logged once each way, and nothing
// read before the loss is taken for the current reading.
#include "scale_rig.h"

#include "support/error_log_file.h"

#include <QFile>
#include <gtest/gtest.h>

namespace merleg::test {
namespace {

TEST(ScaleReconnect, LostPortIsTriedEveryTwoSecondsAndThePolledReadingReturnsWithoutAStart) {
    ScaleRig rig(QStringLiteral("type=EMX\nauto=0\ntime=1000\ncom=/dev/ttyUSB0\n"));
    ErrorLogFile errors(rig.logDir.path());
    rig.answerPolls({"AX/B=800S\r\n"});
    rig.scale->StartScale();
    rig.clock.advance(1100);
    ASSERT_TRUE(rig.scale->Valid());
    ASSERT_EQ(rig.port->openAttempts(), 1);

    rig.port->unplug();
    EXPECT_TRUE(rig.scale->Reconnecting());
    EXPECT_EQ(rig.display.last().text, QStringLiteral("- - -"));
    rig.clock.advance(1990);
    EXPECT_EQ(rig.port->openAttempts(), 1);
    rig.clock.advance(20);
    EXPECT_EQ(rig.port->openAttempts(), 2);
    rig.clock.advance(4000);
    EXPECT_EQ(rig.port->openAttempts(), 4);
    EXPECT_FALSE(rig.scale->Valid());
    EXPECT_EQ(rig.port->written().size(), 1); // nothing goes to a port that is away

    // The adapter is plugged back: the next try opens it and polling starts again on its own.
    rig.port->replug();
    rig.clock.advance(2000);
    EXPECT_TRUE(rig.scale->PortOpen());
    EXPECT_FALSE(rig.scale->Reconnecting());
    rig.clock.advance(1100);
    EXPECT_TRUE(rig.scale->Valid());
    EXPECT_EQ(rig.scale->Weight(), 800);
    EXPECT_EQ(rig.display.last().text, QStringLiteral("800 kg"));
    rig.clock.advance(10000);
    EXPECT_EQ(rig.port->openAttempts(), 5); // an open port is not tried again

    EXPECT_EQ(errors.count(QStringLiteral("[SerialPortLost]")), 1);
    EXPECT_EQ(errors.count(QStringLiteral("[SerialPortBack]")), 1);
    EXPECT_EQ(errors.count(QStringLiteral("/dev/ttyUSB0")), 2);
}

TEST(ScaleReconnect, EveryLossIsLoggedOnceAndEveryReturnOnce) {
    ScaleRig rig(QStringLiteral("type=EMX\nauto=1\n"));
    ErrorLogFile errors(rig.logDir.path());
    rig.scale->StartScale();
    for (int round = 0; round < 3; ++round) {
        rig.port->deliver("AX/B=500S\r\n");
        ASSERT_TRUE(rig.scale->Valid());
        rig.port->unplug();
        rig.clock.advance(7000); // three failed tries
        rig.port->replug();
        rig.clock.advance(2000);
        ASSERT_TRUE(rig.scale->PortOpen()) << round;
    }
    EXPECT_EQ(rig.scale->LossCount(), 3);
    EXPECT_EQ(errors.count(QStringLiteral("[SerialPortLost]")), 3);
    EXPECT_EQ(errors.count(QStringLiteral("[SerialPortBack]")), 3);
}

TEST(ScaleReconnect, TransmittingIndicatorShowsItsFirstFrameAfterTheReopen) {
    ScaleRig rig(QStringLiteral("type=RINSTRUM\nauto=1\nini=#027R\n"));
    rig.scale->StartScale();
    rig.port->deliver("81050026:   12340 kg G\r\n");
    ASSERT_EQ(rig.display.last().text, QStringLiteral("12,340 kg"));
    rig.port->unplug();
    EXPECT_EQ(rig.display.last().text, QStringLiteral("- - -"));
    EXPECT_TRUE(rig.display.last().sign.isEmpty());
    rig.port->replug();
    rig.port->takeWritten();
    rig.clock.advance(2000);
    ASSERT_TRUE(rig.scale->PortOpen());
    EXPECT_EQ(rig.port->takeWritten(), QByteArray("\x1bR")); // the initialisation string goes out again
    EXPECT_FALSE(rig.scale->Valid());
    rig.port->deliver("81050026:   12360 kg G\r\n");
    EXPECT_EQ(rig.display.last().text, QStringLiteral("12,360 kg"));
    EXPECT_TRUE(rig.display.last().sign.contains(QStringLiteral("stable")));
    // The watchdog runs again: silence after the return still invalidates the reading.
    rig.clock.advance(3100);
    EXPECT_FALSE(rig.scale->Valid());
    EXPECT_TRUE(rig.scale->PortOpen());
}

TEST(ScaleReconnect, NothingReadBeforeTheLossCountsAfterIt) {
    // D400 calls a weight stable when it equals the one before: the first frame after the loss must not
    // pair with the last frame before it.
    ScaleRig rig(QStringLiteral("type=D400\nauto=1\n"));
    rig.scale->StartScale();
    int lostEvents = 0;
    rig.scale->OnLost = [&](Tserial& s) {
        ++lostEvents;
        EXPECT_FALSE(s.Valid());
    };
    rig.port->deliver("W    31000kg\r\n");
    rig.clock.advance(50);
    rig.port->deliver("W    31000kg\r\n");
    ASSERT_TRUE(rig.scale->Stable());
    rig.port->unplug();
    EXPECT_EQ(lostEvents, 1);
    EXPECT_EQ(rig.scale->LossCount(), 1);
    EXPECT_FALSE(rig.scale->Valid());
    EXPECT_FALSE(rig.scale->Stable());
    EXPECT_EQ(rig.scale->Weight(), 0);

    rig.port->replug();
    rig.clock.advance(2000);
    rig.port->deliver("W    31000kg\r\n");
    EXPECT_TRUE(rig.scale->Valid());
    EXPECT_FALSE(rig.scale->Stable());
    rig.clock.advance(50);
    rig.port->deliver("W    31000kg\r\n");
    EXPECT_TRUE(rig.scale->Stable());
}

TEST(ScaleReconnect, AMeasurementThroughALossNeverAveragesWeightsFromBeforeIt) {
    struct Case {
        const char* name;
        bool backDuringTheDialog;
        int answer;
        int expected;
    };
    const Case cases[] = {
        {"the operator accepts the average of nothing", false, 2, 0},
        {"the operator cancels", false, 1, 0},
        {"the average covers only the frames after the return", true, 2, 9100},
    };
    for (const Case& c : cases) {
        ScaleRig rig(QStringLiteral("type=EMX\nauto=1\n"));
        rig.scale->StartScale();
        rig.deliverLater("AX/B=800\r\n", 100);
        rig.deliverLater("AX/B=820\r\n", 150);
        auto unplug = rig.clock.createTimer();
        unplug->setSingleShot(true);
        unplug->onTimeout([&] { rig.port->unplug(); });
        unplug->start(200);
        rig.ui.whileShown = [&](ScriptedUi& ui) {
            EXPECT_EQ(ui.values, QStringLiteral("0|0")) << c.name;
            if (c.backDuringTheDialog) {
                rig.port->replug();
                rig.clock.advance(2000);
                rig.port->deliver("AX/B=9000\r\n");
                rig.clock.advance(50);
                rig.port->deliver("AX/B=9200\r\n");
            }
            return c.answer;
        };
        EXPECT_EQ(rig.scale->MeasureWeight(QStringLiteral("Gross")), c.expected) << c.name;
        EXPECT_EQ(rig.ui.shown, 1) << c.name;
    }
}

TEST(ScaleReconnect, AStableFrameAfterTheReturnEndsAMeasurementStillWaiting) {
    ScaleRig rig(QStringLiteral("type=EMX\nauto=1\n"),
                 [](ParamStore& p) { p.setCached(QStringLiteral("meres.atlagvar"), QStringLiteral("5000")); });
    rig.scale->StartScale();
    rig.port->deliver("AX/B=700S\r\n");
    auto timer = rig.clock.createTimer();
    timer->setSingleShot(true);
    timer->onTimeout([&] {
        rig.port->unplug();
        rig.port->replug();
    });
    timer->start(100);
    rig.deliverLater("AX/B=7040S\r\n", 2500); // the first frame after the reopen at 2100 ms
    EXPECT_EQ(rig.scale->MeasureWeight(QStringLiteral("Gross")), 7040);
    EXPECT_EQ(rig.ui.shown, 0);
}

TEST(ScaleReconnect, APolledIndicatorIsAskedAtOnceWhenItReturnsDuringAMeasurement) {
    ScaleRig rig(QStringLiteral("type=EMX\nauto=0\ntime=5000\n"),
                 [](ParamStore& p) { p.setCached(QStringLiteral("meres.atlagvar"), QStringLiteral("9000")); });
    rig.scale->StartScale();
    auto timer = rig.clock.createTimer();
    timer->setSingleShot(true);
    qint64 reopenedAt = -1;
    timer->onTimeout([&] {
        rig.port->unplug();
        rig.port->replug();
    });
    timer->start(30); // the first request of the measurement went unanswered
    // Only the reopened port answers, and only its first request.
    rig.port->onWrite([&](const QByteArray&) {
        if (rig.port->openCount() == 2 && reopenedAt < 0) {
            reopenedAt = rig.clock.monotonicMs();
            rig.deliverLater("AX/B=3340S\r\n", 20);
        }
    });
    const qint64 start = rig.clock.monotonicMs();
    EXPECT_EQ(rig.scale->MeasureWeight(QStringLiteral("Gross")), 3340);
    // Reopened at the first try (2 s after the loss) and asked right then, not 5 s later.
    EXPECT_GE(reopenedAt - start, 2000);
    EXPECT_LT(reopenedAt - start, 2100);
}

TEST(ScaleReconnect, StoppingTheScaleStopsTheTriesAndTheNextStartTriesAtOnce) {
    ScaleRig rig(QStringLiteral("type=EMX\nauto=0\ncom=com3\n"));
    rig.scale->StartScale();
    rig.port->unplug();
    rig.scale->StopScale();
    EXPECT_FALSE(rig.scale->Reconnecting());
    rig.clock.advance(10000);
    EXPECT_EQ(rig.port->openAttempts(), 1);
    // Still away at the next start: the operator is told as before, and the tries go on quietly.
    rig.scale->StartScale();
    EXPECT_EQ(rig.port->openAttempts(), 2);
    EXPECT_EQ(rig.ui.messages, QStringList{QStringLiteral("The port COM3 is busy.")});
    EXPECT_TRUE(rig.scale->Reconnecting());
    rig.port->replug();
    rig.clock.advance(2000);
    EXPECT_TRUE(rig.scale->PortOpen());
    EXPECT_EQ(rig.ui.messages.size(), 1);
}

TEST(ScaleReconnect, APortBusyAtTheStartIsOpenedOnceItIsFree) {
    ScaleRig rig(QStringLiteral("type=EMX\nauto=1\n"));
    ErrorLogFile errors(rig.logDir.path());
    rig.port->setOpenError(QStringLiteral("Permission error while locking the device"));
    rig.scale->StartScale();
    EXPECT_EQ(rig.ui.messages.size(), 1);
    rig.clock.advance(6000);
    EXPECT_FALSE(rig.scale->PortOpen());
    rig.port->setOpenError({});
    rig.clock.advance(2000);
    EXPECT_TRUE(rig.scale->PortOpen());
    rig.port->deliver("AX/B=250S\r\n");
    EXPECT_EQ(rig.display.last().text, QStringLiteral("250 kg"));
    EXPECT_EQ(rig.ui.messages.size(), 1); // the tries themselves say nothing
    EXPECT_EQ(errors.count(QStringLiteral("Permission error while locking the device [SerialPortLost]")), 1);
    EXPECT_EQ(errors.count(QStringLiteral("[SerialPortBack]")), 1);
}

TEST(ScaleReconnect, TheSerialLogShowsTheLossAndTheReturn) {
    ScaleRig rig(QStringLiteral("type=EMX\nauto=1\n"));
    rig.scale->StartScale();
    rig.scale->SetLogging(1);
    rig.port->unplug(QStringLiteral("Input/output error"));
    rig.clock.advance(4000);
    rig.port->replug();
    rig.clock.advance(2000);
    EXPECT_TRUE(rig.scale->Logging()); // unlike a start, the return does not end a running log
    rig.scale->SetLogging(0);
    QFile f(rig.logDir.filePath(QStringLiteral("vk-serial.log")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString log = QString::fromLatin1(f.readAll());
    EXPECT_EQ(log.count(QStringLiteral("LOST(")), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("lost: Input/output error")));
    EXPECT_EQ(log.count(QStringLiteral("BACK(")), 1);
}

} // namespace
} // namespace merleg::test
