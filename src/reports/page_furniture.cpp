// The made-at line and the page number of the run-time reports.
#include "reports/page_furniture.h"

#include "config/delphi_format.h"
#include "config/message_table.h"
#include "reports/rave_make.h"
#include "reports/report_project.h"

namespace merleg {
namespace {

// A text literal of a report expression: the text between double quotes, a quote inside doubled.
QString literal(const QString& text) {
    QString t = text;
    t.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

} // namespace

void AddMadeAtAndPageNumber(TRaveMake& make, const QDateTime& now) {
    const double pageWidth = make.Page->PageWidth;
    const QString madeAt =
        FormatText(Message(QStringLiteral("l.keszult")), {now.toString(QStringLiteral("yyyy-MM-dd HH:mm"))});
    make.AddPageText(QStringLiteral("keszult"), madeAt, make.MarginTop, make.MarginLeft, 0, JustifyLeft);
    TRaveMake::AddFontStyle(make.Text->Font, FontItalic, 0, {});
    make.AddPageDataText(QStringLiteral("pagenumber"),
                         literal(Message(QStringLiteral("prtstat.lap")) + QStringLiteral(": ")) +
                             QStringLiteral("+Report.CurrentPage+\" / \"+Report.TotalPages"),
                         2.0, pageWidth - make.MarginRight - 2.0, make.Page->PageHeight - make.MarginBottom,
                         JustifyRight);
    TRaveMake::AddFontStyle(make.DataText->Font, FontItalic, 0, {});
}

} // namespace merleg
