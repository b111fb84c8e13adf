// The editor of the user-defined lists on a real site: the lists and fields it offers, adding, moving and
// shaping columns, the width against the page, saving into TFILE and reading it back, the default columns
// of a fresh site, and deleting a list.
#include "config/delphi_format.h"
#include "gui/options/options_fixture.h"
#include "reports/list_definitions.h"
#include "ui/main/list_editor_tab.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

namespace merleg::test {
namespace {

class ListEditorTest : public OptionsPageTest {
protected:
    // The given documents are written after the options page opens and before the editor's tab is
    // made current; filled() must then report true.
    void openEditor(const QMap<QString, QString>& documents = {}) {
        openOptions();
        for (auto it = documents.begin(); it != documents.end(); ++it)
            setDocument(it.key(), it.value());
        page().pcopt->setCurrentWidget(page().pcoptdeflist);
        ASSERT_TRUE(editor().filled());
    }
    ListEditorTab& editor() { return *page().listEditor; }
    // A TFILE document as the table holds it; "<none>" when there is no row.
    QString document(const QString& key) {
        // Reads the stored text straight from the database; the default transaction is committed
        // after each read so no read is left open across the saves that follow.
        fb::Statement st(data->dbmerleg());
        st.execute("SELECT ERTEK FROM TFILE WHERE KOD=" + QuoteText(key));
        const QString value = st.next() ? st.text(0) : QStringLiteral("<none>");
        st.close();
        data->dbmerleg().defaultTransaction().commit();
        return value;
    }
    void setDocument(const QString& key, const QString& value) {
        UpsertKeyValue(data->mkSQL(), "TFILE", key, value, true);
    }
    QStringList texts(const QListWidget* list) {
        QStringList out;
        for (int r = 0; r < list->count(); ++r)
            out << list->item(r)->text();
        return out;
    }
    // Columns are compared by FieldRole, the key stored in TFILE, not by the shown text, which
    // carries the label and a width suffix.
    QStringList fieldsOf(const QListWidget* list) {
        QStringList out;
        for (int r = 0; r < list->count(); ++r)
            out << list->item(r)->data(ListEditorTab::FieldRole).toString();
        return out;
    }
    QString label(const QString& field) {
        for (const QListWidget* list : {editor().ldforras, editor().ldcel})
            for (int r = 0; r < list->count(); ++r)
                if (list->item(r)->data(ListEditorTab::FieldRole).toString() == field)
                    return list->item(r)->data(ListEditorTab::LabelRole).toString();
        return "<none>";
    }
    void add(const QString& field) {
        const int row = fieldsOf(editor().ldforras).indexOf(field);
        // A field that is not offered, for example one already added or hidden, stops the test
        // here instead of clicking add with a stale selection.
        ASSERT_GE(row, 0) << field.toStdString();
        editor().ldforras->setCurrentRow(row);
        editor().ldadd->click();
    }
    // Makes a list from a typed name through "Új lista".
    void newList(const QString& name) {
        editor().ldeListaNev->setText(name);
        editor().ldbtAddlista->click();
    }
    // Compares with pure Qt::red, the colour the total takes when the columns are wider than the
    // page.
    bool isRed(const QLabel* l) { return l->palette().color(QPalette::WindowText) == QColor(Qt::red); }
};

TEST_F(ListEditorTest, OffersTheBuiltInListAndTheListsFieldsButNotTheHiddenOnes) {
    // Of the two heti entries the first label, Heti lista, is kept, and the built-in key is shown
    // as Forgalom whatever label is stored for it.
    openEditor({{"deflistak", QString::fromUtf8("forgalom=Régi név|heti=Heti lista|heti=Kétszer|")}});
    // The built-in list comes first under its own name; a key listed twice is shown once.
    EXPECT_EQ(texts(editor().ldlistak), (QStringList{"Forgalom", "Heti lista"}));
    const QStringList fields = fieldsOf(editor().ldforras);
    for (const char* offered : {"mjegyid", "FRSZ", "NETTO", "TISZTA", "dbmegys"})
        EXPECT_TRUE(fields.contains(offered)) << offered;
    for (const char* hidden : {"MERLEGID", "FLAG", "DEF", "MNEMTIPUS"})
        EXPECT_FALSE(fields.contains(hidden)) << hidden;
    // Nothing is selected: nothing can be saved, added or removed yet.
    EXPECT_TRUE(editor().selectedKey().isEmpty());
    EXPECT_FALSE(editor().ldbtMentes->isVisible());
    EXPECT_FALSE(editor().ldadd->isEnabled());
}

TEST_F(ListEditorTest, TheBuiltInListLoadsItsDefaultColumnsOnAFreshSite) {
    openEditor();
    editor().selectList(0);
    EXPECT_EQ(editor().selectedKey(), "forgalom");
    EXPECT_TRUE(editor().ldeListaNev->isReadOnly());
    EXPECT_TRUE(editor().ldbtMentes->isVisible());
    EXPECT_TRUE(editor().ldbtDefault->isVisible());
    EXPECT_FALSE(editor().ldbtTorles->isVisible());
    // A fresh site has no stored forgalom document, so the columns stay empty until the defaults
    // are asked for.
    EXPECT_EQ(editor().ldcel->count(), 0);

    editor().ldbtDefault->click();
    EXPECT_EQ(fieldsOf(editor().ldcel), (QStringList{"mjegyid", "PRINTIDO", "FRSZ", "PARTNERNEV", "CIKKNEV", "MNEMNEV",
                                                     "BTTO", "TARA", "NETTO"}));
    EXPECT_EQ(editor().ldcel->item(8)->text(), label("NETTO") + ", 22;RB");
    // The nine default columns have widths that sum to 238 mm, and each counts 0.2 mm more: 238 +
    // 9 × 0.2 = 239.8, under the 272 mm of a landscape page.
    EXPECT_NEAR(editor().totalWidth(), 239.8, 1e-9);
    EXPECT_FALSE(isRed(editor().ldlbtotal));
    EXPECT_EQ(editor().ldlbtotal->text(), FormatText(Message("deflistw"), {239.8, 272}));
    EXPECT_FALSE(editor().ldportrait->isChecked());

    ASSERT_TRUE(editor().ldbtMentesClick());
    // The save copies the default definition unchanged, adds the built-in list to the catalogue
    // under its own name and stores an empty parameter document for a landscape list; no question
    // is asked because the columns fit.
    EXPECT_EQ(document("forgalom"), document("def_forgalom"));
    EXPECT_EQ(document("deflistak"), "forgalom=Forgalom|");
    EXPECT_EQ(document("forgalom_par"), "");
    EXPECT_TRUE(asker.texts.isEmpty()) << asker.texts.join("\n").toStdString();
}

TEST_F(ListEditorTest, ANewListIsBuiltSavedAndReadBackInItsOrder) {
    openEditor();
    newList(QString::fromUtf8("Saját szállítás"));
    // The key is made from the name with accents dropped, in lower case and without the space, so
    // Saját szállítás becomes sajatszallitas.
    EXPECT_EQ(editor().selectedKey(), "sajatszallitas");
    EXPECT_TRUE(editor().ldbtTorles->isVisible());
    EXPECT_FALSE(editor().ldbtDefault->isVisible());
    EXPECT_FALSE(editor().ldeListaNev->isReadOnly());

    add("NETTO");
    // A field added without a width gets 20; the suffix is the width, then after ";" an R and a B
    // for the two boxes, and each flag drops out again when its box is cleared.
    EXPECT_EQ(editor().ldcel->item(0)->text(), label("NETTO") + ", 20");
    EXPECT_FALSE(fieldsOf(editor().ldforras).contains("NETTO"));
    editor().ldemezoszel->setValue(25);
    editor().ldcbjobbra->click();
    EXPECT_EQ(editor().ldcel->item(0)->text(), label("NETTO") + ", 25;R");
    editor().ldcbbold->click();
    EXPECT_EQ(editor().ldcel->item(0)->text(), label("NETTO") + ", 25;RB");
    editor().ldcbjobbra->click();
    EXPECT_EQ(editor().ldcel->item(0)->text(), label("NETTO") + ", 25;B");
    // A new field goes right after the selected column and becomes the selected one.
    add("CIKKNEV");
    add("FRSZ");
    EXPECT_EQ(fieldsOf(editor().ldcel), (QStringList{"NETTO", "CIKKNEV", "FRSZ"}));
    // The width and bold controls show the selected column's own values: 20 and unchecked for the
    // new FRSZ, 25 and bold again for NETTO.
    EXPECT_EQ(editor().ldemezoszel->value(), 20);
    EXPECT_FALSE(editor().ldcbbold->isChecked());
    editor().ldcel->setCurrentRow(0);
    EXPECT_EQ(editor().ldemezoszel->value(), 25);
    EXPECT_TRUE(editor().ldcbbold->isChecked());
    // The move a drag performs: the last column dropped at the top.
    ASSERT_TRUE(editor().ldcel->model()->moveRow(QModelIndex(), 2, QModelIndex(), 0));
    EXPECT_EQ(fieldsOf(editor().ldcel), (QStringList{"FRSZ", "NETTO", "CIKKNEV"}));
    // Worked: 20 + 25 + 20, plus 0.2 for each of the three columns, gives 65.6.
    EXPECT_NEAR(editor().totalWidth(), 65.6, 1e-9);

    ASSERT_TRUE(editor().ldbtMentesClick());
    // The document keeps the order after the move, with one "field=width;flags|" entry per column,
    // and the editor counts as unmodified once saved.
    EXPECT_EQ(document("sajatszallitas"), "FRSZ=20|NETTO=25;B|CIKKNEV=20|");
    EXPECT_EQ(document("sajatszallitas_par"), "");
    EXPECT_EQ(document("deflistak"), QString::fromUtf8("forgalom=Forgalom|sajatszallitas=Saját szállítás|"));
    EXPECT_FALSE(editor().modified());

    // A second list of the same name gets the next free key.
    newList(QString::fromUtf8("Saját szállítás"));
    EXPECT_EQ(editor().selectedKey(), QString()); // the same name as the selected list starts a new name
    newList(QString::fromUtf8("Saját szállítás"));
    // The second click, with nothing selected, makes the list, and its key takes the suffix 01
    // because sajatszallitas is already used.
    EXPECT_EQ(editor().selectedKey(), "sajatszallitas01");

    // Read back into a fresh editor.
    editor().Fill();
    // The sajatszallitas01 list was never saved, so it is not among the lists read back.
    EXPECT_EQ(texts(editor().ldlistak), (QStringList{"Forgalom", QString::fromUtf8("Saját szállítás")}));
    editor().selectList(1);
    EXPECT_EQ(fieldsOf(editor().ldcel), (QStringList{"FRSZ", "NETTO", "CIKKNEV"}));
    EXPECT_EQ(editor().ldcel->item(1)->text(), label("NETTO") + ", 25;B");
    // A field already used as a column is not offered again when the list is loaded.
    EXPECT_FALSE(fieldsOf(editor().ldforras).contains("FRSZ"));
}

TEST_F(ListEditorTest, AColumnTakenBackReturnsToItsPlaceAmongTheFields) {
    openEditor();
    newList("Heti");
    const QStringList before = fieldsOf(editor().ldforras);
    add("CIKKNEV");
    add("NETTO");
    editor().ldcel->setCurrentRow(0);
    // Removing the first column, CIKKNEV, puts it back at its old position among the fields, so
    // only NETTO is missing from the original order.
    editor().lddel->click();
    EXPECT_EQ(fieldsOf(editor().ldcel), (QStringList{"NETTO"}));
    QStringList expected = before;
    expected.removeAll("NETTO");
    EXPECT_EQ(fieldsOf(editor().ldforras), expected);
    // One 20 mm column plus 0.2 gives 20.2.
    EXPECT_NEAR(editor().totalWidth(), 20.2, 1e-9);
}

TEST_F(ListEditorTest, TenColumnsOfTwentyAreRedOnAPortraitPageAndTheSaveAsksFirst) {
    openEditor();
    newList("Álló");
    for (const char* f :
         {"mjegyid", "CRIDO", "FRSZ", "CIKKNEV", "MNEMNEV", "PARTNERNEV", "BTTO", "TARA", "NETTO", "FUVARNEV"})
        add(f);
    // Ten columns of 20 plus 10 × 0.2 make 202 mm, within the landscape maximum of 272.
    EXPECT_NEAR(editor().totalWidth(), 202.0, 1e-9);
    EXPECT_FALSE(isRed(editor().ldlbtotal));
    EXPECT_EQ(editor().ldprindszel->maximum(), 272);
    EXPECT_EQ(editor().ldprindszel->value(), 202);

    editor().ldportrait->click();
    EXPECT_TRUE(isRed(editor().ldlbtotal));
    EXPECT_EQ(editor().ldprindszel->maximum(), 187);
    // On a portrait page the maximum drops to 187; the bar is held at 187, while its text still
    // shows the real 202.
    EXPECT_EQ(editor().ldprindszel->value(), 187);
    EXPECT_EQ(editor().ldprindszel->format(), "202 / 187 mm");

    // Back (the default and Esc): nothing is written.
    EXPECT_FALSE(editor().ldbtMentesClick());
    ASSERT_EQ(asker.texts.size(), 1);
    EXPECT_EQ(asker.texts.last(), FormatText(Message("deflist.nemfer"), {QString::fromUtf8("Álló"), 202.0, 187}));
    // The question's default answer is 2, the one that goes back without saving.
    EXPECT_EQ(asker.lastDefault, 2);
    EXPECT_EQ(document("allo"), "<none>");
    EXPECT_EQ(document("deflistak"), "<none>");
    // Saved when the operator insists.
    asker.answer(1);
    ASSERT_TRUE(editor().ldbtMentesClick());
    // The portrait flag is stored in the list's _par document, here "|portrait=1"; a landscape
    // list stores an empty one.
    EXPECT_EQ(document("allo_par"), "|portrait=1");
    EXPECT_TRUE(IsPortraitList(document("allo_par")));

    // Back on a landscape page it fits and is saved without a question.
    editor().ldportrait->click();
    EXPECT_FALSE(isRed(editor().ldlbtotal));
    ASSERT_TRUE(editor().ldbtMentesClick());
    // The count stays at 2, the question asked by the insisted save: the landscape save asked
    // nothing.
    EXPECT_EQ(asker.texts.size(), 2);
    EXPECT_EQ(document("allo_par"), "");
}

TEST_F(ListEditorTest, APortraitEntryOfAnyValueTicksTheBoxAndUnreadableColumnsAreNamed) {
    openEditor({{"deflistak", "forgalom=Forgalom|heti=Heti|"},
                {"heti", "NETTO=30;R|REGIMEZO=20|TARA=abc|CIKKNEV=25|"},
                {"heti_par", "portrait=0|"}});
    editor().selectList(1);
    // The entry "portrait=0" still ticks the box, because its presence counts and not its value.
    EXPECT_TRUE(editor().ldportrait->isChecked());
    // A field the list no longer has is left out quietly; an entry that is no column is told.
    EXPECT_EQ(fieldsOf(editor().ldcel), (QStringList{"NETTO", "CIKKNEV"}));
    ASSERT_EQ(asker.texts.size(), 1);
    EXPECT_EQ(asker.texts.first(), FormatText(Message("deflist.hibas"), {"Heti", "TARA=abc"}));
    EXPECT_FALSE(editor().modified());
}

TEST_F(ListEditorTest, ADeletedListLeavesTheCatalogueButItsColumnsComeBackWithTheSameName) {
    openEditor({{"deflistak", "forgalom=Forgalom|heti=Heti|havi=Havi|"}, {"heti", "NETTO=30;R|"}});
    editor().selectList(1);
    editor().ldbtTorles->click();
    EXPECT_EQ(texts(editor().ldlistak), (QStringList{"Forgalom", "Havi"}));
    // The list that took its place is shown, and the removal is stored with it.
    EXPECT_EQ(editor().selectedKey(), "havi");
    EXPECT_EQ(document("deflistak"), "forgalom=Forgalom|heti=Heti|havi=Havi|");
    ASSERT_TRUE(editor().ldbtMentesClick());
    EXPECT_EQ(document("deflistak"), "forgalom=Forgalom|havi=Havi|");
    // The deleted list's own column document stays stored, so a new list named Heti gets the key
    // heti back together with its NETTO column.
    EXPECT_EQ(document("heti"), "NETTO=30;R|");

    // The built-in list cannot be deleted.
    editor().selectList(0);
    // The handler is called directly because the button is hidden for the built-in list; the count
    // stays 2.
    editor().ldbtTorlesClick();
    EXPECT_EQ(editor().ldlistak->count(), 2);

    newList("Heti");
    EXPECT_EQ(editor().selectedKey(), "heti");
    EXPECT_EQ(fieldsOf(editor().ldcel), (QStringList{"NETTO"}));
}

TEST_F(ListEditorTest, RenamingAndReorderingListsAreStoredByTheSave) {
    openEditor({{"deflistak", "forgalom=Forgalom|heti=Heti|havi=Havi|"}});
    editor().selectList(2);
    editor().ldeListaNev->setText(QString::fromUtf8("Havi összesítő"));
    // Return commits the new label into the catalogue row without saving it.
    QTest::keyClick(editor().ldeListaNev, Qt::Key_Return);
    EXPECT_EQ(editor().ldlistak->item(2)->text(), QString::fromUtf8("Havi összesítő"));
    // The move a drag performs: the selected list dropped at the top keeps its definition loaded.
    ASSERT_TRUE(editor().ldlistak->model()->moveRow(QModelIndex(), 2, QModelIndex(), 0));
    EXPECT_EQ(editor().selectedKey(), "havi");
    ASSERT_TRUE(editor().ldbtMentesClick());
    // The saved catalogue follows the new row order and carries the new label.
    EXPECT_EQ(document("deflistak"), QString::fromUtf8("havi=Havi összesítő|forgalom=Forgalom|heti=Heti|"));
}

TEST_F(ListEditorTest, LeavingAListWithChangesAsksWhetherToSaveThem) {
    openEditor({{"deflistak", "forgalom=Forgalom|heti=Heti|"}, {"heti", "NETTO=30|"}});
    editor().selectList(1);
    add("TARA");
    // Cancel: the operator stays on the list with the change.
    asker.answer(3);
    editor().selectList(0);
    EXPECT_EQ(editor().selectedKey(), "heti");
    EXPECT_EQ(editor().ldlistak->currentRow(), 1);
    // Cancel keeps the unsaved TARA, so ldcel still holds NETTO and TARA and row 1 stays current.
    EXPECT_EQ(editor().ldcel->count(), 2);
    EXPECT_EQ(asker.texts.last(), FormatText(Message("deflist.mentetlen"), {"Heti"}));
    // Discard: the other list is shown and nothing was written.
    asker.answer(2);
    editor().selectList(0);
    EXPECT_EQ(editor().selectedKey(), "forgalom");
    EXPECT_EQ(document("heti"), "NETTO=30|");
    // Save: written before the other list is shown.
    editor().selectList(1);
    add("TARA");
    asker.answer(1);
    editor().selectList(0);
    // TARA is written with the default width 20 before the other list is shown.
    EXPECT_EQ(document("heti"), "NETTO=30|TARA=20|");
}

TEST_F(ListEditorTest, ANameWithoutLettersStillGetsAKeyAndAnEmptyNameMakesNoList) {
    openEditor();
    editor().selectList(0);
    editor().ldeListaNev->clear();
    // With an empty name, the add button makes no list and nothing stays selected.
    editor().ldbtAddlista->click();
    EXPECT_EQ(editor().ldlistak->count(), 1);
    EXPECT_TRUE(editor().selectedKey().isEmpty());
    newList("2024");
    // A name with no letters falls back to the key lista.
    EXPECT_EQ(editor().selectedKey(), "lista");
    // The validator keeps the catalogue's separators out of a name.
    editor().ldeListaNev->clear();
    // The text is typed key by key rather than set, so the validator acts on it and the | and "
    // characters never enter the field.
    QTest::keyClicks(editor().ldeListaNev, "a|b\"c");
    EXPECT_EQ(editor().ldeListaNev->text(), "abc");
}

TEST_F(ListEditorTest, TheFieldLabelsFollowTheInterfaceLanguageAndTheColumnsStay) {
    openEditor({{"deflistak", "forgalom=Forgalom|heti=Heti|"}, {"heti", "NETTO=30;R|"}});
    editor().selectList(1);
    add("TARA");
    window->btlangClick("en");
    // After the switch to English the column keeps its ", 30;R" suffix, only the label changes,
    // and the pending change from adding TARA is kept.
    EXPECT_EQ(editor().ldcel->item(0)->text(), Message("tmerleg.netto") + ", 30;R");
    EXPECT_EQ(label("TARA"), Message("tmerleg.tara"));
    EXPECT_EQ(fieldsOf(editor().ldcel), (QStringList{"NETTO", "TARA"}));
    EXPECT_TRUE(editor().modified());
    window->btlangClick("hu");
}

TEST_F(ListEditorTest, TheTabShowsAllItsControlsInAWindowOf1024By700) {
    openEditor();
    window->resize(1024, 700);
    editor().selectList(0);
    // Several event rounds let the resize and the layouts settle before any geometry is measured.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    const QRect inside = window->rect();
    ListEditorTab& e = editor();
    for (QWidget* w : std::initializer_list<QWidget*>{
             e.ldlistak, e.ldeListaNev, e.ldbtAddlista, e.ldforras, e.ldadd, e.lddel, e.ldcel, e.ldemezoszel,
             e.ldcbjobbra, e.ldcbbold, e.ldportrait, e.ldlbtotal, e.ldprindszel, e.ldbtMentes, e.ldbtDefault}) {
        ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString();
        // Each control's top-left corner is mapped into window coordinates so the control can be
        // compared with the window's rectangle.
        const QRect r(w->mapTo(window.get(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(inside.contains(r)) << w->objectName().toStdString();
        // A control need not reach its full size hint, but it must be at least 40 pixels wide, or
        // its hint's width when that is smaller.
        EXPECT_GE(r.width(), std::min(w->minimumSizeHint().width(), 40)) << w->objectName().toStdString();
    }
    // If MERLEG_LIST_EDITOR_SHOT names a file, a screenshot of the window is saved there; when it
    // is unset, nothing is written.
    const QString shot = qEnvironmentVariable("MERLEG_LIST_EDITOR_SHOT");
    if (!shot.isEmpty())
        window->grab().save(shot);
}

} // namespace
} // namespace merleg::test
