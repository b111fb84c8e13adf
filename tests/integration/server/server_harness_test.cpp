// A site's databases through a Firebird server of the tests' own: made from the project's scripts, opened by
// the start-up, and the server stopped and started again under the same connection strings.
#include "config/upgrades.h"
#include "server_site_test.h"

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

using namespace merleg;

namespace {

class ServerTest : public test::ServerSiteTest {
protected:
    qint64 count(fb::Connection& c, const QString& sql) {
        fb::Statement s(c);
        s.execute(sql);
        EXPECT_TRUE(s.next());
        return s.integer(0);
    }
};

TEST_F(ServerTest, TheWeighingDatabaseIsMadeFromItsScriptThroughTheServer) {
    const QString path = server->file(QStringLiteral("merleg.fdb"));
    auto db = server->createDatabase(path);
    fb::Statement statement(*db);
    const QString script = QDir(QStringLiteral(MERLEG_PROGRAM_DIR)).filePath(QStringLiteral("setup/merleg.up"));
    bool whole = false;
    ApplyScript(script, statement, 0, &whole);
    EXPECT_TRUE(whole);
    EXPECT_EQ(db->databaseName(), server->connectionString(path));
    EXPECT_GT(count(*db, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'TMERLEG'")), 0);
    // The server, not this process, holds the file: it says which address the attachment came from.
    EXPECT_EQ(count(*db, QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = "
                                        "CURRENT_CONNECTION AND MON$REMOTE_PROTOCOL = 'TCPv4'")),
              1);
}

TEST_F(ServerTest, TheStartUpOpensASiteWhoseSettingsNameTheServer) {
    test::TempDir temp;
    std::unique_ptr<TData> data = openWorkstation(temp.path());
    ASSERT_FALSE(data->OpenFailed) << reporter.errors.join("\n").toStdString();
    EXPECT_EQ(data->dbmerleg().databaseName(), server->connectionString(site.weighingDatabase()));
    EXPECT_EQ(count(data->dbmerleg(), QStringLiteral("SELECT COUNT(*) FROM TMERLEG")), 0);
    // Writes reach the disk before a commit returns, as a shared site's database must.
    EXPECT_EQ(count(data->dbmerleg(), QStringLiteral("SELECT MON$FORCED_WRITES FROM MON$DATABASE")), 1);
}

// The README's way of moving a site: a backup of the embedded database, restored through the server.
TEST_F(ServerTest, ASiteMovesToTheServerByBackupAndRestore) {
    test::TestSite local;
    {
        fb::Connection db;
        db.open(local.weighingDatabase());
        db.executeImmediate(QStringLiteral("INSERT INTO TMERLEG (FLAG, FRSZ, NETTO, MNEMTIPUS, CRIDO) VALUES ('', "
                                           "'MOVED-1', 700, 'B', '2024-05-06 07:00')"));
    }
    auto gbak = [](const QStringList& arguments) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("gbak"), arguments);
        p.waitForFinished(60000);
        EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    };
    const QString backup = local.file(QStringLiteral("merleg.fbk"));
    const QString restored = server->file(QStringLiteral("merleg.fdb"));
    gbak({QStringLiteral("-b"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), local.weighingDatabase(), backup});
    gbak({QStringLiteral("-c"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-password"),
          server->sysdbaPassword(), backup, server->connectionString(restored)});
    // A restore keeps the source's setting; the server's copy writes every commit through whatever it was.
    QProcess gfix;
    gfix.start(QStringLiteral("gfix"),
               {QStringLiteral("-write"), QStringLiteral("sync"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                QStringLiteral("-password"), server->sysdbaPassword(), server->connectionString(restored)});
    ASSERT_TRUE(gfix.waitForFinished(60000));
    ASSERT_EQ(gfix.exitCode(), 0) << gfix.readAllStandardError().toStdString();

    site.setSetting(QStringLiteral("prg"), QStringLiteral("merlegalias"), server->connectionString(restored));
    test::TempDir temp;
    std::unique_ptr<TData> data = openWorkstation(temp.path());
    ASSERT_FALSE(data->OpenFailed) << reporter.errors.join("\n").toStdString();
    EXPECT_EQ(count(data->dbmerleg(), QStringLiteral("SELECT COUNT(*) FROM TMERLEG WHERE FRSZ = 'MOVED-1'")), 1);
    EXPECT_EQ(count(data->dbmerleg(), QStringLiteral("SELECT MON$FORCED_WRITES FROM MON$DATABASE")), 1);
}

TEST_F(ServerTest, AKilledServerComesBackOnTheSamePortWithWhatWasCommitted) {
    const QString path = server->file(QStringLiteral("kept.fdb"));
    const QString address = server->connectionString(path);
    {
        auto db = server->createDatabase(path, true);
        db->executeImmediate(QStringLiteral("CREATE TABLE T (N INTEGER)"));
        db->executeImmediate(QStringLiteral("INSERT INTO T VALUES (7)"));
        server->kill();
        EXPECT_FALSE(server->isRunning());
        EXPECT_THROW(count(*db, QStringLiteral("SELECT COUNT(*) FROM T")), fb::Error);
    }
    fb::Connection refused;
    EXPECT_THROW(refused.open(address, server->sysdba()), fb::Error);

    server->start();
    EXPECT_EQ(server->connectionString(path), address);
    fb::Connection again;
    again.open(address, server->sysdba());
    EXPECT_EQ(count(again, QStringLiteral("SELECT SUM(N) FROM T")), 7);
    again.close();

    server->stop();
    server->start();
    again.open(address, server->sysdba());
    EXPECT_EQ(count(again, QStringLiteral("SELECT SUM(N) FROM T")), 7);
}

} // namespace
