// The list page's "statisztika" button: the statistics window over the closed list as it is filtered, its
// printout in the program's preview.
#include "gui/mainwindow/main_window_fixture.h"
#include "reports/rendered_document.h"
#include "reports/report_system.h"
#include "reports/text_export.h"
#include "ui/main/ticket_printing.h"
#include "ui/reports/statistics_window.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace merleg;

namespace {

// Keeps the rendered document in shown instead of opening a preview window, so the test can read
// the printout as text.
class KeepingPreviewer : public ReportPreviewer {
public:
    void ShowPreview(std::shared_ptr<RenderedDocument> document, ReportSystem&) override { shown = document; }
    std::shared_ptr<RenderedDocument> shown;
};

class StatisticsButton : public test::MainWindowTest {};

TEST_F(StatisticsButton, PrintsTheClosedListAsFilteredWithOutboundTicketsSubtracted) {
    open({{"attekint.szezon", "2024.05.01"}});
    const int agro = partner("Agro Kft.");
    const int other = partner("Bárány Bt.");
    const QDateTime created(QDate(2024, 5, 2), QTime(8, 0));
    // Agro gets an outbound K of 10000 and an inbound B of 25000; the other partner's 7000 must be
    // filtered out of the printout.
    for (auto [kind, net, who] :
         {std::tuple{"K", 10000, agro}, std::tuple{"B", 25000, agro}, std::tuple{"B", 7000, other}}) {
        test::TicketRow t = test::T("C", QString::fromLatin1(kind), net, net, created, created.addSecs(600));
        t.partner = who;
        ticket(t);
    }
    show();
    window->btnmainview->click();
    window->rgtipusButtons->button(ClosedList)->click();
    // The list is filtered to partners matching "Agro" before the statistics window is opened.
    list().empartner->setText(QStringLiteral("Agro"));
    list().btnfilter->click();
    ASSERT_TRUE(window->btnstat->isEnabled());
    KeepingPreviewer previewer;
    window->printing().reports().previewer = &previewer;

    QString period;
    QString filterText;
    // The handler runs when the statistics dialog opens: it reads the period and filter labels,
    // picks partner with no second criterion and the first weight choice, and prints.
    onNextDialog([&](QDialog* dialog) {
        auto* stat = qobject_cast<TFrmPrtStat*>(dialog);
        ASSERT_NE(stat, nullptr);
        period = stat->lidoszak->text();
        filterText = stat->lfilter->text();
        stat->cb1->setCurrentIndex(0); // partner
        stat->cb2->setCurrentIndex(0);
        stat->rgsulyButtons->button(0)->click();
        stat->BtnPrt->click();
    });
    window->btnstat->click();
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    EXPECT_TRUE(period.endsWith("2024.05.01. - 2024.05.15.")) << period.toStdString();
    EXPECT_TRUE(filterText.contains("Agro")) << filterText.toStdString();
    ASSERT_TRUE(previewer.shown);
    QStringList lines;
    for (const QString& l : RenderText(*previewer.shown).split('\n', Qt::SkipEmptyParts))
        lines << l.simplified();
    // The outbound ticket is subtracted, 25000 - 10000 = 15000, over 2 tickets.
    EXPECT_TRUE(lines.contains("Agro Kft. 15 000 2")) << lines.join('\n').toStdString();
    EXPECT_FALSE(lines.join('\n').contains("Bárány")) << "the filter of the list holds";
    // The previewer is a local about to go out of scope, so it is unhooked from the reports.
    window->printing().reports().previewer = nullptr;
}

} // namespace
