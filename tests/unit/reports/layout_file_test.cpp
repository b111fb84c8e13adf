// Layout files: reading, writing back, errors with file and line, and opening through the project.
#include "reports/layout_file.h"
#include "reports/rendered_document.h"
#include "reports/report_project.h"

#include "support/qt_printers.h"
#include <QDir>
#include <QFile>
#include <functional>

#include <gtest/gtest.h>

namespace merleg {
namespace {

// The layout text has a version line, then elements opened by "kind name" and closed by "end",
// holding "Property = value" lines. A "#" starts a comment line, and "" inside a double-quoted
// string stands for one quote. ControllerBand names merlegdatDataBand before that band is defined.
const char* kListLayout = R"(merleg-report-layout 1
# The weighing list: headings, one line per ticket, totals.
dataview merlegdat
  Connection = "merleglista"
end
report lista
  page MainPage
    PageWidth = 11.693
    PageHeight = 8.268
    PaperSize = 9
    WasteFit = true
    datatext listacim
      Left = 0.5
      Top = 0.4
      Width = 10.693
      DataField = "Param.listacim"
      FontJustify = center
      Font = "Arial", 14, bold
    end
    region Region1
      Left = 0.5
      Top = 0.8
      Width = 10.693
      Height = 6.9
      band merlegdatBand
        PrintLoc = bodyheader
        PrintOcc = first, newpage
        ControllerBand = merlegdatDataBand
      end
      databand merlegdatDataBand
        DataView = merlegdat
      end
      band merlegdatfoot
        Height = 0.25
        PrintLoc = bodyfooter
        ControllerBand = merlegdatDataBand
        hline vonal
          Width = 10.693
          LineStyle = dotted
          LineWidth = 1
        end
        text osszesen
          Top = 0.05
          Width = 2
          Text = "Összesen: ""mind"""
          Font = "Tahoma", 9, bold italic
        end
      end
    end
  end
end
)";

// Elements are looked up as "report.element", even when they are nested in regions and bands, as
// with lista.osszesen. Unknown elements and unknown reports give nullptr.
TEST(LayoutFileTest, ReadsPagesBandsAndReferences) {
    TRvProject project;
    LoadLayoutText(QString::fromUtf8(kListLayout), project, QStringLiteral("rvlista.rav"));
    ASSERT_EQ(project.ActiveReport, project.FindReport(QStringLiteral("lista")));
    auto* page = dynamic_cast<TRavePage*>(project.FindRaveComponent(QStringLiteral("lista.MainPage")));
    ASSERT_NE(page, nullptr);
    EXPECT_DOUBLE_EQ(page->PageWidth, 11.693);
    EXPECT_EQ(page->PaperSize, 9);
    EXPECT_TRUE(page->WasteFit);
    auto* head = dynamic_cast<TRaveBand*>(TRvProject::FindOnPage(page, QStringLiteral("merlegdatBand")));
    auto* data = dynamic_cast<TRaveDataBand*>(project.FindRaveComponent(QStringLiteral("lista.merlegdatDataBand")));
    ASSERT_NE(head, nullptr);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(head->ControllerBand, data); // a reference to an element further down the file
    EXPECT_EQ(head->BandStyle.PrintLoc, PrintLoc::BodyHeader);
    EXPECT_EQ(head->BandStyle.PrintOcc, PrintOcc::First | PrintOcc::NewPage);
    // The header band has no Height line, so 0.2 is the value a band gets without one.
    EXPECT_DOUBLE_EQ(head->Height, 0.2);
    EXPECT_EQ(data->DataView, project.FindDataView(QStringLiteral("merlegdat")));
    EXPECT_EQ(data->DataView->ConnectionName, QStringLiteral("merleglista"));
    auto* total = dynamic_cast<TRaveText*>(project.FindRaveComponent(QStringLiteral("lista.osszesen")));
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->Text, QStringLiteral("Összesen: \"mind\""));
    // "bold italic" sets both style flags on one font.
    EXPECT_EQ(total->Font, (ReportFont{QStringLiteral("Tahoma"), 9, FontBold | FontItalic}));
    auto* line = dynamic_cast<TRaveHLine*>(project.FindRaveComponent(QStringLiteral("lista.vonal")));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->LineStyle, LineDotted);
    EXPECT_EQ(project.FindRaveComponent(QStringLiteral("lista.nincs")), nullptr);
    EXPECT_EQ(project.FindRaveComponent(QStringLiteral("masik.MainPage")), nullptr);
}

