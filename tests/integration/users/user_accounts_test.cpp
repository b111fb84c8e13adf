// Users on a real system database: the credential check, saving users, the password change, the rehash of
// plain passwords of an upgraded site, the widened password column and the statement log.
#include "base/text_log.h"
#include "config/upgrade_script.h"
#include "config/upgrades.h"
#include "data/firebird.h"
#include "data/sql_helpers.h"
#include "masterdata/password_hash.h"
#include "masterdata/user_accounts.h"
#include "support/qstring_printer.h"
#include "support/site_fixture.h"
#include "support/temp_database.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace merleg;

namespace {

// Fixture on the site's system database. The member order matters: db is declared before sql and
// accounts, so it exists when they are bound to it; SetUp opens it afterwards. TearDown removes
// the SQL log, so a log object on a test's stack is not left registered.
class Users : public ::testing::Test {
protected:
    void SetUp() override { db.open(site.systemDatabase()); }
    void TearDown() override { SetSqlLog(nullptr); }

    // Saves through UserAccounts, so the password is hashed. The full name is the name plus "
    // teljes", which the login test checks.
    qint64 save(const QString& name, const QString& password, bool active = true, bool admin = false,
                bool options = false) {
        UserRow row;
        row.name = name;
        row.fullName = name + " teljes";
        row.active = active;
        row.admin = admin;
        row.options = options;
        return accounts.Save(row, password);
    }
    // A row written as sites did before hashing: the password as typed.
    qint64 savePlain(const QString& name, const QString& password, int active = 1) {
        return ExecSqlReturning(
            sql,
            "INSERT INTO TUSER (USERNEV, USERTELJES, USERPW, AKTIV, FADMIN, FOPCIO, HIDDEN) VALUES (" +
                QuoteText(name) + ", 'Régi Felhasználó', " + QuoteText(password) + ", " + QString::number(active) +
                ", 1, 0, 0) RETURNING USERID",
            "USERID", true);
    }
    // Returns the raw USERPW value, or an empty string when no row matches. The read is then
    // committed.
    QString stored(qint64 id) {
        sql.execute("SELECT USERPW FROM TUSER WHERE USERID=" + QString::number(id));
        const QString value = sql.next() ? sql.text(0) : QString();
        sql.close();
        sql.transaction().commit();
        return value;
    }
    int count() {
        sql.execute("SELECT COUNT(*) FROM TUSER");
        sql.next();
        const int n = static_cast<int>(sql.integer(0));
        sql.close();
        sql.transaction().commit();
        return n;
    }

    test::TestSite site;
    fb::Connection db;
    fb::Statement sql{db};
    UserAccounts accounts{db};
};

struct LoginCase {
    const char* name;
    const char* password;
    bool found;
};

class UsersLogin : public Users, public ::testing::WithParamInterface<LoginCase> {};

// Three users are saved each time: an admin, an options user and an inactive one. The detail
// fields are checked only when the case names KATI after trimming and upper-casing.
TEST_P(UsersLogin, FindsOnlyActiveUsersWithTheirOwnPassword) {
    const qint64 kati = save("KATI", "TITOK", true, true, false);
    save("JANOS", "MASIK", true, false, true);
    save("ZARVA", "ZARVA1", false);
    const LoginCase c = GetParam();
    const std::optional<UserRow> row = accounts.CheckCredentials(c.name, c.password);
    ASSERT_EQ(row.has_value(), c.found);
    if (row && QString(c.name).trimmed().toUpper() == "KATI") {
        EXPECT_EQ(row->id, kati);
        EXPECT_EQ(row->name, "KATI");
        EXPECT_EQ(row->fullName, "KATI teljes");
        EXPECT_TRUE(row->admin);
        EXPECT_FALSE(row->options);
    }
}

// The name is trimmed and matched case-insensitively, and the password is matched
// case-insensitively too ("TiToK" passes). A trailing space in the password fails. Another user's
// password, an empty password, an inactive user and a name with a character outside the stored set
// all fail.
INSTANTIATE_TEST_SUITE_P(Cases, UsersLogin,
                         ::testing::Values(LoginCase{"KATI", "TITOK", true}, LoginCase{"kati", "titok", true},
                                           LoginCase{" Kati ", "TiToK", true}, LoginCase{"KATI", "TITOK ", false},
                                           LoginCase{"KATI", "MASIK", false}, LoginCase{"JANOS", "TITOK", false},
                                           LoginCase{"JANOS", "masik", true}, LoginCase{"NINCS", "TITOK", false},
                                           LoginCase{"KATI", "", false}, LoginCase{"", "", false},
                                           LoginCase{"ZARVA", "ZARVA1", false},
                                           LoginCase{"KATI\u4E2D", "TITOK", false}));

// Hashes are argon2id. Two users with the same password get different stored values.
TEST_F(Users, SavedPasswordIsASaltedHashNeverTheText) {
    const qint64 a = save("ANNA", "TITOK");
    const qint64 b = save("BELA", "TITOK");
    EXPECT_TRUE(stored(a).startsWith("$argon2id$")) << stored(a).toStdString();
    EXPECT_FALSE(stored(a).contains("TITOK"));
    // The same password gives different stored values: each has its own salt.
    EXPECT_NE(stored(a), stored(b));
}

// A plain password is accepted case-insensitively and then replaced by a hash. A wrong password
// leaves the plain text as it was. After that, the stored hash itself is refused as a password.
TEST_F(Users, PlainPasswordOfAnUpgradedSiteIsAcceptedOnceAndRehashed) {
    const qint64 id = savePlain("REGI", "JELSZO");
    EXPECT_FALSE(accounts.CheckCredentials("REGI", "ROSSZ"));
    EXPECT_EQ(stored(id), "JELSZO");
    const auto row = accounts.CheckCredentials("regi", "jelszo");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->id, id);
    const QString hash = stored(id);
    EXPECT_TRUE(hash.startsWith("$argon2id$")) << hash.toStdString();
    // From now on the hash answers, and a later login does not write again.
    ASSERT_TRUE(accounts.CheckCredentials("REGI", "JELSZO"));
    EXPECT_EQ(stored(id), hash);
    EXPECT_FALSE(accounts.CheckCredentials("REGI", hash));
}

