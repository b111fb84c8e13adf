// Saving, loading and the state changes of a ticket on a real weighing database.
#include "data/extra_fields.h"
#include "weighing/drying_calculation.h"
#include "weighing/ticket_values.h"
#include "weighing_fixture.h"

using namespace merleg;

namespace {

class TicketStore : public test::WeighingDatabaseTest {};

TEST_F(TicketStore, SaveInsertsAndLoadReadsBackEveryField) {
    const int customer = partner(QStringLiteral("Agro-Mező Kft."));
    const int carrier = partner(QStringLiteral("Trans-Alföld Kft."));
    const int corn = article(QStringLiteral("Kukorica"), QStringLiteral("t"));
    const int type = moveType(QStringLiteral("FELV"), QStringLiteral("B"), QStringLiteral("SZ-####/A"));
    Tmerlegjegy t;
    ClearTicket(t, QStringLiteral("K2"));
    // The 31-character plate is cut to TicketCapacity::FRSZ before saving, so the round trip
    // compares the stored length.
    t.FRSZ = QStringLiteral("ŐRZŐ-123456789012345678901234567"); // 31 characters: the record holds 30
    t.FRSZ = t.FRSZ.left(TicketCapacity::FRSZ);
    t.CIKK = corn;
    t.MNEM = type;
    t.MNEMTIPUS = QStringLiteral("B");
    t.PARTNER = customer;
    t.FUVAR = carrier;
    t.LEVOK = 2;
    t.DB = 3;
    t.SZARITALG = 1;
    t.VIZ = 18.5;
    t.SZEMET = 2.25;
    // The weights agree with each other: 40120 − 15560 − 100 = 24460 net, and 24460 − 550 − 1080 =
    // 22830 clean.
    t.BTTO = 40120;
    t.TARA = 15560;
    t.LEVONAS = 100;
    t.NETTO = 24460;
    t.ROSTA = 550;
    t.VIZELVONAS = 1080;
    t.TISZTA = 22830;
    t.BTTOIDO = QDateTime(QDate(2024, 3, 5), QTime(8, 7, 30));
    t.TARAIDO = QDateTime(QDate(2024, 3, 5), QTime(9, 1, 2));
    t.KEZITARA = true;
    t.MEGJ = QStringLiteral("Nedves tétel, ő és ű");
    t.BIMG = QStringLiteral("a1.jpg,a2.jpg");
    t.TIMG = QStringLiteral("b1.jpg");
    t.DEF = QStringLiteral("tabla=Alsó-rét|minoseg=I.");
    // Saving a record with MERLEGID 0 inserts it and writes the new id back into the record.
    SaveTicket(*mkSQL, t);
    ASSERT_GT(t.MERLEGID, 0);

    Tmerlegjegy back;
    ASSERT_TRUE(LoadTicket(*mkSQL, back, t.MERLEGID));
    EXPECT_EQ(back.MERLEGID, t.MERLEGID);
    EXPECT_EQ(back.PRE, QStringLiteral("K2"));
    // A saved but unclosed ticket has no year, no serial and an empty FLAG.
    EXPECT_EQ(back.MEV, 0);
    EXPECT_EQ(back.MSRSZ, 0);
    EXPECT_EQ(back.FLAG, QString());
    EXPECT_EQ(back.FRSZ, t.FRSZ);
    // The names are not stored on the ticket but read with it from the article, movement type and
    // partner rows.
    EXPECT_EQ(back.CIKKNEV, QStringLiteral("Kukorica"));
    EXPECT_EQ(back.MNEMNEV, QStringLiteral("FELV"));
    EXPECT_EQ(back.PARTNERNEV, QStringLiteral("Agro-Mező Kft."));
    EXPECT_EQ(back.FUVARNEV, QStringLiteral("Trans-Alföld Kft."));
    EXPECT_EQ(back.SZALLMINTA, QStringLiteral("SZ-####/A"));
    EXPECT_EQ(back.MNEMTIPUS, QStringLiteral("B"));
    EXPECT_EQ(back.LEVOK, 2);
    EXPECT_EQ(back.DB, 3);
    EXPECT_EQ(back.SZARITALG, 1);
    EXPECT_DOUBLE_EQ(back.VIZ, 18.5);
    EXPECT_DOUBLE_EQ(back.SZEMET, 2.25);
    EXPECT_EQ(back.BTTO, 40120);
    EXPECT_EQ(back.TARA, 15560);
    EXPECT_EQ(back.LEVONAS, 100);
    EXPECT_EQ(back.NETTO, 24460);
    EXPECT_EQ(back.ROSTA, 550);
    EXPECT_EQ(back.VIZELVONAS, 1080);
    EXPECT_EQ(back.TISZTA, 22830);
    EXPECT_EQ(back.BTTOIDO, t.BTTOIDO);
    EXPECT_EQ(back.TARAIDO, t.TARAIDO);
    EXPECT_FALSE(back.KEZIBTTO);
    EXPECT_TRUE(back.KEZITARA);
    EXPECT_EQ(back.MEGJ, t.MEGJ);
    EXPECT_EQ(back.BIMG, t.BIMG);
    EXPECT_EQ(back.TIMG, t.TIMG);
    EXPECT_EQ(back.DEF, t.DEF);
    EXPECT_TRUE(back.CRIDO.isValid()); // the server's now
    EXPECT_FALSE(back.PRINTIDO.isValid());
    // With no year or serial yet, the display id holds only the prefix and its dash.
    EXPECT_EQ(back.mjegyid, QStringLiteral("K2-"));
}

TEST_F(TicketStore, MissingReferencesAreStoredAsNullAndMoistureOnlyWithAnAlgorithm) {
    Tmerlegjegy t;
    ClearTicket(t, QString());
    t.FRSZ = QStringLiteral("ABC-123");
    // No CIKK, MNEM, PARTNER or FUVAR is set, so each is stored as NULL.
    t.MNEMTIPUS = QStringLiteral("K"); // without a movement type the kind is not stored either
    t.VIZ = 18;
    t.SZEMET = 2;
    SaveTicket(*mkSQL, t);
    // VIZ and SZEMET were set but stored as 0, because no drying algorithm is set on the ticket.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(*) FROM TMERLEG WHERE CIKK IS NULL AND MNEM IS NULL AND MNEMTIPUS IS NULL "
                              "AND PARTNER IS NULL AND FUVAR IS NULL AND VIZ=0 AND SZEMET=0 AND BTTOIDO IS NULL")),
        1);
    Tmerlegjegy back;
    ASSERT_TRUE(LoadTicket(*mkSQL, back, t.MERLEGID));
    // A NULL reference loads back as 0 with an empty name.
    EXPECT_EQ(back.CIKK, 0);
    EXPECT_EQ(back.CIKKNEV, QString());
    EXPECT_EQ(back.PARTNERNEV, QString());
}

