// The parameter grid of the options page on a real site: values typed and posted, the editor of each type,
// the default back, the bold mark, and values refused with nothing written.
#include "config/param_store.h"
#include "gui/options/options_fixture.h"
#include "ui/main/parameter_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace merleg::test {
namespace {

// Adds helpers that bring a parameter's row onto the grid and read or change its value cell, which
// is always column 1 of the parameters model.
class ParameterGrid : public OptionsPageTest {
protected:
    // Shows the section of the key and makes its row the current one; the row number.
    int select(const QString& key) {
        // sys.szekcio holds the section prefixes separated by '|'. The key's text before its first
        // '.' picks the section, so "meres.atlagvar" is looked up as "meres".
        const QStringList prefixes = GetParam("sys.szekcio").split('|');
        const int section = static_cast<int>(prefixes.indexOf(key.section('.', 0, 0)));
        EXPECT_GE(section, 0) << key.toStdString();
        // Both the section combo and the page's section handler are set before rowOf is asked, so
        // the grid holds that section's rows when the key is searched.
        page().eszekciok->setCurrentIndex(section);
        page().SectionChanged(section);
        const int row = page().rowOf(key);
        EXPECT_GE(row, 0) << key.toStdString();
        // Making the value cell current matters: the post button and moving to another row both
        // act on the current row.
        page().grdopt->setCurrentIndex(page().parameters->index(row, 1));
        return row;
    }
    QStandardItem* value(int row) { return page().parameters->item(row, 1); }
    // What the operator typed into the value cell (posted later).
    void type(int row, const QString& text) { value(row)->setText(text); }
};

// The value 2000 with default 1000 shows bold. The defaults button writes 1000 back to the table
// and the cell and clears the bold. GetParam still returns the value read before, and the row
// stays plain when it is shown again.
TEST_F(ParameterGrid, AValueThatDiffersFromItsDefaultIsBoldUntilItIsSetBack) {
    openOptions();
    setTpar("meres.atlagvar", "2000", "1000");
    const QString running = GetParam("meres.atlagvar");
    int row = select("meres.atlagvar");
    EXPECT_EQ(value(row)->text(), "2000");
    EXPECT_TRUE(page().isBold(row));
    EXPECT_FALSE(page().isBold(page().rowOf("meres.csomagido")));
    // btnoptdefClick returns true when the default was written.
    ASSERT_TRUE(page().btnoptdefClick());
    EXPECT_EQ(tpar("meres.atlagvar"), "1000");
    EXPECT_EQ(value(row)->text(), "1000");
    EXPECT_FALSE(page().isBold(row));
    // The running program keeps what it read at start-up.
    EXPECT_EQ(GetParam("meres.atlagvar"), running);
    // Read again, the row is still plain.
    row = select("meres.atlagvar");
    EXPECT_FALSE(page().isBold(row));
}

// Typed text stays italic and unwritten until it is posted. Posting happens either with btnoptjav
// or by making another row current.
TEST_F(ParameterGrid, ATypedValueIsPostedByTheButtonAndByMovingToAnotherRow) {
    openOptions();
    int row = select("meres.atlagvar");
    type(row, "1500");
    EXPECT_TRUE(value(row)->font().italic()); // not written yet
    EXPECT_EQ(tpar("meres.atlagvar"), "1000");
    page().btnoptjav->click();
    EXPECT_EQ(tpar("meres.atlagvar"), "1500");
    EXPECT_TRUE(page().isBold(row));
    EXPECT_FALSE(value(row)->font().italic());

    row = page().rowOf("meres.csomagido");
    page().grdopt->setCurrentIndex(page().parameters->index(row, 1));
    type(row, "150");
    // Moving the current cell off the csomagido row is what posts its typed 150.
    page().grdopt->setCurrentIndex(page().parameters->index(page().rowOf("meres.atlagvar"), 1));
    EXPECT_EQ(tpar("meres.csomagido"), "150");
    // The grid updates the row in place: no row is ever added.
    EXPECT_EQ(tpar("meres.atlagvar", "DEF"), "1000");
    EXPECT_TRUE(asker.texts.isEmpty());
}

// One refused input: the parameter key, the text typed into it, and the message-table key of the
// message expected.
struct RefusedCase {
    const char* key;
    const char* typed; // UTF-8
    const char* messageKey;
};

class RefusedValue : public ParameterGrid, public ::testing::WithParamInterface<RefusedCase> {};

// Posting a value that the parameter's type refuses returns false. Exactly one message appears and
// it quotes the typed text. The stored value does not change, and Escape restores the cell text
// and its plain font.
TEST_P(RefusedValue, IsToldAndNothingIsWritten) {
    const RefusedCase& c = GetParam();
    openOptions();
    const QString key = QString::fromLatin1(c.key);
    const QString before = tpar(key);
    const int row = select(key);
    type(row, QString::fromUtf8(c.typed));
    EXPECT_FALSE(page().btnoptjavClick());
    ASSERT_EQ(asker.texts.size(), 1);
    // Only the presence of the message key in the table is checked, not that the shown text came
    // from it.
    EXPECT_TRUE(Messages().contains(QString::fromLatin1(c.messageKey))) << c.messageKey;
    EXPECT_TRUE(asker.texts.first().contains(QString::fromUtf8(c.typed))) << asker.texts.first().toStdString();
    EXPECT_EQ(tpar(key), before);
    // The row stays in editing with what was typed; Escape gives the stored value back.
    EXPECT_EQ(value(row)->text(), QString::fromUtf8(c.typed));
    QTest::keyClick(page().grdopt, Qt::Key_Escape);
    EXPECT_EQ(value(row)->text(), before);
    EXPECT_FALSE(value(row)->font().italic());
    EXPECT_EQ(tpar(key), before);
}

// One case for each kind of refusal: an integer key given letters, a decimal key given words, an
// on/off key given "igen", and a text key given Cyrillic letters.
INSTANTIATE_TEST_SUITE_P(Values, RefusedValue,
                         ::testing::Values(RefusedCase{"meres.atlagvar", "abc", "fmain.optegesz"},
                                           RefusedCase{"attekint.frissit", "fél perc", "fmain.opttizedes"},
                                           RefusedCase{"prg.tavvezerles", "igen", "fmain.optonoff"},
                                           RefusedCase{"prt.lab", "Склад", "fmain.optnemwin1250"}));

// After a refused value, trying to move to another row leaves the cursor on the refused row with
// one message shown. Typing a valid value and posting then writes it.
TEST_F(ParameterGrid, ARefusedRowKeepsTheCursorUntilItIsMended) {
    openOptions();
    const int row = select("meres.atlagvar");
    type(row, "abc");
    page().grdopt->setCurrentIndex(page().parameters->index(page().rowOf("meres.csomagido"), 1));
    QCoreApplication::processEvents();
    // The current row is still the refused one after the event loop runs, so the attempted move
    // was undone.
    EXPECT_EQ(page().grdopt->currentIndex().row(), row);
    EXPECT_EQ(asker.texts.size(), 1);
    type(row, "900");
    page().btnoptjav->click();
    EXPECT_EQ(tpar("meres.atlagvar"), "900");
}

// The editor expected for a key: a check box or else a line edit, and whether a browse button is
// present.
struct EditorCase {
    const char* key;
    bool checkBox;
    bool browse;
};

class ParameterEditorType : public ParameterGrid, public ::testing::WithParamInterface<EditorCase> {};

TEST_P(ParameterEditorType, FitsTheParameter) {
    const EditorCase& c = GetParam();
    openOptions();
    select(QString::fromLatin1(c.key));
    bool seen = false;
    // Posting a row with nothing typed opens the parameter editor dialog. The callback inspects
    // it, then rejects it, so the post returns false.
    onNextDialog([&](QDialog* dialog) {
        auto* editor = qobject_cast<ParameterEditor*>(dialog);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->chkvalue != nullptr, c.checkBox);
        EXPECT_EQ(editor->evalue != nullptr, !c.checkBox);
        EXPECT_EQ(editor->btnbrowse != nullptr, c.browse);
        seen = true;
        editor->reject();
    });
    EXPECT_FALSE(page().btnoptjavClick());
    EXPECT_TRUE(seen);
}

