// The grid of the extra ticket field definitions on a real site: filling from TS, names checked when a
// cell is left, the type pop-up, the deletion question and the save, and the definitions read back by the
// list and the ticket window at the next start.
#include "base/text_utils.h"
#include "config/delphi_format.h"
#include "data/extra_fields.h"
#include "gui/options/options_fixture.h"
#include "ui/main/extra_field_grid.h"
#include "ui/weighing/ticket_window.h"
#include "weighing/extra_field_definitions.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace merleg::test {
namespace {

// Fixture whose helpers store definitions in the system values, show the tab with the grid and
// drive the grid's table. Each test uses openFields before any other helper.
class ExtraFieldGridTest : public OptionsPageTest {
protected:
    // Stores the definitions and opens the tab that shows them.
    void openFields(const QStringList& stored, int defcount = -1) {
        // openOptions opens the site first, so data exists by the time setTs writes through
        // data->mkSQL().
        openOptions();
        // The i-th string goes under ExtraFieldKey(i), so three strings fill the keys for 0, 1 and
        // 2.
        for (int i = 0; i < stored.size(); ++i)
            setTs(ExtraFieldKey(i), stored.at(i));
        // A negative defcount makes the count follow the list, so three strings store "3". Passing
        // 2 with three strings leaves the third key stored but beyond the count, which the first
        // test relies on.
        setTs("defcount", QString::number(defcount < 0 ? stored.size() : defcount));
        page().pcopt->setCurrentWidget(page().pcoptdef);
    }
    ExtraFieldGrid& grid() { return *page().fields; }
    QTableWidget& sg() { return *page().fields->sg; }
    QString cell(int row, int column) { return sg().item(row, column) ? sg().item(row, column)->text() : "<none>"; }
    // Types text into a cell as the operator would: the cell is edited and remembered.
    void type(int row, int column, const QString& text) {
        // Making the cell current first means the next setCurrentCell counts as leaving this cell,
        // which is when the grid checks a name. setText alone does not move the current cell.
        sg().setCurrentCell(row, column);
        // Precondition: the cell already has an item.
        sg().item(row, column)->setText(text);
    }
    void click(int row, int column) {
        // The click lands on the centre of the cell's visible rectangle, in viewport coordinates,
        // so the cell must be laid out and on screen.
        const QRect rect = sg().visualItemRect(sg().item(row, column));
        QTest::mouseClick(sg().viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    }
};

// With defcount 2 only the first two keys are read, and one empty row follows for a new entry.
// That gives three rows, with an empty name in row 2.
TEST_F(ExtraFieldGridTest, ShowsTheStoredDefinitionsAndIgnoresKeysBeyondTheCount) {
    openFields({"nedv|Nedvesség|S|5||K|", "minoseg|Minőség|V|3|I,II,III||", "telep|Telep|L|20|||"}, 2);
    ASSERT_EQ(sg().rowCount(), 3); // two definitions and an empty row
    EXPECT_EQ(cell(0, ColName), "nedv");
    // The type column shows a message text, not the stored letter: the stored S shows the text of
    // fmain.sgpopupszoveg.
    EXPECT_EQ(cell(0, ColType), Message("fmain.sgpopupszoveg"));
    EXPECT_EQ(cell(1, ColType), Message("fmain.sgpopupvalasztek"));
    EXPECT_EQ(cell(1, ColChoices), "I,II,III");
    EXPECT_EQ(cell(2, ColName), "");
    EXPECT_TRUE(grid().sghlplabel->text().isEmpty());
    // The headers come from one message split at '|'. The caption column takes part 1, the second
    // part.
    EXPECT_EQ(sg().horizontalHeaderItem(ColCaption)->text(), Message("deffieldhead").split('|').at(1));
}

TEST_F(ExtraFieldGridTest, ANameIsNormalizedWhenItsCellIsLeftAndTheHelpFollowsTheColumn) {
    openFields({});
    type(0, ColName, QString::fromUtf8("Nedvesség 2"));
    // Leaving the name cell normalizes "Nedvesség 2" to "nedvesseg": it is lowered, the accent is
    // dropped and " 2" is gone.
    sg().setCurrentCell(0, ColCaption);
    EXPECT_EQ(cell(0, ColName), "nedvesseg");
    // The help label now shows sghlp1 with its bars made into line breaks by BarsToLines.
    EXPECT_EQ(grid().sghlplabel->text(), BarsToLines(Message("fmain.sghlp1")));
    EXPECT_TRUE(asker.texts.isEmpty());
}

TEST_F(ExtraFieldGridTest, ANameOfAListColumnIsRefusedAndKeepsTheCell) {
    openFields({});
    // "Nettó" normalizes to "netto". The grid refuses that as a name already used by a list
    // column, and the message carries the normalized form.
    type(0, ColName, "Nettó");
    sg().setCurrentCell(0, ColLength);
    EXPECT_EQ(sg().currentRow(), 0);
    EXPECT_EQ(sg().currentColumn(), static_cast<int>(ColName));
    ASSERT_EQ(asker.texts.size(), 1);
    EXPECT_EQ(asker.texts.first(), FormatText(Message("fmain.sgfoglaltnev"), {"netto"}));
    // A free name lets the move to ColLength go through, and no second message is added.
    type(0, ColName, "nettosuly");
    sg().setCurrentCell(0, ColLength);
    EXPECT_EQ(sg().currentColumn(), static_cast<int>(ColLength));
    EXPECT_EQ(asker.texts.size(), 1);
}

TEST_F(ExtraFieldGridTest, LeavingTheGridWithAReservedNameBringsTheFocusBack) {
    openFields({});
    // Focus events are only delivered to an active window, so the test waits for activation before
    // moving focus.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    sg().setFocus(Qt::OtherFocusReason);
    type(0, ColName, "TARA");
    // Focus moves to the save button as a Tab press would, and processEvents lets the grid react
    // to losing focus. Losing focus runs the same check as leaving a cell.
    grid().btnoptdefok->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    ASSERT_EQ(asker.texts.size(), 1);
    EXPECT_EQ(asker.texts.first(), FormatText(Message("fmain.sgfoglaltnev"), {"tara"}));
    EXPECT_TRUE(sg().hasFocus());
    EXPECT_EQ(sg().currentColumn(), static_cast<int>(ColName));
    // Nothing was saved on the way out.
    EXPECT_EQ(ts("defcount"), "0");
}

TEST_F(ExtraFieldGridTest, AClickOnTheTypePopsUpTheMenuAndANamedLastRowGetsAnEmptyOneBelow) {
    openFields({"nedv|Nedvesség|S|5|||"});
    QMenu* shown = nullptr;
    // popupMenu replaces showing the real menu. This lambda records which menu was passed and
    // returns an action as if the operator had chosen it.
    grid().popupMenu = [&](QMenu* menu, const QPoint&) {
        shown = menu;
        return grid().sgpopupvalasztek;
    };
    // Row 1 is the empty row below the single stored definition.
    type(1, ColName, "minoseg");
    click(1, ColType);
    EXPECT_EQ(shown, grid().sgpopup);
    // The chosen action's text goes into the cell with its '&' accelerator marker removed.
    EXPECT_EQ(cell(1, ColType), Message("fmain.sgpopupvalasztek").remove('&'));
    // Naming row 1 made it the last named row, so an empty third row was appended.
    EXPECT_EQ(sg().rowCount(), 3);
    // A click in a row without a name goes to its name cell, and up to the row above when that has none.
    grid().popupMenu = [](QMenu*, const QPoint&) { return nullptr; };
    // Row 2 has no name but row 1 has one, so the current cell stays in row 2 at ColName.
    click(2, ColCaption);
    EXPECT_EQ(sg().currentRow(), 2);
    EXPECT_EQ(sg().currentColumn(), static_cast<int>(ColName));
    // Clearing row 1's name leaves the row above nameless too, so the next click goes up to row 1.
    type(1, ColName, "");
    click(2, ColCaption);
    EXPECT_EQ(sg().currentRow(), 1);
    EXPECT_EQ(sg().currentColumn(), static_cast<int>(ColName));
    type(1, ColName, "minoseg");
    // The keyboard opens the pop-up as well.
    shown = nullptr;
    grid().popupMenu = [&](QMenu* menu, const QPoint&) {
        shown = menu;
        return grid().sgpopuplista;
    };
    // Space on a type cell opens the same sgpopup that a click opens.
    sg().setCurrentCell(0, ColType);
    QTest::keyClick(&sg(), Qt::Key_Space);
    EXPECT_EQ(shown, grid().sgpopup);
    EXPECT_EQ(cell(0, ColType), Message("fmain.sgpopuplista"));
}

TEST_F(ExtraFieldGridTest, ARowWithoutTypeAndLengthIsSavedAsTextOfFifty) {
    openFields({});
    type(0, ColName, "Zsák");
    // Moving to ColFlags leaves the name cell, so "Zsák" is already "zsak" when the save runs.
    sg().setCurrentCell(0, ColFlags);
    sg().item(0, ColFlags)->setText("k");
    ASSERT_TRUE(grid().Save());
    EXPECT_EQ(ts("defcount"), "1");
    // The caption comes from the name as it stands after its cell was left.
    EXPECT_EQ(ts("def00"), "zsak|zsak|S|50||K|");
    ASSERT_FALSE(asker.texts.isEmpty());
    EXPECT_EQ(asker.texts.last(), Message("deffieldsavesucc"));
    // The closing message carries a single OK button.
    EXPECT_EQ(asker.buttonLists.last(), "OK");
}

// One answer to the deletion question, with the stored count and the name in row 1 expected after
// it.
struct DeletionCase {
    int answer;
    const char* defcount; // afterwards
    const char* rowOneName;
};

class DeletionQuestion : public ExtraFieldGridTest, public ::testing::WithParamInterface<DeletionCase> {};

TEST_P(DeletionQuestion, AsksBeforeARemovedFieldIsDeleted) {
    const DeletionCase& c = GetParam();
    openFields({"nedv|Nedvesség|S|5|||", "telep|Telep|L|20|||", "minta|Minta|V|2|A,B||"});
    // Emptying row 1's name drops the telep definition, so the save asks first.
    type(1, ColName, "");
    // Sets the button number the asker returns to the question. Only 1 lets the save go on.
    asker.answer(c.answer);
    EXPECT_EQ(grid().Save(), c.answer == 1);
    ASSERT_GE(asker.texts.size(), 1);
    EXPECT_EQ(asker.captions.first(), Message("fmain.pcoptdef"));
    // The removed field appears as its caption followed by its name in brackets, between two
    // messages joined by bars.
    EXPECT_EQ(asker.texts.first(), Message("deffieldpropdel") + "|Telep (telep)||" + Message("deffieldcont"));
    EXPECT_EQ(asker.buttonLists.first(), Message("deffieldans"));
    if (c.answer != 1) { // a save ends with its own message
        // Without a save the question is the last message, so lastEscape and lastDefault are its
        // own: button 2 is both the escape and the default.
        EXPECT_EQ(asker.lastEscape, 2);
        EXPECT_EQ(asker.lastDefault, 2);
    }
    EXPECT_EQ(ts("defcount"), QString::fromLatin1(c.defcount));
    EXPECT_EQ(cell(1, ColName), QString::fromLatin1(c.rowOneName));
}

// Answer 1 stores two definitions and row 1 shows minta moved up. Answer 2 keeps the emptied name,
// and answer 3 puts telep back.
INSTANTIATE_TEST_SUITE_P(Answers, DeletionQuestion,
                         ::testing::Values(DeletionCase{1, "2", "minta"}, // saved; the grid shows what is stored
                                           DeletionCase{2, "3", ""},      // nothing saved, the edit stays
                                           DeletionCase{3, "3", "telep"}  // nothing saved, the row is back
                                           ));

TEST_F(ExtraFieldGridTest, KeysBeyondASmallerCountStayButAreIgnored) {
    openFields({"nedv|Nedvesség|S|5|||", "telep|Telep|L|20|||"});
    // Dropping the last of two definitions lowers the count to 1 without deleting the def01 key.
    type(1, ColName, "");
    asker.answer(1);
    ASSERT_TRUE(grid().Save());
    EXPECT_EQ(ts("defcount"), "1");
    EXPECT_EQ(ts("def01"), "telep|Telep|L|20|||");
    // LoadExtraFields reads only up to defcount, so the leftover key gives no second field.
    const auto fields = LoadExtraFields(data->mkSQL());
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0].name, "nedv");
}

