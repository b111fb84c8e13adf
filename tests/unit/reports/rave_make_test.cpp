// The run-time report builder: margins, region size, default widths and the horizontal cursor.
#include "reports/rave_make.h"
#include "reports/report_data.h"
#include "reports/report_project.h"
#include "reports/report_system.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace merleg {
namespace {

class RaveMakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // As the margin test shows, an edge value is divided by the first value for left and right
        // and by the second for top and bottom; here 100, 120, 80 and 150 over 600 all stay under
        // 0.5, so every margin is 0.5.
        make.Init(project, 9, PrinterFacts{600, 600, 100, 120, 80, 150}); // all edges below 0.5 in
        auto data = std::make_unique<TableDataSource>(QStringList{QStringLiteral("f1"), QStringLiteral("snetto")});
        make.BindData(std::move(data));
        make.AddRegion(QStringLiteral("Region1"));
        make.AddDetailBand();
    }
    TRvProject project;
    TRaveMake make;
};

// Until SetFont is called, FontSize is 0 and FontName is empty, and new texts get a default
// ReportFont.
TEST_F(RaveMakeTest, InitMakesAnEmptyA4ProjectWithHalfInchMargins) {
    EXPECT_EQ(make.Page, project.FindRaveComponent(QStringLiteral("Report1.Page1")));
    EXPECT_DOUBLE_EQ(make.Page->PageWidth, 8.268);
    EXPECT_DOUBLE_EQ(make.Page->PageHeight, 11.693);
    EXPECT_EQ(make.Page->PaperSize, 9);
    EXPECT_TRUE(make.Page->WasteFit);
    EXPECT_DOUBLE_EQ(make.MarginLeft, 0.5);
    EXPECT_DOUBLE_EQ(make.MarginTop, 0.5);
    EXPECT_DOUBLE_EQ(make.MarginRight, 0.5);
    EXPECT_DOUBLE_EQ(make.MarginBottom, 0.5);
    EXPECT_EQ(make.FontSize, 0);
    EXPECT_TRUE(make.FontName.isEmpty());
}

TEST_F(RaveMakeTest, RegionFillsThePageBetweenTheMargins) {
    EXPECT_DOUBLE_EQ(make.Region->Left, 0.5);
    EXPECT_DOUBLE_EQ(make.Region->Top, 0.7);
    EXPECT_NEAR(make.Region->Width, 7.268, 1e-12);
    EXPECT_NEAR(make.Region->Height, 10.393, 1e-12);
    EXPECT_EQ(make.DetailBand->Name, QStringLiteral("DetailBand"));
    EXPECT_EQ(make.DetailBand->DataView, make.DataView);
    EXPECT_EQ(make.DataView->fields, (QStringList{QStringLiteral("f1"), QStringLiteral("snetto")}));
}

// Each edge above 0.5 inch replaces that margin on its own: 360/600 = 0.6 left, 600/300 = 2.0 top,
// 420/600 = 0.7 right and 195/300 = 0.65 bottom, so the region is 8.268 - 1.3 wide and starts at
// 2.2.
TEST(RaveMakeMargins, WideUnprintableEdgesAreUsedPerAxis) {
    TRvProject project;
    TRaveMake make;
    make.Init(project, 9, PrinterFacts{600, 300, 360, 600, 420, 195});
    EXPECT_DOUBLE_EQ(make.MarginLeft, 0.6);
    EXPECT_DOUBLE_EQ(make.MarginRight, 0.7);
    EXPECT_DOUBLE_EQ(make.MarginTop, 2.0);
    EXPECT_DOUBLE_EQ(make.MarginBottom, 0.65);
    make.AddRegion(QStringLiteral("Region1"));
    EXPECT_NEAR(make.Region->Width, 8.268 - 1.3, 1e-12);
    EXPECT_NEAR(make.Region->Height, 11.693 - 2.2 - 0.65 - 0.1, 1e-12);
}

// A width of 0 stretches the element over the region's full 7.268 inches for page texts, page data
// texts, band texts and band lines alike; page data texts also get the bound data view.
TEST_F(RaveMakeTest, ZeroWidthsMeanTheFullWidth) {
    make.AddPageText(QStringLiteral("keszult"), QStringLiteral("x"), 0.5, 0.5, 0, JustifyLeft);
    EXPECT_NEAR(make.Text->Width, 7.268, 1e-12);
    make.AddPageDataText(QStringLiteral("pagenumber"), QStringLiteral("Report.CurrentPage"), 0, 1, 11, JustifyRight);
    EXPECT_NEAR(make.DataText->Width, 7.268, 1e-12);
    EXPECT_EQ(make.DataText->DataView, make.DataView);
    make.AddBand(QStringLiteral("FooterBand"), PrintLoc::BodyFooter, 0, 0.2);
    make.CursorX = 1.5;
    make.AddBandText(QStringLiteral("t"), QStringLiteral("x"), 0, 0, 0, JustifyLeft);
    EXPECT_NEAR(make.Text->Width, 7.268, 1e-12);
    EXPECT_DOUBLE_EQ(make.Text->Left, 1.5);
    EXPECT_DOUBLE_EQ(make.CursorX, 1.5); // a width of 0 does not move the cursor
    make.AddBandLine(QStringLiteral("alahuzas2"), LineDotted, 0, 0, 0, 1);
    EXPECT_NEAR(make.Line->Width, 7.268, 1e-12);
    EXPECT_EQ(make.Line->LineStyle, LineDotted);
    EXPECT_EQ(make.Line->LineWidthType, 0);
}

