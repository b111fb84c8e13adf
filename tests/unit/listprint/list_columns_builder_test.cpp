// The columns of a printed list: reading the stored definition, the positions on paper, the total cells
// and building them into the list layout, and the parameters every list printout shares.
#include "config/delphi_format.h"
#include "config/message_table.h"
#include "reports/layout_file.h"
#include "reports/list_columns_builder.h"
#include "reports/list_printout.h"
#include "reports/rendered_document.h"
#include "reports/report_project.h"
#include "reports/text_export.h"
#include "weighing/list_columns.h"

#include "support/qstring_printer.h"

#include <gtest/gtest.h>

namespace merleg {
namespace {

// One millimetre in inches, the unit the layout's positions and widths are compared in.
constexpr double kMm = 1 / 25.4;

// Builds a column as the reader would, with its total parameter looked up from the field name.
PrintedListColumn Col(const char* field, double mm, const char* flags = "") {
    PrintedListColumn c;
    c.field = QLatin1String(field);
    c.widthMm = mm;
    c.flags = QLatin1String(flags);
    c.totalParam = TotalParameterFor(c.field);
    return c;
}

struct LeftsCase {
    const char* name;
    std::vector<PrintedListColumn> columns;
    std::vector<double> leftsMm;
};

class ColumnLefts : public ::testing::TestWithParam<LeftsCase> {};

TEST_P(ColumnLefts, NextColumnStartsAfterTheGapAndHalfAMillimetreMoreAfterARightAlignedOne) {
    const LeftsCase& c = GetParam();
    // Lefts come back in inches and are compared with the expected millimetres converted.
    const std::vector<double> lefts = ListColumnLefts(c.columns);
    ASSERT_EQ(lefts.size(), c.leftsMm.size());
    for (size_t i = 0; i < lefts.size(); ++i)
        EXPECT_NEAR(lefts[i], c.leftsMm[i] * kMm, 1e-9) << "column " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColumnLefts,
    ::testing::Values(LeftsCase{"RightThenLeft", {Col("netto", 20, "R"), Col("cikknev", 30)}, {0, 20.7}},
                      LeftsCase{"RightThenRight", {Col("netto", 20, "R"), Col("tiszta", 20, "R")}, {0, 20.2}},
                      LeftsCase{"LeftThenRight", {Col("cikknev", 30), Col("netto", 20, "R")}, {0, 30.2}},
                      LeftsCase{"BoldRightThenBoldThenCentred",
                                {Col("netto", 20, "RB"), Col("frsz", 15, "B"), Col("megj", 10, "C")},
                                {0, 20.7, 35.9}},
                      LeftsCase{"None", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ParseCase {
    const char* name;
    const char* value;
    int columns;  // read columns when it reads
    int badEntry; // 0: it reads
};

class ParseColumns : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseColumns, ReadsTheStoredValueOrNamesTheDamagedEntry) {
    const ParseCase& c = GetParam();
    const ListColumnsParse p = ReadPrintedListColumns(QString::fromUtf8(c.value));
    EXPECT_EQ(p.badEntry, c.badEntry);
    EXPECT_EQ(static_cast<int>(p.columns.size()), c.columns);
}

// badEntry counts entries from 1, and any damaged entry leaves no columns at all; reading stops at
// the first empty entry, so the "cikknev=30" after "||" is never read; a decimal comma and
// lower-case flags are accepted, while a label left in the width damages the entry.
INSTANTIATE_TEST_SUITE_P(Cases, ParseColumns,
                         ::testing::Values(ParseCase{"TwoColumns", "netto=20;R|cikknev=30|", 2, 0},
                                           ParseCase{"Empty", "", 0, 0},
                                           ParseCase{"StopsAtTheFirstEmptyEntry", "netto=20;R||cikknev=30|", 1, 0},
                                           ParseCase{"DecimalWidthAndLowerCaseFlags", "netto=20,5;rb", 1, 0},
                                           ParseCase{"NoWidth", "netto|cikknev=30|", 0, 1},
                                           ParseCase{"WidthNotANumber", "netto=20|cikknev=harminc|", 0, 2},
                                           ParseCase{"NoFieldName", "=20|", 0, 1},
                                           ParseCase{"FlagsNotLetters", "netto=20;R!|", 0, 1},
                                           ParseCase{"LabelLeftInTheWidth", "netto=Nettó, 20|", 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ParseColumns, KeepsWidthFlagsAndTheTotalOfEachColumnAndNamesTheDamagedText) {
    const ListColumnsParse p = ReadPrintedListColumns(QStringLiteral("netto=20,5;rb|cikknev=30|"));
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.columns[0].field, "netto");
    EXPECT_DOUBLE_EQ(p.columns[0].widthMm, 20.5);
    // Lower-case "rb" still means right-aligned and bold.
    EXPECT_EQ(p.columns[0].justify(), JustifyRight);
    EXPECT_TRUE(p.columns[0].hasFlag(QLatin1Char('B')));
    // netto is a summed field, so its column carries the total parameter; cikknev carries none.
    EXPECT_EQ(p.columns[0].totalParam, "sumnetto");
    EXPECT_EQ(p.columns[1].justify(), JustifyLeft);
    EXPECT_EQ(p.columns[1].totalParam, "");

    const ListColumnsParse bad = ReadPrintedListColumns(QStringLiteral("netto=20|cikknev=harminc|frsz=20|"));
    // The second entry fails, so the third is not reached and badText holds the damaged entry as
    // written.
    EXPECT_EQ(bad.badEntry, 2);
    EXPECT_EQ(bad.badText, "cikknev=harminc");
    EXPECT_TRUE(bad.columns.empty());
}

TEST(TotalParameter, OnlyTheFiveSummedFieldsGetATotal) {
    // Field names are matched regardless of case; any other field, btto and vizelvonas among them,
    // gets no total.
    const std::pair<const char*, const char*> cases[] = {{"netto", "sumnetto"},
                                                         {"NETTO", "sumnetto"},
                                                         {"tiszta", "sumtiszta"},
                                                         {"nettopm", "sumnettopm"},
                                                         {"tisztapm", "sumtisztapm"},
                                                         {"dbmegys", "sumdbmegys"},
                                                         {"btto", ""},
                                                         {"tara", ""},
                                                         {"mjegyid", ""},
                                                         {"vizelvonas", ""}};
    for (const auto& [field, total] : cases)
        EXPECT_EQ(TotalParameterFor(QLatin1String(field)), QLatin1String(total)) << field;
}

TEST(ListWidth, TenColumnsOfTwentyAreTooWideForPortraitButFitLandscape) {
    const std::vector<PrintedListColumn> ten(10, Col("netto", 20));
    EXPECT_NEAR(ListWidthMm(ten), 202, 1e-9);
    EXPECT_GT(ListWidthMm(ten), ListWidthLimitMm(true));
    EXPECT_LE(ListWidthMm(ten), ListWidthLimitMm(false));
    EXPECT_EQ(ListWidthLimitMm(true), 187);
    EXPECT_EQ(ListWidthLimitMm(false), 272);
}

TEST(ListProperties, AnyPortraitEntryMakesThePrintPortrait) {
    // An entry named exactly portrait makes the print portrait whatever its value; "portraits" and
    // "landscape" do not.
    const std::pair<const char*, bool> cases[] = {
        {"portrait=1", true}, {"|portrait=1", true},  {"portrait=0", true},  {"x=1|portrait=", true},
        {"", false},          {"portraits=1", false}, {"landscape=1", false}};
    for (const auto& [par, portrait] : cases)
        EXPECT_EQ(IsPortraitListPar(QLatin1String(par)), portrait) << par;
}

TEST(ListCatalogue, KeepsStoredOrderAndSkipsEntriesWithoutKey) {
    const auto lists =
        ReadPrintedListCatalogue(QStringLiteral("forgalom=Forgalom|sajatszallitas=Saját szállítás|nevtelen|=Árva|"));
    ASSERT_EQ(lists.size(), 3u);
    EXPECT_EQ(lists[0].key, "forgalom");
    EXPECT_EQ(lists[1].key, "sajatszallitas");
    EXPECT_EQ(lists[1].name, "Saját szállítás");
    EXPECT_EQ(lists[2].key, "nevtelen");
    EXPECT_EQ(lists[2].name, "");
}

// Layout files are read from the source tree's resources folder.
const QString kLayouts = QStringLiteral(MERLEG_SOURCE_DIR "/resources/layouts/");

// Titles of the list's own columns, with upper-case field names for CIKKNEV and NETTO; the printed
// columns name them in lower case and still receive these titles.
std::vector<ListColumn> ListColumns() {
    std::vector<ListColumn> columns;
    for (const auto& [field, title] : {std::pair{"mjegyid", "Mérlegjegy"}, std::pair{"CIKKNEV", "Cikk"},
                                       std::pair{"NETTO", "Nettó"}, std::pair{"dbmegys", "Mennyiség"}}) {
        ListColumn c;
        c.field = QLatin1String(field);
        c.title = QString::fromUtf8(title);
        columns.push_back(c);
    }
    return columns;
}

// Fixture that serves two rows under the weighing list's connection name, so rendering the built
// layout prints them.
class BuildColumns : public ::testing::Test {
protected:
    void SetUp() override {
        rows.addRow({QStringLiteral("24/0001"), QStringLiteral("Őszi búza"), QStringLiteral("25 000")});
        rows.addRow({QStringLiteral("24/0002"), QStringLiteral("Árpa"), QStringLiteral("-10 000")});
        project.RegisterDataConnection(QLatin1String(kWeighingListConnection), &rows);
    }
    // Clears the connection registered in SetUp.
    void TearDown() override { project.RegisterDataConnection(QLatin1String(kWeighingListConnection), nullptr); }
    // Finds a named element of the active report and casts it; the result is null when there is no
    // active report, no element of that name, or one of another type.
    template <class T> T* element(const QString& name) {
        return dynamic_cast<T*>(project.ActiveReport ? project.ActiveReport->findElement(name) : nullptr);
    }
    // The source has three fields only, and its row values are already formatted text.
    TableDataSource rows{{QStringLiteral("mjegyid"), QStringLiteral("CIKKNEV"), QStringLiteral("NETTO")}};
    TRvProject project;
};

TEST_F(BuildColumns, HeadingsCellsAndTotalsStandWhereTheArithmeticPutsThem) {
    // The totals come from parameters: sumnetto fills the footer cell, and both it and osszesen
    // must appear in the rendered text.
    project.SetParam(QStringLiteral("sumnetto"), QStringLiteral("15 000"));
    project.SetParam(QStringLiteral("osszesen"), QStringLiteral("Összesen:"));
    project.ProjectFile = kLayouts + QStringLiteral("rvlista.rav");
    project.Open();
    // The third field is in none of the list's columns: its heading stays empty and its name is
    // long enough to be cut.
    std::vector<PrintedListColumn> columns = {Col("netto", 20, "R"), Col("cikknev", 30, "B"),
                                              Col("torolt_mezo_hosszu_nevvel_1", 25)};
    // Gives each column the title of the list column with the same field, so netto gets the title
    // of NETTO.
    ApplyListLabels(columns, ListColumns());
    ASSERT_EQ(BuildListColumns(project, columns, nullptr), ListBuild::Built);

    auto* netto = element<TRaveText>(QStringLiteral("c_netto"));
    auto* cikk = element<TRaveText>(QStringLiteral("c_cikknev"));
    ASSERT_TRUE(netto && cikk);
    EXPECT_EQ(netto->Text, "Nettó");
    EXPECT_DOUBLE_EQ(netto->Left, 0);
    EXPECT_NEAR(netto->Width, 20 * kMm, 1e-12);
    EXPECT_EQ(netto->FontJustify, JustifyRight);
    EXPECT_EQ(netto->Font, (ReportFont{QStringLiteral("Arial"), 9, 0}));
    // The 20 mm right-aligned netto followed by a left-aligned column puts cikknev at 20.7 mm.
    EXPECT_NEAR(cikk->Left, 20.7 * kMm, 1e-12);
    EXPECT_EQ(cikk->Font.Style, FontBold);
    // Headings go into the header band, data cells into the data band and totals into the footer
    // band.
    EXPECT_EQ(cikk->parent()->Name, "merlegdatBand");

    auto* cell = element<TRaveDataText>(QStringLiteral("cikknev"));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->parent()->Name, "merlegdatDataBand");
    EXPECT_EQ(cell->DataField, "cikknev");
    // Each data cell shares its heading's left edge and font, so it stands under its heading.
    EXPECT_DOUBLE_EQ(cell->Left, cikk->Left);
    EXPECT_EQ(cell->Font, cikk->Font);

    // Only the summed field gets a total cell, under its column.
    auto* total = element<TRaveDataText>(QStringLiteral("f_netto"));
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->parent()->Name, "merlegdatfoot");
    EXPECT_EQ(total->DataField, "Param.sumnetto");
    EXPECT_DOUBLE_EQ(total->Left, 0);
    EXPECT_EQ(total->FontJustify, JustifyRight);
    EXPECT_EQ(element<TRaveDataText>(QStringLiteral("f_cikknev")), nullptr);

    // A field the list no longer has: an empty heading and empty cells; the heading's name is cut to 27.
    auto* ghost = element<TRaveText>(QStringLiteral("c_torolt_mezo_hosszu_nevvel"));
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->Text, "");
    // The data cell keeps the field's full 27-character name, yet has no field to read.
    EXPECT_EQ(element<TRaveDataText>(QStringLiteral("torolt_mezo_hosszu_nevvel_1"))->DataField, "");

    // The rendered text must show headings, both rows including the negative net, the caption and
    // the total.
    const QString text = RenderText(*project.Render(*project.ActiveReport));
    for (const char* shown : {"Nettó", "Cikk", "Őszi búza", "25 000", "-10 000", "Összesen:", "15 000"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << text.toStdString();
}

// A list layout with the four named elements, one of which a test renames.
QString Layout(const QString& missing) {
    // A page, a header and a footer band both controlled by the data band, and one text of the
    // layout's own in the footer, which must print whatever the build does.
    QString text = QStringLiteral("merleg-report-layout 1\n"
                                  "report lista\n"
                                  "  page MainPage\n"
                                  "    region Region1\n"
                                  "      Width = 7\n"
                                  "      Height = 9\n"
                                  "      band merlegdatBand\n"
                                  "        PrintLoc = bodyheader\n"
                                  "        ControllerBand = merlegdatDataBand\n"
                                  "      end\n"
                                  "      databand merlegdatDataBand\n"
                                  "      end\n"
                                  "      band merlegdatfoot\n"
                                  "        PrintLoc = bodyfooter\n"
                                  "        ControllerBand = merlegdatDataBand\n"
                                  "        text sajat\n"
                                  "          Text = \"A layout's own text\"\n"
                                  "        end\n"
                                  "      end\n"
                                  "    end\n"
                                  "  end\n"
                                  "end\n");
    // Renaming the page leaves every band as it was.
    if (missing == QLatin1String("MainPage"))
        return text.replace(QStringLiteral("page MainPage"), QStringLiteral("page Page1"));
    // The data band is renamed together with both ControllerBand references so the layout keeps
    // its links; the general replacement below would rename the band line alone.
    if (missing == QLatin1String("merlegdatDataBand"))
        return text.replace(QStringLiteral("databand merlegdatDataBand"), QStringLiteral("databand sorok"))
            .replace(QStringLiteral("ControllerBand = merlegdatDataBand"), QStringLiteral("ControllerBand = sorok"));
    // Renames the line "band <name>"; an empty name matches no line, so Layout(QString()) gives
    // the complete layout.
    return text.replace(QStringLiteral("band ") + missing + QLatin1Char('\n'), QStringLiteral("band valami\n"));
}

TEST_F(BuildColumns, ALayoutWithoutANamedElementPrintsWithoutTheBuiltColumns) {
    const std::pair<const char*, ListBuild> cases[] = {{"MainPage", ListBuild::NoPage},
                                                       {"merlegdatBand", ListBuild::NoHeaderBand},
                                                       {"merlegdatDataBand", ListBuild::NoDataBand},
                                                       {"merlegdatfoot", ListBuild::NoFooterBand}};
    // For each missing element the build names which one is missing and adds neither heading nor
    // cell, yet the layout still renders its own text.
    for (const auto& [missing, expected] : cases) {
        // Labels any failure in this pass with the element that was missing.
        SCOPED_TRACE(missing);
        LoadLayoutText(Layout(QLatin1String(missing)), project, QStringLiteral("test"));
        EXPECT_EQ(BuildListColumns(project, {Col("netto", 20, "R")}, nullptr), expected);
        EXPECT_EQ(element<TRaveText>(QStringLiteral("c_netto")), nullptr);
        EXPECT_EQ(element<TRaveDataText>(QStringLiteral("netto")), nullptr);
        const QString text = RenderText(*project.Render(*project.ActiveReport));
        EXPECT_TRUE(text.contains(QStringLiteral("A layout's own text"))) << text.toStdString();
    }
    // The complete layout takes the columns.
    LoadLayoutText(Layout(QString()), project, QStringLiteral("test"));
    EXPECT_EQ(BuildListColumns(project, {Col("netto", 20, "R")}, nullptr), ListBuild::Built);
}

// Fixture with the list texts l.osszesen and l.szarkiad in the active message table; the project
// needs no layout for its parameters.
class PrintParams : public ::testing::Test {
protected:
    void SetUp() override {
        messages.set(QStringLiteral("l.osszesen"), QStringLiteral("Összesen:"));
        messages.set(QStringLiteral("l.szarkiad"), QStringLiteral("Szárításra kiadva:"));
        SetActiveMessages(&messages);
    }
    void TearDown() override { SetActiveMessages(nullptr); }
    MessageTable messages;
    TRvProject project;
};

TEST_F(PrintParams, SignedTotalsLabelsAndFilterTexts) {
    // Title, period and filter text pass unchanged into listacim, listadatum and listaszures; the
    // totals are −15000, 14200 and 1200 with the unit "db".
    ListPrintInput in{QStringLiteral("Forgalmi lista – befejezett mérlegjegyek"),
                      QStringLiteral("2024.05.01. - 2024.05.31."), QStringLiteral("Szűrés: Búza"),
                      ListTotals{-15000, 14200, 1200, QStringLiteral("db")}};
    SetPrintParams(project, in, ListColumns());
    // Expected totals use the same "%.0n" format, so the test holds whatever grouping character it
    // writes.
    const QString kg = FormatText(QStringLiteral("%.0n"), {-15000.0});
    EXPECT_EQ(project.GetParam(QStringLiteral("listacim")), in.title);
    EXPECT_EQ(project.GetParam(QStringLiteral("listadatum")), in.period);
    EXPECT_EQ(project.GetParam(QStringLiteral("listaszures")), in.conditions);
    EXPECT_EQ(project.GetParam(QStringLiteral("osszesen")), "Összesen:");
    EXPECT_EQ(project.GetParam(QStringLiteral("szarkiad")), "Szárításra kiadva:");
    // The first total fills both sumnetto and sumnettopm and keeps its sign.
    EXPECT_EQ(project.GetParam(QStringLiteral("sumnetto")), kg);
    EXPECT_EQ(project.GetParam(QStringLiteral("sumnettopm")), kg);
    EXPECT_EQ(project.GetParam(QStringLiteral("sumtiszta")), FormatText(QStringLiteral("%.0n"), {14200.0}));
    // The third total carries its unit after a space.
    EXPECT_EQ(project.GetParam(QStringLiteral("sumdbmegys")), FormatText(QStringLiteral("%.0n"), {1200.0}) + " db");
    // Each list column's title is set under its field name in lower case, and a field the list
    // lacks gets empty text.
    EXPECT_EQ(project.GetParam(QStringLiteral("mjegyid")), "Mérlegjegy");
    EXPECT_EQ(project.GetParam(QStringLiteral("cikknev")), "Cikk");
    EXPECT_EQ(project.GetParam(QStringLiteral("netto")), "Nettó");
    EXPECT_EQ(project.GetParam(QStringLiteral("vizelvonas")), ""); // the list has no such field
}

TEST_F(PrintParams, MixedUnitsLeaveThePieceTotalEmpty) {
    // The mixed-units marker as unit leaves the third total empty even though it is 35.
    SetPrintParams(project, ListPrintInput{{}, {}, {}, ListTotals{0, 0, 35, MixedUnitsMarker()}}, ListColumns());
    EXPECT_EQ(project.GetParam(QStringLiteral("sumdbmegys")), "");
}

} // namespace
} // namespace merleg
