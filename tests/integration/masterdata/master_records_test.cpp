// The master rows with windows of their own on a real weighing database: what is written for partners,
// vehicles, codes and movement types, the duplicate checks, and deleting or deactivating a used row.
#include "config/message_table.h"
#include "data/firebird.h"
#include "data/sql_helpers.h"
#include "masterdata/master_records.h"
#include "masterdata/record_form.h"
#include "masterdata/row_removal.h"
#include "support/site_fixture.h"

#include "support/qstring_printer.h"

#include <gtest/gtest.h>

using namespace merleg;

namespace {

// Fixture for the master records. It opens the weighing database and seeds two countries in
// TORSZAG and one in TGKORSZAG; the tests call the save, load, check and removal functions on the
// connection directly.
class MasterRecords : public ::testing::Test {
protected:
    void SetUp() override {
        SetActiveMessages(&messages);
        weighing.open(site.weighingDatabase());
        exec("INSERT INTO TORSZAG (KOD, NEV) VALUES ('HU', 'Magyarország')");
        exec("INSERT INTO TORSZAG (KOD, NEV) VALUES ('RO', 'Románia')");
        exec("INSERT INTO TGKORSZAG (KOD, NEV) VALUES ('H', 'Magyarország')");
    }
    void TearDown() override {
        weighing.close();
        SetActiveMessages(nullptr);
    }
    // Runs one statement on a short-lived statement object, used for seeding and for direct
    // changes.
    void exec(const QString& sql) {
        fb::Statement st(weighing);
        ExecSql(st, sql, true);
    }
    // Returns the first column of the first row, or an invalid QVariant when no row comes back;
    // the removal test uses that to detect a deleted row. It commits so the next read starts
    // afresh.
    QVariant value(const QString& sql) {
        fb::Statement st(weighing);
        st.execute(sql);
        QVariant v;
        if (st.next())
            v = st.value(0);
        st.close();
        weighing.defaultTransaction().commit();
        return v;
    }

