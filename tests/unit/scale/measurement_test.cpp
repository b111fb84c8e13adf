// MeasureWeight: the first stable weight, the weighing dialog with the running average, and the polling speed-up.
#include "config/delphi_format.h"
#include "scale_rig.h"

#include <gtest/gtest.h>

namespace merleg::test {
namespace {

// Builds an EMX frame. A trailing "S" marks it stable and no suffix means unstable, as in the
// frame table. Emx(-120, true) gives "AX/B=-120S\r\n".
QByteArray Emx(int weight, bool stable) {
    return QByteArray("AX/B=") + QByteArray::number(weight) + (stable ? "S" : "") + "\r\n";
}

// A transmitting indicator: the frames arrive every periodMs from now on.
void Stream(ScaleRig& rig, const std::vector<QByteArray>& frames, int periodMs) {
    // The first frame is due one period from now, and each later one a period after that: period
    // 150 with four frames gives 150, 300, 450 and 600 ms. The frames arrive only as the clock
    // advances, for example inside MeasureWeight's waiting.
    int at = periodMs;
    for (const QByteArray& f : frames) {
        rig.deliverLater(f, at);
        at += periodMs;
    }
}

// The poll period is 1000 ms, yet the weight comes back in under 100 ms. So MeasureWeight polls at
// once instead of waiting for the timer, and a stable first answer ends the measurement with no
// dialog.
TEST(MeasureWeight, StablePolledIndicatorReturnsOnTheFirstAnswerWithoutDialog) {
    ScaleRig rig(QStringLiteral("type=EMX\nauto=0\ntime=1000\n"));
    rig.answerPolls({Emx(12340, true)}, 30);
    rig.scale->StartScale();
    const qint64 start = rig.clock.monotonicMs();
    EXPECT_EQ(rig.scale->MeasureWeight(QStringLiteral("Gross")), 12340);
    EXPECT_LT(rig.clock.monotonicMs() - start, 100); // one answer, not one poll period
    EXPECT_EQ(rig.ui.shown, 0);
    EXPECT_FALSE(rig.scale->Measuring());
    EXPECT_FALSE(rig.display.last().underline);
}

// meres.merlegelesujmeres is 150 here, and the test expects that gap after each unstable answer
// before the next poll. Three 20 ms answers and two 150 ms gaps add up to at least 360 ms, with
// exactly three requests written.
TEST(MeasureWeight, UnstableAnswersArePolledAgainAfterTheShortPause) {
    ScaleRig rig(QStringLiteral("type=EMX\nauto=0\ntime=1000\n"),
                 [](ParamStore& p) { p.setCached(QStringLiteral("meres.merlegelesujmeres"), QStringLiteral("150")); });
    rig.answerPolls({Emx(5000, false), Emx(5020, false), Emx(5010, true)}, 20);
    rig.scale->StartScale();
    const qint64 start = rig.clock.monotonicMs();
    EXPECT_EQ(rig.scale->MeasureWeight(QStringLiteral("Gross")), 5010);
    const qint64 took = rig.clock.monotonicMs() - start;
    EXPECT_GE(took, 20 + 150 + 20 + 150 + 20);
    EXPECT_LT(took, 1000);
    EXPECT_EQ(rig.port->written().size(), 3);
    EXPECT_EQ(rig.ui.shown, 0);
}

// The first frame is due at 40 ms. A stable first frame must end the measurement by 41 ms, that is
// on arrival rather than at a later timer tick.
TEST(MeasureWeight, StableTransmittingIndicatorReturnsWithinOneFrame) {
    ScaleRig rig(QStringLiteral("type=RINSTRUM\nauto=1\n"));
    rig.scale->StartScale();
    Stream(rig, {"81050026:   21000 kg G\r\n"}, 40);
    const qint64 start = rig.clock.monotonicMs();
    EXPECT_EQ(rig.scale->MeasureWeight(QStringLiteral("Tare")), 21000);
    EXPECT_LE(rig.clock.monotonicMs() - start, 41);
    EXPECT_EQ(rig.ui.shown, 0);
}

// The second-to-last label view comes from the measuring period and is underlined. The final view,
// after MeasureWeight returns, is not.
TEST(MeasureWeight, LabelIsUnderlinedWhileMeasuring) {
    ScaleRig rig(QStringLiteral("type=EMX\nauto=1\n"));
    rig.scale->StartScale();
    Stream(rig, {Emx(100, false), Emx(100, true)}, 50);
    rig.scale->MeasureWeight(QStringLiteral("Gross"));
    ASSERT_GE(rig.display.views.size(), 3u);
    EXPECT_TRUE(rig.display.views[rig.display.views.size() - 2].underline);
    EXPECT_FALSE(rig.display.last().underline);
}

// With meres.atlagvar 800 and no stable frame, the dialog opens 800 to 802 ms after the start. It
// starts from its initial values "0|0", even though four frames have already arrived. The shown
// values are updated by a frame that arrives while the dialog is open. The average covers every
// frame of the measurement. Returning 2, the second button "Average", takes the rounded average.
TEST(MeasureWeight, SwingingIndicatorOpensTheDialogAfterTheWaitAndButtonTwoTakesTheAverage) {
    ScaleRig rig(QStringLiteral("type=EMX\nauto=1\n"),
                 [](ParamStore& p) { p.setCached(QStringLiteral("meres.atlagvar"), QStringLiteral("800")); });
    rig.scale->StartScale();
    Stream(rig, {Emx(12000, false), Emx(12100, false), Emx(11900, false), Emx(12050, false)}, 150);
    qint64 shownAt = -1;
    rig.ui.whileShown = [&](ScriptedUi& ui) {
        shownAt = rig.clock.monotonicMs();
        EXPECT_EQ(ui.values, QStringLiteral("0|0"));
        rig.port->deliver(Emx(12010, false));
        // (12000 + 12100 + 11900 + 12050 + 12010) / 5 = 12012
        EXPECT_EQ(ui.valueKeys, QStringLiteral("suly|atlag"));
        EXPECT_EQ(ui.values, QStringLiteral("12,010|12,012"));
        return 2;
    };
    const qint64 start = rig.clock.monotonicMs();
    EXPECT_EQ(rig.scale->MeasureWeight(QStringLiteral("Gross")), 12012);
    EXPECT_EQ(rig.ui.shown, 1);
    EXPECT_GE(shownAt - start, 800);
    EXPECT_LE(shownAt - start, 802);
    EXPECT_EQ(rig.ui.lastRequest.caption, QStringLiteral("Weighing"));
    EXPECT_EQ(rig.ui.lastRequest.buttons, QStringLiteral("Cancel|Average"));
    EXPECT_EQ(rig.ui.lastRequest.text, QStringLiteral("Gross weight: %suly% kg|average: %atlag% kg"));
    EXPECT_EQ(rig.ui.lastRequest.defaultButton, 1);
    EXPECT_EQ(rig.ui.lastRequest.escapeResult, 0);
    EXPECT_EQ(rig.ui.lastRequest.keys, QStringLiteral("suly|atlag"));
    EXPECT_EQ(rig.ui.lastRequest.initialValues, QStringLiteral("0|0"));
    EXPECT_FALSE(rig.scale->Measuring());
}

// Weights streamed as unstable EMX frames, and the value MeasureWeight must return when the
// average button is chosen.
struct AverageCase {
    std::vector<int> weights;
    int average;
};
void PrintTo(const AverageCase& c, std::ostream* os) {
    for (int w : c.weights)
        *os << w << ' ';
    *os << "-> " << c.average;
}

class AverageRoundingTest : public ::testing::TestWithParam<AverageCase> {};

// Halves are rounded to even: 10.5 gives 10, 11.5 gives 12, and -11.5 gives -12. 1.75 rounds to 2,
// a single 7 gives 7, and no frames at all give 0. No wait is configured here, so the dialog opens
// after the default wait.
TEST_P(AverageRoundingTest, RoundsHalvesToEven) {
    ScaleRig rig(QStringLiteral("type=EMX\nauto=1\n"));
    rig.scale->StartScale();
    std::vector<QByteArray> frames;
    for (int w : GetParam().weights)
        frames.push_back(Emx(w, false));
    Stream(rig, frames, 100);
    rig.ui.whileShown = [](ScriptedUi&) { return 2; };
    EXPECT_EQ(rig.scale->MeasureWeight(QStringLiteral("Gross")), GetParam().average);
}

INSTANTIATE_TEST_SUITE_P(Averages, AverageRoundingTest,
                         ::testing::Values(AverageCase{{10, 11}, 10}, AverageCase{{11, 12}, 12},
                                           AverageCase{{-11, -12}, -12}, AverageCase{{1, 2, 2, 2}, 2},
                                           AverageCase{{7}, 7}, AverageCase{{}, 0}));

// A stable frame delivered while the dialog is shown closes it. The closed dialog returns button
// 0, which would normally take nothing, but the stable weight 3010 wins over that answer.
TEST(MeasureWeight, StableFrameWhileTheDialogIsShownClosesItAndTakesTheWeight) {
    ScaleRig rig(QStringLiteral("type=EMX\nauto=1\n"));
    rig.scale->StartScale();
    Stream(rig, {Emx(3000, false)}, 100);
    rig.ui.whileShown = [&](ScriptedUi& ui) {
        rig.port->deliver(Emx(3010, true));
        EXPECT_TRUE(ui.closed);
        return 0; // a closed dialog answers no button
    };
    EXPECT_EQ(rig.scale->MeasureWeight(QStringLiteral("Gross")), 3010);
}

// Buttons 0, 1 and a value past the last button (3) all return 0. Only button 2 takes the average.
TEST(MeasureWeight, OtherAnswersOfTheDialogTakeNothing) {
    for (int button : {0, 1, 3}) {
        ScaleRig rig(QStringLiteral("type=EMX\nauto=1\n"));
        rig.scale->StartScale();
        Stream(rig, {Emx(3000, false), Emx(3100, false)}, 100);
        rig.ui.whileShown = [button](ScriptedUi&) { return button; };
        EXPECT_EQ(rig.scale->MeasureWeight(QStringLiteral("Gross")), 0) << button;
    }
}

// After 5000 ms of silence the reading is invalid. The earlier stable 4000 is then neither
// returned nor averaged, the dialog shows "0|0", and the stored weight is reset to 0. This holds
// for button 2 and for button 1.
TEST(MeasureWeight, SilentIndicatorGivesZeroEvenWithTheAverage) {
    ScaleRig rig(QStringLiteral("type=EMX\nauto=1\n"));
    rig.scale->StartScale();
    rig.port->deliver(Emx(4000, true)); // stable before the indicator falls silent
    rig.clock.advance(5000);
    ASSERT_FALSE(rig.scale->Valid());
    rig.ui.whileShown = [](ScriptedUi& ui) {
        EXPECT_EQ(ui.values, QStringLiteral("0|0"));
        return 2;
    };
    EXPECT_EQ(rig.scale->MeasureWeight(QStringLiteral("Gross")), 0);
    EXPECT_EQ(rig.scale->Weight(), 0);
    rig.ui.whileShown = [](ScriptedUi&) { return 1; };
    EXPECT_EQ(rig.scale->MeasureWeight(QStringLiteral("Gross")), 0);
}

// Without a UI, the unstable frames lead to a timeout instead of a dialog, and the timeout returns
// 0.
TEST(MeasureWeight, WithoutDialogATimeOutTakesNothing) {
    ScaleRig rig(QStringLiteral("type=EMX\nauto=1\n"));
    rig.scale->SetUi(nullptr);
    rig.scale->StartScale();
    Stream(rig, {Emx(3000, false), Emx(3100, false)}, 100);
    EXPECT_EQ(rig.scale->MeasureWeight(QStringLiteral("Gross")), 0);
}

// Records each callback as text. The start time is kept to the millisecond so the test can compare
// it with the clock exactly.
class RecordingHook : public MeasurementHook {
public:
    void MeasurementStarted(const QDateTime& start) override {
        events << QStringLiteral("start ") + start.toString(Qt::ISODateWithMs);
    }
    void MeasurementFinished() override { events << QStringLiteral("end"); }
    QStringList events;
};

// The start reported to the hook and MeasurementStart() are both the clock time when MeasureWeight
// was called. The two events arrive in order: start, then end.
TEST(MeasureWeight, TellsTheSnapshotHookWhenItStartsAndEnds) {
    ScaleRig rig(QStringLiteral("type=EMX\nauto=1\n"));
    RecordingHook hook;
    rig.scale->SetMeasurementHook(&hook);
    rig.scale->StartScale();
    Stream(rig, {Emx(100, true)}, 10);
    const QDateTime start = rig.clock.now();
    rig.scale->MeasureWeight(QStringLiteral("Gross"));
    EXPECT_EQ(rig.scale->MeasurementStart(), start);
    EXPECT_EQ(hook.events,
              (QStringList{QStringLiteral("start ") + start.toString(Qt::ISODateWithMs), QStringLiteral("end")}));
}

// Outside a measurement, each frame that carries a weight calls the step once with the frame's
// time of day. Frames consumed during MeasureWeight call no step. A frame whose weight FrameWeight
// rejects ("1-2") calls none either.
TEST(MeasureWeight, AutomaticWeighingStepRunsOnlyOutsideAMeasurement) {
    ScaleRig rig(QStringLiteral("type=EMX\nauto=1\n"));
    QList<QTime> steps;
    rig.scale->SetAutoWeighingStep([&](const QTime& t) { steps << t; });
    rig.scale->StartScale();
    rig.port->deliver(Emx(100, false));
    ASSERT_EQ(steps.size(), 1);
    EXPECT_EQ(steps.first(), rig.clock.now().time());
    Stream(rig, {Emx(100, false), Emx(100, true)}, 10);
    rig.scale->MeasureWeight(QStringLiteral("Gross"));
    EXPECT_EQ(steps.size(), 1);
    rig.port->deliver("AX/B=1-2S\r\n"); // no weight in it: no step either
    EXPECT_EQ(steps.size(), 1);
}

// A wait that nothing answers returns -1 after at least the 300 ms limit and clears the waiting
// flag. A timer that sets the value at 50 ms, while waiting is true, makes the second wait return
// that value, 7.
TEST(WaitForSignal, ReturnsTheValueOrMinusOneAfterTheLimit) {
    ScaleRig rig(QStringLiteral("type=EMX\nauto=1\n"));
    Tserial::WaitSignal wait;
    const qint64 start = rig.clock.monotonicMs();
    EXPECT_EQ(rig.scale->WaitForSignal(wait, 300), -1);
    EXPECT_GE(rig.clock.monotonicMs() - start, 300);
    EXPECT_FALSE(wait.waiting);
    auto timer = rig.clock.createTimer();
    timer->setSingleShot(true);
    timer->onTimeout([&] {
        EXPECT_TRUE(wait.waiting);
        wait.value = 7;
    });
    timer->start(50);
    EXPECT_EQ(rig.scale->WaitForSignal(wait, 300), 7);
}

} // namespace
} // namespace merleg::test