TEST_F(ExtraFieldGridTest, ABadRowRefusesTheWholeSaveAndPointsAtIt) {
    openFields({"nedv|Nedvesség|S|5|||"});
    // A caption with no name is refused. The message counts rows from 1, so row 1 is reported as
    // "2" and becomes current.
    type(1, ColCaption, "Felirat név nélkül");
    EXPECT_FALSE(grid().Save());
    ASSERT_EQ(asker.texts.size(), 1);
    EXPECT_EQ(asker.texts.first(), FormatText(Message("fmain.sgnevures"), {"2"}));
    EXPECT_EQ(sg().currentRow(), 1);
    // The refused save wrote nothing, so def00 keeps the stored line.
    EXPECT_EQ(ts("def00"), "nedv|Nedvesség|S|5|||");
    type(1, ColName, "uj");
    sg().item(1, ColChoices)->setText(QString::fromUtf8("Жито"));
    // Even with a name, the row is still refused and the count stays 1.
    EXPECT_FALSE(grid().Save());
    EXPECT_EQ(ts("defcount"), "1");
}

TEST_F(ExtraFieldGridTest, AWholeNumberTextKeepsItsTypeThroughASave) {
    // The types N and SN are written back unchanged, and the loader marks the first field as
    // integer.
    openFields({"zsak|Zsák|N|6|||", "darab|Darab|SN|4|||"});
    ASSERT_TRUE(grid().Save());
    EXPECT_EQ(ts("def00"), "zsak|Zsák|N|6|||");
    EXPECT_EQ(ts("def01"), "darab|Darab|SN|4|||");
    EXPECT_TRUE(LoadExtraFields(data->mkSQL())[0].integer);
}

