// Reading the help sources: the keyword list of vkhlp.txt and the pages of one language's HTML help.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace merleg::help {

struct KeywordLine {
    QString window;
    QString component;
    QString keyword;
};

// Lines "window component keyword"; blank lines and lines starting with "#" are skipped. Throws
// std::runtime_error naming the line of a malformed one.
std::vector<KeywordLine> ParseKeywordList(const QString& text);
// The pages the index links to, in order of first mention (file names relative to the folder).
QStringList LinkedPages(const QString& indexHtml);
// The part of an HTML page between <body> and </body> (the whole text when it has no body).
QString BodyOf(const QString& html);
QString TitleOf(const QString& html);

} // namespace merleg::help