// An inactive user with a plain password neither logs in nor has the stored text rewritten.
TEST_F(Users, PlainPasswordOfADisabledUserIsNeitherAcceptedNorRehashed) {
    const qint64 id = savePlain("TILTOTT", "JELSZO", 0);
    EXPECT_FALSE(accounts.CheckCredentials("TILTOTT", "JELSZO"));
    EXPECT_EQ(stored(id), "JELSZO");
}

// Loading, editing and saving with an empty password keeps the same id and the same stored hash,
// while the other fields change.
TEST_F(Users, EditingWithAnEmptyPasswordKeepsTheStoredOne) {
    const qint64 id = save("KATI", "TITOK");
    const QString before = stored(id);
    UserRow row = *accounts.Load(id);
    row.fullName = "Kovács Katalin";
    row.options = true;
    EXPECT_EQ(accounts.Save(row, ""), id);
    EXPECT_EQ(stored(id), before);
    const auto loaded = accounts.Load(id);
    EXPECT_EQ(loaded->fullName, "Kovács Katalin");
    EXPECT_TRUE(loaded->options);
    EXPECT_TRUE(accounts.CheckCredentials("KATI", "TITOK"));
    // A typed password replaces it.
    EXPECT_EQ(accounts.Save(row, "uj"), id);
    EXPECT_FALSE(accounts.CheckCredentials("KATI", "TITOK"));
    EXPECT_TRUE(accounts.CheckCredentials("KATI", "UJ"));
}

// One refused save: the label names the case, and key is the error key expected.
struct BadUser {
    const char* label;
    qint64 id; // 0 new, -1 the existing KATI
    QString name;
    QString fullName;
    QString password;
    const char* key;
};

class UsersBadInput : public Users, public ::testing::WithParamInterface<BadUser> {};

// KATI and JANOS exist. After each refused save there are still two rows, and KATI's hash and name
// are unchanged.
TEST_P(UsersBadInput, IsRefusedWithItsMessageAndWritesNothing) {
    const qint64 kati = save("KATI", "TITOK");
    save("JANOS", "MASIK");
    const QString before = stored(kati);
    const BadUser c = GetParam();
    UserRow row;
    row.id = c.id < 0 ? kati : c.id;
    row.name = c.name;
    row.fullName = c.fullName;
    try {
        accounts.Save(row, c.password);
        FAIL() << c.label << " was saved";
    } catch (const UserInputError& e) {
        EXPECT_EQ(e.key(), c.key) << c.label;
    }
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(stored(kati), before);
    EXPECT_EQ(accounts.Load(kati)->name, "KATI");
}

