// The list editor by keyboard: Tab follows the reading order of the tab, Enter renames a list or adds the
// chosen field.
#include "gui/options/options_fixture.h"
#include "support/keyboard_walk.h"
#include "ui/main/list_editor_tab.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>

namespace merleg::test {
namespace {

class ListEditorKeyboard : public OptionsPageTest {
protected:
    // The window is made active and awaited before any key is sent, so focus changes and key
    // clicks reach the tab; selectList(1) picks heti, whose stored definition has the one column
    // NETTO.
    void SetUp() override {
        OptionsPageTest::SetUp();
        openOptions();
        UpsertKeyValue(data->mkSQL(), "TFILE", "deflistak", "forgalom=Forgalom|heti=Heti|", true);
        UpsertKeyValue(data->mkSQL(), "TFILE", "heti", "NETTO=30;R|", true);
        page().pcopt->setCurrentWidget(page().pcoptdeflist);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        editor().selectList(1);
    }
    ListEditorTab& editor() { return *page().listEditor; }
    // The controls Tab stops at from first while the focus stays on the tab.
    QStringList stops(QWidget* first, bool backward) {
        QStringList names;
        first->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QWidget* w = QApplication::focusWidget();
        // The walk ends when focus leaves the editor or no widget has focus, and it gives up after
        // 40 steps so that a Tab cycle inside the tab cannot loop forever.
        for (int i = 0; i < 40 && w && editor().isAncestorOf(w); ++i) {
            names << FocusName(w);
            QTest::keyClick(w, backward ? Qt::Key_Backtab : Qt::Key_Tab, backward ? Qt::ShiftModifier : Qt::NoModifier);
            QApplication::processEvents();
            // If a key leaves focus where it was, the walk ends with "(stuck)", so a focus trap
            // shows up in the compared list and not as a hang.
            if (QApplication::focusWidget() == w)
                return names << "(stuck)";
            w = QApplication::focusWidget();
        }
        return names;
    }
};

TEST_F(ListEditorKeyboard, TabFollowsTheReadingOrder) {
    const QStringList order = {"ldlistak", "ldeListaNev", "ldbtAddlista", "ldbtTorles",  "ldforras",
                               "ldadd",    "lddel",       "ldcel",        "ldemezoszel", "ldcbjobbra",
                               "ldcbbold", "ldportrait",  "ldbtMentes"};
    EXPECT_EQ(stops(editor().ldlistak, false), order);
    // Shift+Tab from the last stop must visit the same 13 controls in reverse.
    EXPECT_EQ(stops(editor().ldbtMentes, true), QStringList(order.rbegin(), order.rend()));
}

TEST_F(ListEditorKeyboard, EnterRenamesTheListAndAddsTheChosenField) {
    editor().ldeListaNev->setFocus();
    // selectAll makes the typed text replace the old name instead of being added to it; Return
    // then commits the rename into the list row.
    editor().ldeListaNev->selectAll();
    QTest::keyClicks(editor().ldeListaNev, "Heti gabona");
    QTest::keyClick(editor().ldeListaNev, Qt::Key_Return);
    EXPECT_EQ(editor().ldlistak->item(1)->text(), "Heti gabona");

    editor().ldforras->setFocus();
    editor().ldforras->setCurrentRow(0);
    const QString field = editor().ldforras->item(0)->data(ListEditorTab::FieldRole).toString();
    // Return on the source list adds its current field; ldcel already held NETTO from heti, so the
    // count goes from 1 to 2 and the new column is the second.
    QTest::keyClick(editor().ldforras, Qt::Key_Return);
    ASSERT_EQ(editor().ldcel->count(), 2);
    EXPECT_EQ(editor().ldcel->item(1)->data(ListEditorTab::FieldRole).toString(), field);
}

} // namespace
} // namespace merleg::test