// A two-line text is added before saving so the writer has to encode a line break. Saving the
// reloaded project must give the very same text, and both projects must render equal pages from
// the same rows and parameter.
TEST(LayoutFileTest, WritingAndReadingAgainGivesTheSameLayoutAndPages) {
    TRvProject first;
    LoadLayoutText(QString::fromUtf8(kListLayout), first, QStringLiteral("a"));
    auto* text =
        first.Create<TRaveText>(QStringLiteral("multi"), first.FindRaveComponent(QStringLiteral("lista.MainPage")));
    text->Text = QStringLiteral("két\nsor");
    const QString saved = SaveLayoutText(first);
    TRvProject second;
    LoadLayoutText(saved, second, QStringLiteral("b"));
    EXPECT_EQ(SaveLayoutText(second), saved);

    // Rendering needs a data source registered under the dataview's Connection name,
    // "merleglista". Both projects read the same single row.
    TableDataSource rows({QStringLiteral("frsz")});
    rows.addRow({QStringLiteral("ABC-123")});
    first.RegisterDataConnection(QStringLiteral("merleglista"), &rows);
    second.RegisterDataConnection(QStringLiteral("merleglista"), &rows);
    first.SetParam(QStringLiteral("listacim"), QStringLiteral("Forgalom"));
    second.SetParam(QStringLiteral("listacim"), QStringLiteral("Forgalom"));
    EXPECT_EQ(*first.Render(*first.ActiveReport), *second.Render(*second.ActiveReport));
}

struct BadLayout {
    const char* text;
    const char* message;
};

class BadLayoutTest : public ::testing::TestWithParam<BadLayout> {};

// Each error message starts with the name passed to LoadLayoutText followed by ':', and a failed
// load must leave the project with no reports.
TEST_P(BadLayoutTest, FailsNamingFileAndLine) {
    TRvProject project;
    try {
        LoadLayoutText(QString::fromUtf8(GetParam().text), project, QStringLiteral("rossz.rav"));
        FAIL() << "accepted: " << GetParam().text;
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("rossz.rav:"))) << e.what();
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(GetParam().message))) << e.what();
    }
    EXPECT_TRUE(project.reports().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Errors, BadLayoutTest,
    ::testing::Values(
        BadLayout{"", "empty"}, BadLayout{"report x\nend\n", ":1: not a report layout"},
        BadLayout{"merleg-report-layout 1\nreport r\n  page p\n", "\"end\" missing"},
        BadLayout{"merleg-report-layout 1\nreport r\n page p\n  Width = x\n end\nend", ":4: \"x\" is not"},
        BadLayout{"merleg-report-layout 1\nreport r\n page p\n  Colour = 1\n end\nend", ":4: a page has no"},
        BadLayout{"merleg-report-layout 1\nreport r\n page p\n  band b\n  end\n end\nend", ":4: a band cannot"},
        BadLayout{"merleg-report-layout 1\nreport r\n page p\n  widget w\n  end\n end\nend", "unknown element"},
        BadLayout{"merleg-report-layout 1\nreport r\n page p\n  region g\n   band b\n    ControllerBand = "
                  "nincs\n   end\n  end\n end\nend",
                  ":6: no databand named nincs"},
        BadLayout{"merleg-report-layout 1\nreport r\n page p\n  text t\n   Text = \"open\n  end\n end\nend",
                  ":5: unterminated"},
        BadLayout{"merleg-report-layout 1\nend\n", "without an element"},
        BadLayout{"merleg-report-layout 1\nreport r\n page p\n  text =x\n  end\n end\nend", ":4: a page has no"},
        BadLayout{"merleg-report-layout 1\nreport r\n page p\n  text a=b\n  end\n end\nend",
                  ":4: \"text\" needs one"}));

