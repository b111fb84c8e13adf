// A report fed straight from a database query: fields by name, rows read again on a second run, group
// footers over the query's order.
#include "reports/rave_make.h"
#include "reports/rendered_document.h"
#include "reports/report_project.h"
#include "reports/report_system.h"
#include "reports/statement_data_source.h"
#include "reports/text_export.h"

#include "data/firebird.h"
#include "support/qt_printers.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

namespace merleg {
namespace {

// Each test gets a new database file in its own temporary folder, holding three TMERLEG rows: two
// for one partner, one of them of kind K.
class StatementSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        db = test::CreateEmptyDatabase(dir.file(QStringLiteral("r.fdb")));
        db->executeImmediate(QStringLiteral("CREATE TABLE TMERLEG (MERLEGID INTEGER, PARTNERNEV VARCHAR(40), "
                                            "NETTO INTEGER, MNEMTIPUS CHAR(1))"));
        fb::Statement ins(*db);
        // One prepared insert is rebound and executed for each row.
        ins.prepare(QStringLiteral("INSERT INTO TMERLEG VALUES (:id, :p, :n, :t)"));
        const struct {
            int id;
            const char* partner;
            int net;
            const char* kind;
        } rows[] = {{1, "Agro Kft.", 12000, "B"}, {2, "Agro Kft.", 8000, "K"}, {3, "Őszi Árpád Zrt.", 25000, "B"}};
        for (const auto& r : rows) {
            ins.bind(QStringLiteral("id"), r.id);
            ins.bind(QStringLiteral("p"), QString::fromUtf8(r.partner));
            ins.bind(QStringLiteral("n"), r.net);
            ins.bind(QStringLiteral("t"), QString::fromUtf8(r.kind));
            ins.execute();
        }
        // The rows are committed before the test's query reads them.
        db->defaultTransaction().commit();
    }
    test::TempDir dir;
    std::unique_ptr<fb::Connection> db;
};

TEST_F(StatementSourceTest, QueryRowsFillTheDetailBandAndGroupSums) {
    fb::Statement query(*db);
    // Kind K rows are negated, so Agro Kft.'s group sums to 12000 - 8000 = 4000. sszam is always
    // 1.
    query.execute(QStringLiteral("SELECT partnernev AS f1, IIF(mnemtipus = 'K', -netto, netto) AS snetto, "
                                 "1 AS sszam FROM TMERLEG ORDER BY partnernev, merlegid"));
    TRvProject project;
    TRaveMake make;
    make.Init(project, 9, PrinterFacts{});
    make.BindData(std::make_unique<StatementDataSource>(query));
    // The field names come back in upper case, although the query wrote them in lower case.
    EXPECT_EQ(make.DataView->fields, (QStringList{"F1", "SNETTO", "SSZAM"}));
    make.AddRegion(QStringLiteral("Region1"));
    make.AddDetailBand();
    make.AddDetailDataText(QStringLiteral("dtf1"), QStringLiteral("f1"), 3, 0, 0, JustifyLeft);
    make.AddDetailDataText(QStringLiteral("dtnetto"), QStringLiteral("snetto"), 1, 0, 0, JustifyRight);
    // The footer is printed after each run of equal f1 values, in the query's ORDER BY order,
    // which keeps each partner's rows together.
    make.AddBand(QStringLiteral("F1Band"), PrintLoc::GroupFooter, 0, 0.2);
    make.Band->GroupDataView = make.DataView;
    make.Band->GroupKey = QStringLiteral("f1");
    make.AddBandText(QStringLiteral("sum"), QStringLiteral("Σ"), 3, 0, 0, JustifyLeft);
    // The sum uses the #,##0 format and prints "4 000" with a space, while detail values print
    // without a separator.
    make.AddCalcText(QStringLiteral("htfoo1summa"), QStringLiteral("snetto"), 1, 0, 0, JustifyRight,
                     QStringLiteral("#,##0"));
    ReportSystem system;
    const QString first = RenderText(*project.ExecuteReport(QStringLiteral("Report1"), system));
    const QString second = RenderText(*project.ExecuteReport(QStringLiteral("Report1"), system));
    EXPECT_EQ(first, second); // the query runs again for the second run
    QStringList lines;
    for (const QString& l : first.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        lines << l.simplified();
    EXPECT_EQ(lines,
              (QStringList{"Agro Kft. 12000", "Agro Kft. -8000", "Σ 4 000", "Őszi Árpád Zrt. 25000", "Σ 25 000"}));
}

} // namespace
} // namespace merleg
