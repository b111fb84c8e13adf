// The list layouts filled from a demo site: the traffic list, a portrait user list and the drying list
// print every row with aligned columns, no text running into another or off the sheet, the page number
// and the totals, which the PDF's text holds. With MERLEG_PRINTOUT_PNG set to a folder, the first page of
// each printout is also written there as a picture (docs/printouts/ holds them).
#include "base/clock.h"
#include "base/program_logs.h"
#include "config/delphi_format.h"
#include "config/message_table.h"
#include "config/param_store.h"
#include "data/extra_fields.h"
#include "data/firebird.h"
#include "data/list_queries.h"
#include "data/sql_helpers.h"
#include "demo_data.h"
#include "reports/list_printout.h"
#include "reports/pdf_export.h"
#include "reports/print_project.h"
#include "reports/rendered_document.h"
#include "reports/report_project.h"
#include "reports/report_system.h"
#include "reports/text_export.h"
#include "weighing/list_columns.h"
#include "weighing/ticket_list_model.h"

#include "support/layout_faults.h"
#include "support/qstring_printer.h"
#include "support/scripted_asker.h"
#include "support/site_fixture.h"
#include "support/temp_database.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace merleg::test {
namespace {

// Runs an external tool and returns its standard output. The result is empty if the tool does not
// start within 5 s or finish within 60 s; the exit code is not checked. No-break spaces (U+00A0,
// U+202F) become plain blanks, so expected texts written with ordinary spaces can match.
QString Tool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(5000) || !p.waitForFinished(60000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput())
        .replace(QChar(0x00A0), QLatin1Char(' '))
        .replace(QChar(0x202F), QLatin1Char(' '));
}

// Keeps the last rendered document instead of showing it, so check() and RenderText can inspect
// the printout. Each printout replaces the one before.
class KeepingPreviewer : public ReportPreviewer {
public:
    void ShowPreview(std::shared_ptr<RenderedDocument> document, ReportSystem&) override { shown = document; }
    std::shared_ptr<RenderedDocument> shown;
};

// Drops every parameter write, so printing stores no setting.
class NoWriter : public ParameterWriter {
public:
    void SetParameter(const QString&, const QString&, const QString&) override {}
};

