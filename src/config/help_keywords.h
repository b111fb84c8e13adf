// Help keywords of windows, components and notebook pages (the keyed record file vkhlp.ind) and where the
// help pages and the user manual of a language lie below the program folder.
#pragma once

#include <QString>
#include <QUrl>
#include <vector>

namespace merleg {

class TDataFile;

inline constexpr const char* kHelpIndexFileName = "vkhlp.ind";

struct HelpKeywordAssignment {
    QString component; // a component's name, or the window's own name
    QString keyword;
};

// The records of the section named after the window: keys that are not blank and do not start with ";".
std::vector<HelpKeywordAssignment> ReadHelpKeywords(TDataFile& index, const QString& windowName);
// "page:keyword@page:keyword…" from the "notebook@page" keys of section fmerlegmain.
QString NotebookHelpKeywords(TDataFile& index);
// The keyword of one page in such a text (pages compared without regard to case); empty when none.
QString NotebookPageKeyword(const QString& pairs, const QString& page);

// The program folder the help files are found in: the executable's folder unless set (tests set it).
QString HelpProgramFolder();
void SetHelpProgramFolder(const QString& folder);

// <program folder>/hlp/vk-<LANG>/index.html
QString HelpFilePath(const QString& programFolder, const QString& language);
// <program folder>/hlp/felhasznaloi_kezikonyv-<LANG>.pdf
QString UserManualPath(const QString& programFolder, const QString& language);
// The page a keyword opens: the link of the keyword's anchor in the index page, or the index page at that
// anchor when the anchor links nowhere; the index page itself for an empty or unknown keyword.
QUrl HelpTopicUrl(const QString& helpFile, const QString& keyword);
// The anchors (name or id) of an HTML text, in order.
QStringList HtmlAnchors(const QString& html);

} // namespace merleg
