// The statistics report's run-time layout: column arithmetic, the bands and their group keys, and the
// rendered rows with subtotals in the right order.
#include "reports/statistics_layout.h"

#include "config/message_table.h"
#include "reports/rave_make.h"
#include "reports/rendered_document.h"
#include "reports/report_data.h"
#include "reports/report_project.h"
#include "reports/report_system.h"
#include "reports/text_export.h"

#include "support/qstring_printer.h"

#include <gtest/gtest.h>

namespace merleg {
namespace {

class StatisticsLayoutTest : public ::testing::Test {
protected:
    // The layout and the rendered report read headings, the title, the page label and the totals
    // caption through the active message table, so these keys must be installed before layOut
    // runs; the %s entries are filled in by the layout with the joined captions and the creation
    // time.
    void SetUp() override {
        messages.set("prtstat.pcim", "Statisztika: %s");
        messages.set("prtstat.lap", "Oldal");
        messages.set("prtstat.mind", "Mindösszesen");
        messages.set("prtstat.mjegy", "Jegyek száma");
        messages.set("tmerleg.netto", "Nettó");
        messages.set("l.keszult", "Készült: %s");
        SetActiveMessages(&messages);
    }
    // Clears the active table so the fixture's member, destroyed with the fixture, is not left
    // registered for the next test.
    void TearDown() override { SetActiveMessages(nullptr); }