// A demo site of one season and its list of closed tickets.
class ListLayouts : public ::testing::Test {
protected:
    // One site for the whole suite, filled once with 400 demo tickets of one year. Every test
    // reaches it through site_, and TearDownTestSuite deletes it.
    static void SetUpTestSuite() {
        site_ = new TestSite;
        fb::Connection weighing;
        weighing.open(site_->weighingDatabase());
        demo::DemoOptions options;
        options.tickets = 400;
        options.years = 1;
        options.endDate = QDate(2024, 9, 30);
        demo::FillDemoData(weighing, options);
        weighing.close();
    }
    static void TearDownTestSuite() {
        delete site_;
        site_ = nullptr;
    }
    // The parameters and the Hungarian messages are loaded through both connections before they
    // become active. The previewer is attached to the report system, and the program log goes to
    // print.log in the temporary folder.
    void SetUp() override {
        weighing.open(site_->weighingDatabase());
        system.open(site_->systemDatabase());
        mkSQL = std::make_unique<fb::Statement>(weighing);
        vksql = std::make_unique<fb::Statement>(system);
        params.Load(*vksql, *mkSQL);
        messages.SetLanguage(QStringLiteral("HU"), vksql.get(), mkSQL.get());
        SetActiveMessages(&messages);
        SetActiveParams(&params);
        reports.previewer = &previewer;
        ConfigureProgramLogs(ProgramLogSetup{{}, false, work.file(QStringLiteral("print.log")), {}});
        list = std::make_unique<TicketListModel>(weighing);
        // The list columns are built from the site's stored extra fields.
        list->setColumns(WeighingListColumns(LoadExtraFields(*mkSQL), false, messages));
    }
    void TearDown() override {
        // Logging is reset first. The list is released before the statements, and the statements
        // before the connections they were made on.
        ConfigureProgramLogs(ProgramLogSetup{});
        list.reset();
        SetActiveParams(nullptr);
        SetActiveMessages(nullptr);
        mkSQL.reset();
        vksql.reset();
        weighing.close();
        system.close();
    }
    // Fetches every row so the totals cover the whole list. The test stops here unless more than
    // 40 rows match.
    void openList(const QString& where) {
        list->open(BuildQuery(QueryDef{WeighingListBaseSql(), where, QStringLiteral("PRINTIDO"), true}));
        list->fetchAll();
        ASSERT_GT(list->rowCount(), 40);
        totals = list->totals();
    }
    // The period text matches the date range of kClosedSeason. The totals of the last openList are
    // printed in the footer.
    ListPrintContext context(const QString& title) {
        return ListPrintContext{
            env, *mkSQL, *list, asker, {title, QStringLiteral("2024.07.01. - 2024.09.30."), QString(), totals}, {}, {}};
    }
    // UPDATE OR INSERT on KOD, so writing a key again replaces its value. Both key and value are
    // quoted before they go into the statement.
    void file(const QString& key, const QString& value) {
        ExecSql(*mkSQL,
                "UPDATE OR INSERT INTO TFILE (KOD, ERTEK) VALUES (" + QuoteText(key) + ", " + QuoteText(value) + ")",
                true);
    }
    // Every page clean; the PDF holds the texts; the first page becomes a picture when asked.
    void check(const QString& picture, const QStringList& texts) {
        // Fails when no printout reached the previewer. Otherwise PageFaults must report nothing
        // on any page.
        ASSERT_TRUE(previewer.shown);
        const RenderedDocument& doc = *previewer.shown;
        for (int i = 0; i < doc.pageCount(); ++i)
            EXPECT_EQ(PageFaults(doc, doc.pages[static_cast<size_t>(i)]), QStringList()) << "page " << i + 1;
        const QString pdf = work.file(picture + QStringLiteral(".pdf"));
        ExportPdf(doc, pdf);
        // The -layout option keeps the columns of each line together, so whole titles and totals
        // can be searched for.
        const QString text = Tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        for (const QString& t : texts)
            EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n" << text.left(4000).toStdString();
        // The page number at the foot: "1 / N" (pdftotext may drop the blanks around the slash).
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\b1 ?/ ?%1\\n").arg(doc.pageCount()))))
            << text.left(4000).toStdString();
        const QString pictures = qEnvironmentVariable("MERLEG_PRINTOUT_PNG");
        // Pictures are made only when the variable names a folder. Only page 1 is drawn, at 80
        // dpi, and -singlefile makes the file name the picture name plus ".png".
        if (!pictures.isEmpty())
            Tool(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-f"),
                  QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), pdf,
                  QDir(pictures).filePath(picture)});
    }
    QString thousands(qint64 v) {
        // Formats a whole number with thousands separators and no decimals. The no-break separator
        // becomes a blank so the result matches Tool's output.
        return FormatText(QStringLiteral("%.0n"), {static_cast<double>(v)}).replace(QChar(0xA0), ' ');
    }

    static TestSite* site_;
    TempDir work;
    fb::Connection weighing;
    fb::Connection system;
    std::unique_ptr<fb::Statement> mkSQL;
    std::unique_ptr<fb::Statement> vksql;
    ParamStore params;
    MessageTable messages;
    ManualClock clock{QDateTime(QDate(2024, 9, 30), QTime(16, 5))};
    TRvProject project;
    ReportSystem reports;
    KeepingPreviewer previewer;
    NoWriter writer;
    ScriptedAsker asker;
    PrintEnvironment env{
        project, reports, params, writer, clock, QStringLiteral(MERLEG_SOURCE_DIR "/resources/layouts"), {}, {}};
    std::unique_ptr<TicketListModel> list;
    ListTotals totals;
};
TestSite* ListLayouts::site_ = nullptr;

// Closed tickets printed in the period the context names.
const QString kClosedSeason =
    QStringLiteral("(FLAG='C')AND(PRINTIDO>='2024-07-01 00:00')AND(PRINTIDO<='2024-09-30 23:59')");

TEST_F(ListLayouts, TrafficListOfTheSeason) {
    openList(kClosedSeason);
    ListPrintContext c = context(TrafficListTitle(QStringLiteral("befejezett")));
    ASSERT_EQ(PrintDefinedList(c, QLatin1String(kTrafficListKey), QStringLiteral("Forgalom")).outcome,
              ListPrintOutcome::Printed);
    // The season fills at least two pages, so the page number and footer are checked across pages.
    // The operator is asked nothing.
    EXPECT_GE(previewer.shown->pageCount(), 2);
    check(QStringLiteral("rvlista"), {QStringLiteral("Forgalmi lista – befejezett mérlegjegyek"),
                                      QStringLiteral("Összesen:"), thousands(totals.net)});
    EXPECT_TRUE(asker.texts.isEmpty());
}