// The cases cover a blank name, a name taken case-insensitively, a rename onto another user, a new
// user without a password, characters outside Windows-1250 in the name or full name, a name of 51
// characters and an id that no longer exists.
INSTANTIATE_TEST_SUITE_P(Cases, UsersBadInput,
                         ::testing::Values(BadUser{"empty name", 0, "  ", "x", "PW", "m.usernevures"},
                                           BadUser{"taken name", 0, "janos", "x", "PW", "m.userletezik"},
                                           BadUser{"rename onto another", -1, "JANOS", "x", "", "m.userletezik"},
                                           BadUser{"new without password", 0, "UJ", "x", "", "m.userpwures"},
                                           BadUser{"name outside Windows-1250", 0,
                                                   QString::fromUtf8("PIOTR\u20AC\u4E2D"), "x", "PW", "m.user1250"},
                                           BadUser{"full name outside Windows-1250", -1, "KATI",
                                                   QString::fromUtf8("Kati \u4E2D"), "PW", "m.user1250"},
                                           BadUser{"name too long", 0, QString(51, 'A'), "x", "PW", "m.userhossz"},
                                           BadUser{"deleted meanwhile", 99999, "SENKI", "x", "PW", "m.usernincs"}),
                         [](const auto& info) {
                             // Spaces become underscores and '-' is removed, because gtest accepts
                             // only letters, digits and underscores in a parameter name;
                             // "Windows-1250" becomes "Windows1250".
                             QString n = QString::fromLatin1(info.param.label);
                             n.replace(' ', '_').remove('-');
                             return n.toStdString();
                         });

// The duplicate-name check skips the row's own id, so saving KATI as KATI is not refused.
TEST_F(Users, KeepingTheOwnNameIsNoDuplicate) {
    const qint64 id = save("KATI", "TITOK");
    UserRow row = *accounts.Load(id);
    EXPECT_EQ(accounts.Save(row, ""), id);
}

// A wrong old password returns false, and an empty new one throws. Neither touches the stored
// hash. The old password is then accepted in lower case, and the new one is hashed.
TEST_F(Users, PasswordChangeNeedsTheOldPassword) {
    const qint64 id = save("KATI", "TITOK");
    const QString before = stored(id);
    EXPECT_FALSE(accounts.ChangePassword("KATI", "rossz", "UJ"));
    EXPECT_EQ(stored(id), before);
    EXPECT_THROW(accounts.ChangePassword("KATI", "TITOK", ""), UserInputError);
    EXPECT_EQ(stored(id), before);
    EXPECT_TRUE(accounts.ChangePassword("kati", "titok", "uj"));
    EXPECT_TRUE(stored(id).startsWith("$argon2id$"));
    EXPECT_FALSE(accounts.CheckCredentials("KATI", "TITOK"));
    EXPECT_TRUE(accounts.CheckCredentials("KATI", "UJ"));
}

// The HIDDEN row is left out of the list. The rest is sorted by Hungarian collation, which puts
// ÁRPÁD before BELA.
TEST_F(Users, ListShowsNoHiddenUserAndSortsInTheLanguage) {
    save(QString::fromUtf8("ZOLTÁN"), "A");
    save(QString::fromUtf8("ÁRPÁD"), "A");
    save("BELA", "A");
    ExecSql(sql, "INSERT INTO TUSER (USERNEV, USERPW, AKTIV, HIDDEN) VALUES ('SZERVIZ', 'x', 1, 1)", true);
    QStringList names;
    for (const UserRow& row : accounts.List("HU"))
        names << row.name;
    // In byte order Á (0xC1) would follow Z.
    EXPECT_EQ(names, QStringList({QString::fromUtf8("ÁRPÁD"), "BELA", QString::fromUtf8("ZOLTÁN")}));
}

// The log is set before any statement runs and cleared before the file is read. Saving, logging
// in, rehashing, changing the password and a raw UPDATE with a literal are all logged.
TEST_F(Users, NoPasswordReachesTheStatementLog) {
    const QString path = site.file("vk.log");
    TextLog log(path);
    SetSqlLog(&log);
    const qint64 legacy = savePlain("REGI", "ELSOTITOK");
    const qint64 id = save("KATI", "MASODIKTITOK");
    ASSERT_TRUE(accounts.CheckCredentials("KATI", "MASODIKTITOK"));
    ASSERT_TRUE(accounts.CheckCredentials("REGI", "ELSOTITOK"));
    ASSERT_TRUE(accounts.ChangePassword("KATI", "MASODIKTITOK", "HARMADIKTITOK"));
    UserRow row = *accounts.Load(id);
    accounts.Save(row, "NEGYEDIKTITOK");
    // A statement built with the password as a literal is masked as well.
    ExecSql(sql, "UPDATE TUSER SET USERPW='OTODIKTITOK' WHERE USERID=" + QString::number(legacy), true);
    SetSqlLog(nullptr);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The statements are there, the passwords and hashes are not.
    EXPECT_TRUE(text.contains("UPDATE TUSER SET USERPW=:userpw")) << text.toStdString();
    EXPECT_TRUE(text.contains("INSERT INTO TUSER")) << text.toStdString();
    for (const char* secret : {"ELSOTITOK", "MASODIKTITOK", "HARMADIKTITOK", "NEGYEDIKTITOK", "OTODIKTITOK", "$argon2"})
        EXPECT_FALSE(text.contains(QString::fromLatin1(secret), Qt::CaseInsensitive)) << secret;
}