// A page with one property line; the numbers it may hold are bounded before anything converts them.
std::string PageWith(const char* property) {
    return std::string("merleg-report-layout 1\nreport r\n page p\n  ") + property + "\n end\nend\n";
}
std::string LineWith(const char* property) {
    return std::string("merleg-report-layout 1\nreport r\n page p\n  hline h\n   ") + property + "\n  end\n end\nend\n";
}
std::string TextWith(const char* property) {
    return std::string("merleg-report-layout 1\nreport r\n page p\n  text t\n   ") + property + "\n  end\n end\nend\n";
}

struct NumberCase {
    std::string text;
    const char* message; // empty: accepted
};
// This lets gtest show the layout text of a failing case in its output.
void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << c.text;
}

class LayoutNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(LayoutNumberTest, IsReadWithinItsBoundsAndRefusedBeyond) {
    const NumberCase& c = GetParam();
    TRvProject project;
    // Cases with an empty message must load without any exception.
    if (*c.message == 0) {
        EXPECT_NO_THROW(LoadLayoutText(QString::fromStdString(c.text), project, QStringLiteral("jo.rav")));
        return;
    }
    try {
        LoadLayoutText(QString::fromStdString(c.text), project, QStringLiteral("rossz.rav"));
        FAIL() << "accepted: " << c.text;
    } catch (const ReportError& e) {
        // The line is 4 for page properties and 5 for hline and text properties.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("rossz.rav:4: ")) ||
                    e.message().startsWith(QStringLiteral("rossz.rav:5: ")))
            << e.what();
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.what();
    }
}

// The cases test both ends of each range, with the largest accepted value next to a refused one.
// PaperSize allows whole numbers from 0 to 32767, and PageWidth accepts 200 but refuses 200.5.
// PageHeight 0 and a negative Width are refused, while Left may go down to -200. inf and nan fail
// as "not a number" rather than on range, LineWidth allows 0 to 100, and font sizes from just
// above 0 up to 1000 are accepted.
INSTANTIATE_TEST_SUITE_P(
    Bounds, LayoutNumberTest,
    ::testing::Values(
        NumberCase{PageWith("PaperSize = 32767"), ""},
        NumberCase{PageWith("PaperSize = 1e300"), "PaperSize must lie between 0 and 32767"},
        NumberCase{PageWith("PaperSize = -1"), "PaperSize must lie between"},
        NumberCase{PageWith("PaperSize = 9.5"), "PaperSize must be a whole number"},
        NumberCase{PageWith("PageWidth = 200"), ""},
        NumberCase{PageWith("PageWidth = 200.5"), "PageWidth must lie between"},
        NumberCase{PageWith("PageHeight = 0"), "PageHeight must lie between"}, NumberCase{PageWith("Left = -200"), ""},
        NumberCase{PageWith("Left = -1e300"), "Left must lie between"},
        NumberCase{PageWith("Top = inf"), "is not a number"}, NumberCase{PageWith("Width = nan"), "is not a number"},
        NumberCase{PageWith("Width = -0.5"), "Width must lie between"},
        NumberCase{PageWith("Height = 1e308"), "Height must lie between"}, NumberCase{LineWith("LineWidth = 100"), ""},
        NumberCase{LineWith("LineWidth = 1e300"), "LineWidth must lie between 0 and 100"},
        NumberCase{LineWith("LineWidthType = 1e300"), "LineWidthType must lie between"},
        NumberCase{LineWith("LineWidthType = 0.5"), "LineWidthType must be a whole number"},
        NumberCase{TextWith("Font = \"Arial\", 1000"), ""},
        NumberCase{TextWith("Font = \"Arial\", 1e300, bold"), "Font size must lie between"},
        NumberCase{TextWith("Font = \"Arial\", 0"), "Font size must lie between"}));

