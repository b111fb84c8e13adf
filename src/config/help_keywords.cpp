// Help keywords of windows, components and notebook pages, and the places of the help files.
#include "config/help_keywords.h"

#include "base/keyed_record_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace merleg {
namespace {

// Stays empty until SetHelpProgramFolder is called. Empty means the executable's folder.
QString g_programFolder;

const QRegularExpression& anchorTag() {
    // Matches an anchor's opening tag only when whitespace follows "a", so a bare "<a>" or a tag
    // such as "<abbr>" is not taken.
    static const QRegularExpression re(QStringLiteral("<a\\s[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    return re;
}

// Finds name=value with the value in double or single quotes. Unquoted values are not found and
// give an empty string. Capture 2 is null when the single-quoted alternative matched, so capture 3
// is taken then.
QString attribute(const QString& tag, const QString& name) {
    const QRegularExpression re(QStringLiteral("\\b%1\\s*=\\s*(\"([^\"]*)\"|'([^']*)')").arg(name),
                                QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(tag);
    if (!m.hasMatch())
        return {};
    return m.captured(2).isNull() ? m.captured(3) : m.captured(2);
}

QString anchorName(const QString& tag) {
    const QString name = attribute(tag, QStringLiteral("name"));
    // name wins over id. id is used only when name is missing or empty.
    return name.isEmpty() ? attribute(tag, QStringLiteral("id")) : name;
}

} // namespace

std::vector<HelpKeywordAssignment> ReadHelpKeywords(TDataFile& index, const QString& windowName) {
    std::vector<HelpKeywordAssignment> out;
    for (const QString& key : index.listKeys(windowName)) {
        // Blank keys and keys starting with ";" are treated as comments.
        if (key.trimmed().isEmpty() || key.startsWith(QLatin1Char(';')))
            continue;
        out.push_back({key, index.readText(windowName, key)});
    }
    return out;
}

QString NotebookHelpKeywords(TDataFile& index) {
    static const QString prefix = QStringLiteral("notebook@");
    QString out;
    // Example: keys "notebook@Scales" = "k1" and "notebook@Users" = "k2" build
    // "@Scales:k1@Users:k2".
    for (const QString& key : index.listKeys(QStringLiteral("fmerlegmain")))
        if (key.startsWith(prefix, Qt::CaseInsensitive))
            out += QLatin1Char('@') + key.mid(prefix.size()) + QLatin1Char(':') +
                   index.readText(QStringLiteral("fmerlegmain"), key);
    // mid(1) drops the leading '@'. With no such keys the result is empty.
    return out.mid(1);
}

QString NotebookPageKeyword(const QString& pairs, const QString& page) {
    for (const QString& pair : pairs.split(QLatin1Char('@'), Qt::SkipEmptyParts)) {
        const qsizetype colon = pair.indexOf(QLatin1Char(':'));
        // colon > 0 skips pairs with an empty page name. The first matching pair wins, and the
        // keyword keeps any later colons.
        if (colon > 0 && pair.left(colon).compare(page, Qt::CaseInsensitive) == 0)
            return pair.mid(colon + 1);
    }
    return {};
}

QString HelpProgramFolder() {
    return g_programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : g_programFolder;
}

void SetHelpProgramFolder(const QString& folder) {
    g_programFolder = folder;
}

QString HelpFilePath(const QString& programFolder, const QString& language) {
    // The language is upper-cased, so "hu" gives hlp/vk-HU/index.html.
    return QDir(programFolder).filePath(QStringLiteral("hlp/vk-%1/index.html").arg(language.toUpper()));
}

QString UserManualPath(const QString& programFolder, const QString& language) {
    return QDir(programFolder).filePath(QStringLiteral("hlp/felhasznaloi_kezikonyv-%1.pdf").arg(language.toUpper()));
}

QStringList HtmlAnchors(const QString& html) {
    QStringList out;
    auto it = anchorTag().globalMatch(html);
    while (it.hasNext()) {
        const QString name = anchorName(it.next().captured(0));
        if (!name.isEmpty())
            out << name;
    }
    return out;
}

QUrl HelpTopicUrl(const QString& helpFile, const QString& keyword) {
    const QUrl index = QUrl::fromLocalFile(helpFile);
    if (keyword.trimmed().isEmpty())
        return index;
    QFile f(helpFile);
    // An unreadable help file falls back to the index page.
    if (!f.open(QIODevice::ReadOnly))
        return index;
    const QString html = QString::fromUtf8(f.readAll());
    auto it = anchorTag().globalMatch(html);
    while (it.hasNext()) {
        const QString tag = it.next().captured(0);
        // The first anchor whose name or id equals the trimmed keyword, ignoring case, decides the
        // result.
        if (anchorName(tag).compare(keyword.trimmed(), Qt::CaseInsensitive) != 0)
            continue;
        const QString href = attribute(tag, QStringLiteral("href"));
        if (href.isEmpty()) {
            QUrl at = index;
            at.setFragment(anchorName(tag));
            return at;
        }
        // A relative href is resolved against the index file's URL, so "page.html#x" points to a
        // file beside the index.
        return index.resolved(QUrl(href));
    }
    return index;
}

} // namespace merleg
