// Password hashes, the wait after failed logins and the masking of the statement log.
#include "base/clock.h"
#include "data/sql_helpers.h"
#include "masterdata/login_throttle.h"
#include "masterdata/password_hash.h"
#include "support/qstring_printer.h"

#include <gtest/gtest.h>

using namespace merleg;

namespace {

// The hash must start with the argon2id prefix and stay under 128 characters. It must match its
// own password and refuse both a one-letter-longer password and the empty string. A freshly made
// hash is not flagged for rehashing.
TEST(PasswordHash, IsArgon2idAndVerifiesOnlyItsOwnPassword) {
    const QString hash = HashPassword("TITOK");
    EXPECT_TRUE(hash.startsWith("$argon2id$")) << hash.toStdString();
    EXPECT_LT(hash.size(), 128);
    EXPECT_TRUE(IsPasswordHash(hash));
    EXPECT_TRUE(PasswordMatches(hash, "TITOK"));
    EXPECT_FALSE(PasswordMatches(hash, "TITOK2"));
    EXPECT_FALSE(PasswordMatches(hash, ""));
    EXPECT_FALSE(PasswordNeedsRehash(hash));
    // Salted: the same password hashes differently every time.
    EXPECT_NE(HashPassword("TITOK"), hash);
}

// NormalizePassword upper-cases accented letters as well as plain ones. A password typed in lower
// case is therefore stored and checked in its upper-case form.
TEST(PasswordHash, AccentedPasswordsHashAndVerify) {
    const QString pw = NormalizePassword(QString::fromUtf8("árvíztűrő"));
    EXPECT_EQ(pw, QString::fromUtf8("ÁRVÍZTŰRŐ"));
    EXPECT_TRUE(PasswordMatches(HashPassword(pw), QString::fromUtf8("ÁRVÍZTŰRŐ")));
}

// One row pairs a stored value that is not a hash with a typed password; matches is what
// PasswordMatches must return for them.
struct PlainCase {
    const char* stored;
    const char* typed;
    bool matches;
};

class PlainPassword : public ::testing::TestWithParam<PlainCase> {};

// A stored plain password matches the typed one whatever its case, but not a shorter or longer
// one. Two empty strings match. Every plain value is reported as not a hash and as needing a
// rehash.
TEST_P(PlainPassword, IsComparedInUpperCaseAndAlwaysNeedsARehash) {
    const PlainCase c = GetParam();
    EXPECT_FALSE(IsPasswordHash(c.stored));
    EXPECT_EQ(PasswordMatches(c.stored, c.typed), c.matches) << c.stored << " / " << c.typed;
    EXPECT_TRUE(PasswordNeedsRehash(c.stored));
}

// In the last row the upper-case "$ARGON2ID$X" is not recognised as a hash, because the prefix
// check is case-sensitive. It is compared as plain text instead, so the lower-case typed form
// matches.
INSTANTIATE_TEST_SUITE_P(Cases, PlainPassword,
                         ::testing::Values(PlainCase{"TITOK", "TITOK", true}, PlainCase{"TITOK", "titok", true},
                                           PlainCase{"TITOK", "TITO", false}, PlainCase{"TITOK", "TITOKK", false},
                                           PlainCase{"TITOK", "", false}, PlainCase{"", "", true},
                                           PlainCase{"$ARGON2ID$X", "$argon2id$x", true}));

// User names lose surrounding spaces and are upper-cased. Passwords are only upper-cased, so " ab
// " becomes " AB " with its spaces kept.
TEST(UserNames, AreTrimmedAndUpperCasedPasswordsOnlyUpperCased) {
    EXPECT_EQ(NormalizeUserName(QString::fromUtf8("  kovács ")), QString::fromUtf8("KOVÁCS"));
    EXPECT_EQ(NormalizePassword(" ab "), " AB ");
}

// failures is the count of failed logins in a row; delayMs is the wait the throttle demands after
// that many.
struct DelayCase {
    int failures;
    qint64 delayMs;
};

class LoginDelay : public ::testing::TestWithParam<DelayCase> {};

// Zero or one failure means no wait. The second failure gives 1000 ms, and each further failure
// doubles it (6 failures give 16000). From the seventh failure the 32000 a doubling would give is
// capped at 30000, and even 100000 failures still yield that cap.
TEST_P(LoginDelay, GrowsByDoublingUpToHalfAMinute) {
    EXPECT_EQ(LoginThrottle::DelayAfter(GetParam().failures), GetParam().delayMs);
}

INSTANTIATE_TEST_SUITE_P(Cases, LoginDelay,
                         ::testing::Values(DelayCase{0, 0}, DelayCase{1, 0}, DelayCase{2, 1000}, DelayCase{3, 2000},
                                           DelayCase{4, 4000}, DelayCase{5, 8000}, DelayCase{6, 16000},
                                           DelayCase{7, 30000}, DelayCase{8, 30000}, DelayCase{100, 30000},
                                           DelayCase{100000, 30000}));

// The wait runs from the latest failure on the injected clock. After the second failure 1000 ms
// remain, 400 ms later 600, and after another 600 ms none. A third failure starts a fresh 2000 ms
// wait, and succeeded clears both the count and the wait.
TEST(LoginThrottle, CountsDownOnTheClockAndASuccessClearsIt) {
    ManualClock clock;
    LoginThrottle throttle(clock);
    EXPECT_EQ(throttle.remainingMs(), 0);
    throttle.failed();
    EXPECT_EQ(throttle.remainingMs(), 0);
    throttle.failed();
    EXPECT_EQ(throttle.remainingMs(), 1000);
    clock.advance(400);
    EXPECT_EQ(throttle.remainingMs(), 600);
    clock.advance(600);
    EXPECT_EQ(throttle.remainingMs(), 0);
    throttle.failed();
    EXPECT_EQ(throttle.failures(), 3);
    EXPECT_EQ(throttle.remainingMs(), 2000);
    throttle.succeeded();
    EXPECT_EQ(throttle.failures(), 0);
    EXPECT_EQ(throttle.remainingMs(), 0);
}

// sql is the statement text handed to the log; logged is what MaskedStatementText must turn it
// into.
struct MaskCase {
    const char* sql;
    const char* logged;
};

class StatementLogMask : public ::testing::TestWithParam<MaskCase> {};

// A statement on TUSER, in either case, or one naming the USERPW column has every quoted literal
// replaced by '***', including a literal with a doubled quote inside. Named parameters are left as
// they are. Statements on other tables stay unchanged, even when a literal contains the text
// TUSERS.
TEST_P(StatementLogMask, HidesEveryLiteralOfTheUsersTable) {
    EXPECT_EQ(MaskedStatementText(GetParam().sql), GetParam().logged);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StatementLogMask,
    ::testing::Values(
        MaskCase{"UPDATE TUSER SET USERPW='TITOK' WHERE USERID='5';",
                 "UPDATE TUSER SET USERPW='***' WHERE USERID='***';"},
        MaskCase{"INSERT INTO TUSER (USERNEV,USERPW) VALUES ('KATI','IT''S') RETURNING USERID;",
                 "INSERT INTO TUSER (USERNEV,USERPW) VALUES ('***','***') RETURNING USERID;"},
        MaskCase{"insert into tuser values (1, 'A', 'B', 'PW')", "insert into tuser values (1, '***', '***', '***')"},
        MaskCase{"SELECT * FROM X WHERE P.USERPW = 'A'", "SELECT * FROM X WHERE P.USERPW = '***'"},
        MaskCase{"UPDATE TUSER SET USERPW=:userpw WHERE USERID=:userid",
                 "UPDATE TUSER SET USERPW=:userpw WHERE USERID=:userid"},
        MaskCase{"UPDATE TPAR SET ERTEK='1' WHERE KOD='prg.ekaer'", "UPDATE TPAR SET ERTEK='1' WHERE KOD='prg.ekaer'"},
        MaskCase{"UPDATE TMERLEG SET MEGJ='TUSERS' WHERE MERLEGID='1'",
                 "UPDATE TMERLEG SET MEGJ='TUSERS' WHERE MERLEGID='1'"}));

} // namespace
