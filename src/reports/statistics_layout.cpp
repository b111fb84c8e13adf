// The statistics report's run-time layout.
#include "reports/statistics_layout.h"

#include "config/delphi_format.h"
#include "config/message_table.h"
#include "reports/page_furniture.h"
#include "reports/rave_make.h"
#include "reports/report_data.h"
#include "reports/report_project.h"
#include "reports/report_system.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>

#include <algorithm>

namespace merleg {
namespace {

constexpr int kA4 = 9;
constexpr int kFontSize = 9;
const QString kFontName = QStringLiteral("Tahoma");
// Sums print as whole numbers with thousand separators.
const QString kSumFormat = QStringLiteral("#,##0");
// Between a level's text and the next column.
constexpr double kColumnGap = 0.08;
// A further line of a text that takes more than one.
constexpr double kLineHeight = 0.16;

// Shortens the group texts f1..fn to their column, so that a long name never runs into the next column;
// the cut is marked with an ellipsis. Font metrics need a GUI application; without one the texts stay.
class FittingSource : public ReportDataSource {
public:
    // The constructor reads names_ from inner_ after the move. This works only because inner_ is
    // declared before names_; reordering the members would read from an empty pointer. Without a
    // GUI application metrics_ stays null, and value() passes every text through unchanged.
    FittingSource(std::unique_ptr<ReportDataSource> inner, int levels, double widthInches)
        : inner_(std::move(inner)), names_(inner_->fieldNames()) {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return;
        QFont font(kFontName);
        // A 9-pixel font measures 9 points to the pixel, so the column width is turned into points
        // as well: 2.02 in gives 145.44.
        font.setPixelSize(kFontSize); // one pixel a point: widths come out in points
        font.setBold(true);           // the subtotal lines are bold: the widest form of the text
        metrics_ = std::make_unique<QFontMetricsF>(font);
        width_ = widthInches * 72.0;
        // Only fields named f1 to fN (in any letter case) for the given number of levels are
        // fitted.
        for (int i = 0; i < names_.size(); ++i)
            for (int level = 1; level <= levels; ++level)
                if (names_.at(i).compare(QStringLiteral("f") + QString::number(level), Qt::CaseInsensitive) == 0)
                    fitted_.push_back(i);
    }
    QStringList fieldNames() const override { return names_; }
    void first() override { inner_->first(); }
    bool next() override { return inner_->next(); }
    // Null values, values that are not strings and fields that are not fitted pass through
    // untouched.
    QVariant value(int field) const override {
        const QVariant v = inner_->value(field);
        if (!metrics_ || std::find(fitted_.begin(), fitted_.end(), field) == fitted_.end() || v.isNull() ||
            v.typeId() != QMetaType::QString)
            return v;
        // The same names come back on many rows: each is measured once.
        const QString text = v.toString();
        // The cache is mutable because value() is const. It is keyed by the original text and
        // keeps one entry for each distinct name.
        auto it = fittedTexts_.constFind(text);
        if (it == fittedTexts_.constEnd())
            it = fittedTexts_.insert(text, metrics_->horizontalAdvance(text) <= width_
                                               ? text
                                               : metrics_->elidedText(text, Qt::ElideRight, width_));
        return *it;
    }

private:
    std::unique_ptr<ReportDataSource> inner_;
    QStringList names_;
    std::unique_ptr<QFontMetricsF> metrics_;
    double width_ = 0;
    std::vector<int> fitted_;
    mutable QHash<QString, QString> fittedTexts_;
};

// The width of a text in inches: measured when a GUI application can measure fonts, otherwise estimated
// at half the font size a letter.
double textWidth(const QString& text, bool bold) {
    // Measured with the same font as the layout. The fallback estimate gives 10 letters at 9 pt as
    // 10 × 9 × 0.5 / 72 = 0.625 in.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QFont font(kFontName);
        font.setPixelSize(kFontSize);
        font.setBold(bold);
        return QFontMetricsF(font).horizontalAdvance(text) / 72.0;
    }
    return text.size() * kFontSize * 0.5 / 72.0;
}

// A text wider than its place is broken into lines at its blanks, so that it never runs into the text
// beside it or off the page.
QString wrapText(const QString& text, double width, bool bold) {
    // A text that already fits is returned as it is, so its runs of blanks are kept only in that
    // case.
    if (textWidth(text, bold) <= width)
        return text;
    QStringList lines;
    QString line;
    // Words start a new line only when the current line is not empty. A single word wider than the
    // place therefore stays whole on its own line, and repeated blanks collapse.
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && textWidth(longer, bold) > width) {
            lines << line;
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines.join(QLatin1Char('\n'));
}

// The count is the number of newlines plus one, so an empty text counts as one line.
int lineCount(const QString& text) {
    return static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
}

} // namespace

