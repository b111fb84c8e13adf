// Closing numbers tickets per calendar year across prefixes, never twice and never with a gap, also when
// several workstations close at the same moment.
#include "weighing_fixture.h"

#include <QSet>
#include <atomic>
#include <thread>

using namespace merleg;

namespace {

// One ticket opened with prefix and closed in year; expectedSerial is the serial that closing must
// hand out, and voidAfter voids the ticket once it is checked.
struct Step {
    int year;
    const char* prefix;
    bool voidAfter;
    int expectedSerial;
};

// A case runs its steps in order on one database, so the serials taken by earlier steps decide
// what later steps get.
struct NumberingCase {
    const char* name;
    std::vector<Step> steps;
};

// Lets gtest print a parameter as its case name.
void PrintTo(const NumberingCase& c, std::ostream* os) {
    *os << c.name;
}

class Numbering : public test::WeighingDatabaseTest, public ::testing::WithParamInterface<NumberingCase> {};

// Each step saves a fresh open ticket with the step's prefix and closes it at noon on 1 June of
// the step's year.
TEST_P(Numbering, FollowsTheYearAcrossPrefixes) {
    for (const Step& step : GetParam().steps) {
        const int id =
            saveOpen(QStringLiteral("ABC-123"), 1000, QStringLiteral("B"), 0, 0, QString::fromUtf8(step.prefix));
        ManualClock clock(QDateTime(QDate(step.year, 6, 1), QTime(12, 0)));
        // Closing goes through the raw connection, while loading and voiding go through mkSQL.
        const TicketNumber n = CloseTicket(db, id, clock);
        EXPECT_TRUE(n.closedNow);
        EXPECT_EQ(n.year, step.year);
        EXPECT_EQ(n.serial, step.expectedSerial) << step.year << " " << step.prefix;
        Tmerlegjegy t;
        LoadTicket(*mkSQL, t, id);
        EXPECT_EQ(t.FLAG, QStringLiteral("C"));
        EXPECT_EQ(t.MEV, step.year);
        EXPECT_EQ(t.MSRSZ, step.expectedSerial);
        EXPECT_TRUE(t.PRINTIDO.isValid());
        // The display id is built by TicketDisplayId from prefix, year and serial, so it must
        // agree with what closing stored.
        EXPECT_EQ(t.mjegyid, TicketDisplayId(QString::fromUtf8(step.prefix), step.year, step.expectedSerial));
        // Voiding after the checks shows that a voided ticket keeps its serial taken: the next
        // step still expects the following number.
        if (step.voidAfter)
            VoidTicket(*mkSQL, id);
    }
}

// Serials count per year across all prefixes: A, empty and K2 in 2024 get 1, 2, 3; closing 2025,
// then 2024, then 2025 gives 1, 1, 2, because each year keeps its own highest serial.
INSTANTIATE_TEST_SUITE_P(
    Years, Numbering,
    ::testing::Values(
        NumberingCase{"FirstOfTheYearIsOne", {{2024, "", false, 1}}},
        NumberingCase{"ThirdAfterTwoOthersWhateverTheirPrefixes",
                      {{2024, "A", false, 1}, {2024, "", false, 2}, {2024, "K2", false, 3}}},
        NumberingCase{"NewYearRestarts",
                      {{2024, "", false, 1}, {2024, "", false, 2}, {2025, "", false, 1}, {2025, "A", false, 2}}},
        NumberingCase{"VoidedTicketsKeepTheirSerialTaken",
                      {{2024, "", true, 1}, {2024, "", false, 2}, {2024, "", true, 3}, {2024, "", false, 4}}},
        NumberingCase{"AnOlderYearContinuesItsOwnSerials",
                      {{2025, "", false, 1}, {2024, "", false, 1}, {2025, "", false, 2}}}),
    [](const ::testing::TestParamInfo<NumberingCase>& info) { return std::string(info.param.name); });

class Closing : public test::WeighingDatabaseTest {};

TEST_F(Closing, ANumberedTicketKeepsItsNumber) {
    const int id = saveOpen(QStringLiteral("ABC-123"), 1000);
    ManualClock clock(QDateTime(QDate(2024, 6, 1), QTime(12, 0)));
    // Closing again months later, in 2025, must return the old 2024 number with closedNow false
    // and write no 2025 row.
    const TicketNumber first = CloseTicket(db, id, clock);
    clock.setNow(QDateTime(QDate(2025, 1, 2), QTime(8, 0)));
    const TicketNumber again = CloseTicket(db, id, clock);
    EXPECT_FALSE(again.closedNow);
    EXPECT_EQ(again.year, 2024);
    EXPECT_EQ(again.serial, first.serial);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TMERLEG WHERE MEV=2025")), 0);
}

// The closing's statement stays prepared between closings: each still takes the time of its own closing.
TEST_F(Closing, EachClosingTakesItsOwnTime) {
    // The manual clock never moves here, so two different PRINTIDO values can only come from the
    // moment each closing actually ran.
    ManualClock clock(QDateTime(QDate(2024, 6, 1), QTime(12, 0)));
    std::vector<QDateTime> printed;
    for (const char* plate : {"ABC-123", "XYZ-789"}) {
        const int id = saveOpen(QString::fromLatin1(plate), 1000);
        ASSERT_TRUE(CloseTicket(db, id, clock).closedNow);
        Tmerlegjegy t;
        ASSERT_TRUE(LoadTicket(*mkSQL, t, id));
        printed.push_back(t.PRINTIDO);
        // The 30 ms pause keeps the two closing times apart.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    EXPECT_GT(printed[1], printed[0]);
    // PRINTIDO also must not lie in the future of the real clock.
    EXPECT_LE(printed[1], QDateTime::currentDateTime().addSecs(1));
}

TEST_F(Closing, AMissingTicketIsLeftAlone) {
    ManualClock clock;
    // 424242 names no ticket, so nothing is closed and the serial stays 0.
    const TicketNumber n = CloseTicket(db, 424242, clock);
    EXPECT_FALSE(n.closedNow);
    EXPECT_EQ(n.serial, 0);
}

// Two attachments of one process to the same database file (the embedded engine allows it) stand for two
// workstations on a server: the other one closes a ticket between our reading of the highest serial and
// our writing of the next one.
TEST_F(Closing, AnotherWorkstationTakingTheSerialFirstMakesUsTakeTheNext) {
    const int ours = saveOpen(QStringLiteral("ABC-123"), 1000);
    const int theirs = saveOpen(QStringLiteral("XYZ-999"), 1000);
    fb::Connection other;
    other.open(site.weighingDatabase());
    ManualClock clock(QDateTime(QDate(2024, 6, 1), QTime(12, 0)));
    TicketNumber theirNumber;
    int interruptions = 0;
    CloseTicketOptions options;
    // The hook runs after our closing read the highest serial: on its first call the other
    // attachment closes its ticket and takes serial 1, so our write of 1 is refused.
    options.afterSerialRead = [&] {
        if (interruptions++ == 0)
            theirNumber = CloseTicket(other, theirs, clock);
    };
    // After the refusal the closing runs again, calls the hook a second time, which does nothing
    // now, reads 1 as the highest and takes 2.
    const TicketNumber ourNumber = CloseTicket(db, ours, clock, options);
    EXPECT_EQ(theirNumber.serial, 1);
    EXPECT_EQ(ourNumber.serial, 2);
    EXPECT_TRUE(ourNumber.closedNow);
    EXPECT_EQ(interruptions, 2); // the first attempt was refused and the closing ran again
    other.close();
}

TEST_F(Closing, TheSameTicketClosedOnTwoWorkstationsGetsOneNumber) {
    const int id = saveOpen(QStringLiteral("ABC-123"), 1000);
    fb::Connection other;
    other.open(site.weighingDatabase());
    ManualClock clock(QDateTime(QDate(2024, 6, 1), QTime(12, 0)));
    TicketNumber theirs;
    CloseTicketOptions options;
    // The other attachment closes the very ticket we are closing, once, between our read and our
    // write.
    options.afterSerialRead = [&] {
        if (!theirs.closedNow)
            theirs = CloseTicket(other, id, clock);
    };
    // Our closing then finds the ticket already numbered and returns that number with closedNow
    // false; MAX(MSRSZ)=1 shows that no second serial was used up.
    const TicketNumber ours = CloseTicket(db, id, clock, options);
    EXPECT_TRUE(theirs.closedNow);
    EXPECT_FALSE(ours.closedNow);
    EXPECT_EQ(ours.serial, theirs.serial);
    EXPECT_EQ(scalar(QStringLiteral("SELECT MAX(MSRSZ) FROM TMERLEG WHERE MEV=2024")), 1);
    other.close();
}

// Several attachments closing at full speed from their own threads: every ticket gets one number, and the
// numbers of the year run from 1 without a gap or a repeat.
TEST_F(Closing, ConcurrentClosingsNeverShareASerial) {
    // 4 threads each close 25 own tickets and, for i below 10, also the shared ticket i: 4 × 25 +
    // 10 = 110 tickets in all.
    constexpr int kThreads = 4;
    constexpr int kEach = 25;
    constexpr int kShared = 10; // closed by every thread at once
    std::vector<std::vector<int>> own(kThreads);
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kEach; ++i)
            own[static_cast<size_t>(t)].push_back(saveOpen(QStringLiteral("T%1-%2").arg(t).arg(i), 1000));
    std::vector<int> shared;
    for (int i = 0; i < kShared; ++i)
        shared.push_back(saveOpen(QStringLiteral("S-%1").arg(i), 1000));
    const QString path = site.weighingDatabase();
    std::atomic<int> failures{0};
    std::atomic<int> closedNow{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // Each thread opens its own attachment and clock, so every thread acts as a separate
        // workstation.
        threads.emplace_back([&, t] {
            try {
                fb::Connection c;
                c.open(path);
                ManualClock clock(QDateTime(QDate(2024, 6, 1), QTime(12, 0)));
                for (int i = 0; i < kEach; ++i) {
                    closedNow += CloseTicket(c, own[static_cast<size_t>(t)][static_cast<size_t>(i)], clock).closedNow;
                    // All four threads race on each shared ticket, and only the winning closing
                    // adds to closedNow.
                    if (i < kShared)
                        closedNow += CloseTicket(c, shared[static_cast<size_t>(i)], clock).closedNow;
                }
                c.close();
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
                ++failures;
            }
        });
    }
    for (auto& th : threads)
        th.join();
    ASSERT_EQ(failures, 0);
    const int total = kThreads * kEach + kShared;
    // 110 means each own ticket was closed once and each shared ticket once despite four attempts.
    EXPECT_EQ(closedNow, total);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TMERLEG WHERE MEV=2024 AND MSRSZ>0")), total);
    // 110 distinct serials with minimum 1 and maximum 110 can only be 1 to 110 with no gap and no
    // repeat.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT MSRSZ) FROM TMERLEG WHERE MEV=2024")), total);
    EXPECT_EQ(scalar(QStringLiteral("SELECT MIN(MSRSZ) FROM TMERLEG WHERE MEV=2024")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT MAX(MSRSZ) FROM TMERLEG WHERE MEV=2024")), total);
}

} // namespace
