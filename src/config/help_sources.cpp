// Reading the help sources: the keyword list of vkhlp.txt and the pages of one language's HTML help.
#include "config/help_sources.h"

#include <QRegularExpression>
#include <stdexcept>

namespace merleg::help {

std::vector<KeywordLine> ParseKeywordList(const QString& text) {
    std::vector<KeywordLine> out;
    // Splitting on '\n' alone also handles CRLF text, because each line is trimmed.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList words = line.split(QRegularExpression(QStringLiteral("\\s+")));
        // More or fewer than three words is an error. The reported line number counts from 1 and
        // includes skipped lines.
        if (words.size() != 3)
            throw std::runtime_error(
                QStringLiteral("vkhlp.txt line %1: expected window, component and keyword").arg(i + 1).toStdString());
        out.push_back({words.at(0), words.at(1), words.at(2)});
    }
    return out;
}

QStringList LinkedPages(const QString& indexHtml) {
    // Takes only double-quoted hrefs ending in ".html", and any fragment is dropped. Since ':' and
    // '#' may not appear before ".html", absolute URLs and pure fragment links are skipped.
    static const QRegularExpression href(QStringLiteral("href\\s*=\\s*\"([^\"#:]+\\.html)(#[^\"]*)?\""),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList pages;
    auto it = href.globalMatch(indexHtml);
    while (it.hasNext()) {
        const QString page = it.next().captured(1);
        // "a.html#x" and "a.html" both give "a.html", listed once. The index page itself is left
        // out, compared with regard to case.
        if (!pages.contains(page) && page != QLatin1String("index.html"))
            pages << page;
    }
    return pages;
}

QString BodyOf(const QString& html) {
    // The greedy pattern spans from the first "<body" tag to the last "</body>".
    static const QRegularExpression body(QStringLiteral("<body[^>]*>(.*)</body>"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
    const auto m = body.match(html);
    return m.hasMatch() ? m.captured(1) : html;
}

QString TitleOf(const QString& html) {
    static const QRegularExpression title(QStringLiteral("<title>(.*)</title>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    const auto m = title.match(html);
    // An absent title gives an empty string.
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

} // namespace merleg::help