TEST_F(RaveMakeTest, LineAtMinusOneSitsOnTheBandsBottomEdge) {
    make.AddBand(QStringLiteral("HeaderBand"), PrintLoc::BodyHeader, PrintOcc::NewPage, 0.25);
    make.AddBandLine(QStringLiteral("alahuzas"), LineSolid, 2.5, 0.3, -1, 1.5);
    EXPECT_DOUBLE_EQ(make.Line->Top, 0.24);
    EXPECT_DOUBLE_EQ(make.Line->Left, 0.3);
    EXPECT_DOUBLE_EQ(make.Line->Width, 2.5);
    EXPECT_DOUBLE_EQ(make.Line->LineWidth, 1.5);
}

// One step of a cursor sequence: which element to add, its width and left, and the left and
// CursorX expected after it.
struct Placement {
    enum Kind { BandText, BandDataText, CalcText, DetailDataText } kind;
    double width;
    double left;
    double expectedLeft;
    double expectedCursor;
};

// Each parameter is a whole sequence, since every step depends on the cursor the steps before it
// left.
class CursorTest : public ::testing::TestWithParam<std::vector<Placement>> {};

// Band texts, band data texts and calc texts land in band B, detail data texts in the detail band;
// AddBand has just reset the cursor to 0.
TEST_P(CursorTest, LeftZeroTakesTheCursorAndEveryWidthAdvancesIt) {
    TRvProject project;
    TRaveMake make;
    make.Init(project, 9, PrinterFacts{});
    make.AddRegion(QStringLiteral("Region1"));
    make.AddDetailBand();
    make.AddBand(QStringLiteral("B"), PrintLoc::BodyHeader, 0, 0.2);
    int n = 0;
    for (const Placement& p : GetParam()) {
        const QString name = QStringLiteral("e%1").arg(++n);
        const TRaveComponent* e = nullptr;
        switch (p.kind) {
        case Placement::BandText:
            make.AddBandText(name, name, p.width, p.left, 0, JustifyLeft);
            e = make.Text;
            break;
        case Placement::BandDataText:
            make.AddBandDataText(name, QStringLiteral("f1"), p.width, p.left, 0, JustifyLeft);
            e = make.DataText;
            break;
        case Placement::CalcText:
            make.AddCalcText(name, QStringLiteral("snetto"), p.width, p.left, 0, JustifyRight, QStringLiteral("#,##0"));
            e = make.CalcText;
            break;
        case Placement::DetailDataText:
            make.AddDetailDataText(name, QStringLiteral("f1"), p.width, p.left, 0, JustifyLeft);
            e = make.DataText;
            break;
        }
        EXPECT_DOUBLE_EQ(e->Left, p.expectedLeft) << name.toStdString();
        EXPECT_DOUBLE_EQ(make.CursorX, p.expectedCursor) << name.toStdString();
    }
}

// First: widths 2, 1.5 and 0.7 from left 0 put the elements at 0, 2 and 3.5 and leave the cursor
// at 4.2. Third: a zero width leaves the cursor at 0, so the next element also starts at 0.
// Fourth: detail data texts follow the same rule.
INSTANTIATE_TEST_SUITE_P(Sequences, CursorTest,
                         ::testing::Values(std::vector<Placement>{{Placement::BandText, 2, 0, 0, 2},
                                                                  {Placement::BandDataText, 1.5, 0, 2, 3.5},
                                                                  {Placement::CalcText, 0.7, 0, 3.5, 4.2}},
                                           // An explicit left does not use the cursor but still moves it by the width.
                                           std::vector<Placement>{{Placement::BandText, 1, 0, 0, 1},
                                                                  {Placement::CalcText, 0.7, 6.068, 6.068, 1.7},
                                                                  {Placement::BandDataText, 0.5, 0, 1.7, 2.2}},
                                           std::vector<Placement>{{Placement::BandDataText, 0, 0, 0, 0},
                                                                  {Placement::BandDataText, 1, 0, 0, 1}},
                                           std::vector<Placement>{{Placement::DetailDataText, 3, 0, 0, 3},
                                                                  {Placement::DetailDataText, 0.7, 6.568, 6.568, 3.7},
                                                                  {Placement::DetailDataText, 0.5, 0, 3.7, 4.2}}));