    // Lays out the report over rows of (f1..fn, snetto, sszam).
    void layOut(const QStringList& captions, const std::vector<std::vector<QVariant>>& rows) {
        // Field names are F1..Fn, one per caption, followed by SNETTO and SSZAM, so every row must
        // hold captions.size() + 2 values in that order; two captions give F1, F2, SNETTO, SSZAM.
        QStringList fields;
        for (int i = 1; i <= captions.size(); ++i)
            fields << QStringLiteral("F%1").arg(i);
        fields << QStringLiteral("SNETTO") << QStringLiteral("SSZAM");
        // The source is built here and handed over with std::move, so the layout owns the rows
        // from then on.
        auto source = std::make_unique<TableDataSource>(fields);
        for (const auto& r : rows)
            source->addRow(r);
        // The captions, the summed quantity, the period line, the filter line and the creation
        // time; the first four rendered lines checked in the subtotal test come from these.
        StatisticsLayoutInput input{captions, QStringLiteral("netto"), QStringLiteral("2024.01.01. - 2024.12.31."),
                                    QStringLiteral("Szűrés: Agro"), QDateTime(QDate(2024, 12, 31), QTime(9, 5))};
        // Fills make (page, region, bands, data view) and the project; the default PrinterFacts
        // are what give the region width of 7.268 asserted in the one-level test.
        LayOutStatistics(make, project, PrinterFacts{}, std::move(source), input);
    }
    // The rendered lines, blanks collapsed.
    QStringList lines() {
        // A fresh ReportSystem per call; the report is rendered to plain text, empty lines
        // dropped, and simplified() collapses runs of spaces, so rows compare as single-spaced
        // words with column alignment lost.
        ReportSystem system;
        QStringList out;
        for (const QString& l : RenderText(*project.ExecuteReport(QStringLiteral("Report1"), system))
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            out << l.simplified();
        return out;
    }
    // Searches the page built by the last layOut by component name and gives nullptr when nothing
    // has that name, which the tests rely on to show a band was not created.
    TRaveComponent* find(const QString& name) { return make.Page->findByName(name); }

    MessageTable messages;
    TRvProject project;
    TRaveMake make;
};

// Worked numbers for a region 7.268 wide: the count column takes the last 0.5 (from 6.768), the
// sum column the 0.7 before it (from 6.068), and the levels share the remaining 6.068 equally, so
// two levels get 3.034 each.
TEST(StatisticsColumnsTest, LevelsShareTheWidthLeftOfTheSumAndCountColumns) {
    const struct {
        int levels;
        double levelWidth;
    } rows[] = {{1, 6.068}, {2, 3.034}, {3, 6.068 / 3}};
    for (const auto& r : rows) {
        const StatisticsColumns c = StatisticsColumnsFor(7.268, r.levels);
        EXPECT_NEAR(c.levelWidth, r.levelWidth, 1e-9) << r.levels;
        EXPECT_NEAR(c.sumLeft, 6.068, 1e-9);
        // The sum and count columns must touch, with no gap between them.
        EXPECT_NEAR(c.sumLeft + c.sumWidth, c.countLeft, 1e-9) << "the sum ends where the count begins";
        EXPECT_NEAR(c.countLeft, 6.768, 1e-9);
        EXPECT_NEAR(c.countLeft + c.countWidth, 7.268, 1e-9);
    }
}

TEST_F(StatisticsLayoutTest, OneLevelOnAHalfInchMarginPagePlacesTheColumnsAsMeasured) {
    layOut({QStringLiteral("Ügyfél")}, {});
    EXPECT_NEAR(make.Region->Width, 7.268, 1e-9);
    auto* level = static_cast<TRaveDataText*>(find("dtf1"));
    auto* sum = static_cast<TRaveDataText*>(find("dtnetto"));
    auto* count = static_cast<TRaveDataText*>(find("dtszam"));
    ASSERT_TRUE(level && sum && count);
    EXPECT_NEAR(level->Width, 6.068, 1e-9);
    // Region left plus the sum's left gives 6.568 on the page, while the count is checked against
    // the region itself.
    EXPECT_NEAR(make.Region->Left + sum->Left, 6.568, 1e-9); // on the page
    EXPECT_NEAR(count->Left, 6.768, 1e-9);                   // in the region
    EXPECT_EQ(sum->FontJustify, JustifyRight);
    EXPECT_EQ(count->FontJustify, JustifyRight);
    // With one level the grand total is the only footer, so no per-level footer band is made.
    EXPECT_EQ(find("F1Band"), nullptr) << "one level has no group footer";
}

// n levels produce n-1 group footers, named after the level they close, and they are added after
// the page bands with the deepest level first so the innermost subtotal prints before the outer
// one.
TEST_F(StatisticsLayoutTest, ThreeLevelsHaveTwoGroupFootersDeepestFirst) {
    layOut({"Ügyfél", "Cikk", "Hónap"}, {});
    QStringList bands;
    for (const auto& child : make.Region->children())
        bands << child->Name;
    EXPECT_EQ(bands, (QStringList{"DetailBand", "FejlecBand", "HeaderBand", "FooterBand", "F2Band", "F1Band"}));
    auto* f2 = static_cast<TRaveBand*>(find("F2Band"));
    auto* f1 = static_cast<TRaveBand*>(find("F1Band"));
    EXPECT_EQ(f2->BandStyle.PrintLoc, PrintLoc::GroupFooter);
    EXPECT_EQ(f2->GroupDataView, make.DataView);
    // The level-2 key combines f1 and f2 with a "+" between them, so the second-level footer fires
    // whenever either value changes, not only f2.
    EXPECT_EQ(f2->GroupKey, StatisticsGroupKey(2));
    EXPECT_EQ(f1->GroupKey, StatisticsGroupKey(1));
    EXPECT_EQ(StatisticsGroupKey(1), "f1");
    EXPECT_TRUE(StatisticsGroupKey(2).startsWith("f1+") && StatisticsGroupKey(2).endsWith("+f2"));
    EXPECT_NE(find("htfoo2summa"), nullptr);
    EXPECT_NE(find("htfoo1szam"), nullptr);
    auto* header = static_cast<TRaveBand*>(find("HeaderBand"));
    EXPECT_EQ(header->BandStyle.PrintOcc, PrintOcc::First | PrintOcc::NewPage) << "headings on every page";
    EXPECT_DOUBLE_EQ(static_cast<TRaveBand*>(find("FejlecBand"))->Height, 0.7);
}

// Trace of the totals: the first customer's first article is 15000+5000 = 20000 over 2+1 = 3
// tickets, its second article is -3000 over 1, so the customer totals 17000 over 4; the other
// customer adds 7000 over 1, giving 24000 over 5 overall.
TEST_F(StatisticsLayoutTest, SubtotalsPrintInnermostFirstAndTheGrandTotalLast) {
    layOut({"Ügyfél", "Cikk", "Hónap"}, {{"Agro Kft.", "Búza", "2024.01", 15000, 2},
                                         {"Agro Kft.", "Búza", "2024.02", 5000, 1},
                                         {"Agro Kft.", "Kukorica", "2024.01", -3000, 1},
                                         {"Bárány Bt.", "Búza", "2024.01", 7000, 1}});
    const QStringList l = lines();
    // The headings of the narrow sum and count columns take two lines; the text form shows them garbled.
    EXPECT_EQ(static_cast<TRaveText*>(find("htnetto"))->Text, "Nettó\n(kg)");
    EXPECT_EQ(static_cast<TRaveText*>(find("htszam"))->Text, "Jegyek\nszáma");
    // Two-line headings need a taller heading band, measured at 0.36.
    EXPECT_NEAR(static_cast<TRaveBand*>(find("HeaderBand"))->Height, 0.36, 1e-9);
    ASSERT_GT(l.size(), 7);
    // Creation line, title with the captions joined by " - ", period, filter and the heading row,
    // in that order.
    EXPECT_EQ(l.mid(0, 5), (QStringList{"Készült: 2024-12-31 09:05", "Statisztika: Ügyfél - Cikk - Hónap",
                                        "2024.01.01. - 2024.12.31.", "Szűrés: Agro", "Ügyfél Cikk Hónap Nettó"}));
    const QStringList expected{"Agro Kft. Búza 2024.01 15 000 2",
                               "Agro Kft. Búza 2024.02 5 000 1",
                               "Agro Kft. Búza 20 000 3",
                               "Agro Kft. Kukorica 2024.01 -3 000 1",
                               "Agro Kft. Kukorica -3 000 1",
                               "Agro Kft. 17 000 4",
                               "Bárány Bt. Búza 2024.01 7 000 1",
                               "Bárány Bt. Búza 7 000 1",
                               "Bárány Bt. 7 000 1",
                               "Mindösszesen 24 000 5",
                               "Oldal: 1 / 1"};
    // Compares from the first detail row to the end, so the page footer line is part of the
    // expected output.
    EXPECT_EQ(l.mid(l.indexOf("Agro Kft. Búza 2024.01 15 000 2")), expected);
}

// Without a separator "A"+"BC" and "AB"+"C" would both join to "ABC" and fall into one group; with
// the "+" in the key each first-level value gets its own subtotal line, 10 over 1 and 20 over 1,
// and the grand total still sums both.
TEST_F(StatisticsLayoutTest, GroupsWhoseTextsJoinToTheSameKeyStayApart) {
    layOut({"Ügyfél", "Cikk"}, {{"A", "BC", 10, 1}, {"AB", "C", 20, 1}});
    const QStringList l = lines();
    EXPECT_TRUE(l.contains("A 10 1")) << l.join('\n').toStdString();
    EXPECT_TRUE(l.contains("AB 20 1")) << l.join('\n').toStdString();
    EXPECT_TRUE(l.contains("Mindösszesen 30 2"));
}

} // namespace
} // namespace merleg
