// The automatic weighing window on a 1024x700 screen: whole on the screen, its log included, with a long
// template summary.
#include "../mainwindow/main_window_fixture.h"
#include "scale/auto_weighing_ticket.h"
#include "support/window_checks.h"
#include "ui/weighing/auto_weighing_window.h"

#include <QPlainTextEdit>
#include <QTest>

using namespace merleg;

namespace {

// The base fixture supplies data, asker, clock, partner() and open(); this test adds nothing to
// it.
class AutoWeighingWindowFit : public test::MainWindowTest {};

TEST_F(AutoWeighingWindowFit, LiesWholeOnASmallScreen) {
    open();
    // The long partner name and the 70-character remark in the stored template make the summary
    // line long, which is the width case under test.
    const int p = partner(QStringLiteral("Gabona Feldolgozó és Kereskedelmi Kft Szeged"));
    WriteDocument(data->mkSQL(), kRemoteTemplateDocument,
                  QStringLiteral("frsz=ABC-123\tpartnerid=%1\tmegj=%2\t").arg(p).arg(QString(70, QLatin1Char('x'))));
    AutoWeighingContext context;
    // The context holds pointers to fixture members, so the window must not outlive the fixture.
    context.ticket.weighing = &data->dbmerleg();
    context.ticket.mkSQL = &data->mkSQL();
    context.ticket.asker = &asker;
    context.ticket.clock = &clock;
    context.remoteOffered = true;
    TFAuto window(std::move(context));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(test::FitsTheScreen(&window));
    // The log keeps at least 100 pixels of height, so fitting the window to the screen does not
    // squeeze the log away.
    EXPECT_GE(window.MLog->height(), 100);
}

} // namespace