// AddBand resets the cursor from 3 to 0, adds First to the given PrintOcc flags, makes the detail
// band its controller, spans the region horizontally and can be found under the report's name.
TEST_F(RaveMakeTest, NewBandBelongsToTheDetailBandAndKeepsFirstOccurrence) {
    make.CursorX = 3;
    make.AddBand(QStringLiteral("HeaderBand"), PrintLoc::BodyHeader, PrintOcc::NewPage, 0.2);
    EXPECT_EQ(make.Band->ControllerBand, make.DetailBand);
    EXPECT_EQ(make.Band->BandStyle.PrintLoc, PrintLoc::BodyHeader);
    EXPECT_EQ(make.Band->BandStyle.PrintOcc, PrintOcc::First | PrintOcc::NewPage);
    EXPECT_DOUBLE_EQ(make.Band->Left, make.Region->Left);
    EXPECT_DOUBLE_EQ(make.Band->Width, make.Region->Width);
    EXPECT_DOUBLE_EQ(make.CursorX, 0);
    make.AddBand(QStringLiteral("F1Band"), PrintLoc::GroupFooter, 0, 0.2);
    EXPECT_EQ(make.Band->BandStyle.PrintOcc, PrintOcc::First);
    EXPECT_EQ(project.FindRaveComponent(QStringLiteral("Report1.F1Band")), make.Band);
}

// SetFont applies to every text made afterwards, calc texts included; AddFontStyle ORs the style
// in, replaces the size only when the given one is nonzero and keeps the name when the given one
// is empty.
TEST_F(RaveMakeTest, DefaultFontGoesToEveryNewTextAndStylesAdd) {
    make.AddBand(QStringLiteral("B"), PrintLoc::BodyHeader, 0, 0.2);
    make.AddBandText(QStringLiteral("plain"), QStringLiteral("x"), 1, 0, 0, JustifyLeft);
    EXPECT_EQ(make.Text->Font, ReportFont());
    make.SetFont(9, QStringLiteral("Tahoma"));
    make.AddBandText(QStringLiteral("t"), QStringLiteral("x"), 1, 0, 0, JustifyLeft);
    EXPECT_EQ(make.Text->Font.Name, QStringLiteral("Tahoma"));
    EXPECT_EQ(make.Text->Font.Size, 9);
    TRaveMake::AddFontStyle(make.Text->Font, FontBold, 12, QString());
    TRaveMake::AddFontStyle(make.Text->Font, FontItalic, 0, QString());
    EXPECT_EQ(make.Text->Font.Style, FontBold | FontItalic);
    EXPECT_EQ(make.Text->Font.Size, 12);
    EXPECT_EQ(make.Text->Font.Name, QStringLiteral("Tahoma"));
    make.AddCalcText(QStringLiteral("c"), QStringLiteral("snetto"), 1, 0, 0, JustifyRight, QStringLiteral("#,##0"));
    EXPECT_EQ(make.CalcText->Font.Size, 9);
    EXPECT_EQ(make.CalcText->Controller, make.DetailBand);
    EXPECT_EQ(make.CalcText->DataView, make.DataView);
}

// FreePage removes every child of the page and clears Band while keeping Page1; a second Init then
// drops the earlier data view and leaves the project with one report, not two.
TEST_F(RaveMakeTest, FreePageDestroysEverythingOnThePageAndInitStartsOver) {
    make.AddBand(QStringLiteral("B"), PrintLoc::BodyHeader, 0, 0.2);
    make.AddBandText(QStringLiteral("t"), QStringLiteral("x"), 1, 0, 0, JustifyLeft);
    make.FreePage();
    EXPECT_TRUE(make.Page->children().empty());
    EXPECT_EQ(project.FindRaveComponent(QStringLiteral("Report1.t")), nullptr);
    EXPECT_EQ(make.Band, nullptr);
    EXPECT_NE(project.FindRaveComponent(QStringLiteral("Report1.Page1")), nullptr);

    make.Init(project, 9, PrinterFacts{});
    EXPECT_EQ(project.dataViews().size(), 0u);
    EXPECT_EQ(make.DataView, nullptr);
    EXPECT_EQ(project.reports().size(), 1u);
}

// Each step needs its parent: AddRegion throws before Init, AddBand before AddRegion, and
// AddBandText before AddBand.
TEST(RaveMakeErrors, OperationsBeforeTheirParentsFailClearly) {
    TRaveMake make;
    EXPECT_THROW(make.AddRegion(QStringLiteral("R")), ReportError);
    TRvProject project;
    make.Init(project, 9, PrinterFacts{});
    EXPECT_THROW(make.AddBand(QStringLiteral("B"), 1, 0, 0.2), ReportError);
    make.AddRegion(QStringLiteral("R"));
    EXPECT_THROW(make.AddBandText(QStringLiteral("t"), QStringLiteral("x"), 1, 0, 0, 1), ReportError);
}

} // namespace
} // namespace merleg
