// The settlement sheet of a demo site's busiest grain supplier, from the weighing list to the PDF: the
// printed totals are those of the database. With MERLEG_PRINTOUT_PNG set to a folder, the first page is
// also written there as elszamolas.png (through the PDF and pdftoppm, as docs/printouts/ holds it).
#include "base/clock.h"
#include "config/message_table.h"
#include "config/param_store.h"
#include "config/text_catalogue.h"
#include "data/extra_fields.h"
#include "data/firebird.h"
#include "data/list_queries.h"
#include "data/sql_helpers.h"
#include "demo_data.h"
#include "reports/pdf_export.h"
#include "reports/print_project.h"
#include "reports/rendered_document.h"
#include "reports/report_project.h"
#include "reports/report_system.h"
#include "reports/settlement_sheet.h"
#include "support/qstring_printer.h"
#include "support/site_fixture.h"
#include "support/temp_database.h"
#include "weighing/drying_calculation.h"
#include "weighing/list_columns.h"
#include "weighing/settlement.h"
#include "weighing/ticket_list_model.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace merleg;

namespace {

// Keeps the rendered document instead of showing it, so the test can count its pages and export
// it.
class RecordingPreviewer : public ReportPreviewer {
public:
    void ShowPreview(std::shared_ptr<RenderedDocument> document, ReportSystem&) override { shown = document; }
    std::shared_ptr<RenderedDocument> shown;
};

// Drops every parameter write, so printing leaves the stored settings as they were.
class NoWrites : public ParameterWriter {
public:
    void SetParameter(const QString&, const QString&, const QString&) override {}
};

// Runs an external tool and returns its standard output. A tool that does not start, or does not
// finish within 30 seconds, gives an empty string, and the text checks below then fail with the
// page text empty.
QString Tool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(SettlementDemoSite, BusiestSupplierSheetPrintsTheDatabaseTotals) {
    const TextCatalogue catalogue =
        TextCatalogue::ReadFile(QDir(QStringLiteral(MERLEG_SOURCE_DIR)).filePath(QStringLiteral("db/texts.tsv")));
    MessageTable messages;
    messages.setLanguageCode(QStringLiteral("HU"));
    // Every catalogue key gets its hu text, and the table is made active so the printout draws its
    // labels from it.
    for (const CatalogueRow& row : catalogue.rows())
        messages.set(row.key, row.hu);
    SetActiveMessages(&messages);
    ParamStore params;
    // The messages and params are locals made active globally, so both are reset to null at the
    // end, before they go out of scope.
    SetActiveParams(&params);

    test::TestSite site;
    fb::Connection weighing;
    weighing.open(site.weighingDatabase());
    demo::DemoOptions demoOptions;
    demoOptions.tickets = 400;
    demoOptions.years = 1;
    demoOptions.endDate = QDate(2024, 10, 31);
    // 400 tickets over one year ending on the given day give enough closed intake for the query
    // below to find a group.
    demo::FillDemoData(weighing, demoOptions);

    // The partner and article whose closed intake lost the most water in drying.
    fb::Statement sql(weighing);
    // The group is the one with the largest SUM(VIZELVONAS) among closed 'B' tickets with
    // SZARITALG above zero and at least three rows. The sheet therefore has several tickets and
    // some water removal to show.
    sql.execute(QStringLiteral("SELECT FIRST 1 PARTNER, CIKK, COUNT(*) FROM TMERLEG WHERE FLAG='C' AND MNEMTIPUS='B'"
                               " AND SZARITALG>0 AND PARTNER>0 AND CIKK>0 GROUP BY PARTNER, CIKK"
                               " HAVING COUNT(*)>=3 AND SUM(VIZELVONAS)>0 ORDER BY SUM(VIZELVONAS) DESC"));
    ASSERT_TRUE(sql.next());
    const int partner = static_cast<int>(sql.integer(0));
    const int article = static_cast<int>(sql.integer(1));
    ASSERT_GE(sql.integer(2), 3);
    sql.close();
    // The same condition, with the alias a, feeds both the sum query and the list, so the two
    // cover the same rows.
    const QString where =
        QStringLiteral("a.FLAG='C' AND a.MNEMTIPUS='B' AND a.PARTNER=%1 AND a.CIKK=%2").arg(partner).arg(article);
    sql.execute(QStringLiteral("SELECT SUM(NETTO), SUM(ROSTA), SUM(VIZELVONAS), SUM(TISZTA), COUNT(*) FROM TMERLEG a"
                               " WHERE ") +
                where);
    ASSERT_TRUE(sql.next());
    const qint64 netto = sql.integer(0), rosta = sql.integer(1), vizelvonas = sql.integer(2), tiszta = sql.integer(3);
    const qint64 count = sql.integer(4);
    sql.close();
    // The default transaction is committed before the list opens its own query.
    weighing.defaultTransaction().commit();

    TicketListModel list(weighing);
    list.setColumns(WeighingListColumns({}, false, messages));
    list.open(BuildQuery(QueryDef{WeighingListBaseSql(), where, QStringLiteral("MERLEGID"), true}));
    DatabaseArticleDrying articles(weighing);
    TszaritasRec r =
        GatherSettlement(list, {articles, [&weighing](int id) { return ReadPartnerAddress(weighing, id); }});
    ASSERT_TRUE(r.settleable());
    EXPECT_EQ(r.received, netto);
    EXPECT_EQ(r.screened, rosta);
    EXPECT_EQ(r.waterRemoval, vizelvonas);
    EXPECT_EQ(r.clean, tiszta);
    // The tickets field is separated by commas, so n tickets give n-1 commas.
    EXPECT_EQ(r.tickets.count(QLatin1Char(',')) + 1, count);
    // givenToDrying and dry are derived from the gathered sums. With NETTO 100, ROSTA 5 and
    // VIZELVONAS 10 they would be 95 and 85.
    EXPECT_EQ(r.givenToDrying, netto - rosta);
    EXPECT_EQ(r.dry, netto - rosta - vizelvonas);

    SettlementOptions options = SettlementOptions::FromParams(params);
    options.showStorageLoss = true;
    options.signatory = QStringLiteral("Szabó Éva telepvezető");
    // Prices and the other inputs are set after gathering and before OpenSettlement, which
    // computes total, vat and payable from them.
    r.brokenPercent = 1.5;
    r.preScreening.price = 500;
    r.drying.price = 1000;
    r.storageIn.price = 700;
    r.storageOut.price = 300;
    r.transport.price = 15;
    r.distanceKm = WholeKilometres(12.5);
    OpenSettlement(r, options);
    EXPECT_EQ(r.payable, r.total + r.vat);
    // The vat may differ from 0.27 times the total by up to 0.51, which lets a vat rounded to a
    // whole number pass.
    EXPECT_NEAR(static_cast<double>(r.vat), r.total * 0.27, 0.51);

    TRvProject project;
    ReportSystem reports;
    RecordingPreviewer previewer;
    reports.previewer = &previewer;
    NoWrites writer;
    // A fixed clock keeps the printed date the same from run to run.
    ManualClock clock(QDateTime(QDate(2024, 11, 4), QTime(9, 30)));
    PrintEnvironment env{
        project, reports, params, writer, clock, QStringLiteral(MERLEG_SOURCE_DIR "/resources/layouts"), {}, {}};
    PrintSettlement(env, r, options);
    ASSERT_TRUE(previewer.shown);
    // The whole sheet must fit on a single page.
    ASSERT_EQ(previewer.shown->pages.size(), 1u);

    test::TempDir work;
    const QString pdf = work.file(QStringLiteral("elszamolas.pdf"));
    ExportPdf(*previewer.shown, pdf);
    // With "-" as its target, pdftotext writes the page text to standard output. Non-breaking
    // spaces are turned into plain spaces here and in each expected string, so the two compare
    // alike.
    const QString text = Tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                             .replace(QChar(0x00A0), QLatin1Char(' '));
    const SettlementTexts shown = SettlementDisplay(r, options);
    // Each expected string is the one SettlementDisplay formats for the sheet. A name or total
    // missing from the PDF fails with both the string and the full page text.
    for (const QString& expected : {r.partnerName, r.articleName, shown.lnyers, shown.lszarkiad, shown.lszarazkg,
                                    shown.lkiadhatokg, shown.lossznetto, shown.losszafa, shown.losszbtto})
        EXPECT_TRUE(text.contains(QString(expected).replace(QChar(0x00A0), QLatin1Char(' '))))
            << expected.toStdString() << "\n"
            << text.toStdString();

    const QString pictures = qEnvironmentVariable("MERLEG_PRINTOUT_PNG");
    if (!pictures.isEmpty()) {
        const QString prefix = QDir(pictures).filePath(QStringLiteral("elszamolas"));
        // pdftoppm renders only page 1 at 80 dpi. -singlefile makes it write prefix.png with no
        // page number in the name.
        Tool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                                          QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                          QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, prefix});
        EXPECT_TRUE(QFile::exists(prefix + QStringLiteral(".png")));
    }
    // The list is closed before the connection it reads through.
    list.close();
    weighing.close();
    SetActiveMessages(nullptr);
    SetActiveParams(nullptr);
}

} // namespace
