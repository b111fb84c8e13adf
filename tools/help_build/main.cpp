// help_build: writes vkhlp.ind from the keyword list, and a language's user manual PDF from its HTML help.
#include "config/help_sources.h"

#include "base/keyed_record_file.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextDocument>
#include <cstdio>

using namespace merleg;

namespace {

QString readUtf8(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("cannot read %1").arg(path).toStdString());
    return QString::fromUtf8(f.readAll());
}

int writeIndex(const QString& source, const QString& target) {
    const auto lines = help::ParseKeywordList(readUtf8(source));
    const QString temp = target + QStringLiteral(".part");
    QFile::remove(temp);
    {
        TDataFile index(temp);
        for (const help::KeywordLine& l : lines)
            index.writeText(l.window, l.component, l.keyword);
    }
    QFile::remove(target);
    if (!QFile::rename(temp, target))
        throw std::runtime_error(QStringLiteral("cannot write %1").arg(target).toStdString());
    return 0;
}

// The whole help of one language as one document: the contents page, then every page it links to, each on
// a new page. Links inside the manual are left as plain text.
int writeManual(const QString& folder, const QString& target) {
    const QDir dir(folder);
    const QString index = readUtf8(dir.filePath(QStringLiteral("index.html")));
    QString html = QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>");
    html += help::BodyOf(index);
    for (const QString& page : help::LinkedPages(index))
        html += QStringLiteral("<div style=\"page-break-before: always\">") +
                help::BodyOf(readUtf8(dir.filePath(page))) + QStringLiteral("</div>");
    html += QStringLiteral("</body></html>");
    html.remove(QRegularExpression(QStringLiteral("<p><a href=\"index.html\">[^<]*</a></p>")));

    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    doc.setHtml(html);
    doc.setMetaInformation(QTextDocument::DocumentTitle, help::TitleOf(index));
    QPdfWriter pdf(target);
    pdf.setTitle(help::TitleOf(index));
    pdf.setCreator(QStringLiteral("Merleg"));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    pdf.setResolution(300);
    doc.print(&pdf);
    return QFile::exists(target) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // Fonts for the PDF come from the platform layer; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    try {
        if (args.size() == 4 && args.at(1) == QLatin1String("index"))
            return writeIndex(args.at(2), args.at(3));
        if (args.size() == 4 && args.at(1) == QLatin1String("manual"))
            return writeManual(args.at(2), args.at(3));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "help_build: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: help_build index <vkhlp.txt> <vkhlp.ind>\n"
                         "       help_build manual <help folder of a language> <manual.pdf>\n");
    return 2;
}