TEST_F(ListLayouts, PortraitUserListWithBoldCleanWeight) {
    openList(kClosedSeason);
    // Widths for each column, with R and RB after the semicolon. The _par key makes the list
    // portrait, which the width below the height proves.
    file(QStringLiteral("sajat"),
         QStringLiteral("mjegyid=20|printido=28|partnernev=45|cikknev=30|netto=20;R|tiszta=20;RB|dbmegys=18;R|"));
    file(QStringLiteral("sajat_par"), QStringLiteral("|portrait=1"));
    ListPrintContext c = context(UserListTitle(QStringLiteral("&Saját szállítás"), QStringLiteral("befejezett")));
    ASSERT_EQ(PrintDefinedList(c, QStringLiteral("sajat"), QStringLiteral("Saját szállítás")).outcome,
              ListPrintOutcome::Printed);
    EXPECT_LT(previewer.shown->pages[0].width, previewer.shown->pages[0].height);
    // The expected title has no '&', though UserListTitle was given one.
    check(QStringLiteral("rvlista-portrait"),
          {QStringLiteral("Saját szállítás - befejezett mérlegjegyek"), QStringLiteral("Összesen:"),
           thousands(totals.net), thousands(totals.clean)});
}

TEST_F(ListLayouts, DryingListOfTheIntakes) {
    // Only intakes (MNEMTIPUS 'B') with a positive VIZ are listed, so the drying sums have
    // something to add up.
    openList(kClosedSeason + QStringLiteral("AND(a.MNEMTIPUS='B')AND(a.VIZ>0)"));
    ListPrintContext c = context(DryingListTitle(QStringLiteral("befejezett")));
    ASSERT_EQ(PrintDryingList(c).outcome, ListPrintOutcome::Printed);
    const DryingTotals d = SumDrying(*list, totals.net);
    // A positive water removal keeps the printed drying totals from being zero.
    EXPECT_GT(d.waterRemoval, 0);
    check(QStringLiteral("rvszaritas"),
          {QStringLiteral("Szárítási lista – befejezett mérlegjegyek"), QStringLiteral("Szárításra kiadva:"),
           thousands(totals.net), thousands(totals.clean), thousands(d.waterRemoval), thousands(d.givenToDrying)});
}

TEST_F(ListLayouts, ListsWithoutTheirOwnColumns) {
    // RenderText reads the document in memory here. No PDF is made and no page is checked.
    openList(kClosedSeason);
    // A user list without a stored column value prints the layout's own content and no columns.
    ListPrintContext c = context(QStringLiteral("Üres lista"));
    ASSERT_EQ(PrintDefinedList(c, QStringLiteral("ures"), QStringLiteral("Üres lista")).outcome,
              ListPrintOutcome::Printed);
    QString text = RenderText(*previewer.shown);
    EXPECT_TRUE(text.contains(QStringLiteral("Üres lista")));
    EXPECT_TRUE(text.contains(QStringLiteral("Összesen:")));
    // Without columns the header "Mérlegjegy" is absent, while the title and totals still print.
    EXPECT_FALSE(text.contains(QStringLiteral("Mérlegjegy")));

    // The built-in list takes the delivered default columns until the site saves its own.
    file(QStringLiteral("def_forgalom"), QStringLiteral("mjegyid=25|netto=20;R|"));
    ASSERT_EQ(PrintDefinedList(c, QLatin1String(kTrafficListKey), QStringLiteral("Forgalom")).outcome,
              ListPrintOutcome::Printed);
    text = RenderText(*previewer.shown);
    EXPECT_TRUE(text.contains(QStringLiteral("Mérlegjegy")));
    EXPECT_FALSE(text.contains(QStringLiteral("Gépjármű")));
    file(QStringLiteral("forgalom"), QStringLiteral("frsz=25|"));
    ASSERT_EQ(PrintDefinedList(c, QLatin1String(kTrafficListKey), QStringLiteral("Forgalom")).outcome,
              ListPrintOutcome::Printed);
    text = RenderText(*previewer.shown);
    EXPECT_TRUE(text.contains(QStringLiteral("Gépjármű")));
    EXPECT_FALSE(text.contains(QStringLiteral("Mérlegjegy")));
}

} // namespace
} // namespace merleg::test
