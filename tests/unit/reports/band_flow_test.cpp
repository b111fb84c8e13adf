// Band flow: bands stacked over pages, repeated headers, group footers with sums, page numbers.
#include "reports/rave_make.h"
#include "reports/rendered_document.h"
#include "reports/report_project.h"
#include "reports/report_system.h"

#include "support/qt_printers.h"

#include <QStandardItemModel>
#include <gtest/gtest.h>

namespace merleg {
namespace {

// The texts of one page, "top:text" with the top in hundredths of an inch.
QStringList PageTexts(const RenderedDocument& doc, int page) {
    // Only text items are collected, so lines and pictures on the page never appear in the list.
    // The page index is used unchecked and must be below doc.pageCount(); each test asserts the
    // page count before calling this.
    QStringList out;
    for (const PageItem& item : doc.pages[static_cast<size_t>(page)].items)
        if (item.type == PageItem::Type::Text)
            out << QStringLiteral("%1:%2").arg(qRound(item.y * 100)).arg(item.text);
    return out;
}

// A report on one small page: region from 1.0 in, 1.0 in high, so three bands of 0.3 in fit on a page.
class BandFlowTest : public ::testing::Test {
protected:
    // Sets up a 4 by 3 in page whose region starts at 1 in and is 1 in high. Three 0.3 in detail
    // bands take 0.9 in and fit, but a fourth would end at 1.2 in and does not. The first four
    // rows get group "A" and the rest "B", and n runs 10, 20, 30, … for rows 1, 2, 3, ….
    void build(int rows) {
        project.New();
        // The static_cast takes it that New() made a component named Report1.Page1 and that it is
        // a page.
        page = static_cast<TRavePage*>(project.FindRaveComponent(QStringLiteral("Report1.Page1")));
        page->PageWidth = 4;
        page->PageHeight = 3;
        auto data = std::make_unique<TableDataSource>(QStringList{QStringLiteral("g"), QStringLiteral("n")});
        for (int i = 0; i < rows; ++i)
            data->addRow({i < 4 ? QStringLiteral("A") : QStringLiteral("B"), (i + 1) * 10});
        // The raw pointer is taken before data is moved into the connection. It stays usable only
        // as long as whatever now owns the unique_ptr.
        source = data.get();
        view = project.CreateDataView(QStringLiteral("DataView1"),
                                      project.CreateDataConnection(QStringLiteral("c"), std::move(data)));
        region = project.Create<TRaveRegion>(QStringLiteral("Region1"), page);
        region->Top = 1;
        region->Height = 1;
        region->Width = 3;
        detail = project.Create<TRaveDataBand>(QStringLiteral("DetailBand"), region);
        detail->DataView = view;
        detail->Height = 0.3;
        auto* text = project.Create<TRaveDataText>(QStringLiteral("row"), detail);
        // DataField holds an expression: a quoted literal joined with the field n, so the first
        // row prints "row 10".
        text->DataField = QStringLiteral("\"row \"+n");
    }
    // Adds a band to the region that is controlled by the detail band. PrintLoc says where it
    // prints and PrintOcc says when; PrintOcc flags are combined with |, and a test passes 0 for
    // no flags.
    TRaveBand* band(const QString& name, int loc, int occ, double height = 0.3) {
        auto* b = project.Create<TRaveBand>(name, region);
        b->BandStyle.PrintLoc = loc;
        b->BandStyle.PrintOcc = occ;
        b->ControllerBand = detail;
        b->Height = height;
        return b;
    }
    void text(TRaveComponent* parent, const QString& t) {
        // ++count gives each created text a fresh name, t1, t2, ….
        project.Create<TRaveText>(QStringLiteral("t%1").arg(++count), parent)->Text = t;
    }
    std::shared_ptr<RenderedDocument> render() { return project.Render(*project.ActiveReport); }

