// A site's databases through a Firebird server of the tests' own: made from the project's scripts, opened by
// the start-up, and the server stopped and started again under the same connection strings.
#include "app/data_module.h"
#include "base/clock.h"
#include "base/command_line.h"
#include "base/ini_file.h"
#include "config/upgrades.h"
#include "support/firebird_server.h"
#include "support/site_fixture.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace merleg;

namespace {

// Each test gets a freshly started server of its own. The test is skipped with the reason when the
// server cannot be provided.
class ServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString missing = test::FirebirdServer::missingReason();
        if (!missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        server = std::make_unique<test::FirebirdServer>();
        server->start();
    }

    // Runs a query expected to return one row and returns its first column as an integer; used for
    // counts, sums and flag values.
    qint64 count(fb::Connection& c, const QString& sql) {
        fb::Statement s(c);
        s.execute(sql);
        EXPECT_TRUE(s.next());
        return s.integer(0);
    }

    std::unique_ptr<test::FirebirdServer> server;
};

TEST_F(ServerTest, TheWeighingDatabaseIsMadeFromItsScriptThroughTheServer) {
    const QString path = server->file(QStringLiteral("merleg.fdb"));
    auto db = server->createDatabase(path);
    fb::Statement statement(*db);
    const QString script = QDir(QStringLiteral(MERLEG_PROGRAM_DIR)).filePath(QStringLiteral("setup/merleg.up"));
    bool whole = false;
    // whole is set to true only when the script was applied completely.
    ApplyScript(script, statement, 0, &whole);
    EXPECT_TRUE(whole);
    // The name of the connection equals the server's connection string for the file, so the
    // connection goes through the server rather than opening the file directly.
    EXPECT_EQ(db->databaseName(), server->connectionString(path));
    EXPECT_GT(count(*db, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'TMERLEG'")), 0);
    // The server, not this process, holds the file: it says which address the attachment came from.
    EXPECT_EQ(count(*db, QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = "
                                        "CURRENT_CONNECTION AND MON$REMOTE_PROTOCOL = 'TCPv4'")),
              1);
}

TEST_F(ServerTest, TheStartUpOpensASiteWhoseSettingsNameTheServer) {
    test::TestSite site;
    // After the move, the site's settings name the server, so Open below has to reach the
    // databases through it.
    test::MoveSiteToServer(site, *server);
    test::RecordingReporter reporter;
    ManualClock clock(QDateTime(QDate(2024, 5, 6), QTime(7, 30)));
    // /P: and /TMP: both point at the site folder. The clock is fixed so the start-up sees a known
    // time.
    TData data(site.programFolder(), CommandLine({"/P:" + site.folder(), "/TMP:" + site.folder()}), reporter, clock);
    ASSERT_TRUE(data.Open(IniFile::load(site.settingsPath()), site.settingsPath()))
        << reporter.errors.join("\n").toStdString();
    EXPECT_EQ(data.dbmerleg().databaseName(), server->connectionString(site.weighingDatabase()));
    EXPECT_EQ(count(data.dbmerleg(), QStringLiteral("SELECT COUNT(*) FROM TMERLEG")), 0);
    // Writes reach the disk before a commit returns, as a shared site's database must.
    EXPECT_EQ(count(data.dbmerleg(), QStringLiteral("SELECT MON$FORCED_WRITES FROM MON$DATABASE")), 1);
}

TEST_F(ServerTest, AKilledServerComesBackOnTheSamePortWithWhatWasCommitted) {
    const QString path = server->file(QStringLiteral("kept.fdb"));
    const QString address = server->connectionString(path);
    {
        // The row written here has to survive a kill: once the server is down, the existing
        // connection fails, and a new one is refused.
        auto db = server->createDatabase(path, true);
        db->executeImmediate(QStringLiteral("CREATE TABLE T (N INTEGER)"));
        db->executeImmediate(QStringLiteral("INSERT INTO T VALUES (7)"));
        server->kill();
        EXPECT_FALSE(server->isRunning());
        EXPECT_THROW(count(*db, QStringLiteral("SELECT COUNT(*) FROM T")), fb::Error);
    }
    fb::Connection refused;
    EXPECT_THROW(refused.open(address, server->sysdba()), fb::Error);

    // A restart must keep the same port, which the unchanged connection string confirms, and the
    // row written before the kill is still there.
    server->start();
    EXPECT_EQ(server->connectionString(path), address);
    fb::Connection again;
    again.open(address, server->sysdba());
    EXPECT_EQ(count(again, QStringLiteral("SELECT SUM(N) FROM T")), 7);
    again.close();

    // A normal stop and start also keeps both the address and the data. The connection is closed
    // before the stop and opened again afterwards.
    server->stop();
    server->start();
    again.open(address, server->sysdba());
    EXPECT_EQ(count(again, QStringLiteral("SELECT SUM(N) FROM T")), 7);
}

} // namespace
