// A site on a shared server logs in as its own database user with the rights of the grant script; once the
// site has changed SYSDBA's password, the program's old built-in password opens nothing.
#include "app/data_module.h"
#include "base/clock.h"
#include "base/command_line.h"
#include "base/ini_file.h"
#include "data/site_credentials.h"
#include "support/firebird_server.h"
#include "support/site_fixture.h"
#include "weighing/data_queries.h"
#include "weighing/ticket.h"
#include "weighing/ticket_list_model.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace merleg;

namespace {

const QString kSitePassword = QStringLiteral("Mérleg-site 7");

QString grantScript() {
    QFile f(QDir(QStringLiteral(MERLEG_SOURCE_DIR)).filePath(QStringLiteral("packaging/server/grant-site-user.sql")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class SiteUser : public ::testing::Test {
protected:
    void SetUp() override {
        const QString missing = test::FirebirdServer::missingReason();
        if (!missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        server = std::make_unique<test::FirebirdServer>();
        server->start();
        test::MoveSiteToServer(site, *server);
        // The set-up the README describes: the user, its rights on both databases, the password file.
        server->isql(site.weighingDatabase(),
                     QStringLiteral("CREATE USER MERLEG PASSWORD '%1';\nCOMMIT;\n").arg(kSitePassword));
        const QString grants = grantScript();
        ASSERT_FALSE(grants.isEmpty());
        for (const QString& db : {site.systemDatabase(), site.weighingDatabase()})
            server->isql(db, grants);
        WritePasswordFile(site.file(QStringLiteral("vkp.pwd")), kSitePassword, false);
        site.setSetting(QStringLiteral("prg"), QStringLiteral("dbuser"), QStringLiteral("MERLEG"));
    }

    std::unique_ptr<TData> open() {
        auto data = std::make_unique<TData>(
            site.programFolder(), CommandLine({"/P:" + site.folder(), "/TMP:" + site.folder()}), reporter, clock);
        data->Open(IniFile::load(site.settingsPath()), site.settingsPath());
        return data;
    }

    static QString currentUser(fb::Connection& c) {
        fb::Statement st(c);
        st.execute(QStringLiteral("SELECT CURRENT_USER FROM RDB$DATABASE"));
        return st.next() ? st.text(0).trimmed() : QString();
    }

    std::unique_ptr<test::FirebirdServer> server;
    test::TestSite site;
    test::RecordingReporter reporter;
    ManualClock clock{QDateTime(QDate(2024, 9, 2), QTime(7, 0))};
};

TEST_F(SiteUser, TheProgramWorksAsTheSitesOwnUser) {
    std::unique_ptr<TData> data = open();
    ASSERT_FALSE(data->OpenFailed) << reporter.errors.join("\n").toStdString();
    EXPECT_EQ(currentUser(data->dbvk()), QStringLiteral("MERLEG"));
    EXPECT_EQ(currentUser(data->dbmerleg()), QStringLiteral("MERLEG"));
    ASSERT_EQ(data->CheckVersions(), TData::VersionCheck::Ok);

    // A day's work needs no more rights than the grant script gives: a ticket saved, closed and listed.
    Tmerlegjegy t;
    ClearTicket(t, {});
    t.FRSZ = QStringLiteral("ABC-123");
    t.MNEMTIPUS = QStringLiteral("B");
    t.BTTO = 41000;
    t.TARA = 15000;
    t.NETTO = t.TISZTA = 26000;
    SaveTicket(data->mkSQL(), t);
    EXPECT_EQ(CloseTicket(data->dbmerleg(), t.MERLEGID, clock).serial, 1);
    data->queries().listQuery.where = QStringLiteral("(MEV=2024)");
    data->queries().Requery(false);
    ASSERT_EQ(data->queries().list().rowCount(), 1);
    EXPECT_EQ(data->queries().list().value(0, QStringLiteral("FRSZ")).toString(), QStringLiteral("ABC-123"));
}

TEST_F(SiteUser, TheOldBuiltInPasswordIsRefusedOnceTheSiteHasChangedIt) {
    const QString weighing = server->connectionString(site.weighingDatabase());
    server->isql(site.weighingDatabase(),
                 QStringLiteral("ALTER USER SYSDBA PASSWORD 'Chosen at set-up 42';\nCOMMIT;\n"));

    fb::Connection old;
    EXPECT_THROW(old.open(weighing, fb::ConnectOptions{}), fb::Error);
    // A workstation still without the site's user is refused too, and says so.
    site.setSetting(QStringLiteral("prg"), QStringLiteral("dbuser"), QString());
    EXPECT_TRUE(open()->OpenFailed);
    EXPECT_FALSE(reporter.errors.isEmpty());

    site.setSetting(QStringLiteral("prg"), QStringLiteral("dbuser"), QStringLiteral("MERLEG"));
    reporter.errors.clear();
    std::unique_ptr<TData> data = open();
    EXPECT_FALSE(data->OpenFailed) << reporter.errors.join("\n").toStdString();
}

TEST_F(SiteUser, AWrongPasswordInTheFileOpensNothing) {
    WritePasswordFile(site.file(QStringLiteral("vkp.pwd")), QStringLiteral("not the password"), false);
    EXPECT_TRUE(open()->OpenFailed);
    ASSERT_FALSE(reporter.errors.isEmpty());
}

} // namespace