// The count column takes the last 0.5 in, the sum column starts 1.2 in from the right, and the
// levels share the rest equally. For a 7.5 in region with 3 levels this gives countLeft 7.0,
// sumLeft 6.3 and levelWidth 2.1. A level count below 1 is treated as 1, so the division never
// goes by zero.
StatisticsColumns StatisticsColumnsFor(double regionWidth, int levels) {
    StatisticsColumns c;
    const int n = levels < 1 ? 1 : levels;
    c.countLeft = regionWidth - 0.5;
    c.sumLeft = regionWidth - 1.2;
    c.levelWidth = (regionWidth - 1.2) / n;
    return c;
}

// For k = 2 the key reads f1+"\x1f"+f2: a control character joins the fields, so "ab" followed by
// "c" differs from "a" followed by "bc". A k of 0 gives an empty key.
QString StatisticsGroupKey(int k) {
    QStringList fields;
    for (int i = 1; i <= k; ++i)
        fields << QStringLiteral("f") + QString::number(i);
    return fields.join(QStringLiteral("+\"\x1f\"+"));
}

void LayOutStatistics(TRaveMake& make, TRvProject& project, const PrinterFacts& printer,
                      std::unique_ptr<ReportDataSource> source, const StatisticsLayoutInput& input) {
    const int n = static_cast<int>(input.levelCaptions.size());
    // Only one to three levels are laid out; any other count throws before the project is touched.
    if (n < 1 || n > 3)
        throw ReportError(QStringLiteral("The statistics report has 1 to 3 levels, not %1").arg(n));
    make.Init(project, kA4, printer);
    const double pageWidth = make.Page->PageWidth;
    const double regionWidth = pageWidth - make.MarginLeft - make.MarginRight;
    const StatisticsColumns col = StatisticsColumnsFor(regionWidth, n);
    // Group texts are fitted to the level width less the gap, for example 2.1 − 0.08 = 2.02 in.
    make.BindData(std::make_unique<FittingSource>(std::move(source), n, col.levelWidth - kColumnGap));
    make.SetFont(kFontSize, kFontName);

    AddMadeAtAndPageNumber(make, input.now);

    make.AddRegion(QStringLiteral("Region1"));
    make.AddDetailBand();
    for (int i = 1; i <= n; ++i)
        make.AddDetailDataText(QStringLiteral("dtf") + QString::number(i), QStringLiteral("f") + QString::number(i),
                               col.levelWidth, (i - 1) * col.levelWidth, 0, JustifyLeft);
    make.AddDetailDataText(QStringLiteral("dtnetto"), QStringLiteral("snetto"), col.sumWidth, col.sumLeft, 0,
                           JustifyRight);
    // DisplayFormat applies to the data text added last. This is why each format and font-style
    // line must follow its own Add call.
    make.DataText->DisplayFormat = kSumFormat;
    make.AddDetailDataText(QStringLiteral("dtszam"), QStringLiteral("sszam"), col.countWidth, col.countLeft, 0,
                           JustifyRight);
    make.DataText->DisplayFormat = kSumFormat;

    QStringList captions = input.levelCaptions;
    make.AddBand(QStringLiteral("FejlecBand"), PrintLoc::BodyHeader, 0, 0.2);
    make.AddBandText(QStringLiteral("cim"),
                     FormatText(Message(QStringLiteral("prtstat.pcim")), {captions.join(QStringLiteral(" - "))}), 0, 0,
                     0, JustifyCenter);
    TRaveMake::AddFontStyle(make.Text->Font, FontBold, 12, {});
    make.AddBandText(QStringLiteral("cim2"), input.periodText, 0, 0, 0.2, JustifyCenter);
    // The filter text takes the full region width. Each extra line grows the title band by 0.16
    // in, so three lines give 0.7 + 0.32 = 1.02 in.
    const QString filterText = wrapText(input.filterText, regionWidth, false);
    make.AddBandText(QStringLiteral("cim3"), filterText, 0, 0, 0.4, JustifyLeft);
    make.Band->Height = 0.7 + (lineCount(filterText) - 1) * kLineHeight;

    // Headings: the sum and count columns are narrow, so a long heading takes two lines and the band grows.
    QStringList headings;
    for (int i = 0; i < n; ++i)
        headings << wrapText(captions.at(i), col.levelWidth - kColumnGap, true);
    // The sum heading names the chosen weight field and adds the unit in kilograms.
    headings << wrapText(Message(QStringLiteral("tmerleg.") + input.weightField) + QStringLiteral(" (kg)"),
                         col.sumWidth - kColumnGap, true);
    // No gap is subtracted for the count heading because it is the rightmost column.
    headings << wrapText(Message(QStringLiteral("prtstat.mjegy")), col.countWidth, true);
    // The header band grows by the tallest heading, so a two-line heading adds 0.16 in to the
    // band's 0.2 in.
    int headingLines = 1;
    for (const QString& h : headings)
        headingLines = std::max(headingLines, lineCount(h));
    make.AddBand(QStringLiteral("HeaderBand"), PrintLoc::BodyHeader, PrintOcc::NewPage,
                 0.2 + (headingLines - 1) * kLineHeight);
    for (int i = 1; i <= n; ++i) {
        make.AddBandText(QStringLiteral("htf") + QString::number(i), headings.at(i - 1), col.levelWidth,
                         (i - 1) * col.levelWidth, 0, JustifyLeft);
        TRaveMake::AddFontStyle(make.Text->Font, FontBold, 0, {});
    }
    make.AddBandText(QStringLiteral("htnetto"), headings.at(n), col.sumWidth, col.sumLeft, 0, JustifyRight);
    TRaveMake::AddFontStyle(make.Text->Font, FontBold, 0, {});
    make.AddBandText(QStringLiteral("htszam"), headings.at(n + 1), col.countWidth, col.countLeft, 0, JustifyRight);
    TRaveMake::AddFontStyle(make.Text->Font, FontBold, 0, {});
    make.AddBandLine(QStringLiteral("alahuzas"), LineSolid, 0, 0, -1, 1);

    // The grand totals are sums of the same fields as the detail columns, in the same columns and
    // format, printed bold.
    make.AddBand(QStringLiteral("FooterBand"), PrintLoc::BodyFooter, 0, 0.2);
    make.AddBandLine(QStringLiteral("alahuzas2"), LineDotted, 0, 0, 0, 1);
    make.AddBandText(QStringLiteral("osszesen"), Message(QStringLiteral("prtstat.mind")), col.levelWidth, 0, 0,
                     JustifyLeft);
    TRaveMake::AddFontStyle(make.Text->Font, FontBold, 0, {});
    make.AddCalcText(QStringLiteral("totalsumma"), QStringLiteral("snetto"), col.sumWidth, col.sumLeft, 0, JustifyRight,
                     kSumFormat);
    TRaveMake::AddFontStyle(make.CalcText->Font, FontBold, 0, {});
    make.AddCalcText(QStringLiteral("totalszam"), QStringLiteral("sszam"), col.countWidth, col.countLeft, 0,
                     JustifyRight, kSumFormat);
    TRaveMake::AddFontStyle(make.CalcText->Font, FontBold, 0, {});

    // The deepest subtotal first: when an outer group ends, its inner group's footer prints before its own.
    for (int k = n - 1; k >= 1; --k) {
        const QString band = QStringLiteral("F") + QString::number(k) + QStringLiteral("Band");
        make.AddBand(band, PrintLoc::GroupFooter, 0, 0.2);
        // Each footer follows the bound data view. Its key changes when any of f1 to fk changes,
        // which ends that group and prints its subtotal.
        make.Band->GroupDataView = make.DataView;
        make.Band->GroupKey = StatisticsGroupKey(k);
        for (int i = 1; i <= k; ++i) {
            make.AddBandDataText(QStringLiteral("htfoo") + QString::number(i), QStringLiteral("f") + QString::number(i),
                                 col.levelWidth, (i - 1) * col.levelWidth, 0, JustifyLeft);
            TRaveMake::AddFontStyle(make.DataText->Font, FontBold, 0, {});
        }
        const QString prefix = QStringLiteral("htfoo") + QString::number(k);
        make.AddCalcText(prefix + QStringLiteral("summa"), QStringLiteral("snetto"), col.sumWidth, col.sumLeft, 0,
                         JustifyRight, kSumFormat);
        TRaveMake::AddFontStyle(make.CalcText->Font, FontBold, 0, {});
        make.AddCalcText(prefix + QStringLiteral("szam"), QStringLiteral("sszam"), col.countWidth, col.countLeft, 0,
                         JustifyRight, kSumFormat);
        TRaveMake::AddFontStyle(make.CalcText->Font, FontBold, 0, {});
    }
}

} // namespace merleg
