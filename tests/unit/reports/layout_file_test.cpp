// Layout files: reading, writing back, errors with file and line, and opening through the project.
#include "reports/layout_file.h"
#include "reports/rendered_document.h"
#include "reports/report_project.h"

#include "support/qt_printers.h"
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace merleg {
namespace {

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
    EXPECT_DOUBLE_EQ(head->Height, 0.2);
    EXPECT_EQ(data->DataView, project.FindDataView(QStringLiteral("merlegdat")));
    EXPECT_EQ(data->DataView->ConnectionName, QStringLiteral("merleglista"));
    auto* total = dynamic_cast<TRaveText*>(project.FindRaveComponent(QStringLiteral("lista.osszesen")));
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->Text, QStringLiteral("Összesen: \"mind\""));
    EXPECT_EQ(total->Font, (ReportFont{QStringLiteral("Tahoma"), 9, FontBold | FontItalic}));
    auto* line = dynamic_cast<TRaveHLine*>(project.FindRaveComponent(QStringLiteral("lista.vonal")));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->LineStyle, LineDotted);
    EXPECT_EQ(project.FindRaveComponent(QStringLiteral("lista.nincs")), nullptr);
    EXPECT_EQ(project.FindRaveComponent(QStringLiteral("masik.MainPage")), nullptr);
}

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
        BadLayout{"merleg-report-layout 1\nend\n", "without an element"}));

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
    for (const PageItem& item : pages->pages[0].items)
        texts << QString(item.text).replace(QChar(0x00A0), QLatin1Char(' '));
    EXPECT_EQ(texts, (QStringList{"Forgalom", "Nettó", "12340", "660", "13 000"}));
    project.RegisterDataConnection(QStringLiteral("merleglista"), nullptr);
}

TEST(LayoutFileTest, ShippedLayoutsAreValid) {
    const QDir dir(QStringLiteral(MERLEG_SOURCE_DIR "/resources/layouts"));
    const QStringList files = dir.entryList({QStringLiteral("*.rav")}, QDir::Files);
    for (const QString& f : files) {
        TRvProject project;
        project.ProjectFile = dir.filePath(f);
        EXPECT_NO_THROW(project.Open()) << f.toStdString();
        EXPECT_NE(project.ActiveReport, nullptr) << f.toStdString();
    }
}

} // namespace
} // namespace merleg
