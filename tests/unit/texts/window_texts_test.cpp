// Which text a translated component gets, column titles, help keywords and help topics.
#include "base/keyed_record_file.h"
#include "config/help_keywords.h"
#include "config/message_table.h"
#include "config/window_texts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace merleg;

namespace {

class WindowTexts : public ::testing::Test {
protected:
    // Each test installs this fixture's table as the active message table; TearDown clears it so
    // no later test reaches the destroyed table.
    void SetUp() override {
        table.set("fmain.lmcikk", "Article:");
        table.set("fmain.btnsave.hint", "Backup");
        table.set("fmain.caption", "Weighbridge");
        table.set("tmerleg.btto", "Gross");
        // The key exists, yet the one-character captions tested below still get no translation, so
        // the length rule comes before the lookup.
        table.set("fmain.dash", "never used");
        SetActiveMessages(&table);
    }
    void TearDown() override { SetActiveMessages(nullptr); }
    MessageTable table;
};

TEST_F(WindowTexts, CaptionsLongerThanOneCharacterAreLookedUp) {
    // The key is the lower-cased "window.component", here "fmain.lmcikk".
    EXPECT_EQ(TranslatedCaption("fmain", "lmcikk", "Cikk:"), "Article:");
    EXPECT_EQ(TranslatedCaption("fmain", "LMCIKK", "Cikk:"), "Article:");         // names compare without case
    EXPECT_EQ(TranslatedCaption("fmain", "lmfrsz", "Gépjármű:"), "fmain.lmfrsz"); // a missing key shows the key
}

TEST_F(WindowTexts, EmptyAndOneCharacterCaptionsStayAsDesigned) {
    // No translation is returned, so the caller keeps the designed caption.
    EXPECT_FALSE(TranslatedCaption("fmain", "dash", "-"));
    EXPECT_FALSE(TranslatedCaption("fmain", "dash", "+"));
    EXPECT_FALSE(TranslatedCaption("fmain", "dash", ""));
    EXPECT_FALSE(TranslatedCaption("fmain", "", "Cikk:"));
}

TEST_F(WindowTexts, HintsUseTheirOwnKey) {
    // Hints look up "window.component.hint"; a one-character hint is skipped like a caption.
    EXPECT_EQ(TranslatedHint("fmain", "btnsave", "Mentés"), "Backup");
    EXPECT_FALSE(TranslatedHint("fmain", "btnsave", "M"));
    EXPECT_EQ(WindowCaptionText("fmain"), "Weighbridge");
    EXPECT_EQ(WindowCaptionText("fnone"), "fnone.caption");
}

TEST_F(WindowTexts, ColumnTitlesAreLowerCaseKeysAndEmptyWhenMissing) {
    // Both names are lower-cased into "tmerleg.btto"; a missing column key gives an empty title,
    // whereas a missing caption key shows the key.
    EXPECT_EQ(ColumnTitle("TMERLEG", "BTTO"), "Gross");
    EXPECT_EQ(ColumnTitle("tmerleg", "tara"), "");
}

// ---- help keywords ----

class HelpIndex : public ::testing::Test {
protected:
    // The section mixes real entries with a ";" comment key, a blank key and an upper-case
    // NOTEBOOK prefix, plus a second window section that reading FMERLEGMAIN must not return.
    void SetUp() override {
        index.open(QDir(dir.path()).filePath("vkhlp.ind"));
        index.writeText("fmerlegmain", "fmerlegmain", "kezdolap");
        index.writeText("fmerlegmain", "notebook@mlogin", "kezdolap");
        index.writeText("fmerlegmain", "btnmainnew", "ujmerlegjegy");
        index.writeText("fmerlegmain", "NOTEBOOK@mview", "lista");
        index.writeText("fmerlegmain", ";comment", "x");
        index.writeText("fmerlegmain", "  ", "blank");
        index.writeText("fmjegy", "fmjegy", "ujmerlegjegy");
    }
    QTemporaryDir dir;
    TDataFile index;
};

TEST_F(HelpIndex, WindowSectionsSkipBlankAndCommentKeys) {
    // The window name is matched without case, entries come back in written order, and the comment
    // and blank keys are dropped.
    const auto all = ReadHelpKeywords(index, "FMERLEGMAIN");
    QStringList seen;
    for (const auto& a : all)
        seen << a.component + "=" + a.keyword;
    EXPECT_EQ(seen, (QStringList{"fmerlegmain=kezdolap", "notebook@mlogin=kezdolap", "btnmainnew=ujmerlegjegy",
                                 "NOTEBOOK@mview=lista"}));
    EXPECT_TRUE(ReadHelpKeywords(index, "nosuchwindow").empty());
}

TEST_F(HelpIndex, NotebookPairsComeFromTheMainWindowSection) {
    // Only the main window's notebook@ components count; the prefix is stripped without regard to
    // case, and the pairs are joined as page:keyword with "@" between them.
    const QString pairs = NotebookHelpKeywords(index);
    EXPECT_EQ(pairs, "mlogin:kezdolap@mview:lista");
    // The page name is matched without case; an unknown page gives an empty keyword.
    EXPECT_EQ(NotebookPageKeyword(pairs, "MVIEW"), "lista");
    EXPECT_EQ(NotebookPageKeyword(pairs, "mopt"), "");
}

TEST(HelpFiles, LieBelowTheProgramFolderPerLanguage) {
    // The language code is upper-cased in the folder name.
    EXPECT_EQ(HelpFilePath("/opt/merleg", "hu"), "/opt/merleg/hlp/vk-HU/index.html");
    EXPECT_EQ(UserManualPath("/opt/merleg", "RO"), "/opt/merleg/hlp/felhasznaloi_kezikonyv-RO.pdf");
}

TEST(HelpTopics, KeywordsLeadToTheLinkedPageOrTheIndexAnchor) {
    QTemporaryDir dir;
    QFile f(QDir(dir.path()).filePath("index.html"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<ul><li><a name=\"lista\" href=\"lista.html#szures\">List</a></li>"
            "<li><A ID='kezdo'>Home</A></li></ul>");
    f.close();
    const QString file = f.fileName();
    // The name matches "LISTA" without case, and its href is followed, so the URL opens lista.html
    // at the fragment szures, resolved against the index folder.
    EXPECT_EQ(HelpTopicUrl(file, "LISTA"),
              QUrl::fromLocalFile(QDir(dir.path()).filePath("lista.html")).resolved(QUrl("#szures")));
    QUrl anchor = QUrl::fromLocalFile(file);
    anchor.setFragment("kezdo");
    // A single-quoted id on an upper-case tag also counts; it has no href, so the URL stays on the
    // index with that anchor.
    EXPECT_EQ(HelpTopicUrl(file, "kezdo"), anchor);
    EXPECT_EQ(HelpTopicUrl(file, "unknown"), QUrl::fromLocalFile(file));
    EXPECT_EQ(HelpTopicUrl(file, ""), QUrl::fromLocalFile(file));
    // Only name and id attributes make anchors; a link with just an href adds none.
    EXPECT_EQ(HtmlAnchors(QString::fromUtf8("<a name=\"a\"></a><a href=\"x\">x</a><a id=\"b\">")),
              (QStringList{"a", "b"}));
}

} // namespace
