// The small dialogs of the main window's list page on a 1024x700 screen: Tab reads them as they are laid
// out, and they lie whole on the screen even when the main window reaches past its edge.
#include "../mainwindow/main_window_fixture.h"
#include "support/keyboard_walk.h"
#include "support/window_checks.h"
#include "ui/main/cumulation_dialog.h"
#include "ui/main/filter_more_dialog.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using namespace merleg;

namespace {

class MainWindowDialogs : public test::MainWindowTest {
protected:
    // The main window at the screen's size, moved so far right and down that its corner is off the screen.
    void showMainWindowPastTheEdge() {
        show();
        window->btnmainview->click();
        window->resize(1024, 700);
        window->move(300, 250);
        QApplication::processEvents();
        ASSERT_GT(window->frameGeometry().right(), QGuiApplication::primaryScreen()->availableGeometry().right());
    }
};

TEST_F(MainWindowDialogs, TheFurtherConditionsAreReadInLayoutOrderAndStayOnTheScreen) {
    open();
    const char* defs[] = {"egy|Egy|S|10||K|", "ketto|Kettő|S|10||K|", "harom|Három|S|10||K|", "hely|Hely|L|10||K|",
                          "fajta|Fajta|V|0|búza,árpa|K|"};
    ExecSql(data->mkSQL(), "UPDATE OR INSERT INTO TS (KOD, ERTEK) VALUES ('defcount', '5')", true);
    for (int i = 0; i < 5; ++i)
        ExecSql(data->mkSQL(),
                QStringLiteral("UPDATE OR INSERT INTO TS (KOD, ERTEK) VALUES ('def0%1', '%2')")
                    .arg(i)
                    .arg(QString::fromUtf8(defs[i])),
                true);
    // The extra fields are read at start-up: open the data module again.
    data.reset();
    open({{"attekint.szezon", "2024.05.01"}, {"prt.szallev", "x"}});
    showMainWindowPastTheEdge();

    TfFilterMore dialog(&list());
    ASSERT_EQ(dialog.copies.size(), 2u); // the fourth and fifth fields
    // The code-list caption is a button that opens its look-up; the choice list's caption is a plain label.
    EXPECT_TRUE(test::TabOrderIs(
        &dialog, {"dtTol", "dtIg", "eSzallIdc", "lmjhely", "emjhely", "cmjfajta", "btnvissza", "btnok"}));
    EXPECT_TRUE(test::FitsTheScreen(&dialog));
}

TEST_F(MainWindowDialogs, WithoutDeliveryNotesTabGoesFromTheDatesToTheButtons) {
    open({{"attekint.szezon", "2024.05.01"}});
    showMainWindowPastTheEdge();
    TfFilterMore dialog(&list());
    EXPECT_TRUE(test::TabOrderIs(&dialog, {"dtTol", "dtIg", "btnvissza", "btnok"}));
    EXPECT_TRUE(test::FitsTheScreen(&dialog));
}

TEST_F(MainWindowDialogs, TheCumulationStartIsReadInLayoutOrderAndOpensCentred) {
    open({{"attekint.szezon", "2024.05.01"}, {"attekint.gongyolites", "1"}});
    showMainWindowPastTheEdge();
    TfTeremtesEdit dialog(window.get(), QDate(2024, 4, 1));
    EXPECT_TRUE(test::TabOrderIs(&dialog, {"dtTeremtes", "btnvissza", "btnok"}));
    EXPECT_TRUE(test::FitsTheScreen(&dialog));
    const QPoint offCentre =
        dialog.frameGeometry().center() - QGuiApplication::primaryScreen()->availableGeometry().center();
    EXPECT_LE(offCentre.manhattanLength(), 2) << offCentre.x() << "," << offCentre.y();
}

} // namespace
