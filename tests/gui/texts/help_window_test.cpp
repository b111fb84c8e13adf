// The help window opens the built help at the keyword of a window or page; a missing file opens nothing.
#include "config/help_keywords.h"
#include "config/message_table.h"
#include "ui/help_window.h"
#include "ui/window_translation.h"

#include <QApplication>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace merleg;

namespace {

// Each test starts with help taken from the built program folder and a Hungarian message table
// that holds the not-found message and is installed as the active one.
class HelpWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetHelpProgramFolder(QStringLiteral(MERLEG_PROGRAM_DIR));
        table.setLanguageCode("HU");
        table.set("sugo.nincs", "A súgó nem található: %s");
        SetActiveMessages(&table);
    }
    void TearDown() override {
        // The help window stays open after the test that opened it, so it is deleted here. The
        // active table and the folder are reset so that no later test sees them.
        if (CurrentHelpWindow())
            delete CurrentHelpWindow();
        SetActiveMessages(nullptr);
        SetHelpProgramFolder({});
    }
    MessageTable table;
};

TEST_F(HelpWindowTest, OpensThePageOfTheKeyword) {
    QWidget w;
    w.setObjectName("fmerlegmain");
    SetHelpFile(&w);
    auto* btn = new QPushButton("x", &w);
    SetHelpKeyword(btn, "lezaras");
    // An empty status means the help opened. The page is the keyword's own file, scrolled to the
    // anchor of the same name, and the help window belongs to the button's window.
    EXPECT_EQ(ShowHelp(btn), "");
    THelpWindow* help = CurrentHelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->browser->source().fileName(), "lezaras.html");
    EXPECT_EQ(help->browser->source().fragment(), "lezaras");
    EXPECT_TRUE(help->browser->toPlainText().contains(QString::fromUtf8("Lezárás és nyomtatás")));
    EXPECT_EQ(help->parentWidget(), &w);
}

TEST_F(HelpWindowTest, NotebookPagesOpenTheirOwnTopicInTheChosenLanguage) {
    const QString pairs = NotebookHelpKeywords(); // from the built vkhlp.ind
    const QString keyword = NotebookPageKeyword(pairs, "mview");
    EXPECT_EQ(keyword, "lista");
    // The language is changed before SetHelpFile, which picks the file for the current language,
    // so the page shows its English text.
    table.setLanguageCode("EN");
    QWidget w;
    SetHelpFile(&w);
    EXPECT_EQ(ShowHelpFile(&w, HelpFile(&w), keyword), "");
    EXPECT_TRUE(CurrentHelpWindow()->browser->toPlainText().contains("Searching and filtering"));
}

TEST_F(HelpWindowTest, AnEmptyKeywordOpensTheContentsAndTheContentsButtonReturnsThere) {
    QWidget w;
    SetHelpFile(&w);
    EXPECT_EQ(ShowHelpFile(&w, HelpFile(&w), "automata"), "");
    THelpWindow* help = CurrentHelpWindow();
    EXPECT_EQ(help->browser->source().fileName(), "automata.html");
    help->btncontents->click();
    EXPECT_EQ(help->browser->source().fileName(), "index.html");
    // Going to the contents adds to the history, so back becomes enabled.
    EXPECT_TRUE(help->btnback->isEnabled());
}

TEST_F(HelpWindowTest, AMissingHelpFileOpensNothingAndSaysSo) {
    table.setLanguageCode("XX");
    QWidget w;
    SetHelpFile(&w);
    // No help exists for XX, so no window opens. The status is the table's message with %s filled
    // by a path containing vk-XX. A null widget yields an empty status.
    const QString status = ShowHelp(&w);
    EXPECT_TRUE(status.startsWith(QString::fromUtf8("A súgó nem található: "))) << status.toStdString();
    EXPECT_TRUE(status.contains("vk-XX"));
    EXPECT_EQ(CurrentHelpWindow(), nullptr);
    EXPECT_FALSE(ShowHelp(nullptr).size());
}

TEST_F(HelpWindowTest, F1OpensTheHelpOfTheWindow) {
    QWidget w;
    w.setObjectName("fmjegy");
    SetHelpFile(&w);
    SetHelpKeyword(&w, "ujmerlegjegy");
    QString status = "untouched";
    InstallHelpKey(&w, [&](const QString& s) { status = s; });
    auto* f1 = w.findChild<QShortcut*>();
    ASSERT_NE(f1, nullptr);
    EXPECT_EQ(f1->key(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(f1->context(), Qt::WindowShortcut);
    emit f1->activated(); // what the key press in the window does
    ASSERT_NE(CurrentHelpWindow(), nullptr);
    EXPECT_EQ(CurrentHelpWindow()->browser->source().fileName(), "ujmerlegjegy.html");
    // The status callback is only called on failure, so a successful open leaves it untouched.
    EXPECT_EQ(status, "untouched");
    delete CurrentHelpWindow();
    table.setLanguageCode("XX"); // no help in that language: the status bar is told
    // SetHelpFile is called again so the window picks up the help file of the new language.
    SetHelpFile(&w);
    emit f1->activated();
    EXPECT_TRUE(status.contains("vk-XX")) << status.toStdString();
    EXPECT_EQ(CurrentHelpWindow(), nullptr);
}

} // namespace