    test::TestSite site;
    MessageTable messages;
    fb::Connection weighing;
};

TEST_F(MasterRecords, PartnerIsWrittenAndReadBackWithItsCountryName) {
    PartnerRecord p;
    p.nev = "O'Brien Kft";
    p.adoszam = "12345678-2-06";
    // Given in lower case, the code is read back as "HU", together with its name from TORSZAG.
    p.orszag = "hu";
    p.varos = "Szeged";
    p.utca = "Fő u. 1";
    p.megj = "árvíztűrő";
    const qint64 id = SavePartner(weighing, 0, p);
    ASSERT_GT(id, 0);
    const auto back = LoadPartner(weighing, id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->nev, "O'Brien Kft");
    EXPECT_EQ(back->orszag, "HU");
    EXPECT_EQ(back->orszagNev, "Magyarország");
    EXPECT_EQ(back->utca, "Fő u. 1");
    EXPECT_EQ(back->megj, "árvíztűrő");
    // A new partner comes back active, although aktiv was never set on p.
    EXPECT_TRUE(back->aktiv);

    // An unknown country is stored empty; the update keeps the identifier.
    p.orszag = "ZZ";
    p.aktiv = false;
    EXPECT_EQ(SavePartner(weighing, id, p), id);
    // COALESCE makes an empty and a null CIM_ORSZAG both read as "".
    EXPECT_EQ(value("SELECT COALESCE(CIM_ORSZAG, '') FROM TPARTNER WHERE PARTNERID=" + QString::number(id)), "");
    EXPECT_EQ(value("SELECT AKTIV FROM TPARTNER WHERE PARTNERID=" + QString::number(id)).toInt(), 0);
    // An identifier with no row loads as an empty result.
    EXPECT_FALSE(LoadPartner(weighing, id + 100));
}

TEST_F(MasterRecords, AnUpdateOfARowDeletedMeanwhileSavesNothingAndSaysSo) {
    PartnerRecord p;
    p.nev = "Eltűnt";
    // No partner 4711 exists, so the update throws RecordGoneError instead of inserting. The zero
    // count shows nothing was written.
    EXPECT_THROW(SavePartner(weighing, 4711, p), RecordGoneError);
    EXPECT_EQ(value("SELECT COUNT(*) FROM TPARTNER").toInt(), 0);
}

TEST_F(MasterRecords, VehiclePlateIsNormalisedAndATareIsStampedOnlyWhenGiven) {
    VehicleRecord v;
    // The plate is trimmed and upper-cased, so "  abc-123 " is stored as "ABC-123". The country
    // "h" likewise becomes "H".
    v.frsz = "  abc-123 ";
    v.orszag = "h";
    v.partner = 7;
    v.jelleg = "S";
    const qint64 id = SaveVehicle(weighing, 0, v);
    const QString where = " FROM TGK WHERE GKID=" + QString::number(id);
    EXPECT_EQ(value("SELECT FRSZ" + where), "ABC-123");
    EXPECT_EQ(value("SELECT ORSZAG" + where), "H");
    EXPECT_TRUE(value("SELECT DTARA" + where).isNull()); // a new vehicle without a tare has none
    EXPECT_EQ(value("SELECT JELLEG" + where), "S");

    // A given tare and its time are both stored and read back unchanged.
    v.dtara = 11840;
    v.dtaraido = QDateTime(QDate(2026, 3, 4), QTime(7, 8, 9));
    SaveVehicle(weighing, id, v);
    auto back = LoadVehicleRecord(weighing, id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->dtara, 11840);
    EXPECT_EQ(back->dtaraido, v.dtaraido);

    // Clearing the tare stores 0 and leaves the time alone.
    v.dtara = 0;
    v.partner = 0;
    SaveVehicle(weighing, id, v);
    back = LoadVehicleRecord(weighing, id);
    EXPECT_EQ(back->dtara, 0);
    // A partner of 0 is stored as 0, not as null.
    EXPECT_EQ(back->partner, 0);
    EXPECT_EQ(value("SELECT PARTNER" + where).toInt(), 0);
}

TEST_F(MasterRecords, EmptyOrDuplicatePlatesAreRefused) {
    exec("INSERT INTO TGK (FRSZ) VALUES ('ABC-123')");
    // This vehicle's own GKID, used to show that a vehicle may keep its own plate.
    const qint64 own = value("SELECT GKID FROM TGK").toLongLong();
    struct Row {
        const char* plate;
        qint64 id;
        bool accepted;
    } rows[] = {{"", 0, false},       {"   ", 0, false},      {"abc-123", 0, false}, {" ABC-123 ", 0, false},
                {"ABC-124", 0, true}, {"abc-123", own, true}, {"ABC-1234", 0, true}};
    for (const Row& r : rows) {
        VehicleRecord v;
        v.frsz = r.plate;
        EXPECT_EQ(VehicleProblem(weighing, r.id, v).isEmpty(), r.accepted) << r.plate << " " << r.id;
    }
}

TEST_F(MasterRecords, CodesAreUniqueWithinTheirFieldOnly) {
    // A code under TABLA "silo" named "Siló 1", active.
    CodeRecord c{"silo", "Siló 1", "", true};
    const qint64 first = SaveCode(weighing, 0, c);
    EXPECT_EQ(value("SELECT TABLA FROM TKOD WHERE KODID=" + QString::number(first)), "silo");
    struct Row {
        const char* field;
        const char* name;
        qint64 id;
        bool accepted;
    } rows[] = {{"silo", "siló 1", 0, false}, {"silo", " Siló 1 ", 0, false}, {"silo", "", 0, false},
                {"silo", "Siló 2", 0, true},  {"labor", "Siló 1", 0, true},   {"silo", "SILÓ 1", first, true}};
    for (const Row& r : rows) {
        CodeRecord other{r.field, r.name, "", true};
        EXPECT_EQ(CodeProblem(weighing, r.id, other).isEmpty(), r.accepted) << r.field << " " << r.name;
    }
}

TEST_F(MasterRecords, MoveTypeKeepsOneDeductionAndItsDefText) {
    MoveTypeRecord m;
    m.rovidnev = "BE";
    m.hosszunev = "Bevétel";
    m.tipus = "K";
    m.kalo = true;
    m.szallminta = "szall1";
    m.def = "silo=1|labor=0|";
    const qint64 id = SaveMoveType(weighing, 0, m);
    auto back = LoadMoveTypeRecord(weighing, id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->tipus, "K");
    EXPECT_TRUE(back->kalo);
    EXPECT_FALSE(back->kontener);
    // szallminta is upper-cased on save, so "szall1" comes back as "SZALL1".
    EXPECT_EQ(back->szallminta, "SZALL1");
    EXPECT_EQ(back->def, "silo=1|labor=0|");

    // Both set: the container deduction wins, never both.
    m.kontener = true;
    SaveMoveType(weighing, id, m);
    // KONTENER || KALO joins the two flags, so "10" means the container flag is set and the other
    // is cleared.
    EXPECT_EQ(value("SELECT KONTENER || KALO FROM TMNEM WHERE MNEMID=" + QString::number(id)), "10");
    // An unknown kind is foreign.
    exec("UPDATE TMNEM SET TIPUS='Q' WHERE MNEMID=" + QString::number(id));
    // The raw update skips the save function, so the load alone turns the unknown kind "Q" into
    // "X".
    EXPECT_EQ(LoadMoveTypeRecord(weighing, id)->tipus, "X");
}

TEST_F(MasterRecords, AUsedRowIsDeactivatedAndAFreeOneDeleted) {
    // The rows list below names these partners by ids 1, 2 and 3, in insert order.
    exec("INSERT INTO TPARTNER (PARTNERNEV) VALUES ('Used')");
    exec("INSERT INTO TPARTNER (PARTNERNEV) VALUES ('Free')");
    exec("INSERT INTO TPARTNER (PARTNERNEV) VALUES ('Carrier of a vehicle')");
    exec("INSERT INTO TCIKK (CIKKNEV) VALUES ('Búza')");
    exec("INSERT INTO TMNEM (ROVIDNEV, HOSSZUNEV) VALUES ('BE', 'Bevétel')");
    // Vehicle 1 names partner 3 in FUVAR, which is what keeps partner 3 in use. Vehicle 2 is named
    // nowhere.
    exec("INSERT INTO TGK (FRSZ, FUVAR) VALUES ('ABC-123', 3)");
    exec("INSERT INTO TGK (FRSZ) VALUES ('NEW-001')");
    exec("INSERT INTO TKOD (TABLA, NEV) VALUES ('silo', 'Siló 1')");
    exec("INSERT INTO TKOD (TABLA, NEV) VALUES ('silo', 'Siló 2')");
    // The ticket uses partner 1, article 1 and movement type 1. Its lower-case FRSZ still counts
    // as using vehicle ABC-123, and its DEF names 'Siló 1' under silo, while 'Siló 2' is named
    // nowhere.
    exec("INSERT INTO TMERLEG (FRSZ, PARTNER, CIKK, MNEM, DEF) VALUES ('abc-123', 1, 1, 1, 'silo=Siló 1|labor=x|')");
    struct Row {
        const char* table;
        const char* idField;
        QVariant id;
        Removal expected;
    } rows[] = {{"TPARTNER", "PARTNERID", 1, Removal::Deactivated},
                {"TPARTNER", "PARTNERID", 2, Removal::Deleted},
                {"TPARTNER", "PARTNERID", 3, Removal::Deactivated},
                {"TCIKK", "CIKKID", 1, Removal::Deactivated},
                {"TMNEM", "MNEMID", 1, Removal::Deactivated},
                {"TGK", "GKID", 1, Removal::Deactivated},
                {"TGK", "GKID", 2, Removal::Deleted},
                {"tkod", "KODID", 1, Removal::Deactivated},
                {"tkod", "KODID", 2, Removal::Deleted},
                {"TORSZAG", "KOD", "HU", Removal::Deleted}};
    // A used row comes back Deactivated with AKTIV 0. A free row is deleted, so its select yields
    // an invalid value. HU has no users and is deleted.
    for (const Row& r : rows) {
        const QString at = QString::fromLatin1(r.table) + " " + r.id.toString();
        EXPECT_EQ(RemoveRow(weighing, r.table, r.idField, r.id), r.expected) << at.toStdString();
        const QVariant aktiv =
            value(QStringLiteral("SELECT AKTIV FROM %1 WHERE %2='%3'")
                      .arg(QString::fromLatin1(r.table), QString::fromLatin1(r.idField), r.id.toString()));
        if (r.expected == Removal::Deleted)
            EXPECT_FALSE(aktiv.isValid()) << at.toStdString();
        else
            EXPECT_EQ(aktiv.toInt(), 0) << at.toStdString();
    }
    // The ticket still names what it named.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TMERLEG WHERE PARTNER=1 AND CIKK=1 AND MNEM=1").toInt(), 1);
}

TEST_F(MasterRecords, ARefusedDeleteIsExplainedInOperatorWords) {
    // A site may have foreign keys of its own.
    exec("ALTER TABLE TGKORSZAG ADD CONSTRAINT PK_X UNIQUE (NEV)");
    exec("CREATE TABLE TSAJAT (ID INTEGER, ORSZAGNEV VARCHAR(50) REFERENCES TGKORSZAG (NEV))");
    exec("INSERT INTO TSAJAT (ID, ORSZAGNEV) VALUES (1, 'Magyarország')");
    try {
        // The database's refusal reaches the caller as fb::Error instead of the row being
        // deactivated.
        RemoveRow(weighing, "TGKORSZAG", "KOD", "H");
        FAIL() << "the delete went through";
    } catch (const fb::Error& e) {
        // The refusal is turned into operator text; only the word "hivatkoznak" is checked.
        const QString text = RefusedRemovalText(e);
        EXPECT_TRUE(text.contains("hivatkoznak")) << text.toStdString();
    }
    // The refused delete left the single TGKORSZAG row in place.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TGKORSZAG").toInt(), 1);
}

} // namespace
