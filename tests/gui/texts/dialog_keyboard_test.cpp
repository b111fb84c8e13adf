// The small dialogs by keyboard: the question dialog, the timed command window and the help window walk
// their controls with Tab in reading order and never hold the focus.
#include "base/clock.h"
#include "support/keyboard_walk.h"
#include "support/temp_database.h"
#include "ui/dialogs/custom_message.h"
#include "ui/dialogs/timed_message.h"
#include "ui/help_window.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace merleg;

namespace {

TEST(DialogKeyboard, TheQuestionWalksItsButtonsFromTheDefaultOneAndAnswersWithEnter) {
    TCustomMessage m;
    m.Caption = QStringLiteral("Mérlegjegy");
    m.Text = QStringLiteral("Lezárja a mérlegjegyet?");
    m.buttons = QStringLiteral("Lezárás és nyomtatás|Csak lezárás|Mégsem");
    bool walked = false;
    m.BeforeShow = [&](const QStringList&, TCustomMessage*, QDialog* d) {
        QTimer::singleShot(0, d, [&, d] {
            EXPECT_TRUE(test::TabOrderIs(d, {"btn2", "btn3", "btn1"}));
            walked = true;
            // Enter presses the button that has the focus.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
    };
    EXPECT_EQ(m.Show(2), 1);
    EXPECT_TRUE(walked);
}

TEST(DialogKeyboard, TheTimedCommandWindowLeavesTheKeyboardOnItsButton) {
    ManualClock clock;
    test::TempDir dir;
    TFTimedMess w(nullptr, QStringLiteral("Mentés"), QStringLiteral("Kérem, várjon"), 30, dir.path(),
                  QStringLiteral("echo kész"), clock);
    w.show();
    QElapsedTimer t;
    t.start();
    while (!w.commandFinished() && t.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(w.commandFinished());
    EXPECT_TRUE(test::TabOrderIs(&w, {"Button1"}, w.Button1));
    QTest::keyClick(w.Button1, Qt::Key_Space);
    EXPECT_FALSE(w.isVisible());
}

TEST(DialogKeyboard, TheHelpWindowWalksItsBarThePageAndItsButton) {
    THelpWindow help;
    help.browser->setHtml(QStringLiteral("<p>Mérlegelés <a href=\"#a\">első</a> és <a href=\"#b\">második</a></p>"));
    for (QToolButton* b : {help.btnback, help.btnforward, help.btncontents, help.btnmanual})
        EXPECT_FALSE(b->toolTip().isEmpty()) << b->objectName().toStdString();
    // Back and forward are off until there is somewhere to go.
    EXPECT_TRUE(test::TabOrderIs(&help, {"btncontents", "btnmanual", "browser", "btnclose"}, help.btncontents));
}

} // namespace
