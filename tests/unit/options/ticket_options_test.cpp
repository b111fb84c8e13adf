// The ticket logo's position text and the stored signatory list.
#include "config/ticket_options.h"
#include "support/qstring_printer.h"

#include <gtest/gtest.h>

namespace merleg {
namespace {

struct PositionCase {
    const char* stored;
    bool centred;
    const char* x;
    const char* y;
    const char* written; // what the boxes give back
};

class LogoPositionTest : public ::testing::TestWithParam<PositionCase> {};

TEST_P(LogoPositionTest, FillsTheBoxesAndWritesThemBack) {
    const PositionCase& c = GetParam();
    const LogoPosition p = ParseLogoPosition(QString::fromLatin1(c.stored));
    EXPECT_EQ(p.centred, c.centred);
    EXPECT_EQ(p.x, QString::fromLatin1(c.x));
    EXPECT_EQ(p.y, QString::fromLatin1(c.y));
    EXPECT_EQ(LogoPositionText(p), QString::fromLatin1(c.written));
}

INSTANTIATE_TEST_SUITE_P(
    Positions, LogoPositionTest,
    ::testing::Values(PositionCase{"cxt", true, "5", "5", "cxt"}, PositionCase{"CXT", true, "5", "5", "cxt"},
                      PositionCase{"", true, "5", "5", "cxt"}, PositionCase{"12x30", false, "12", "30", "12x30"},
                      PositionCase{"12X30", false, "12", "30", "12x30"}, PositionCase{"7", false, "7", "0", "7x0"},
                      PositionCase{"abc", false, "0", "0", "0x0"}));

TEST(LogoPosition, EmptyBoxesAreWrittenAsZero) {
    LogoPosition p;
    p.centred = false;
    p.x.clear();
    p.y = QStringLiteral("30");
    EXPECT_EQ(LogoPositionText(p), QStringLiteral("0x30"));
}

TEST(SignatoryList, ANewSignatoryGoesFirstAndAKnownOneChangesNothing) {
    const QStringList items = {QStringLiteral("Kiss Anna"), QStringLiteral("Nagy Béla")};
    const SignatoryList added = AddSignatory(items, QStringLiteral("Szabó Ödön"));
    EXPECT_EQ(added.items, (QStringList{"Szabó Ödön", "Kiss Anna", "Nagy Béla"}));
    EXPECT_EQ(added.stored, QStringLiteral("Szabó Ödön|Kiss Anna|Nagy Béla|"));

    const SignatoryList known = AddSignatory(items, QStringLiteral("Nagy Béla"));
    EXPECT_EQ(known.items, items);
    EXPECT_EQ(known.stored, QStringLiteral("Kiss Anna|Nagy Béla|"));
}

TEST(SignatoryList, AnEmptySignatoryIsNoItem) {
    const SignatoryList list = AddSignatory({QStringLiteral("Kiss Anna")}, QString());
    EXPECT_EQ(list.items, QStringList{"Kiss Anna"});
    EXPECT_EQ(list.stored, QStringLiteral("Kiss Anna|"));
}

struct LengthCase {
    int existing;    // how many ten-character items the list holds
    int newLength;   // length of the new signatory
    int storedItems; // how many items the stored text keeps
};

class SignatoryLengthTest : public ::testing::TestWithParam<LengthCase> {};

// Each item takes its length plus one bar; an item joins only while the text so far plus the item stays
// below 100 characters, so the stored text never passes 100.
TEST_P(SignatoryLengthTest, KeepsTheStoredTextUnderTheLimit) {
    const LengthCase& c = GetParam();
    QStringList items;
    for (int i = 0; i < c.existing; ++i)
        items << QStringLiteral("Aláíró %1").arg(i, 3, 10, QLatin1Char('0')); // ten characters
    const QString added(c.newLength, QLatin1Char('N'));
    const SignatoryList list = AddSignatory(items, added);
    EXPECT_EQ(list.items.size(), c.existing + 1);
    EXPECT_EQ(list.items.first(), added);
    const QStringList kept = SignatoryItems(list.stored);
    ASSERT_EQ(kept.size(), c.storedItems) << list.stored.toStdString();
    EXPECT_EQ(kept, list.items.mid(0, c.storedItems));
    EXPECT_LE(list.stored.size(), kSignatoryListLength);
}

INSTANTIATE_TEST_SUITE_P(Lengths, SignatoryLengthTest,
                         ::testing::Values(
                             // 10 + 1: eight old items after the new one fill 99 characters, the ninth would be 110.
                             LengthCase{9, 10, 9},
                             // 89 + 1 = 90 so far, a ten-character item makes 100: not below 100, dropped.
                             LengthCase{3, 89, 1},
                             // 88 + 1 = 89 so far, 89 + 10 = 99: kept, the text is exactly 100 long.
                             LengthCase{3, 88, 2}));

// An item too long to fit is left out, but never wipes out the earlier signatories behind it.
TEST(SignatoryList, ASignatoryTooLongForTheListKeepsTheOthers) {
    const QString longName(100, QLatin1Char('N'));
    const SignatoryList list = AddSignatory({QStringLiteral("Kiss Anna"), QStringLiteral("Nagy Béla")}, longName);
    EXPECT_EQ(list.items.first(), longName);
    EXPECT_EQ(list.stored, QStringLiteral("Kiss Anna|Nagy Béla|"));
}

TEST(SignatoryList, ItemsOfAStoredListSkipEmptyOnes) {
    EXPECT_EQ(SignatoryItems(QStringLiteral("A|B||C|")), (QStringList{"A", "B", "C"}));
    EXPECT_TRUE(SignatoryItems(QString()).isEmpty());
}

} // namespace
} // namespace merleg
