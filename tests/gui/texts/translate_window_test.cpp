// TranslateWindow over real widgets: which components change, design texts, hints, help keywords.
#include "base/keyed_record_file.h"
#include "config/help_keywords.h"
#include "config/message_table.h"
#include "data/firebird.h"
#include "support/temp_database.h"
#include "ui/window_translation.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

using namespace merleg;

namespace {

// A small main window with one component of every kind TranslateWindow knows.
struct TestWindow {
    // The window's object name is fmerlegmain, while the tests translate it with the prefix fmain,
    // so the keys come from the prefix and not from the object name.
    TestWindow() {
        w.setObjectName("fmerlegmain");
        w.setWindowTitle(QString::fromUtf8("Mérleg"));
        auto* layout = new QVBoxLayout(&w);
        // The panel's children are translated too, as lmcikk shows.
        auto* panel = new QWidget(&w); // a panel is walked into
        panel->setObjectName("pnlmain");
        auto* pl = new QVBoxLayout(panel);
        lmcikk = new QLabel(QString::fromUtf8("Cikk:"), panel);
        lmcikk->setObjectName("lmcikk");
        // A one-character design caption, which is kept even when the table has an entry for it.
        dash = new QLabel("-", panel);
        dash->setObjectName("ldash");
        // This label has no object name, so it has no key and keeps its text.
        unnamed = new QLabel(QString::fromUtf8("Névtelen"), panel);
        pl->addWidget(lmcikk);
        pl->addWidget(dash);
        pl->addWidget(unnamed);
        layout->addWidget(panel);
        btnmainnew = new QPushButton(QString::fromUtf8("&Új mérlegjegy"), &w);
        btnmainnew->setObjectName("btnmainnew");
        // A push button's hint is never translated; only tool buttons' hints are.
        btnmainnew->setToolTip(QString::fromUtf8("Ez nem gyorsgomb"));
        btnsave = new QToolButton(&w);
        btnsave->setObjectName("btnsave");
        btnsave->setToolTip(QString::fromUtf8("Mentés"));
        btnshort = new QToolButton(&w);
        btnshort->setObjectName("btnshort");
        // A one-character hint, which stays as it is.
        btnshort->setToolTip("?");
        chklogin = new QCheckBox(QString::fromUtf8("felhasználó-azonosítás indításkor"), &w);
        chklogin->setObjectName("chklogin");
        rgtipus = new QGroupBox(QString::fromUtf8("Típus"), &w);
        rgtipus->setObjectName("rgtipus");
        auto* radio = new QRadioButton(QString::fromUtf8("lezáratlan"), rgtipus); // item: no name, no key
        (void)radio;
        tabs = new QTabWidget(&w);
        tabs->setObjectName("pcopt");
        auto* page = new QWidget;
        page->setObjectName("pcoptreg");
        // A tab's caption is keyed by the name of its page widget, so this tab becomes
        // fmain.pcoptreg.
        tabs->addTab(page, QString::fromUtf8("személyes"));
        // An unnamed page with a one-character caption, which is kept.
        tabs->addTab(new QWidget, "+");
        calendar = new QCalendarWidget(&w); // Qt's own buttons inside have qt_ names
        for (QWidget* x :
             std::initializer_list<QWidget*>{btnmainnew, btnsave, btnshort, chklogin, rgtipus, tabs, calendar})
            layout->addWidget(x);
        // Actions and menus are not widgets, but they are translated by their object names as
        // well.
        acnew = new QAction(QString::fromUtf8("Új mérlegjegy"), &w);
        acnew->setObjectName("acnew");
        menu = new QMenu(QString::fromUtf8("Szerviz"), &w);
        menu->setObjectName("mnuszerviz");
        mnuseriallog = menu->addAction(QString::fromUtf8("Soros  log"));
        mnuseriallog->setObjectName("mnuseriallog");
        child = new QDialog(&w); // another window: translates itself
        child->setObjectName("fFilterMore");
        childLabel = new QLabel(QString::fromUtf8("Kezdő:"), child);
        childLabel->setObjectName("lmtol");
    }
    QWidget w;
    QLabel *lmcikk, *dash, *unnamed, *childLabel;
    QPushButton* btnmainnew;
    QToolButton *btnsave, *btnshort;
    QCheckBox* chklogin;
    QGroupBox* rgtipus;
    QTabWidget* tabs;
    QCalendarWidget* calendar;
    QAction *acnew, *mnuseriallog;
    QMenu* menu;
    QDialog* child;
};

class TranslateWindowTest : public ::testing::Test {
protected:
    // Help lookups point at the empty temp folder, so there are no keywords unless a test writes
    // an index there.
    void SetUp() override {
        SetHelpProgramFolder(dir.path()); // no vkhlp.ind there unless a test writes one
        SetActiveMessages(&table);
    }
    void TearDown() override {
        SetActiveMessages(nullptr);
        SetHelpProgramFolder({});
    }
    test::TempDir dir;
    MessageTable table;
};

TEST_F(TranslateWindowTest, WithAnEmptyTableEveryTranslatedCaptionShowsItsKey) {
    TestWindow t;
    TranslateWindow(&t.w, "fmain");
    // With nothing in the table, each text becomes its key. That is prefix.name for a component,
    // prefix.caption for the window title and prefix.name.hint for a tool button's hint; for
    // example, btnsave's hint becomes fmain.btnsave.hint.
    EXPECT_EQ(t.w.windowTitle(), "fmain.caption");
    EXPECT_EQ(t.lmcikk->text(), "fmain.lmcikk");
    EXPECT_EQ(t.btnmainnew->text(), "fmain.btnmainnew");
    EXPECT_EQ(t.chklogin->text(), "fmain.chklogin");
    EXPECT_EQ(t.rgtipus->title(), "fmain.rgtipus");
    EXPECT_EQ(t.tabs->tabText(0), "fmain.pcoptreg");
    EXPECT_EQ(t.acnew->text(), "fmain.acnew");
    EXPECT_EQ(t.menu->title(), "fmain.mnuszerviz");
    EXPECT_EQ(t.mnuseriallog->text(), "fmain.mnuseriallog");
    EXPECT_EQ(t.btnsave->toolTip(), "fmain.btnsave.hint");
}

TEST_F(TranslateWindowTest, DesignCaptionsOfOneCharacterUnnamedAndForeignComponentsStay) {
    // The table has an entry for ldash, yet its one-character caption is kept.
    table.set("fmain.ldash", "never");
    TestWindow t;
    const QString calendarTip = t.calendar->findChild<QToolButton*>("qt_calendar_prevmonth")->toolTip();
    TranslateWindow(&t.w, "fmain");
    EXPECT_EQ(t.dash->text(), "-");
    EXPECT_EQ(t.tabs->tabText(1), "+");
    EXPECT_EQ(t.unnamed->text(), QString::fromUtf8("Névtelen"));
    EXPECT_EQ(t.childLabel->text(), QString::fromUtf8("Kezdő:")); // another window
    EXPECT_EQ(t.rgtipus->findChild<QRadioButton*>()->text(), QString::fromUtf8("lezáratlan"));
    // Qt's own calendar buttons keep the hint they had before translation.
    EXPECT_EQ(t.calendar->findChild<QToolButton*>("qt_calendar_prevmonth")->toolTip(), calendarTip);
}

TEST_F(TranslateWindowTest, HintsOnlyForToolButtonsWithAHintLongerThanOneCharacter) {
    // There are three hints in the table, but only btnsave qualifies: btnmainnew is a push button,
    // and btnshort's design hint is one character long.
    table.set("fmain.btnsave.hint", "Backup");
    table.set("fmain.btnmainnew.hint", "never");
    table.set("fmain.btnshort.hint", "never");
    TestWindow t;
    TranslateWindow(&t.w, "fmain");
    EXPECT_EQ(t.btnsave->toolTip(), "Backup");
    EXPECT_EQ(t.btnmainnew->toolTip(), QString::fromUtf8("Ez nem gyorsgomb"));
    EXPECT_EQ(t.btnshort->toolTip(), "?");
}

TEST_F(TranslateWindowTest, AnEmptyHintShowsNoHint) {
    // An empty translation clears the hint instead of falling back to the key.
    table.set("fmain.btnsave.hint", "");
    TestWindow t;
    TranslateWindow(&t.w, "fmain");
    EXPECT_TRUE(t.btnsave->toolTip().isEmpty());
}

TEST_F(TranslateWindowTest, TranslatingAgainStartsFromTheDesignTexts) {
    table.set("fmain.lmcikk", "Article:");
    table.set("fmain.btnsave.hint", "");
    TestWindow t;
    TranslateWindow(&t.w, "fmain");
    EXPECT_EQ(t.lmcikk->text(), "Article:");
    // a language whose texts differ: the empty hint and the translated caption do not lock the component
    table.clear();
    table.set("fmain.lmcikk", "Articol:");
    table.set("fmain.btnsave.hint", "Salvare");
    TranslateWindow(&t.w, "fmain");
    EXPECT_EQ(t.lmcikk->text(), "Articol:");
    EXPECT_EQ(t.btnsave->toolTip(), "Salvare");
    EXPECT_EQ(t.dash->text(), "-");
}

TEST_F(TranslateWindowTest, ARowOfTheWeighingDatabaseOverridesTheSystemDatabase) {
    // Two Firebird databases, system and weighing, each get the same language table.
    auto system = test::CreateEmptyDatabase(dir.file("vk.fdb"));
    auto weighing = test::CreateEmptyDatabase(dir.file("merleg.fdb"));
    for (auto* db : {system.get(), weighing.get()})
        db->executeImmediate("CREATE TABLE TLANGHU (KOD VARCHAR(50) NOT NULL PRIMARY KEY, NEV VARCHAR(255))");
    system->executeImmediate(QString::fromUtf8("INSERT INTO TLANGHU VALUES ('fmain.lmcikk', 'Cikk:')"));
    system->executeImmediate(QString::fromUtf8("INSERT INTO TLANGHU VALUES ('fmain.chklogin', 'Belépés')"));
    weighing->executeImmediate(QString::fromUtf8("INSERT INTO TLANGHU VALUES ('fmain.lmcikk', 'Termény:')"));
    fb::Statement vksql(*system);
    fb::Statement mksql(*weighing);
    table.SetLanguage("hu", &vksql, &mksql);
    TestWindow t;
    TranslateWindow(&t.w, "fmain");
    // The weighing database's row wins for lmcikk, while chklogin, found only in the system
    // database, still comes from there.
    EXPECT_EQ(t.lmcikk->text(), QString::fromUtf8("Termény:"));
    EXPECT_EQ(t.chklogin->text(), QString::fromUtf8("Belépés"));
}

TEST_F(TranslateWindowTest, HelpKeywordsComeFromTheIndexBesideTheProgram) {
    {
        // Index rows are section, key and keyword. The window's own row uses its object name in
        // capitals, a row for an unknown name is ignored, and a key starting with ';' is skipped,
        // so btnsave gets no keyword.
        TDataFile index(dir.file("vkhlp.ind"));
        index.writeText("fmerlegmain", "FMERLEGMAIN", "kezdolap");
        index.writeText("fmerlegmain", "btnmainnew", "ujmerlegjegy");
        index.writeText("fmerlegmain", "nosuchbutton", "x");
        index.writeText("fmerlegmain", ";btnsave", "commented");
    }
    TestWindow t;
    TranslateWindow(&t.w, "fmain");
    EXPECT_EQ(HelpKeyword(&t.w), "kezdolap");
    EXPECT_EQ(HelpKeyword(t.btnmainnew), "ujmerlegjegy");
    EXPECT_EQ(HelpKeyword(t.btnsave), "");
    EXPECT_EQ(EffectiveHelpKeyword(t.lmcikk), "kezdolap"); // falls back to the window's
    // The index holds no notebook entries, so there are no notebook keywords.
    EXPECT_EQ(NotebookHelpKeywords(), "");
}

TEST_F(TranslateWindowTest, AMissingIndexSetsNoKeywords) {
    TestWindow t;
    TranslateWindow(&t.w, "fmain");
    EXPECT_EQ(HelpKeyword(&t.w), "");
    // Looking for the index creates none, and so works in a folder the operator cannot write.
    EXPECT_FALSE(QFile::exists(dir.file("vkhlp.ind")));
    SetHelpFile(&t.w);
    table.setLanguageCode("ro");
    // SetHelpFile is repeated after switching to ro. The label then gets the window's help file,
    // for the language code in capitals.
    SetHelpFile(&t.w);
    EXPECT_EQ(HelpFile(t.lmcikk), HelpFilePath(dir.path(), "RO"));
}

} // namespace
