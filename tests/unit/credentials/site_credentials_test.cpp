// The database user and password of a site: from vkp.ini and a password file only the program's users read.
#include "base/ini_file.h"
#include "data/site_credentials.h"
#include "support/temp_database.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace merleg;

namespace {

// Read and write for the owner alone. The cases below add group or other read bits to this mode.
constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// One row of the parameterized table. A null user means SiteConnectOptions must throw fb::Error
// with errorPart in its message; otherwise the user and password must match.
struct CredentialCase {
    const char* name;
    const char* settings; // vkp.ini text
    const char* fileName; // password file written in the settings folder; null = none
    QByteArray fileContent;
    QFileDevice::Permissions mode;
    const char* user; // expected user; null = refused
    const char* password;
    const char* errorPart; // part of the refusal's message
};

// gtest calls this to print a failing case, so it shows the case's name instead of its raw bytes.
void PrintTo(const CredentialCase& c, std::ostream* os) {
    *os << c.name;
}

class SiteCredentials : public ::testing::TestWithParam<CredentialCase> {};

// The temporary folder plays the settings folder. The password file is created in it only when
// fileName is set, so a null fileName tests a missing file.
TEST_P(SiteCredentials, AreReadFromTheSettingsAndThePasswordFile) {
    const CredentialCase& c = GetParam();
    test::TempDir folder;
    if (c.fileName) {
        QFile f(folder.file(QString::fromLatin1(c.fileName)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.fileContent);
        f.close();
        // The mode is set after the content is written and the file closed, so c.mode is exactly
        // what the reader sees.
        ASSERT_TRUE(f.setPermissions(c.mode));
    }
    const IniFile settings = IniFile::fromText(QString::fromUtf8(c.settings));
    if (c.user) {
        const fb::ConnectOptions options = SiteConnectOptions(settings, folder.path());
        EXPECT_EQ(options.user, QString::fromUtf8(c.user));
        EXPECT_EQ(options.password, QString::fromUtf8(c.password));
        // Every accepted case connects with the WIN1250 character set.
        EXPECT_EQ(options.charset, QStringLiteral("WIN1250"));
    } else {
        try {
            SiteConnectOptions(settings, folder.path());
            FAIL() << "the settings were accepted";
        } catch (const fb::Error& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.errorPart))) << e.message().toStdString();
        }
    }
}

// Without dbuser the built-in account is used and any password file is ignored. With dbuser,
// vkp.pwd beside the settings is read: the line end is stripped, an inner blank is kept, and group
// read is allowed. dbpassfile names another file relative to the folder. A missing file, an empty
// file, or one that others may read is refused. The last argument names each generated test after
// its case.
INSTANTIATE_TEST_SUITE_P(
    Settings, SiteCredentials,
    ::testing::Values(
        // Embedded sites and existing installations keep the built-in account, whatever file lies about.
        CredentialCase{"NoUserKeepsTheBuiltInAccount", "[prg]\nlang=hu\n", "vkp.pwd", "ignored\n", kOwnerOnly, "SYSDBA",
                       "quillstem", nullptr},
        CredentialCase{"UserWithPasswordBesideTheSettings", "[prg]\ndbuser=MERLEG\n", "vkp.pwd", "s3cret pass\r\n",
                       kOwnerOnly, "MERLEG", "s3cret pass", nullptr},
        CredentialCase{"TheProgramsGroupMayRead", "[prg]\ndbuser=MERLEG\n", "vkp.pwd", "\xc3\xa1rv\xc3\xadz\n",
                       kOwnerOnly | QFileDevice::ReadGroup, "MERLEG", "\xc3\xa1rv\xc3\xadz", nullptr},
        CredentialCase{"APasswordFileNamedInTheSettings",
                       "[prg]\ndbuser=weigh\ndbpassfile=keys/site.pwd\n",
                       nullptr,
                       {},
                       kOwnerOnly,
                       nullptr,
                       nullptr,
                       "site.pwd does not exist"},
        CredentialCase{"MissingFile",
                       "[prg]\ndbuser=MERLEG\n",
                       nullptr,
                       {},
                       kOwnerOnly,
                       nullptr,
                       nullptr,
                       "vkp.pwd does not exist"},
        CredentialCase{"EmptyFile", "[prg]\ndbuser=MERLEG\n", "vkp.pwd", "\n", kOwnerOnly, nullptr, nullptr,
                       "holds no password"},
        CredentialCase{"EveryoneMayRead", "[prg]\ndbuser=MERLEG\n", "vkp.pwd", "s3cret\n",
                       kOwnerOnly | QFileDevice::ReadOther, nullptr, nullptr, "every user of this computer"}),
    [](const ::testing::TestParamInfo<CredentialCase>& info) { return std::string(info.param.name); });