TEST_F(ExtraFieldGridTest, SavedDefinitionsAreReadByTheListAndTheTicketWindowAtTheNextStart) {
    openFields({});
    type(0, ColName, QString::fromUtf8("Minőség"));
    // The hook always chooses sgpopupvalasztek, which is read back below as Tmezodef::ValueList.
    grid().popupMenu = [this](QMenu*, const QPoint&) { return grid().sgpopupvalasztek; };
    click(0, ColType);
    sg().item(0, ColLength)->setText("3");
    sg().item(0, ColChoices)->setText("I,II,III");
    sg().item(0, ColFlags)->setText("K");
    // Moving into row 1 leaves row 0's name cell, normalizing "Minőség" to "minoseg".
    type(1, ColName, "szallito");
    sg().item(1, ColCaption)->setText(QString::fromUtf8("Szállító"));
    sg().item(1, ColFlags)->setText("k");
    ASSERT_TRUE(grid().Save());

    // The running program keeps its definitions; the next start reads the new ones.
    EXPECT_TRUE(data->queries().extraFields().empty());
    // The window is dropped before data, then open and show rebuild both from the stored values.
    window.reset();
    data.reset();
    open();
    show();
    const auto& fields = data->queries().extraFields();
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].name, "minoseg");
    EXPECT_EQ(fields[0].kind, Tmezodef::ValueList);
    EXPECT_EQ(fields[1].label, QString::fromUtf8("Szállító"));
    // The main window names its controls cmj or emj followed by the field name. The value list
    // gets a combo box and the text field a line edit.
    auto* choice = window->findChild<QComboBox*>("cmjminoseg");
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->count(), 4); // an empty choice and the three values
    EXPECT_NE(window->findChild<QLineEdit*>("emjszallito"), nullptr);

    // The ticket window builds its own controls from the same definitions, prefixed xmj.
    Tfmjegy ticket(window->ticketWindowContext());
    ASSERT_EQ(ticket.extraControls().size(), 2u);
    EXPECT_NE(ticket.findChild<QComboBox*>("xmjminoseg"), nullptr);
    EXPECT_NE(ticket.findChild<QLineEdit*>("xmjszallito"), nullptr);
}

} // namespace
} // namespace merleg::test