// Font names a layout tool may meet: quotes, commas, plus signs, the word nl, line breaks, blanks at the ends.
class AwkwardFontNameTest : public ::testing::TestWithParam<const char*> {};

// The awkward name goes into both Text and Font.Name, so both string writers are exercised. A size
// of 9.5 checks that a size that is not a whole number survives the round trip. The reloaded font
// and text must match, and a second save must equal the first.
TEST_P(AwkwardFontNameTest, SurvivesWritingAndReadingBack) {
    const QString name = QString::fromUtf8(GetParam());
    TRvProject first;
    first.New();
    // New creates Report1 with Page1. The text made on that page is later found as Report1.t.
    auto* text = first.Create<TRaveText>(QStringLiteral("t"), first.FindRaveComponent(QStringLiteral("Report1.Page1")));
    text->Text = name;
    text->Font.Name = name;
    text->Font.Size = 9.5;
    text->Font.Style = FontBold;
    const QString saved = SaveLayoutText(first);
    TRvProject second;
    ASSERT_NO_THROW(LoadLayoutText(saved, second, QStringLiteral("b"))) << saved.toStdString();
    auto* back = dynamic_cast<TRaveText*>(second.FindRaveComponent(QStringLiteral("Report1.t")));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Font, text->Font);
    EXPECT_EQ(back->Text, name);
    EXPECT_EQ(SaveLayoutText(second), saved);
}

// Several values ("end", "=", "#hash", "nl", "+") would be read as layout syntax if they were
// written unquoted.
INSTANTIATE_TEST_SUITE_P(Names, AwkwardFontNameTest,
                         ::testing::Values("Foo \"Bar\"", "\"", "\"\"", "", "a, b", ",", "a\" + nl + \"b", "two\nlines",
                                           "\n", "  blanks at the ends  ", "#hash", "=", "nl", "+", "a\"", "\"a",
                                           "Árvíztűrő tükörfúrógép", "tab\there", "end", "x\" , 10, bold"));

// SaveLayoutText applies the reader's bounds and name rules and throws ReportError rather than
// writing text that the reader would reject.
TEST(LayoutFileTest, TheWriterRefusesWhatTheReaderWouldRefuse) {
    auto refused = [](const std::function<void(TRvProject&)>& spoil, const char* message) {
        TRvProject project;
        project.New();
        spoil(project);
        try {
            SaveLayoutText(project);
            ADD_FAILURE() << "written: " << message;
        } catch (const ReportError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(message))) << e.what();
        }
    };
    auto page = [](TRvProject& p) {
        return static_cast<TRavePage*>(p.FindRaveComponent(QStringLiteral("Report1.Page1")));
    };
    refused([&](TRvProject& p) { page(p)->PaperSize = 40000; }, "PaperSize must lie between");
    refused([&](TRvProject& p) { page(p)->PageWidth = 1e300; }, "PageWidth must lie between");
    refused([&](TRvProject& p) { p.Create<TRaveHLine>(QStringLiteral("h"), page(p))->LineWidth = 1e300; },
            "LineWidth must lie between");
    refused([&](TRvProject& p) { p.Create<TRaveText>(QStringLiteral("t"), page(p))->Font.Size = -3; },
            "Font size must lie between");
    // Names containing a blank or starting with '=' are refused, since a "kind name" line could
    // not carry them back.
    refused([&](TRvProject& p) { p.Create<TRaveText>(QStringLiteral("two words"), page(p)); }, "name \"two words\"");
    refused([&](TRvProject& p) { p.Create<TRaveText>(QStringLiteral("=x"), page(p)); }, "name \"=x\"");
}

