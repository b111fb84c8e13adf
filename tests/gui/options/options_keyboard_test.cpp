// The options page by keyboard: each tab is walked with Tab in reading order, and in its grids the arrows move
// between the cells while Tab goes on to the next control.
#include "data/extra_fields.h"
#include "gui/options/options_fixture.h"
#include "support/keyboard_walk.h"
#include "ui/main/extra_field_grid.h"
#include "ui/main/options_personal_tab.h"
#include "ui/main/parameter_editor.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

namespace merleg::test {
namespace {

// The controls Tab (or Shift+Tab) stops at from first until the focus leaves area; "(stuck)" when a press
// leaves the focus where it was.
QStringList stopsInside(QWidget* area, QWidget* first, bool backward) {
    // The caller passes first, which must lie in area, or the loop records nothing.
    QStringList stops;
    // processEvents lets the focus change settle before focusWidget is read.
    first->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QWidget* w = QApplication::focusWidget();
    // At most 40 presses keep a cycle inside area from looping forever. The walk ends when focus
    // leaves area or no widget has it, and the widget outside is not recorded.
    for (int i = 0; i < 40 && w && (w == area || area->isAncestorOf(w)); ++i) {
        stops << FocusName(w);
        // Backward walks send Backtab with Shift, which is what Shift+Tab produces.
        QTest::keyClick(w, backward ? Qt::Key_Backtab : Qt::Key_Tab, backward ? Qt::ShiftModifier : Qt::NoModifier);
        QApplication::processEvents();
        QWidget* next = QApplication::focusWidget();
        // A press that keeps the focus adds "(stuck)" and ends the walk, so the list shows where
        // Tab was held.
        if (next == w) {
            stops << QStringLiteral("(stuck)");
            break;
        }
        w = next;
    }
    return stops;
}

QStringList reversed(const QStringList& names) {
    // Reverse iterators give the expected backward order of a forward list.
    return QStringList(names.rbegin(), names.rend());
}

class OptionsKeyboard : public OptionsPageTest {
protected:
    // Each test starts with the options page open and its window active, since focus moves and key
    // presses need an active window.
    void SetUp() override {
        OptionsPageTest::SetUp();
        openOptions();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void showTab(QWidget* tab) {
        page().pcopt->setCurrentWidget(tab);
        QApplication::processEvents();
    }
};

TEST_F(OptionsKeyboard, EachTabIsWalkedInReadingOrderBothWays) {
    // The two logo positions are one stop: the arrows choose between them.
    struct Row {
        QWidget* tab;
        QStringList order;
    };
    // Only rblogocenter of the logo positions appears, as one stop.
    const Row rows[] = {
        {page().pcoptreg, {"btnsellogo", "elogoszel", "rblogocenter", "elogoposx", "elogoposy", "cbalairok"}},
        {page().pcoptpar, {"grdopt", "eszekciok", "btnoptjav", "btnoptdef"}},
        {page().pcoptdef, {"sg", "btnoptdefok"}},
    };
    for (const Row& row : rows) {
        showTab(row.tab);
        QWidget* first = row.tab->findChild<QWidget*>(row.order.first());
        QWidget* last = row.tab->findChild<QWidget*>(row.order.last());
        ASSERT_TRUE(first && last) << row.tab->objectName().toStdString();
        // The forward walk from the first control must match the row exactly, and the backward
        // walk from the last must be its exact reverse.
        EXPECT_EQ(stopsInside(row.tab, first, false), row.order) << row.tab->objectName().toStdString();
        EXPECT_EQ(stopsInside(row.tab, last, true), reversed(row.order)) << row.tab->objectName().toStdString();
    }
}

TEST_F(OptionsKeyboard, InTheGridsTheArrowsMoveBetweenCellsAndTabLeaves) {
    // Two definitions give the extra field grid at least two rows, which the arrow moves need.
    setTs(ExtraFieldKey(0), "nedv|Nedvesség|S|5||K|");
    setTs(ExtraFieldKey(1), "telep|Telep|L|20|||");
    setTs("defcount", "2");
    struct Row {
        QWidget* tab;
        QTableView* grid;
        QWidget* next;
    };
    const Row rows[] = {
        {page().pcoptpar, page().grdopt, page().eszekciok},
        {page().pcoptdef, page().fields->sg, page().fields->btnoptdefok},
    };
    for (const Row& row : rows) {
        showTab(row.tab);
        const std::string name = row.grid->objectName().toStdString();
        QAbstractItemModel* model = row.grid->model();
        ASSERT_GE(model->rowCount(), 2) << name;
        ASSERT_GE(model->columnCount(), 2) << name;
        row.grid->setFocus(Qt::TabFocusReason);
        // The current cell is set after focus so the arrows start at row 0, column 0.
        row.grid->setCurrentIndex(model->index(0, 0));
        QTest::keyClick(row.grid, Qt::Key_Right);
        EXPECT_EQ(row.grid->currentIndex(), model->index(0, 1)) << name;
        QTest::keyClick(row.grid, Qt::Key_Down);
        EXPECT_EQ(row.grid->currentIndex(), model->index(1, 1)) << name;
        QTest::keyClick(row.grid, Qt::Key_Left);
        EXPECT_EQ(row.grid->currentIndex(), model->index(1, 0)) << name;
        // Tab must hand focus to the next control without moving the current cell, which stays at
        // row 1, column 0.
        QTest::keyClick(row.grid, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), row.next) << name;
        EXPECT_EQ(row.grid->currentIndex(), model->index(1, 0)) << name;
    }
}

// The key decides which value control the editor shows: chkvalue or evalue, with btnbrowse added
// for export.zkp-dir.
TEST_F(OptionsKeyboard, TheParameterEditorIsWalkedFromItsValueToItsButtons) {
    struct Row {
        const char* key;
        QStringList order;
    };
    const Row rows[] = {
        {"prg.tavvezerles", {"chkvalue", "btnok", "btncancel"}},
        {"meres.atlagvar", {"evalue", "btnok", "btncancel"}},
        {"export.zkp-dir", {"evalue", "btnbrowse", "btnok", "btncancel"}},
    };
    for (const Row& row : rows) {
        const QString key = QString::fromLatin1(row.key);
        ParameterEditor editor(window.get(), key, QString(), tpar(key), tpar(key, QStringLiteral("DEF")), asker);
        editor.show();
        QWidget* first = editor.findChild<QWidget*>(row.order.first());
        ASSERT_NE(first, nullptr) << row.key;
        // TabOrderIs starts from first and compares the stops with the listed names.
        EXPECT_TRUE(TabOrderIs(&editor, row.order, first)) << row.key;
    }
}

} // namespace
} // namespace merleg::test
