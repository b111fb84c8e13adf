// A site on a shared server logs in as its own database user with the rights of the grant script; once the
// site has changed SYSDBA's password, the program's old built-in password opens nothing.
#include "data/site_credentials.h"
#include "server_site_test.h"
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

class SiteUser : public test::ServerSiteTest {
protected:
    void SetUp() override {
        ServerSiteTest::SetUp();
        if (IsSkipped())
            return;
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

    std::unique_ptr<TData> open() { return openWorkstation(site.folder()); }

    static QString currentUser(fb::Connection& c) {
        fb::Statement st(c);
        st.execute(QStringLiteral("SELECT CURRENT_USER FROM RDB$DATABASE"));
        return st.next() ? st.text(0).trimmed() : QString();
    }
};

TEST_F(SiteUser, TheProgramWorksAsTheSitesOwnUser) {
    std::unique_ptr<TData> data = open();
    ASSERT_FALSE(data->OpenFailed) << reporter.errors.join("\n").toStdString();
    EXPECT_EQ(currentUser(data->dbvk()), QStringLiteral("MERLEG"));
    EXPECT_EQ(currentUser(data->dbmerleg()), QStringLiteral("MERLEG"));
    ASSERT_EQ(data->CheckVersions(), TData::VersionCheck::Ok);

    // A day's work needs no more rights than the grant script gives: a ticket saved, closed and listed.
    const int id = saveOpen(data->mkSQL(), QStringLiteral("ABC-123"));
    EXPECT_EQ(CloseTicket(data->dbmerleg(), id, clock).serial, 1);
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
