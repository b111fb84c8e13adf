// TRaveMake: the run-time report builder.
#include "reports/rave_make.h"

#include "reports/report_data.h"
#include "reports/report_project.h"
#include "reports/report_system.h"

namespace merleg {

// Pixels divided by dots per inch give inches, and a dpi of zero or less counts as no margin. For
// example, 100 px at 300 dpi is 0.33 in and is raised to 0.5.
double PrinterMarginInches(double pixels, double dpi) {
    const double inches = dpi > 0 ? pixels / dpi : 0;
    return inches < 0.5 ? 0.5 : inches;
}

void TRaveMake::Init(TRvProject& project, int paperCode, const PrinterFacts& printer) {
    Project = &project;
    // New empties the project, so the element references of an earlier report are cleared next and
    // the page is looked up again by its fixed name.
    project.New();
    Page = static_cast<TRavePage*>(project.FindRaveComponent(QStringLiteral("Report1.Page1")));
    forgetPageElements();
    DataConnection = nullptr;
    DataView = nullptr;
    CursorX = 0;
    // The page is always A4 portrait here; paperCode is only recorded as PaperSize.
    Page->PageHeight = 11.693;
    Page->PageWidth = 8.268;
    Page->WasteFit = true;
    Page->PaperSize = paperCode;
    // The left and right margins use the horizontal resolution; the top and bottom margins use the
    // vertical one.
    MarginLeft = PrinterMarginInches(printer.marginLeft, printer.dpiX);
    MarginRight = PrinterMarginInches(printer.marginRight, printer.dpiX);
    MarginTop = PrinterMarginInches(printer.marginTop, printer.dpiY);
    MarginBottom = PrinterMarginInches(printer.marginBottom, printer.dpiY);
    FontSize = 0;
    FontName.clear();
}

void TRaveMake::SetFont(int size, const QString& name) {
    FontSize = size;
    FontName = name;
}

void TRaveMake::BindData(std::unique_ptr<ReportDataSource> source) {
    // Init must come first, since the connection and the view are created in its project.
    if (!Project)
        throw ReportError(QStringLiteral("BindData before Init"));
    DataConnection = Project->CreateDataConnection(QStringLiteral("DataConnection1"), std::move(source));
    DataView = Project->CreateDataView(QStringLiteral("DataView1"), DataConnection);
}

void TRaveMake::applyFont(TRaveTextBase* element) const {
    // Each setting overrides the element's font only when it is set.
    if (FontSize > 0)
        element->Font.Size = FontSize;
    if (!FontName.isEmpty())
        element->Font.Name = FontName;
}

void TRaveMake::placeAtCursor(TRaveTextBase* element, double width, double left, double top, int justify) {
    applyFont(element);
    element->Width = width;
    // A left of 0 means the cursor: texts of width 1.0 and 2.5 with left 0 land at 0 and 1.0, and
    // the cursor ends at 3.5. An explicit left still moves the cursor only by the width.
    element->Left = left == 0 ? CursorX : left;
    element->Top = top;
    element->FontJustify = justify;
    // The width as passed moves the cursor, so an element placed with width 0 leaves it where it was.
    CursorX += width;
}

TRavePage& TRaveMake::page(const char* operation) const {
    if (!Page || !Project)
        throw ReportError(QStringLiteral("%1 before Init").arg(QLatin1String(operation)));
    return *Page;
}

TRaveBand& TRaveMake::currentBand(const char* operation) const {
    if (!Band)
        throw ReportError(QStringLiteral("%1 without a band").arg(QLatin1String(operation)));
    return *Band;
}

void TRaveMake::AddPageText(const QString& name, const QString& text, double top, double left, double width,
                            int justify) {
    TRavePage& pg = page("AddPageText");
    Text = Project->Create<TRaveText>(name, &pg);
    applyFont(Text);
    Text->Text = text;
    Text->Top = top;
    Text->Left = left;
    // A width of 0 spans the printable width between the margins: with the smallest margins, 8.268
    // - 0.5 - 0.5 = 7.268 in. Page texts ignore the cursor.
    Text->Width = width == 0 ? Page->PageWidth - MarginLeft - MarginRight : width;
    Text->FontJustify = justify;
}

void TRaveMake::AddPageDataText(const QString& name, const QString& field, double width, double left, double top,
                                int justify) {
    TRavePage& pg = page("AddPageDataText");
    DataText = Project->Create<TRaveDataText>(name, &pg);
    applyFont(DataText);
    DataText->DataView = DataView;
    DataText->DataField = field;
    DataText->Width = width == 0 ? Page->PageWidth - MarginLeft - MarginRight : width;
    DataText->Left = left;
    DataText->Top = top;
    DataText->FontJustify = justify;
}

void TRaveMake::AddRegion(const QString& name) {
    TRavePage& pg = page("AddRegion");
    Region = Project->Create<TRaveRegion>(name, &pg);
    Region->Left = MarginLeft;
    // The region starts 0.2 in below the top margin and stops 0.1 in above the bottom one. With
    // 0.5 margins the top is 0.7 and the height is 11.693 - 0.7 - 0.5 - 0.1 = 10.393.
    Region->Top = MarginTop + 0.2;
    Region->Width = Page->PageWidth - MarginLeft - MarginRight;
    Region->Height = Page->PageHeight - Region->Top - MarginBottom - 0.1;
}

void TRaveMake::AddDetailBand() {
    if (!Region)
        throw ReportError(QStringLiteral("AddDetailBand without a region"));
    // The detail band takes its rows from DataView, which stays null unless BindData ran. The
    // cursor is reset so detail texts start at the left.
    DetailBand = Project->Create<TRaveDataBand>(QStringLiteral("DetailBand"), Region);
    DetailBand->DataView = DataView;
    CursorX = 0;
}

void TRaveMake::AddDetailDataText(const QString& name, const QString& field, double width, double left, double top,
                                  int justify) {
    if (!DetailBand)
        throw ReportError(QStringLiteral("AddDetailDataText without a detail band"));
    DataText = Project->Create<TRaveDataText>(name, DetailBand);
    DataText->DataView = DataView;
    DataText->DataField = field;
    placeAtCursor(DataText, width, left, top, justify);
}

void TRaveMake::AddBand(const QString& name, int printLoc, int printOcc, double height) {
    if (!Region)
        throw ReportError(QStringLiteral("AddBand without a region"));
    Band = Project->Create<TRaveBand>(name, Region);
    // The style bits are ORed into those the band already has; they are never cleared.
    Band->BandStyle.PrintLoc |= printLoc;
    Band->BandStyle.PrintOcc |= printOcc;
    // The band is tied to the current detail band, which is null before AddDetailBand. Each new
    // band covers the region's full width and becomes the band later band texts go into.
    Band->ControllerBand = DetailBand;
    Band->Height = height;
    Band->Left = Region->Left;
    Band->Top = Region->Top;
    Band->Width = Region->Width;
    CursorX = 0;
}

void TRaveMake::AddBandText(const QString& name, const QString& text, double width, double left, double top,
                            int justify) {
    TRaveBand& band = currentBand("AddBandText");
    Text = Project->Create<TRaveText>(name, &band);
    Text->Text = text;
    placeAtCursor(Text, width, left, top, justify);
    // A width of 0 leaves the cursor in place and then stretches the text over the whole region.
    if (width == 0)
        Text->Width = Region->Width;
}

void TRaveMake::AddBandDataText(const QString& name, const QString& field, double width, double left, double top,
                                int justify) {
    TRaveBand& band = currentBand("AddBandDataText");
    DataText = Project->Create<TRaveDataText>(name, &band);
    DataText->DataView = DataView;
    DataText->DataField = field;
    placeAtCursor(DataText, width, left, top, justify);
}

void TRaveMake::AddCalcText(const QString& name, const QString& field, double width, double left, double top,
                            int justify, const QString& displayFormat) {
    TRaveBand& band = currentBand("AddCalcText");
    CalcText = Project->Create<TRaveCalcText>(name, &band);
    // The calculated text follows the detail band as its controller and reads the same view and
    // field.
    CalcText->Controller = DetailBand;
    CalcText->DataView = DataView;
    CalcText->DataField = field;
    CalcText->DisplayFormat = displayFormat;
    placeAtCursor(CalcText, width, left, top, justify);
}

void TRaveMake::AddBandLine(const QString& name, int penStyle, double width, double left, double top,
                            double lineWidth) {
    TRaveBand& band = currentBand("AddBandLine");
    Line = Project->Create<TRaveHLine>(name, &band);
    Line->LineStyle = penStyle;
    Line->LineWidthType = 0;
    Line->LineWidth = lineWidth;
    Line->Top = top == -1 ? band.Height - 0.01 : top;
    Line->Width = width == 0 ? Region->Width : width;
    Line->Left = left;
}

void TRaveMake::AddFontStyle(ReportFont& font, int style, int size, const QString& name) {
    // Styles accumulate by OR, so this cannot remove a style; size and name change only when
    // given.
    font.Style |= style;
    if (size > 0)
        font.Size = size;
    if (!name.isEmpty())
        font.Name = name;
}

void TRaveMake::FreePage() {
    if (Page)
        Page->destroyChildren();
    forgetPageElements(); // they would point at destroyed elements
}

void TRaveMake::forgetPageElements() {
    // Page, DataConnection and DataView are kept, since the project still holds them.
    Line = nullptr;
    Region = nullptr;
    Text = nullptr;
    Band = nullptr;
    DetailBand = nullptr;
    DataText = nullptr;
    CalcText = nullptr;
}

} // namespace merleg