// The switch key gets a check box. The integer, decimal and text keys get a plain line edit. The
// two keys ending in -dir and -exe also get a browse button.
INSTANTIATE_TEST_SUITE_P(
    Types, ParameterEditorType,
    ::testing::Values(EditorCase{"prg.tavvezerles", true, false}, EditorCase{"meres.atlagvar", false, false},
                      EditorCase{"elsz.afafaktor", false, false}, EditorCase{"prt.lab", false, false},
                      EditorCase{"export.zkp-dir", false, true}, EditorCase{"prg.ekaer-exe", false, true}));

// The first accept with "abc" is refused: the editor stays open, one message appears and 1000
// stays stored. The second accept with " 1200 " writes "1200", so the spaces are trimmed before
// writing. The row then shows 1200 in bold.
TEST_F(ParameterGrid, TheEditorRefusesANumberKeyGivenTextAndWritesAMendedValue) {
    openOptions();
    const int row = select("meres.atlagvar");
    onNextDialog([&](QDialog* dialog) {
        auto* editor = qobject_cast<ParameterEditor*>(dialog);
        ASSERT_NE(editor, nullptr);
        editor->evalue->setText("abc");
        editor->accept();
        EXPECT_TRUE(editor->isVisible()); // refused: the editor stays open
        EXPECT_EQ(asker.texts.size(), 1);
        EXPECT_EQ(tpar("meres.atlagvar"), "1000");
        editor->evalue->setText(" 1200 ");
        editor->accept();
    });
    ASSERT_TRUE(page().btnoptjavClick());
    EXPECT_EQ(tpar("meres.atlagvar"), "1200");
    EXPECT_EQ(value(row)->text(), "1200");
    EXPECT_TRUE(page().isBold(row));
}

// A checked box is written as "1". For a -dir key, the browse button asks choosePath for a folder
// (isFolder true) and puts the answer into the edit, which accept then writes.
TEST_F(ParameterGrid, TheSwitchAndFolderEditorsWriteWhatTheyHold) {
    openOptions();
    select("prg.tavvezerles");
    onNextDialog([](QDialog* dialog) {
        auto* editor = qobject_cast<ParameterEditor*>(dialog);
        ASSERT_NE(editor, nullptr);
        EXPECT_FALSE(editor->chkvalue->isChecked());
        editor->chkvalue->setChecked(true);
        editor->accept();
    });
    ASSERT_TRUE(page().btnoptjavClick());
    EXPECT_EQ(tpar("prg.tavvezerles"), "1");

    select("export.zkp-dir");
    const QString folder = site.folder();
    onNextDialog([folder](QDialog* dialog) {
        auto* editor = qobject_cast<ParameterEditor*>(dialog);
        ASSERT_NE(editor, nullptr);
        // choosePath is replaced, so no real file dialog opens and the answer is the site folder.
        editor->choosePath = [folder](QWidget*, bool isFolder, const QString&) {
            EXPECT_TRUE(isFolder);
            return folder;
        };
        editor->btnbrowse->click();
        EXPECT_EQ(editor->evalue->text(), folder);
        editor->accept();
    });
    ASSERT_TRUE(page().btnoptjavClick());
    EXPECT_EQ(tpar("export.zkp-dir"), folder);
}

} // namespace
} // namespace merleg::test
