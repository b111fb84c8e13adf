// "elszámolás" on the list page: enabled only for an intake list of one partner and one article, and
// opening the sheet with that list's totals while the inactivity timer rests.
#include "gui/mainwindow/main_window_fixture.h"

#include "config/delphi_format.h"
#include "reports/rendered_document.h"
#include "reports/report_system.h"
#include "ui/main/settlement_action.h"
#include "ui/reports/settlement_window.h"

#include <QButtonGroup>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using namespace merleg;

namespace {

// Stands in for the preview window and only records the rendered document and the report system's
// title.
class RecordingPreviewer : public ReportPreviewer {
public:
    void ShowPreview(std::shared_ptr<RenderedDocument> document, ReportSystem& system) override {
        shown = std::move(document);
        title = system.PreviewTitle;
    }
    std::shared_ptr<RenderedDocument> shown;
    QString title;
};

// Ticket times fall in May 2024, after the season start set in SetUp; weighing starts at 8 by
// default.
QDateTime at(int day, int hour = 8) {
    return QDateTime(QDate(2024, 5, day), QTime(hour, 0));
}

// Opens the site with drying and storage loss switched on, and gives the corn article 14 %
// moisture, factor 0.2 and storage loss 1.
class SettlementButton : public test::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        open({{"attekint.szezon", "2024.05.01"}, {"prg.termenyszaritas", "1"}, {"elsz.tarolasiveszteseg", "1"}});
        corn = article(QStringLiteral("Kukorica"));
        farmer = partner(QStringLiteral("Kiss Gazda Kft."));
        data->mkSQL().execute(
            QStringLiteral("UPDATE TCIKK SET VIZ=14, VIZFAKTOR=0.2, TARVESZT=1 WHERE CIKKID=%1").arg(corn));
        // The update is committed so the queries the main window runs later see the article's
        // values.
        data->dbmerleg().defaultTransaction().commit();
    }
    // A closed intake ticket of the day with its drying results.
    int intake(int day, int netto, int rosta, int vizelvonas, int partnerId) {
        // The second weight is the net less screenings and water removal, e.g. 60000 - 1200 - 3600
        // = 55200.
        test::TicketRow t = test::T("C", "B", netto, netto - rosta - vizelvonas, at(day), at(day, 9));
        t.partner = partnerId;
        t.article = corn;
        const int id = ticket(t);
        // Screenings and water removal are written straight into the ticket after it is stored,
        // then committed.
        data->mkSQL().execute(QStringLiteral("UPDATE TMERLEG SET ROSTA=%1, VIZELVONAS=%2 WHERE MERLEGID=%3")
                                  .arg(rosta)
                                  .arg(vizelvonas)
                                  .arg(id));
        data->dbmerleg().defaultTransaction().commit();
        return id;
    }
    // Goes to the list page with the closed list and the third weighing-kind button, the intake
    // list that StaysDisabledForAListOfTwoPartners contrasts with button 0.
    void showIntake() {
        show();
        window->btnmainview->click();
        window->rgtipusButtons->button(ClosedList)->click();
        list().rgmnemButtons->button(2)->click();
    }
    int corn = 0;
    int farmer = 0;
};

TEST_F(SettlementButton, OpensTheSheetOfTheListedIntakeAndPrintsIt) {
    // Both tickets belong to one partner and one article: 100000 kg received, 2000 kg screened,
    // 6000 kg water removed in all.
    intake(2, 60000, 1200, 3600, farmer);
    intake(3, 40000, 800, 2400, farmer);
    // The shipped layout is copied into the site's program folder, where printing looks for it.
    ASSERT_TRUE(QFile::copy(QStringLiteral(MERLEG_SOURCE_DIR "/resources/layouts/rvelszamolas.rav"),
                            site.programFile(QStringLiteral("rvelszamolas.rav"))));
    showIntake();
    ASSERT_TRUE(window->btnelsz->isVisible());
    ASSERT_TRUE(window->btnelsz->isEnabled());
    auto* action = window->findChild<SettlementSheetAction*>();
    ASSERT_NE(action, nullptr);
    RecordingPreviewer previewer;
    action->reports().previewer = &previewer;
    TszaritasRec shown;
    QString received;
    bool storageLossShown = false;
    // Clicking the button returns only after the sheet closes, so the checks run in a zero timer
    // on the sheet, which fires once the sheet's own event loop runs; they read the record, print
    // and leave.
    QObject::connect(action, &SettlementSheetAction::sheetOpened, [&](TFrmElszlap* sheet) {
        QTimer::singleShot(0, sheet, [&, sheet] {
            shown = sheet->record();
            received = sheet->lnyers->text();
            storageLossShown = sheet->ltarvesztkg->isVisible();
            sheet->btnprt->click();
            sheet->btnVissza->click();
        });
    });
    window->btnelsz->click();
    EXPECT_EQ(shown.partnerName, QStringLiteral("Kiss Gazda Kft."));
    EXPECT_EQ(shown.articleName, QStringLiteral("Kukorica"));
    EXPECT_EQ(shown.tickets, QStringLiteral(" 24/1, 24/2"));
    // Received is 60000 + 40000; basic dry is 100000 - 2000 - 5000 base water removal = 93000, the
    // same figures as the sheet test's example.
    EXPECT_EQ(shown.received, 100000);
    EXPECT_EQ(shown.basicDry, 93000);
    EXPECT_DOUBLE_EQ(shown.rawMoisture, 18.39);
    // Storage loss is 1 % of the clean 92000 kg (100000 - 2000 - 6000), i.e. 920 kg.
    EXPECT_EQ(shown.storageLossKg, 920);
    EXPECT_TRUE(storageLossShown);
    EXPECT_EQ(received, FormatKg(100000));
    // failures is collected by the fixture; it must stay empty through the whole run.
    EXPECT_TRUE(failures.isEmpty()) << failures.join("\n").toStdString();
    ASSERT_TRUE(previewer.shown);
    EXPECT_EQ(previewer.title, Message(QStringLiteral("felsz.caption")));
    bool payableShown = false;
    // Only the first page is scanned; the payable line must appear among its text items.
    for (const PageItem& item : previewer.shown->pages.front().items)
        payableShown = payableShown || item.text == Message(QStringLiteral("felsz.losszbttoc"));
    EXPECT_TRUE(payableShown);
}

TEST_F(SettlementButton, StaysDisabledForAListOfTwoPartners) {
    intake(2, 60000, 1200, 3600, farmer);
    // A second partner on the list keeps the button disabled.
    intake(3, 40000, 800, 2400, partner(QStringLiteral("Nagy Pál")));
    showIntake();
    EXPECT_FALSE(window->btnelsz->isEnabled());
    // Only the intake list can be settled.
    list().rgmnemButtons->button(0)->click();
    EXPECT_FALSE(window->btnelsz->isEnabled());
}

TEST_F(SettlementButton, StaysDisabledForTicketsWithoutAPartner) {
    // Partner 0 stands for a ticket without a partner, which also keeps the button disabled.
    intake(2, 60000, 1200, 3600, 0);
    showIntake();
    EXPECT_FALSE(window->btnelsz->isEnabled());
}

} // namespace
