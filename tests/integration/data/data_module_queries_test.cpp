// The start-up builds the data module's list, extra fields and query records from the site's database.
#include "app/data_module.h"
#include "base/clock.h"
#include "base/command_line.h"
#include "base/ini_file.h"
#include "data/list_queries.h"
#include "support/site_fixture.h"
#include "weighing/data_queries.h"

#include <gtest/gtest.h>

using namespace merleg;

namespace {

TEST(DataModuleQueries, StartUpBuildsTheListWithTheSitesExtraFields) {
    test::TestSite site;
    {
        fb::Connection db;
        db.open(site.weighingDatabase());
        // Setting defcount to 1 makes the site define one extra field, and def00 holds its
        // definition; the test expects its name to come out as silo, the same key the ticket's DEF
        // text uses.
        db.executeImmediate(QStringLiteral("UPDATE OR INSERT INTO TS (KOD, ERTEK) VALUES ('defcount', '1')"));
        db.executeImmediate(
            QStringLiteral("UPDATE OR INSERT INTO TS (KOD, ERTEK) VALUES ('def00', 'Silo|Siló|T|5||K')"));
        // One open ticket with an empty FLAG, net 700 and silo=3 in DEF, so the filtered list
        // holds exactly this row and its extra-field column reads 3.
        db.executeImmediate(
            QStringLiteral("INSERT INTO TMERLEG (FLAG, NETTO, MNEMTIPUS, DEF, CRIDO) VALUES ('', 700, 'B', "
                           "'silo=3', '2024-05-06 07:00')"));
        // The setup connection is closed before TData opens the same database file.
        db.close();
    }
    test::RecordingReporter reporter;
    ManualClock clock(QDateTime(QDate(2024, 5, 6), QTime(7, 30)));
    TData data(site.programFolder(), CommandLine({"/P:" + site.folder(), "/TMP:" + site.folder()}), reporter, clock);
    ASSERT_TRUE(data.Open(IniFile::load(site.settingsPath()), site.settingsPath()))
        << reporter.errors.join("\n").toStdString();
    DataQueries& queries = data.queries();
    ASSERT_EQ(queries.extraFields().size(), 1u);
    EXPECT_EQ(queries.extraFields()[0].name, QStringLiteral("silo"));
    EXPECT_EQ(queries.listQuery.base, WeighingListBaseSql());
    EXPECT_EQ(queries.listQuery.orderBy, QStringLiteral("CRIDO"));
    EXPECT_TRUE(queries.listQuery.ascending);
    // The filter is set before Requery because Requery builds its query from listQuery, and
    // FLAG='' keeps only open tickets.
    queries.listQuery.where = QStringLiteral("(FLAG='')");
    queries.Requery(false);
    TicketListModel& list = queries.list();
    ASSERT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.value(0, QStringLiteral("silo")).toString(), QStringLiteral("3"));
    // TotalNet sums NETTO over the listed rows: one row of 700 gives 700.
    EXPECT_EQ(queries.TotalNet, 700);
}

} // namespace
