// TFrmPrtStat on a real site: the choices it offers and remembers, the keyboard, a refused choice, and the
// printout read back from its PDF file.
#include "config/message_table.h"
#include "data/firebird.h"
#include "data/sql_helpers.h"
#include "reports/pdf_export.h"
#include "reports/rendered_document.h"
#include "reports/report_project.h"
#include "reports/report_system.h"
#include "ui/dialogs/write_failure.h"
#include "ui/reports/statistics_window.h"
#include "weighing/list_filter.h"

#include "support/keyboard_walk.h"
#include "support/qstring_printer.h"
#include "support/site_fixture.h"
#include "support/temp_database.h"
#include "support/window_checks.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace merleg {
namespace {

// Keeps the shown document instead of opening the preview window.
class KeepingPreviewer : public ReportPreviewer {
public:
    void ShowPreview(std::shared_ptr<RenderedDocument> document, ReportSystem&) override { shown = document; }
    std::shared_ptr<RenderedDocument> shown;
};

class StatisticsWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The texts the window and its printout look up; the tests below compare against these
        // exact strings.
        for (const auto& [key, text] :
             std::vector<std::pair<const char*, const char*>>{{"prtstat.semmi", "(nincs)"},
                                                              {"prtstat.pcim", "Statisztika: %s"},
                                                              {"prtstat.mind", "Mindösszesen"},
                                                              {"prtstat.idoszak", "Időszak: "},
                                                              {"prtstat.lap", "Oldal"},
                                                              {"prtstat.mjegy", "Jegyek száma"},
                                                              {"prtstat.ismetles", "A(z) „%s” szempont többször."},
                                                              {"tmerleg.partnernev", "Ügyfél"},
                                                              {"tmerleg.fuvarnev", "Fuvarozó"},
                                                              {"tmerleg.cikknev", "Cikk"},
                                                              {"tmerleg.mnemnev", "Mozgásnem"},
                                                              {"tmerleg.frsz", "Gépjármű"},
                                                              {"tmerleg.honap", "Hónap"},
                                                              {"tmerleg.netto", "Nettó"},
                                                              {"tmerleg.tiszta", "Tiszta"},
                                                              {"l.keszult", "Készült: %s"}})
            messages.set(QString::fromUtf8(key), QString::fromUtf8(text));
        SetActiveMessages(&messages);
        // Write failures are collected into failures instead of being shown, so a refused choice
        // can be checked as text.
        SetWriteFailureSink([this](const QString&, const QString& text) { failures << text; });
        weighing.open(site.weighingDatabase());
        sql = std::make_unique<fb::Statement>(weighing);
        system.previewer = &previewer;
        // One partner with three closed tickets: in March an outbound 10000 and an inbound 25000,
        // in April an inbound 1250; serial numbers them 1 to 3.
        const int partner = static_cast<int>(ExecSqlReturning(
            *sql, QStringLiteral("INSERT INTO TPARTNER (PARTNERNEV) VALUES ('Őszi Árpád Zrt.') RETURNING PARTNERID"),
            QStringLiteral("PARTNERID"), true));
        const struct {
            const char* kind;
            int net;
            const char* closed;
        } tickets[] = {
            {"K", 10000, "2024-03-05 10:00"}, {"B", 25000, "2024-03-06 11:00"}, {"B", 1250, "2024-04-01 08:00"}};
        int serial = 0;
        for (const auto& t : tickets)
            ExecSql(*sql,
                    QStringLiteral("INSERT INTO TMERLEG (FLAG, MEV, MSRSZ, FRSZ, PARTNER, MNEMTIPUS, NETTO, TISZTA, "
                                   "PRINTIDO) VALUES ('C', 2024, %1, 'ABC-123', %2, '%3', %4, %4, '%5')")
                        .arg(++serial)
                        .arg(partner)
                        .arg(QString::fromLatin1(t.kind))
                        .arg(t.net)
                        .arg(QString::fromLatin1(t.closed)),
                    true);
    }
    void TearDown() override {
        SetWriteFailureSink({});
        sql.reset();
        weighing.close();
        SetActiveMessages(nullptr);
    }
    // Opens the window over the closed tickets of 2024, with fixed period and filter texts and a
    // clock fixed at 2024-12-31 10:00.
    std::unique_ptr<TFrmPrtStat> window() {
        ListFilterState state;
        state.state = ClosedList;
        state.start = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
        state.end = QDateTime(QDate(2024, 12, 31), QTime(0, 0));
        StatisticsWindowContext context{weighing,
                                        *sql,
                                        project,
                                        system,
                                        FilterStr(state).list,
                                        QStringLiteral("2024.01.01. - 2024.12.31."),
                                        QStringLiteral("Szűrés: Gépjármű ABC"),
                                        [] { return QDateTime(QDate(2024, 12, 31), QTime(10, 0)); }};
        return std::make_unique<TFrmPrtStat>(nullptr, std::move(context));
    }

    test::TestSite site;
    MessageTable messages;
    fb::Connection weighing;
    std::unique_ptr<fb::Statement> sql;
    TRvProject project;
    ReportSystem system;
    KeepingPreviewer previewer;
    QStringList failures;
};