// Qt's User bits describe the user running the test, so they are masked out before the owner-only
// mode is compared.
TEST(PasswordFile, IsWrittenForItsOwnerAloneAndReadBack) {
    test::TempDir folder;
    const QString path = folder.file(QStringLiteral("vkp.pwd"));
    {
        // An old file open to everyone is replaced by one that is not.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old\n");
        old.close();
        old.setPermissions(kOwnerOnly | QFileDevice::ReadOther | QFileDevice::ReadGroup);
    }
    // With false, only the owner may read the new file, even though the old file let everyone
    // read.
    WritePasswordFile(path, QStringLiteral("új jelszó"), false);
    EXPECT_EQ(QFile(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), kOwnerOnly);
    const IniFile settings = IniFile::fromText(QStringLiteral("[prg]\ndbuser=MERLEG\n"));
    EXPECT_EQ(SiteConnectOptions(settings, folder.path()).password, QStringLiteral("új jelszó"));

    // With true the group may read as well, but others still may not.
    WritePasswordFile(path, QStringLiteral("group"), true);
    EXPECT_TRUE(QFile(path).permissions() & QFileDevice::ReadGroup);
    EXPECT_FALSE(QFile(path).permissions() & QFileDevice::ReadOther);
}

// An empty password, a password of two lines, and one holding a CR are each refused before any
// file is made, so no vkp.pwd remains.
TEST(PasswordFile, RefusesAPasswordThatIsNotOneLine) {
    test::TempDir folder;
    for (const QString& bad : {QString(), QStringLiteral("two\nlines"), QStringLiteral("cr\r")})
        EXPECT_THROW(WritePasswordFile(folder.file(QStringLiteral("vkp.pwd")), bad, false), std::runtime_error);
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("vkp.pwd"))));
}

// The raw bytes are written so that each test controls its own line ends, and the file is closed
// when ini leaves scope. A failed ASSERT here returns from this helper only, not from the calling
// test.
void writeSettings(const test::TempDir& site, const QByteArray& text) {
    QFile ini(site.file(QStringLiteral("vkp.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(text);
}

// SetSiteDatabaseUser writes dbuser into vkp.ini and the password into vkp.pwd beside it.
TEST(SiteDatabaseUser, IsSetAndTakenBackWithItsPasswordFile) {
    test::TempDir site;
    writeSettings(site, "[prg]\r\nlang=hu\r\n[db]\r\nSecond company=srv:/data/b.fdb\r\n");

    SetSiteDatabaseUser(site.path(), QStringLiteral("MERLEG"), QStringLiteral("pw 1"), true);
    IniFile settings = IniFile::load(site.file(QStringLiteral("vkp.ini")));
    fb::ConnectOptions options = SiteConnectOptions(settings, site.path());
    EXPECT_EQ(options.user, QStringLiteral("MERLEG"));
    EXPECT_EQ(options.password, QStringLiteral("pw 1"));
    // The password never stands in vkp.ini, and the company list stays as it was.
    EXPECT_FALSE(settings.toText().contains(QStringLiteral("pw 1")));
    EXPECT_EQ(settings.keys(QStringLiteral("db")), QStringList{QStringLiteral("Second company")});

    // An empty user takes the account back: the built-in user returns and the password file is
    // removed.
    SetSiteDatabaseUser(site.path(), {}, {}, false);
    settings = IniFile::load(site.file(QStringLiteral("vkp.ini")));
    EXPECT_EQ(SiteConnectOptions(settings, site.path()).user, QStringLiteral("SYSDBA"));
    EXPECT_FALSE(QFile::exists(site.file(QStringLiteral("vkp.pwd"))));
}

TEST(SiteDatabaseUser, ABadPasswordChangesNothing) {
    test::TempDir site;
    writeSettings(site, "[prg]\r\nlang=hu\r\n");
    EXPECT_THROW(SetSiteDatabaseUser(site.path(), QStringLiteral("MERLEG"), QString(), false), std::runtime_error);
    EXPECT_THROW(SetSiteDatabaseUser(site.path(), QStringLiteral("A=B"), QStringLiteral("x"), false),
                 std::runtime_error);
    EXPECT_EQ(SiteConnectOptions(IniFile::load(site.file(QStringLiteral("vkp.ini"))), site.path()).user,
              QStringLiteral("SYSDBA"));
    EXPECT_FALSE(QFile::exists(site.file(QStringLiteral("vkp.pwd"))));
}

} // namespace
