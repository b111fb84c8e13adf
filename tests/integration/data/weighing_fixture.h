// A weighing database made from the project's scripts, with a little master data, for the ticket and list
// tests.
#pragma once

#include "base/clock.h"
#include "config/message_table.h"
#include "config/param_store.h"
#include "data/firebird.h"
#include "support/site_fixture.h"
#include "weighing/ticket.h"

#include <gtest/gtest.h>
#include <memory>

namespace merleg::test {

// Fixture for tests that need a real weighing database: each test gets an open connection to the
// site's weighing database, with the fixture's message table and parameter store installed as the
// active ones and a shared statement mkSQL bound to that connection.
class WeighingDatabaseTest : public ::testing::Test {
protected:
    // Active messages and parameters are installed before the connection opens, and mkSQL is
    // created only after db.open because it is constructed on the open connection.
    void SetUp() override {
        SetActiveMessages(&messages);
        SetActiveParams(&params);
        messages.setLanguageCode(QStringLiteral("hu"));
        db.open(site.weighingDatabase());
        mkSQL = std::make_unique<fb::Statement>(db);
    }
    // Runs SetUp in reverse: the statement goes before the connection it uses, and the active
    // pointers are cleared so nothing outside the test keeps pointing at these members.
    void TearDown() override {
        mkSQL.reset();
        db.close();
        SetActiveMessages(nullptr);
        SetActiveParams(nullptr);
    }

    // Runs one statement and returns the first column of its first row (0 when none).
    qint64 scalar(const QString& sql) {
        fb::Statement st(db);
        st.execute(sql);
        // A missing row and a NULL first column both give 0, so a caller cannot tell them apart
        // from a stored zero.
        const qint64 v = st.next() && !st.isNull(0) ? st.integer(0) : 0;
        st.close();
        // Committing the default transaction after each read leaves no open transaction behind for
        // the next statement of the test.
        db.defaultTransaction().commit();
        return v;
    }
    void exec(const QString& sql) { db.executeImmediate(sql); }
    // Meant for an INSERT with a RETURNING clause; when no row comes back the result is 0, and the
    // 64-bit value is narrowed to int.
    int insertReturning(const QString& sql) {
        fb::Statement st(db);
        st.execute(sql);
        const int id = st.next() ? static_cast<int>(st.integer(0)) : 0;
        st.close();
        db.defaultTransaction().commit();
        return id;
    }
    int partner(const QString& name) {
        return insertReturning(
            QStringLiteral("INSERT INTO TPARTNER (PARTNERNEV) VALUES ('%1') RETURNING PARTNERID").arg(name));
    }
    // Every article gets TARVESZT 0.5; with the defaults it has moisture 14, factor 0 and an empty
    // unit.
    int article(const QString& name, const QString& unit = {}, double viz = 14, double factor = 0) {
        return insertReturning(QStringLiteral("INSERT INTO TCIKK (CIKKNEV, MEGYS, VIZ, VIZFAKTOR, TARVESZT) VALUES "
                                              "('%1', '%2', %3, %4, 0.5) RETURNING CIKKID")
                                   .arg(name, unit)
                                   .arg(viz)
                                   .arg(factor));
    }
    // The long name is the short name followed by " hosszan"; kind goes to TIPUS and the pattern
    // to SZALLMINTA.
    int moveType(const QString& shortName, const QString& kind, const QString& pattern = {}) {
        return insertReturning(QStringLiteral("INSERT INTO TMNEM (ROVIDNEV, HOSSZUNEV, TIPUS, SZALLMINTA) VALUES "
                                              "('%1', '%1 hosszan', '%2', '%3') RETURNING MNEMID")
                                   .arg(shortName, kind, pattern));
    }
    // A complete open intake ticket as the ticket window saves one, weighed on 15 January 2024; a weight of 0
    // stays unweighed.
    static Tmerlegjegy OpenTicketDraft(int mnem, int cikk, int partner, int btto, int tara) {
        Tmerlegjegy t;
        ClearTicket(t, QString());
        t.FRSZ = QStringLiteral("ABC-123");
        t.MNEM = mnem;
        t.MNEMTIPUS = QStringLiteral("B");
        t.CIKK = cikk;
        t.PARTNER = partner;
        t.BTTO = btto;
        t.TARA = tara;
        if (btto > 0)
            t.BTTOIDO = QDateTime(QDate(2024, 1, 15), QTime(7, 30));
        if (tara > 0)
            t.TARAIDO = QDateTime(QDate(2024, 1, 15), QTime(7, 45));
        // Net is gross minus tare, e.g. 40000 and 15000 give 25000, and the clean weight equals
        // the net because no deduction is computed here.
        t.NETTO = btto - tara;
        t.TISZTA = t.NETTO;
        return t;
    }
    // An open ticket saved the way the ticket window saves one.
    int saveOpen(const QString& plate, int netto, const QString& kind = QStringLiteral("B"), int mnem = 0, int cikk = 0,
                 const QString& prefix = {}) {
        Tmerlegjegy t;
        ClearTicket(t, prefix);
        t.FRSZ = plate;
        t.MNEM = mnem;
        t.MNEMTIPUS = kind;
        t.CIKK = cikk;
        // Gross and tare are derived from the net with a fixed 15000 tare, e.g. netto 24560 stores
        // BTTO 39560.
        t.BTTO = netto + 15000;
        t.TARA = 15000;
        t.NETTO = netto;
        t.TISZTA = netto;
        SaveTicket(*mkSQL, t);
        // Returns the MERLEGID the ticket holds after SaveTicket has run.
        return t.MERLEGID;
    }

    TestSite site;
    MessageTable messages;
    ParamStore params;
    // Declared before mkSQL, so on destruction the statement is released before the connection.
    fb::Connection db;
    std::unique_ptr<fb::Statement> mkSQL;
};

} // namespace merleg::test