TEST_F(StatisticsWindow, OffersTheCriteriaAndSelectsTheRememberedChoice) {
    // The remembered choice holds four indices, one for each criterion box and one for the weight
    // choice.
    WriteSystemValue(*sql, QStringLiteral("prtstat.init"), QStringLiteral("2|0|4|1"));
    auto w = window();
    EXPECT_EQ(w->windowTitle(), "fstat.caption");
    // cb1 offers the six criteria; cb2 puts "(nincs)" first, so cb2 index i+1 is cb1 index i.
    ASSERT_EQ(w->cb1->count(), 6);
    EXPECT_EQ(w->cb1->itemText(0), "Ügyfél");
    EXPECT_EQ(w->cb1->itemText(5), "Hónap");
    ASSERT_EQ(w->cb2->count(), 7);
    EXPECT_EQ(w->cb2->itemText(0), "(nincs)");
    EXPECT_EQ(w->cb3->itemText(1), "Ügyfél");
    EXPECT_EQ(w->choice(), (StatisticsChoice{2, 0, 4, 1}));
    EXPECT_FALSE(w->cb3->isEnabled()) << "without a second criterion the third means nothing";
    w->cb2->setCurrentIndex(1);
    EXPECT_TRUE(w->cb3->isEnabled());
    EXPECT_EQ(w->lidoszak->text(), "Időszak: 2024.01.01. - 2024.12.31.");
    EXPECT_EQ(w->lfilter->text(), "Szűrés: Gépjármű ABC");
}

TEST_F(StatisticsWindow, ARememberedEntryTheSettingsNoLongerHaveFallsBackToTheFirst) {
    // Indices out of range or not numbers fall back to 0 each.
    WriteSystemValue(*sql, QStringLiteral("prtstat.init"), QStringLiteral("17|9|x|5"));
    auto w = window();
    EXPECT_EQ(w->choice(), (StatisticsChoice{0, 0, 0, 0}));
}

TEST_F(StatisticsWindow, EmptySettingsLeaveNothingToPrint) {
    // Without the stored settings there are no criteria, so nothing can be printed.
    ExecSql(*sql, QStringLiteral("DELETE FROM TFILE WHERE KOD='statisztika'"), true);
    auto w = window();
    EXPECT_EQ(w->cb1->count(), 0);
    EXPECT_FALSE(w->BtnPrt->isEnabled());
}

TEST_F(StatisticsWindow, KeyboardReachesEveryControlInReadingOrderAndTheWindowFits) {
    auto w = window();
    w->cb2->setCurrentIndex(1);
    w->show();
    w->cb1->setFocus();
    // The walk starts at cb1; cb3 is enabled only because cb2 was set away from "(nincs)".
    EXPECT_TRUE(test::TabOrderIs(w.get(), {"cb1", "cb2", "cb3", "rgsuly0", "BtnPrt"}, w->cb1));
    EXPECT_TRUE(test::FitsTheScreen(w.get()));
    EXPECT_TRUE(w->BtnPrt->isDefault());
}

TEST_F(StatisticsWindow, ACriterionChosenTwiceIsRefusedAndTheWindowStaysOpen) {
    auto w = window();
    w->cb1->setCurrentIndex(0);
    // cb2 index 1 is "Ügyfél", the same criterion as cb1 index 0.
    w->cb2->setCurrentIndex(1); // the first criterion again
    w->show();
    w->BtnPrt->click();
    // The message's %s is filled with the repeated criterion's name; the result stays 0, the
    // window stays open and nothing is previewed.
    EXPECT_EQ(failures, QStringList{"A(z) „Ügyfél” szempont többször."});
    EXPECT_EQ(w->result(), 0);
    EXPECT_FALSE(previewer.shown);
}

// Runs pdftotext with -layout, writing to standard output; on a timeout or a non-zero exit the
// marker text is returned so the assertions fail showing it.
QString PdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_F(StatisticsWindow, PrintingShowsThePreviewAndThePdfHoldsTheSignedTotals) {
    auto w = window();
    w->cb1->setCurrentIndex(0);
    // cb2 index 6 is "Hónap", cb1 index 5 shifted by the leading "(nincs)".
    w->cb2->setCurrentIndex(6); // month
    w->show();
    w->BtnPrt->click();
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    ASSERT_TRUE(previewer.shown);
    EXPECT_EQ(w->result(), QDialog::Accepted) << "the window closes after the preview";
    // The choice is stored as cb1, cb2, cb3 and weight indices, to be offered the next time.
    EXPECT_EQ(ReadSystemValue(*sql, QStringLiteral("prtstat.init")), "0|6|0|0");
    EXPECT_FALSE(project.isOpen());

    test::TempDir dir;
    const QString pdf = dir.file(QStringLiteral("statisztika.pdf"));
    ExportPdf(*previewer.shown, pdf);
    QStringList lines;
    for (const QString& l : PdfText(pdf).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        lines << l.simplified();
    const QString all = lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains("Statisztika: Ügyfél - Hónap")) << all.toStdString();
    // March: inbound 25000 minus outbound 10000 = 15000 over 2 tickets; April adds 1250 over 1,
    // giving 16250 over 3 for the partner and the grand total.
    EXPECT_TRUE(lines.contains("Őszi Árpád Zrt. 2024.03 15 000 2")) << all.toStdString();
    EXPECT_TRUE(lines.contains("Őszi Árpád Zrt. 2024.04 1 250 1")) << all.toStdString();
    EXPECT_TRUE(lines.contains("Őszi Árpád Zrt. 16 250 3")) << all.toStdString();
    EXPECT_TRUE(lines.contains("Mindösszesen 16 250 3")) << all.toStdString();
    EXPECT_TRUE(lines.contains("Oldal: 1 / 1")) << all.toStdString();
}

} // namespace
} // namespace merleg