// Fields given as one comma-separated string come back as the list {"a", "b"} after a save and a
// reload.
TEST(LayoutFileTest, DataViewFieldsAreWrittenAndReadBack) {
    TRvProject first;
    LoadLayoutText(
        QStringLiteral("merleg-report-layout 1\ndataview v\n  Connection = \"c\"\n  Fields = \"a,b\"\nend\n"), first,
        QStringLiteral("a"));
    TRvProject second;
    LoadLayoutText(SaveLayoutText(first), second, QStringLiteral("b"));
    ASSERT_NE(second.FindDataView(QStringLiteral("v")), nullptr);
    EXPECT_EQ(second.FindDataView(QStringLiteral("v"))->fields, (QStringList{"a", "b"}));
}

// A failed Open names the missing path and leaves the project closed. New still works afterwards
// on the same object. Parameters set earlier survive both Open and New and are found under "ID" as
// well as "id". Close then clears the parameters and the reports.
TEST(LayoutFileTest, OpenFailsNamingAMissingFileAndNewStartsEmpty) {
    TRvProject project;
    project.SetParam(QStringLiteral("id"), QStringLiteral("24/15"));
    project.ProjectFile = QStringLiteral("/nonexistent/rvmerlegjegy.rav");
    try {
        project.Open();
        FAIL();
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("/nonexistent/rvmerlegjegy.rav"))) << e.what();
    }
    EXPECT_FALSE(project.isOpen());
    project.New();
    EXPECT_EQ(project.reports().size(), 1u);
    EXPECT_NE(project.FindRaveComponent(QStringLiteral("Report1.Page1")), nullptr);
    EXPECT_EQ(project.GetParam(QStringLiteral("ID")), QStringLiteral("24/15")); // kept until Close
    project.Close();
    EXPECT_TRUE(project.GetParam(QStringLiteral("id")).isEmpty());
    EXPECT_TRUE(project.reports().empty());
}

TEST(LayoutFileTest, TheExampleOfTheDocumentationIsValid) {
    QFile doc(QStringLiteral(MERLEG_SOURCE_DIR "/docs/report-layouts.md"));
    ASSERT_TRUE(doc.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(doc.readAll());
    // The first fenced block that starts with the version line is taken. start+4 skips the opening
    // "```" and its newline, and end - start - 4 is the length up to the closing fence.
    const qsizetype start = text.indexOf(QStringLiteral("```\nmerleg-report-layout 1"));
    ASSERT_GE(start, 0);
    const qsizetype end = text.indexOf(QStringLiteral("```"), start + 3);
    TRvProject project;
    LoadLayoutText(text.mid(start + 4, end - start - 4), project, QStringLiteral("report-layouts.md"));
    TableDataSource rows({QStringLiteral("netto")});
    rows.addRow({12340});
    rows.addRow({660});
    project.RegisterDataConnection(QStringLiteral("merleglista"), &rows);
    project.SetParam(QStringLiteral("listacim"), QStringLiteral("Forgalom"));
    const auto pages = project.Render(*project.ActiveReport);
    QStringList texts;
    // No-break spaces are turned into blanks, so the total 12340 + 660 is compared as "13 000".
    for (const PageItem& item : pages->pages[0].items)
        texts << QString(item.text).replace(QChar(0x00A0), QLatin1Char(' '));
    EXPECT_EQ(texts, (QStringList{"Forgalom", "Nettó", "12340", "660", "13 000"}));
    // rows is destroyed before project because it was declared after it, so the connection is
    // cleared first to leave no pointer to a destroyed source.
    project.RegisterDataConnection(QStringLiteral("merleglista"), nullptr);
}

TEST(LayoutFileTest, ShippedLayoutsAreValid) {
    const QDir dir(QStringLiteral(MERLEG_SOURCE_DIR "/resources/layouts"));
    const QStringList files = dir.entryList({QStringLiteral("*.rav")}, QDir::Files);
    // Each .rav file must open and set an active report. A directory with no such files makes the
    // test pass without any checks.
    for (const QString& f : files) {
        TRvProject project;
        project.ProjectFile = dir.filePath(f);
        EXPECT_NO_THROW(project.Open()) << f.toStdString();
        EXPECT_NE(project.ActiveReport, nullptr) << f.toStdString();
    }
}

} // namespace
} // namespace merleg