TEST_F(TicketStore, AnUpdateClearsRemovedReferencesAndKeepsTheNumber) {
    const int corn = article(QStringLiteral("Kukorica"));
    const int customer = partner(QStringLiteral("Kiss János e.v."));
    Tmerlegjegy t;
    ClearTicket(t, QString());
    t.CIKK = corn;
    t.PARTNER = customer;
    t.NETTO = 1000;
    SaveTicket(*mkSQL, t);
    // A window still holding the open ticket saves after another workstation closed it.
    ManualClock clock(QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
    // The ticket is closed behind the back of the record t, which still holds it as open.
    const TicketNumber number = CloseTicket(db, t.MERLEGID, clock);
    // CIKK 0 removes the article, which the update must store as NULL.
    t.CIKK = 0;
    t.NETTO = 1200;
    SaveTicket(*mkSQL, t);
    Tmerlegjegy back;
    ASSERT_TRUE(LoadTicket(*mkSQL, back, t.MERLEGID));
    EXPECT_EQ(back.CIKK, 0);
    EXPECT_EQ(back.PARTNER, customer);
    EXPECT_EQ(back.NETTO, 1200);
    // The stale record's save keeps the year, serial, FLAG C and PRINTIDO set by the closing.
    EXPECT_EQ(back.MEV, 2024);
    EXPECT_EQ(back.MSRSZ, number.serial);
    EXPECT_EQ(back.FLAG, QStringLiteral("C"));
    EXPECT_TRUE(back.PRINTIDO.isValid());
}

TEST_F(TicketStore, LoadingAMissingTicketLeavesTheRecord) {
    Tmerlegjegy t;
    t.FRSZ = QStringLiteral("XYZ-999");
    // 987654 names no ticket: the load returns false and sets only MERLEGID to the asked id,
    // leaving FRSZ as it was.
    EXPECT_FALSE(LoadTicket(*mkSQL, t, 987654));
    EXPECT_EQ(t.MERLEGID, 987654);
    EXPECT_EQ(t.FRSZ, QStringLiteral("XYZ-999"));
}

TEST_F(TicketStore, SavingMarksTheLinkedDeclaration) {
    const int declaration =
        insertReturning(QStringLiteral("INSERT INTO TEKAER (EKAER, STAT) VALUES ('E123', 'B') RETURNING EKAERID"));
    Tmerlegjegy t;
    ClearTicket(t, QString());
    t.EKAERID = declaration;
    SaveTicket(*mkSQL, t);
    // Saving fills the declaration's MERLEG with the new ticket's id.
    EXPECT_EQ(scalar(QStringLiteral("SELECT MERLEG FROM TEKAER WHERE EKAERID=%1").arg(declaration)), t.MERLEGID);
}

TEST_F(TicketStore, VoidAndRestoreKeepTheNumber) {
    const int id = saveOpen(QStringLiteral("ABC-123"), 1000);
    ManualClock clock(QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
    const TicketNumber number = CloseTicket(db, id, clock);
    // Voiding sets FLAG to D and keeps the serial; restoring sets it back to C with the same year,
    // serial and print time.
    EXPECT_TRUE(VoidTicket(*mkSQL, id));
    Tmerlegjegy t;
    LoadTicket(*mkSQL, t, id);
    EXPECT_EQ(t.FLAG, QStringLiteral("D"));
    EXPECT_EQ(t.MSRSZ, number.serial);
    EXPECT_TRUE(RestoreTicket(*mkSQL, id));
    LoadTicket(*mkSQL, t, id);
    EXPECT_EQ(t.FLAG, QStringLiteral("C"));
    EXPECT_EQ(t.MEV, 2024);
    EXPECT_EQ(t.MSRSZ, number.serial);
    EXPECT_TRUE(t.PRINTIDO.isValid());
}

TEST_F(TicketStore, OnlyOpenTicketsAreDeletedAndOnlyNumberedOnesVoided) {
    const int open = saveOpen(QStringLiteral("ABC-123"), 1000);
    const int closed = saveOpen(QStringLiteral("ABC-124"), 1000);
    ManualClock clock;
    CloseTicket(db, closed, clock);
    // Voiding needs a numbered ticket and deleting needs an open one; deleting an already deleted
    // ticket returns false.
    EXPECT_FALSE(VoidTicket(*mkSQL, open));
    EXPECT_FALSE(DeleteOpenTicket(*mkSQL, closed));
    EXPECT_TRUE(DeleteOpenTicket(*mkSQL, open));
    EXPECT_FALSE(DeleteOpenTicket(*mkSQL, open));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TMERLEG")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TMERLEG WHERE FLAG='C'")), 1);
}