// The system database scripts in their order, split where the password column is widened.
struct SystemScripts {
    QStringList before;
    QStringList all;
};
SystemScripts systemScripts() {
    SystemScripts s;
    const QDir dir(QStringLiteral(MERLEG_SOURCE_DIR "/db/system"));
    bool widened = false;
    for (const QString& name : dir.entryList({"*.sql"}, QDir::Files, QDir::Name)) {
        // Once the widening file is met the flag stays set, so every later file is left out of
        // before.
        widened = widened || name.endsWith("_user_password_hash.sql");
        if (!widened)
            s.before << dir.filePath(name);
        s.all << dir.filePath(name);
    }
    return s;
}

TEST(UpgradedSite, WideningThePasswordColumnKeepsTheRowsAndTheirLogin) {
    const SystemScripts scripts = systemScripts();
    // If before is not shorter than all, no widening file was found and the test would prove
    // nothing.
    ASSERT_LT(scripts.before.size(), scripts.all.size()) << "the widening line is missing";
    test::TempDir dir;
    auto db = test::CreateEmptyDatabase(dir.file("vk.fdb"));
    fb::Statement sql(*db);
    auto writeScript = [&](const QStringList& sources) {
        QFile f(dir.file("vk.up"));
        // Truncate makes the second write replace the first script rather than append to it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(BuildScript(sources).toLatin1());
    };
    auto columnLength = [&] {
        // Reads the declared character length of TUSER.USERPW from the system tables: 50 before
        // the widening, and at least 128 after it.
        sql.execute("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON "
                    "F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE WHERE R.RDB$RELATION_NAME = 'TUSER' AND "
                    "R.RDB$FIELD_NAME = 'USERPW'");
        sql.next();
        const int n = static_cast<int>(sql.integer(0));
        sql.close();
        sql.transaction().commit();
        return n;
    };
    // The site as it was: the old script applied, a user with a plain password.
    writeScript(scripts.before);
    ApplyScript(dir.file("vk.up"), sql, 0);
    ASSERT_EQ(columnLength(), 50);
    const qint64 id = ExecSqlReturning(
        sql,
        QString::fromUtf8("INSERT INTO TUSER (USERNEV, USERTELJES, USERPW, AKTIV, FADMIN, FOPCIO, HIDDEN) VALUES "
                          "('GIZI', 'Gizella Árvai', 'ŐSZI', 1, 1, 1, 0) RETURNING USERID"),
        "USERID", true);
    // The new program's script: only the appended lines run.
    writeScript(scripts.all);
    ApplyScript(dir.file("vk.up"), sql, 0);
    EXPECT_GE(columnLength(), 128);
    UserAccounts accounts(*db);
    const auto row = accounts.Load(id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->name, "GIZI");
    EXPECT_EQ(row->fullName, QString::fromUtf8("Gizella Árvai"));
    EXPECT_TRUE(row->admin && row->options && row->active);
    sql.execute("SELECT USERPW FROM TUSER WHERE USERID=" + QString::number(id));
    ASSERT_TRUE(sql.next());
    EXPECT_EQ(sql.text(0), QString::fromUtf8("ŐSZI"));
    sql.close();
    sql.transaction().commit();
    // The plain password still logs in (typed in lower case), and the hash fits the widened column.
    ASSERT_TRUE(accounts.CheckCredentials("gizi", QString::fromUtf8("őszi")));
    sql.execute("SELECT USERPW FROM TUSER WHERE USERID=" + QString::number(id));
    ASSERT_TRUE(sql.next());
    EXPECT_TRUE(sql.text(0).startsWith("$argon2id$"));
    sql.close();
    sql.transaction().commit();
}

} // namespace
