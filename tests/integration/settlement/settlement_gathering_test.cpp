// Gathering the settlement from the weighing list of a real weighing database: the totals, the article's
// drying values, the partner's address and the settled tickets.
#include "integration/data/weighing_fixture.h"

#include "data/extra_fields.h"
#include "data/list_queries.h"
#include "data/sql_helpers.h"
#include "support/qstring_printer.h"
#include "weighing/drying_calculation.h"
#include "weighing/list_columns.h"
#include "weighing/settlement.h"
#include "weighing/ticket_list_model.h"

using namespace merleg;

namespace {

// Each test starts with one article and one partner with both town and street. Tickets are built
// through ticket() and the settlement through gather().
class SettlementGatheringDb : public test::WeighingDatabaseTest {
protected:
    void SetUp() override {
        WeighingDatabaseTest::SetUp();
        corn = article(QStringLiteral("Kukorica"), QStringLiteral("kg"), 14, 0.2);
        farmer = insertReturning(QStringLiteral("INSERT INTO TPARTNER (PARTNERNEV, CIM_VAROS, CIM_UTCA) VALUES "
                                                "('Kiss Gazda Kft.', 'Hódmezővásárhely', 'Ősz utca 3.') "
                                                "RETURNING PARTNERID"));
        articles = std::make_unique<DatabaseArticleDrying>(db);
    }
    void TearDown() override {
        // articles was built on db, so it is released before the base TearDown.
        articles.reset();
        WeighingDatabaseTest::TearDown();
    }
    // A closed intake ticket with its drying results as the ticket window stored them.
    void ticket(int serial, int netto, int rosta, int vizelvonas, const QString& printed, int partnerId = 0) {
        // BTTO is netto plus the TARA of 15000, and TISZTA is netto less rosta and vizelvonas. The
        // printed time goes into both PRINTIDO and CRIDO. A partnerId of 0 selects the partner
        // made in SetUp.
        exec(QStringLiteral("INSERT INTO TMERLEG (FLAG, MEV, MSRSZ, FRSZ, PARTNER, CIKK, MNEMTIPUS, BTTO, TARA, NETTO,"
                            " ROSTA, VIZELVONAS, TISZTA, PRINTIDO, CRIDO) VALUES ('C', 2024, %1, 'ABC-123', %2, %3,"
                            " 'B', %4, 15000, %5, %6, %7, %8, '%9', '%9')")
                 .arg(serial)
                 .arg(partnerId ? partnerId : farmer)
                 .arg(corn)
                 .arg(netto + 15000)
                 .arg(netto)
                 .arg(rosta)
                 .arg(vizelvonas)
                 .arg(netto - rosta - vizelvonas)
                 .arg(printed));
        // Each ticket is committed on its own, so no transaction is left open when gather() opens
        // the list.
        db.defaultTransaction().commit();
    }
    TszaritasRec gather() {
        TicketListModel list(db);
        list.setColumns(WeighingListColumns({}, false, messages));
        // The list has no condition and is sorted by MSRSZ, so every inserted ticket is gathered.
        list.open(BuildQuery(QueryDef{WeighingListBaseSql(), QString(), QStringLiteral("MSRSZ"), true}));
        return GatherSettlement(list, {*articles, [this](int id) { return ReadPartnerAddress(db, id); }});
    }

    std::unique_ptr<DatabaseArticleDrying> articles;
    int corn = 0;
    int farmer = 0;
};

TEST_F(SettlementGatheringDb, WorkedExampleFromTheListedTickets) {
    // received is 30000+45000+25000=100000, screened is 600+900+500=2000 and water is
    // 1800+2700+1500=6000, so clean is 100000-2000-6000=92000.
    ticket(7, 30000, 600, 1800, QStringLiteral("2024-09-02 08:15"));
    ticket(8, 45000, 900, 2700, QStringLiteral("2024-08-30 16:40"));
    ticket(9, 25000, 500, 1500, QStringLiteral("2024-09-05 11:05"));
    TszaritasRec r = gather();
    ASSERT_TRUE(r.settleable());
    EXPECT_EQ(r.articleId, corn);
    EXPECT_EQ(r.partnerId, farmer);
    EXPECT_EQ(r.articleName, QStringLiteral("Kukorica"));
    EXPECT_EQ(r.partnerName, QStringLiteral("Kiss Gazda Kft."));
    EXPECT_EQ(r.partnerAddress, QStringLiteral("Hódmezővásárhely, Ősz utca 3."));
    // Rows come in MSRSZ order, giving 7, 8 and 9, each after MEV 2024 shortened to 24, with a
    // leading space before the first.
    EXPECT_EQ(r.tickets, QStringLiteral(" 24/7, 24/8, 24/9"));
    // firstPrinted is ticket 8's PRINTIDO, not the first row's. The earliest and latest times are
    // taken over all tickets, whatever their order in the list.
    EXPECT_EQ(r.firstPrinted, QDateTime(QDate(2024, 8, 30), QTime(16, 40)));
    EXPECT_EQ(r.lastPrinted, QDateTime(QDate(2024, 9, 5), QTime(11, 5)));
    EXPECT_EQ(r.received, 100000);
    EXPECT_EQ(r.screened, 2000);
    EXPECT_EQ(r.waterRemoval, 6000);
    EXPECT_EQ(r.clean, 92000);
    EXPECT_EQ(r.baseWaterRemoval, 5000);
    // basicDry is 100000-2000-5000, the received weight less screened and baseWaterRemoval.
    EXPECT_EQ(r.basicDry, 93000);
    EXPECT_DOUBLE_EQ(r.rawMoisture, 18.39);
    EXPECT_DOUBLE_EQ(r.storageLossPercent, 0.5);
    RecomputeSettlement(r, {});
    // dryingDegrees is filled by RecomputeSettlement with default options. 4.39 is 18.39 less the
    // 14 passed to article() in SetUp.
    EXPECT_NEAR(r.dryingDegrees, 4.39, 1e-9);
}

TEST_F(SettlementGatheringDb, ASecondPartnerMakesTheListUnsettleable) {
    const int other = partner(QStringLiteral("Nagy Pál"));
    ticket(1, 10000, 0, 0, QStringLiteral("2024-09-02 08:15"));
    ticket(2, 10000, 0, 0, QStringLiteral("2024-09-03 08:15"), other);
    const TszaritasRec r = gather();
    // Both tickets share the article, so articleId stays set while partnerId falls to 0 and no
    // address is read.
    EXPECT_EQ(r.articleId, corn);
    EXPECT_EQ(r.partnerId, 0);
    EXPECT_FALSE(r.settleable());
    EXPECT_TRUE(r.partnerAddress.isEmpty());
}

TEST_F(SettlementGatheringDb, PartnerAddressWithMissingParts) {
    const int streetOnly = insertReturning(
        QStringLiteral("INSERT INTO TPARTNER (PARTNERNEV, CIM_UTCA) VALUES ('Utca', 'Fő tér 1.') RETURNING PARTNERID"));
    const int townOnly = insertReturning(
        QStringLiteral("INSERT INTO TPARTNER (PARTNERNEV, CIM_VAROS) VALUES ('Város', 'Szeged') RETURNING PARTNERID"));
    // When one part is missing, the other stands alone with no separator. An id with no row gives
    // an empty string.
    EXPECT_EQ(ReadPartnerAddress(db, streetOnly), QStringLiteral("Fő tér 1."));
    EXPECT_EQ(ReadPartnerAddress(db, townOnly), QStringLiteral("Szeged"));
    EXPECT_EQ(ReadPartnerAddress(db, 987654), QString());
}

} // namespace