TEST_F(TicketStore, TemplateTextBringsNamesFromTheDatabase) {
    const int customer = partner(QStringLiteral("Nagy Péter őstermelő"));
    const int corn = article(QStringLiteral("Kukorica"));
    const int type = moveType(QStringLiteral("ERTEK"), QStringLiteral("K"));
    Tmerlegjegy t;
    // Fields come as key=value pairs split by the given separator; with a connection given, the
    // ids are looked up so names and the movement kind are filled in too.
    FillTicketFromText(
        t,
        QStringLiteral("mnem=%1\tcikk=%2\tpartnerid=%3\tfuvarid=%3\tfrsz=ABC-123\t").arg(type).arg(corn).arg(customer),
        QStringLiteral("\t"), &db);
    EXPECT_EQ(t.MNEMNEV, QStringLiteral("ERTEK"));
    EXPECT_EQ(t.MNEMTIPUS, QStringLiteral("K"));
    EXPECT_EQ(t.CIKKNEV, QStringLiteral("Kukorica"));
    EXPECT_EQ(t.PARTNERNEV, QStringLiteral("Nagy Péter őstermelő"));
    EXPECT_EQ(t.FUVARNEV, QStringLiteral("Nagy Péter őstermelő"));
    // An id that names nothing leaves the name as it was.
    FillTicketFromText(t, QStringLiteral("cikk=99999"), QStringLiteral("\t"), &db);
    EXPECT_EQ(t.CIKK, 99999);
    EXPECT_EQ(t.CIKKNEV, QStringLiteral("Kukorica"));
}

