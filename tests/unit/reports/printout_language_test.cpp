// A printout writes its numbers and dates as the interface language does: the same report rendered in
// Hungarian, English and Romanian.
#include "config/message_table.h"
#include "reports/rendered_document.h"
#include "reports/report_data.h"
#include "reports/report_project.h"

#include "support/qt_printers.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace merleg {
namespace {

// Renders one report, built in code rather than loaded from a file, under each of three interface
// languages and compares the text items on its single page. SetUp sets the language code from the
// parameter and activates the table. render assembles a region with a detail band of three data
// texts and a footer that sums the net weights, and the test reads the texts back in print order.
struct LanguageCase {
    const char* language;
    QStringList texts; // in the order the page prints them; non-breaking spaces written as blanks
};

class PrintoutLanguageTest : public ::testing::TestWithParam<LanguageCase> {
protected:
    void SetUp() override {
        messages.setLanguageCode(QString::fromLatin1(GetParam().language));
        SetActiveMessages(&messages);
    }
    void TearDown() override { SetActiveMessages(nullptr); }

    // One row per weighing (time, net, moisture) and the sum of the nets below them.
    std::shared_ptr<RenderedDocument> render() {
        // New gives an empty project whose Report1.Page1 receives the region; the two rows hold a
        // date and time, an integer net weight and a fractional moisture, the three kinds of value
        // the languages format differently.
        project.New();
        auto* page = static_cast<TRavePage*>(project.FindRaveComponent(QStringLiteral("Report1.Page1")));
        auto data = std::make_unique<TableDataSource>(
            QStringList{QStringLiteral("crido"), QStringLiteral("netto"), QStringLiteral("viz")});
        data->addRow({QDateTime(QDate(2024, 5, 15), QTime(14, 7, 9)), 40180, 12.5});
        data->addRow({QDateTime(QDate(2024, 5, 16), QTime(8, 0, 0)), 1234567, 9.25});
        TRaveDataView* view = project.CreateDataView(
            QStringLiteral("DataView1"), project.CreateDataConnection(QStringLiteral("c"), std::move(data)));
        auto* region = project.Create<TRaveRegion>(QStringLiteral("Region1"), page);
        region->Width = 7;
        region->Height = 9;
        auto* detail = project.Create<TRaveDataBand>(QStringLiteral("DetailBand"), region);
        detail->DataView = view;
        detail->Height = 0.3;
        double left = 0;
        // The data texts sit 2 inches apart, at left 0, 2 and 4, so each row prints time, net and
        // moisture in that order.
        for (const char* field : {"crido", "netto", "viz"}) {
            auto* t = project.Create<TRaveDataText>(QStringLiteral("d") + QLatin1String(field), detail);
            t->DataView = view;
            t->DataField = QLatin1String(field);
            t->Left = left;
            left += 2;
        }
        auto* footer = project.Create<TRaveBand>(QStringLiteral("FooterBand"), region);
        footer->BandStyle.PrintLoc = 128;
        // Controlled by the detail band, the footer's calc text sums netto, 40180 + 1234567 =
        // 1274747, shown through "#,##0 kg" with the language's group separator; the expected
        // texts put this total after both rows.
        footer->ControllerBand = detail;
        footer->Height = 0.3;
        auto* sum = project.Create<TRaveCalcText>(QStringLiteral("osszesen"), footer);
        sum->Controller = detail;
        sum->DataView = view;
        sum->DataField = QStringLiteral("netto");
        sum->DisplayFormat = QStringLiteral("#,##0 kg");
        return project.Render(*project.ActiveReport);
    }

    MessageTable messages;
    TRvProject project;
};

TEST_P(PrintoutLanguageTest, NumbersAndDatesFollowTheInterfaceLanguage) {
    const auto doc = render();
    ASSERT_EQ(doc->pageCount(), 1);
    QStringList texts;
    // Only text items are compared; non-breaking spaces become blanks so the expected strings can
    // use plain spaces.
    for (const PageItem& item : doc->pages[0].items)
        if (item.type == PageItem::Type::Text)
            texts << QString(item.text).replace(QChar(0x00A0), QLatin1Char(' '));
    EXPECT_EQ(texts, GetParam().texts);
}

// The plain data texts keep integers ungrouped, as 40180 and 1234567, and change only the decimal
// mark; grouping appears only in the formatted total, while date order and separators change per
// language.
INSTANTIATE_TEST_SUITE_P(Languages, PrintoutLanguageTest,
                         ::testing::Values(LanguageCase{"HU",
                                                        {"2024. 05. 15. 14:07:09", "40180", "12,5",
                                                         "2024. 05. 16. 08:00:00", "1234567", "9,25", "1 274 747 kg"}},
                                           LanguageCase{"EN",
                                                        {"15/05/2024 14:07:09", "40180", "12.5", "16/05/2024 08:00:00",
                                                         "1234567", "9.25", "1,274,747 kg"}},
                                           LanguageCase{"RO",
                                                        {"15.05.2024 14:07:09", "40180", "12,5", "16.05.2024 08:00:00",
                                                         "1234567", "9,25", "1.274.747 kg"}}));

} // namespace
} // namespace merleg
