// The help shipped beside the program: every keyword has its page in every language, and the build made
// vkhlp.ind and the user manuals from the same sources.
#include "base/keyed_record_file.h"
#include "config/help_keywords.h"
#include "config/help_sources.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace merleg;

namespace {

// The three languages whose help folders (vk-HU, vk-EN, vk-RO) and manuals the tests below walk; a
// language added here must then have its index, its pages and its PDF, or those tests fail.
const QStringList kLanguages = {"HU", "EN", "RO"};

// Resolves a path under resources/hlp in the source tree, so the HelpContent tests check the
// checked-in sources, while the HelpBuild tests look in MERLEG_PROGRAM_DIR instead.
QString helpSource(const QString& path) {
    return QDir(QStringLiteral(MERLEG_SOURCE_DIR)).filePath(QStringLiteral("resources/hlp/") + path);
}

// An unreadable file gives an empty string rather than an error, so callers check QFile::exists
// first wherever a missing page must fail by itself.
QString readUtf8(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// Every test that needs the keyword list parses the same vkhlp.txt source; a line with fewer than
// three words makes the parse throw.
std::vector<help::KeywordLine> keywordList() {
    return help::ParseKeywordList(readUtf8(helpSource("vkhlp.txt")));
}

TEST(HelpContent, EveryKeywordOpensAPageThatHoldsItInEveryLanguage) {
    const auto lines = keywordList();
    ASSERT_FALSE(lines.empty());
    for (const QString& lang : kLanguages) {
        const QString index = helpSource("vk-" + lang + "/index.html");
        ASSERT_TRUE(QFile::exists(index)) << lang.toStdString();
        for (const auto& l : lines) {
            const QUrl url = HelpTopicUrl(index, l.keyword);
            // HelpTopicUrl returns the bare index URL with no fragment for an unknown keyword, so
            // an empty fragment here means the index has no anchor for this keyword.
            ASSERT_FALSE(url.fragment().isEmpty()) << lang.toStdString() << ": no anchor " << l.keyword.toStdString();
            const QString page = url.toLocalFile();
            ASSERT_TRUE(QFile::exists(page)) << page.toStdString();
            // The linked page must define the anchor itself, otherwise the browser would open that
            // page at its top instead of at the topic.
            EXPECT_TRUE(HtmlAnchors(readUtf8(page)).contains(url.fragment()))
                << page.toStdString() << " lacks the anchor " << url.fragment().toStdString();
        }
    }
}

TEST(HelpContent, TheLanguagesHaveTheSamePagesAndAnchors) {
    const QString hu = helpSource("vk-HU");
    // Hungarian is the reference: its name-sorted list of html files must equal the EN and RO
    // lists exactly, so a page missing from either side or an extra page fails.
    const QStringList pages = QDir(hu).entryList({"*.html"}, QDir::Files, QDir::Name);
    EXPECT_GE(pages.size(), 7);
    for (const QString& lang : {QStringLiteral("EN"), QStringLiteral("RO")}) {
        const QString dir = helpSource("vk-" + lang);
        EXPECT_EQ(QDir(dir).entryList({"*.html"}, QDir::Files, QDir::Name), pages) << lang.toStdString();
        // Each same-named page must define the same anchors in the same order as its Hungarian
        // counterpart.
        for (const QString& page : pages)
            EXPECT_EQ(HtmlAnchors(readUtf8(QDir(dir).filePath(page))), HtmlAnchors(readUtf8(QDir(hu).filePath(page))))
                << lang.toStdString() << "/" << page.toStdString();
    }
}

TEST(HelpContent, TheOperatorsMainTasksHaveTheirOwnPages) {
    // Only the Hungarian index is checked for links to these six task pages.
    const QStringList linked = help::LinkedPages(readUtf8(helpSource("vk-HU/index.html")));
    for (const char* page :
         {"ujmerlegjegy.html", "merlegeles.html", "lezaras.html", "lista.html", "automata.html", "opciok.html"})
        EXPECT_TRUE(linked.contains(QString::fromLatin1(page))) << page;
}

TEST(HelpContent, PagesAreTranslatedNotCopied) {
    for (const QString& page : QDir(helpSource("vk-HU")).entryList({"*.html"}, QDir::Files)) {
        const QString hu = help::BodyOf(readUtf8(helpSource("vk-HU/" + page)));
        // A body equal to the Hungarian one means the page was copied rather than translated.
        EXPECT_NE(hu, help::BodyOf(readUtf8(helpSource("vk-EN/" + page)))) << page.toStdString();
        EXPECT_NE(hu, help::BodyOf(readUtf8(helpSource("vk-RO/" + page)))) << page.toStdString();
    }
}

TEST(HelpBuild, VkhlpIndHoldsTheKeywordList) {
    // Looks in the build output, not the sources, so the merleg_help target must have run first.
    const QString path = QDir(QStringLiteral(MERLEG_PROGRAM_DIR)).filePath("vkhlp.ind");
    ASSERT_TRUE(QFile::exists(path)) << "build the merleg_help target";
    TDataFile index(path);
    // Each vkhlp.txt line's window and component must read back as that line's keyword from the
    // built index.
    for (const auto& l : keywordList())
        EXPECT_EQ(index.readText(l.window, l.component), l.keyword)
            << l.window.toStdString() << "/" << l.component.toStdString();
    EXPECT_EQ(NotebookPageKeyword(NotebookHelpKeywords(index), "mview"), "lista");
}

TEST(HelpBuild, TheUserManualsArePdfsWithAPagePerTopic) {
    // Matches page objects only; the following non-'s' character excludes "/Type /Pages" tree
    // nodes.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    for (const QString& lang : kLanguages) {
        QFile f(UserManualPath(QStringLiteral(MERLEG_PROGRAM_DIR), lang));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString() << ": build the merleg_help target";
        const QByteArray pdf = f.readAll();
        EXPECT_TRUE(pdf.startsWith("%PDF-")) << lang.toStdString();
        // Latin-1 maps every byte to one character, so the binary PDF stream can be searched
        // without decoding failures.
        const qsizetype pages = QString::fromLatin1(pdf).count(page);
        const qsizetype topics = help::LinkedPages(readUtf8(helpSource("vk-" + lang + "/index.html"))).size();
        // With 6 linked topics, for example, the manual must hold at least 7 pages.
        EXPECT_GE(pages, topics + 1) << lang.toStdString();
    }
}

TEST(HelpBuild, TheHelpPagesAreCopiedBesideTheProgram) {
    // The copy beside the program must read the same as the source; a missing copy reads as empty
    // and fails unless the source is empty too.
    for (const QString& lang : kLanguages)
        for (const QString& page : QDir(helpSource("vk-" + lang)).entryList({"*.html"}, QDir::Files))
            EXPECT_EQ(readUtf8(QDir(QStringLiteral(MERLEG_PROGRAM_DIR)).filePath("hlp/vk-" + lang + "/" + page)),
                      readUtf8(helpSource("vk-" + lang + "/" + page)))
                << lang.toStdString() << "/" << page.toStdString();
}

TEST(HelpSources, KeywordListLinesNeedThreeWords) {
    // The comment line and the blank line are skipped, and mixed blanks and a tab still split the
    // last line into three words, giving one entry.
    EXPECT_EQ(help::ParseKeywordList("# c\n\n a  b\tc \n").size(), 1u);
    EXPECT_THROW(help::ParseKeywordList("a b\n"), std::runtime_error);
}

} // namespace
