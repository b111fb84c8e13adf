// The timed command window: the command's output, the countdown and painting while the command runs.
#include "base/clock.h"
#include "support/temp_database.h"
#include "ui/dialogs/timed_message.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace merleg;

namespace {

// The command runs while events keep being processed, so this pumps the event loop for up to 20
// seconds until the window reports that it has finished.
void waitForCommand(TFTimedMess& w) {
    QElapsedTimer t;
    t.start();
    while (!w.commandFinished() && t.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(w.commandFinished());
}

TEST(TimedCommand, ShowsTheOutputAndClosesWhenTheCountReachesZero) {
    ManualClock clock;
    test::TempDir dir;
    // The count starts at 2 and the command runs in dir. It writes to standard output, writes to
    // standard error and prints its working folder; '|' in the message becomes a line break.
    TFTimedMess w(nullptr, "Mentés", "Kérem, várjon|a mentés fut", 2, dir.path(), "echo kész; echo hiba >&2; pwd",
                  clock);
    EXPECT_EQ(w.lMess->text(), QString::fromUtf8("Kérem, várjon\na mentés fut"));
    EXPECT_TRUE(w.Button1->isHidden());
    w.show();
    waitForCommand(w);
    EXPECT_TRUE(w.lMess->text().contains(QString::fromUtf8("kész")));
    EXPECT_TRUE(w.lMess->text().contains("hiba"));
    // Both streams are shown, and the working folder is dir, compared in canonical form.
    EXPECT_TRUE(w.lMess->text().contains(QDir(dir.path()).canonicalPath()));
    EXPECT_FALSE(w.Button1->isHidden());
    // The countdown follows the manual clock, one step per 1000 ms. After the first second the
    // button shows 1; after the second the count reaches 0 and the window closes as accepted.
    clock.advance(1000);
    EXPECT_EQ(w.Button1->text(), " (1) OK");
    EXPECT_TRUE(w.isVisible());
    clock.advance(1000);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

TEST(TimedCommand, StartedAtZeroItCountsBelowZeroUntilOkIsPressed) {
    ManualClock clock;
    TFTimedMess w(nullptr, "Cím", "Üzenet", 0, {}, "echo x", clock);
    w.show();
    waitForCommand(w);
    // Started at 0, the count goes on to -1, -2 and -3, one per second, and the window does not
    // close by itself.
    for (int i = 1; i <= 3; ++i) {
        clock.advance(1000);
        EXPECT_EQ(w.Button1->text(), QStringLiteral(" (-%1) OK").arg(i));
        EXPECT_TRUE(w.isVisible());
    }
    w.Button1->click();
    EXPECT_FALSE(w.isVisible());
    clock.advance(5000); // the timer stopped with the window
    EXPECT_EQ(w.Button1->text(), " (-3) OK");
}

TEST(TimedCommand, ACommandThatPrintsNothingLeavesTheMessageEmpty) {
    ManualClock clock;
    TFTimedMess w(nullptr, "Cím", "Üzenet", 5, {}, "true", clock);
    w.show();
    waitForCommand(w);
    // The command's empty output replaces the message rather than leaving it in place.
    EXPECT_TRUE(w.lMess->text().isEmpty());
}

TEST(TimedCommand, TheWindowKeepsPaintingAndCannotBeClosedWhileTheCommandRuns) {
    ManualClock clock;
    TFTimedMess w(nullptr, "Cím", "Fut a parancs", 1, {}, "sleep 0.6; echo vége", clock);
    int paints = 0;
    // Counts the label's paint events and lets every event through by returning false.
    struct PaintCounter : QObject {
        int* n;
        explicit PaintCounter(int* count) : n(count) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint)
                ++*n;
            return false;
        }
    } counter(&paints);
    w.lMess->installEventFilter(&counter);
    QString shownWhileRunning;
    bool closedWhileRunning = true;
    w.show();
    // At 300 ms the 0.6 s command is still running. The label still shows the message, a repaint
    // is requested and a close is tried.
    QTimer::singleShot(300, &w, [&] {
        shownWhileRunning = w.lMess->text();
        paints = 0;
        w.lMess->update();
        w.close();
        closedWhileRunning = !w.isVisible();
    });
    // A paint within the next 150 ms shows that the event loop keeps running during the command.
    QTimer::singleShot(450, &w, [&] { EXPECT_GT(paints, 0); });
    waitForCommand(w);
    EXPECT_EQ(shownWhileRunning, "Fut a parancs");
    EXPECT_FALSE(closedWhileRunning);
    EXPECT_EQ(w.lMess->text(), QString::fromUtf8("vége"));
}

} // namespace