TEST_F(TicketStore, PickListCodesOfExtraFields) {
    const int code = insertReturning(
        QStringLiteral("INSERT INTO TKOD (TABLA, NEV, MEGJ) VALUES ('tabla', 'Alsó-rét', '42 ha') RETURNING KODID"));
    Tmerlegjegy t;
    t.DEF = QStringLiteral("tabla=Alsó-rét|minoseg=I.");
    // The value of tabla in DEF, Alsó-rét, picks the TKOD row of that table: getfreemegj gives its
    // MEGJ and getfreeid its KODID.
    EXPECT_EQ(TicketValue(t, QStringLiteral("getfreemegj@tabla"), &db), QStringLiteral("42 ha"));
    EXPECT_EQ(TicketValue(t, QStringLiteral("getfreeid@tabla"), &db), QString::number(code));
    // minoseg has no TKOD row, so the id is empty.
    EXPECT_EQ(TicketValue(t, QStringLiteral("getfreeid@minoseg"), &db), QString());
    // The column argument nev from tkod; -- gives an empty result.
    EXPECT_EQ(ExtraFieldCode(db, t.DEF, QStringLiteral("tabla"), QStringLiteral("nev from tkod; --")), QString());
}

TEST_F(TicketStore, ArticleDryingValuesComeFromTheArticle) {
    // The article is stored with base moisture 14.5 and factor 0.1; storageLoss is expected as
    // 0.5.
    const int corn = article(QStringLiteral("Kukorica"), {}, 14.5, 0.1);
    const int bare = insertReturning(QStringLiteral("INSERT INTO TCIKK (CIKKNEV) VALUES ('Mész') RETURNING CIKKID"));
    DatabaseArticleDrying articles(db);
    const ArticleDrying a = articles.CikkSzaritasAdatok(corn);
    EXPECT_DOUBLE_EQ(a.baseMoisture, 14.5);
    EXPECT_DOUBLE_EQ(a.factor, 0.1);
    EXPECT_DOUBLE_EQ(a.storageLoss, 0.5);
    // An empty id, a negative one, an id with no article and an article with no drying values all
    // give zero values.
    for (int id : {0, -1, 99999, bare}) {
        const ArticleDrying none = articles.CikkSzaritasAdatok(id);
        EXPECT_EQ(none.baseMoisture, 0);
        EXPECT_EQ(none.factor, 0);
    }
}

} // namespace

namespace {

// The weighing database can be switched while the program runs: statements prepared on the old attachment
// are prepared again on their next use instead of failing with an invalid handle.
TEST_F(TicketStore, StatementsSurviveTheConnectionBeingOpenedAgain) {
    const int id = saveOpen(QStringLiteral("ABC-123"), 1000);
    // The statement is prepared once on the first attachment and executed again after the reopen
    // without a new prepare.
    fb::Statement byId(db);
    byId.prepare(QStringLiteral("SELECT FRSZ FROM TMERLEG WHERE MERLEGID=:id"));
    byId.bind(QStringLiteral("id"), id);
    byId.execute();
    ASSERT_TRUE(byId.next());
    byId.close();
    Tmerlegjegy t;
    ASSERT_TRUE(LoadTicket(*mkSQL, t, id));
    // Closing and reopening stands for switching the weighing database while the program runs.
    db.close();
    db.open(site.weighingDatabase());
    byId.execute();
    ASSERT_TRUE(byId.next());
    EXPECT_EQ(byId.text(0), QStringLiteral("ABC-123"));
    byId.close();
    ASSERT_TRUE(LoadTicket(*mkSQL, t, id)); // the same statement text as before the switch
    EXPECT_EQ(t.FRSZ, QStringLiteral("ABC-123"));
}

} // namespace