    TRvProject project;
    TRavePage* page = nullptr;
    TRaveRegion* region = nullptr;
    TRaveDataBand* detail = nullptr;
    TRaveDataView* view = nullptr;
    TableDataSource* source = nullptr;
    int count = 0;
};

// Seven rows at three per page fill the pages 3, 3 and 1. Each page starts its rows again at the
// region top, at 1.00, 1.30 and 1.60 in.
TEST_F(BandFlowTest, DetailBandThatDoesNotFitMovesToTheNextPage) {
    build(7);
    auto doc = render();
    ASSERT_EQ(doc->pageCount(), 3);
    EXPECT_EQ(PageTexts(*doc, 0), (QStringList{"100:row 10", "130:row 20", "160:row 30"}));
    EXPECT_EQ(PageTexts(*doc, 1), (QStringList{"100:row 40", "130:row 50", "160:row 60"}));
    EXPECT_EQ(PageTexts(*doc, 2), (QStringList{"100:row 70"}));
    EXPECT_DOUBLE_EQ(doc->pages[0].width, 4);
    EXPECT_DOUBLE_EQ(doc->pages[0].height, 3);
}

// With First only, Title prints once, while Head also carries NewPage and repeats. Page 0 holds
// title at 1.0, head at 1.2, then rows at 1.4 and 1.7; a third row would end at 2.3, past 2.0.
// Page 2 has row 50 ending at 1.5, so the footer prints there.
TEST_F(BandFlowTest, HeadersMarkedForNewPagesRepeatAndTitlesPrintOnce) {
    build(5);
    text(band(QStringLiteral("Title"), PrintLoc::BodyHeader, PrintOcc::First, 0.2), QStringLiteral("title"));
    text(band(QStringLiteral("Head"), PrintLoc::BodyHeader, PrintOcc::First | PrintOcc::NewPage, 0.2),
         QStringLiteral("head"));
    text(band(QStringLiteral("Foot"), PrintLoc::BodyFooter, PrintOcc::First, 0.2), QStringLiteral("foot"));
    auto doc = render();
    ASSERT_EQ(doc->pageCount(), 3);
    EXPECT_EQ(PageTexts(*doc, 0), (QStringList{"100:title", "120:head", "140:row 10", "170:row 20"}));
    EXPECT_EQ(PageTexts(*doc, 1), (QStringList{"100:head", "120:row 30", "150:row 40"}));
    EXPECT_EQ(PageTexts(*doc, 2), (QStringList{"100:head", "120:row 50", "150:foot"}));
}

// Everything is 0.1 in high in a 5 in region, so it all lands on one page. The group footer for A
// follows row 40 with 10+20+30+40 = 100 at the same top, since gsum only moves left. The sum
// restarts for B with 50+60 = 110, and the body footer totals all six rows to 210.
TEST_F(BandFlowTest, GroupFootersSumTheirRunAndRestartWhileTheTotalSumsEverything) {
    build(6);
    detail->Height = 0.1;
    region->Height = 5;
    page->PageHeight = 7;
    TRaveBand* gf = band(QStringLiteral("GroupFoot"), PrintLoc::GroupFooter, 0, 0.1);
    gf->GroupKey = QStringLiteral("g");
    gf->GroupDataView = view;
    auto* gtext = project.Create<TRaveDataText>(QStringLiteral("gname"), gf);
    gtext->DataField = QStringLiteral("\"total \"+g");
    auto* gsum = project.Create<TRaveCalcText>(QStringLiteral("gsum"), gf);
    gsum->Controller = detail;
    gsum->DataView = view;
    gsum->DataField = QStringLiteral("n");
    gsum->DisplayFormat = QStringLiteral("#,##0");
    gsum->Left = 1;
    TRaveBand* foot = band(QStringLiteral("Foot"), PrintLoc::BodyFooter, 0, 0.1);
    auto* total = project.Create<TRaveCalcText>(QStringLiteral("total"), foot);
    total->Controller = detail;
    total->DataView = view;
    total->DataField = QStringLiteral("n");
    auto doc = render();
    ASSERT_EQ(doc->pageCount(), 1);
    EXPECT_EQ(PageTexts(*doc, 0),
              (QStringList{"100:row 10", "110:row 20", "120:row 30", "130:row 40", "140:total A", "140:100",
                           "150:row 50", "160:row 60", "170:total B", "170:110", "180:210"}));
}

// A 0.2 in group header plus two 0.3 in rows ends at 1.8 in, and a third row would reach 2.1.
// Because of NewPage, A's header prints again on page 1.
TEST_F(BandFlowTest, GroupHeadersPrintWhenTheKeyChangesAndRepeatOnNewPages) {
    build(6);
    TRaveBand* gh = band(QStringLiteral("GroupHead"), PrintLoc::GroupHeader, PrintOcc::First | PrintOcc::NewPage, 0.2);
    gh->GroupKey = QStringLiteral("g");
    auto* t = project.Create<TRaveDataText>(QStringLiteral("gname"), gh);
    t->DataField = QStringLiteral("\"group \"+g");
    auto doc = render();
    ASSERT_EQ(doc->pageCount(), 3);
    EXPECT_EQ(PageTexts(*doc, 0), (QStringList{"100:group A", "120:row 10", "150:row 20"}));
    // The header of B would fit below row 40 but its first row would not: both go to the next page.
    EXPECT_EQ(PageTexts(*doc, 1), (QStringList{"100:group A", "120:row 30", "150:row 40"}));
    EXPECT_EQ(PageTexts(*doc, 2), (QStringList{"100:group B", "120:row 50", "150:row 60"}));
}

// The page-number text sits on the page itself rather than in the region, at Top 2.5. Page 1 must
// already read "/ 3" although its rows are placed before pages 2 and 3 exist.
TEST_F(BandFlowTest, TotalPagesIsRightOnEveryPage) {
    build(7);
    auto* number = project.Create<TRaveDataText>(QStringLiteral("pagenumber"), page);
    number->DataField = QStringLiteral("\"Oldal: \"+Report.CurrentPage+\" / \"+Report.TotalPages");
    number->Top = 2.5;
    auto doc = render();
    ASSERT_EQ(doc->pageCount(), 3);
    for (int p = 0; p < 3; ++p)
        EXPECT_TRUE(PageTexts(*doc, p).contains(QStringLiteral("250:Oldal: %1 / 3").arg(p + 1)));
}

// With no rows, the header still prints at 1.0 and the 0.2 in footer follows directly at 1.2. Its
// sum over nothing formats as "0".
TEST_F(BandFlowTest, NoRowsStillPrintsHeadersAndFootersWithZeroSums) {
    build(0);
    text(band(QStringLiteral("Head"), PrintLoc::BodyHeader, PrintOcc::First, 0.2), QStringLiteral("head"));
    TRaveBand* foot = band(QStringLiteral("Foot"), PrintLoc::BodyFooter, 0, 0.2);
    auto* total = project.Create<TRaveCalcText>(QStringLiteral("total"), foot);
    total->DataView = view;
    total->DataField = QStringLiteral("n");
    total->DisplayFormat = QStringLiteral("#,##0");
    auto doc = render();
    ASSERT_EQ(doc->pageCount(), 1);
    EXPECT_EQ(PageTexts(*doc, 0), (QStringList{"100:head", "120:0"}));
}

// A 1.5 in band in a 1 in region cannot fit anywhere. Each row still gets one page, giving two
// pages rather than an endless run of empty ones.
TEST_F(BandFlowTest, BandTallerThanTheRegionGetsAPageOfItsOwn) {
    build(2);
    detail->Height = 1.5;
    auto doc = render();
    ASSERT_EQ(doc->pageCount(), 2);
    EXPECT_EQ(PageTexts(*doc, 1), (QStringList{"100:row 20"}));
}

// The hidden 0.5 in header would push the rows down to 1.5 in if it took room. The rows stay at
// 1.00 and 1.30, and neither "never" nor "ghost" is printed.
TEST_F(BandFlowTest, HiddenElementsAndBandsTakeNoPlace) {
    build(2);
    TRaveBand* hidden = band(QStringLiteral("Hidden"), PrintLoc::BodyHeader, PrintOcc::First, 0.5);
    text(hidden, QStringLiteral("never"));
    hidden->Visible = false;
    auto* t = project.Create<TRaveText>(QStringLiteral("ghost"), detail);
    t->Text = QStringLiteral("ghost");
    t->Visible = false;
    auto doc = render();
    EXPECT_EQ(PageTexts(*doc, 0), (QStringList{"100:row 10", "130:row 20"}));
}

TEST_F(BandFlowTest, SourceIsReadFromTheStartOnEveryRun) {
    build(2);
    // The first document is thrown away. The second run must start again at row 1 rather than go
    // on from where the first run stopped.
    render();
    auto doc = render();
    EXPECT_EQ(PageTexts(*doc, 0), (QStringList{"100:row 10", "130:row 20"}));
}

TEST(ReportFlowTest, ParametersTextsPicturesAndLinesOnThePage) {
    TRvProject project;
    project.New();
    // The parameter is set as "Alairo" but read as Param.alairo, so the lookup is expected to
    // ignore case.
    project.SetParam(QStringLiteral("Alairo"), QStringLiteral("Kovács Ödön"));
    auto* page = static_cast<TRavePage*>(project.FindRaveComponent(QStringLiteral("Report1.Page1")));
    auto* t = project.Create<TRaveDataText>(QStringLiteral("a"), page);
    t->DataField = QStringLiteral("\"Aláíró: \"+Param.alairo");
    t->Left = 1;
    t->Top = 2;
    t->Width = 3;
    t->FontJustify = JustifyRight;
    t->Font = ReportFont{QStringLiteral("Tahoma"), 9, FontBold};
    auto* line = project.Create<TRaveHLine>(QStringLiteral("alairas3vonal"), page);
    line->Left = 1;
    line->Top = 2.3;
    line->Width = 3;
    line->LineStyle = LineDotted;
    auto* logo = project.Create<TRaveBitmap>(QStringLiteral("logo1"), page);
    // The picture points at a file that does not exist. Rendering must not throw, and the picture
    // just produces no item.
    logo->FileLink = QStringLiteral("/nonexistent/logo.png");
    auto doc = project.Render(*project.ActiveReport);
    ASSERT_EQ(doc->pageCount(), 1);
    const auto& items = doc->pages[0].items;
    ASSERT_EQ(items.size(), 2u); // the missing picture is left out
    EXPECT_EQ(items[0].text, QStringLiteral("Aláíró: Kovács Ödön"));
    EXPECT_EQ(items[0].justify, JustifyRight);
    // The item holds an index into doc.fonts, not the font itself.
    EXPECT_EQ(doc->fonts[items[0].font], (ReportFont{QStringLiteral("Tahoma"), 9, FontBold}));
    EXPECT_EQ(items[1].type, PageItem::Type::Line);
    EXPECT_EQ(items[1].lineStyle, LineDotted);
    EXPECT_DOUBLE_EQ(items[1].w, 3);
    EXPECT_DOUBLE_EQ(items[1].y, 2.3);
}

// list is declared after project, so it is destroyed first. The final registration with nullptr
// comes just before that happens.
TEST(ReportFlowTest, DataViewOfALayoutFindsTheProgramsSourceByName) {
    TRvProject project;
    TableDataSource list({QStringLiteral("frsz")});
    list.addRow({QStringLiteral("ABC-123")});
    project.New();
    TRaveDataView* view = project.AddDataView(QStringLiteral("merlegdat"), QStringLiteral("merleglista"));
    auto* page = project.ActiveReport->pages().front().get();
    auto* region = project.Create<TRaveRegion>(QStringLiteral("r"), page);
    region->Height = 5;
    auto* band = project.Create<TRaveDataBand>(QStringLiteral("b"), region);
    band->DataView = view;
    project.Create<TRaveDataText>(QStringLiteral("frsz"), band)->DataField = QStringLiteral("frsz");
    // AddDataView only names the connection "merleglista", so rendering throws until a source is
    // registered under that name.
    EXPECT_THROW(project.Render(*project.ActiveReport), ReportError);
    // The name is registered in upper case and still matches the lower-case name, so connection
    // names are compared without regard to case.
    project.RegisterDataConnection(QStringLiteral("MERLEGLISTA"), &list);
    auto doc = project.Render(*project.ActiveReport);
    ASSERT_EQ(doc->pages[0].items.size(), 1u);
    EXPECT_EQ(doc->pages[0].items[0].text, QStringLiteral("ABC-123"));
    project.RegisterDataConnection(QStringLiteral("merleglista"), nullptr);
}

// The view takes its field names from the model's horizontal header labels.
TEST(ReportFlowTest, TableModelRowsFeedADetailBand) {
    QStandardItemModel model(2, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("frsz"), QStringLiteral("netto")});
    model.setItem(0, 0, new QStandardItem(QStringLiteral("ABC-123")));
    model.setItem(0, 1, new QStandardItem(QStringLiteral("12 340")));
    model.setItem(1, 0, new QStandardItem(QStringLiteral("XYZ-999")));
    model.setItem(1, 1, new QStandardItem(QStringLiteral("660")));
    TRvProject project;
    project.New();
    auto* view = project.CreateDataView(
        QStringLiteral("v"),
        project.CreateDataConnection(QStringLiteral("c"), std::make_unique<ItemModelDataSource>(&model)));
    EXPECT_EQ(view->fields, (QStringList{"frsz", "netto"}));
    auto* region = project.Create<TRaveRegion>(QStringLiteral("r"), project.ActiveReport->pages().front().get());
    region->Height = 5;
    auto* band = project.Create<TRaveDataBand>(QStringLiteral("b"), region);
    band->DataView = view;
    project.Create<TRaveDataText>(QStringLiteral("t"), band)->DataField = QStringLiteral("frsz+\" \"+netto");
    auto* foot = project.Create<TRaveBand>(QStringLiteral("f"), region);
    foot->ControllerBand = band;
    foot->BandStyle.PrintLoc = PrintLoc::BodyFooter;
    auto* sum = project.Create<TRaveCalcText>(QStringLiteral("s"), foot);
    sum->DataField = QStringLiteral("netto");
    sum->DisplayFormat = QStringLiteral("0");
    auto doc = project.Render(*project.ActiveReport);
    ASSERT_EQ(doc->pages[0].items.size(), 3u);
    EXPECT_EQ(doc->pages[0].items[0].text, QStringLiteral("ABC-123 12 340"));
    EXPECT_EQ(doc->pages[0].items[1].text, QStringLiteral("XYZ-999 660"));
    // "12 340" is read as 12340 despite the space, and 12340 + 660 = 13000. Format "0" prints it
    // without a thousands separator.
    EXPECT_EQ(doc->pages[0].items[2].text, QStringLiteral("13000")); // the texts of the model are summed too
}

// Each page layout gives one rendered page, and the numbering runs across both: "1/2" then "2/2".
TEST(ReportFlowTest, PageLayoutsOfAReportFollowEachOtherInPageNumbering) {
    TRvProject project;
    project.New();
    TRaveReport* report = project.ActiveReport;
    report->addPage(QStringLiteral("Page2"));
    for (auto& p : report->pages())
        project.Create<TRaveDataText>(p->Name + QStringLiteral("n"), p.get())->DataField =
            QStringLiteral("Report.CurrentPage+\"/\"+Report.TotalPages");
    auto doc = project.Render(*report);
    ASSERT_EQ(doc->pageCount(), 2);
    EXPECT_EQ(doc->pages[0].items[0].text, QStringLiteral("1/2"));
    EXPECT_EQ(doc->pages[1].items[0].text, QStringLiteral("2/2"));
}

// Recorder logs each callback. The expected log shows one begin, one step per generated page in
// order, and one end.
TEST(ReportFlowTest, ProgressReportsEveryNewPage) {
    class Recorder : public ReportStatus {
    public:
        void begin(const QString& title) override { log << QStringLiteral("begin ") + title; }
        void step(const QString& text) override { log << text; }
        void end() override { log << QStringLiteral("end"); }
        QStringList log;
    } recorder;
    TRvProject project;
    project.New();
    project.ActiveReport->addPage(QStringLiteral("Page2"));
    ReportSystem system;
    system.status = &recorder;
    project.Execute(system);
    EXPECT_EQ(recorder.log, (QStringList{"begin Report Status", "Generating page 1", "Generating page 2", "end"}));
}

} // namespace
} // namespace merleg
