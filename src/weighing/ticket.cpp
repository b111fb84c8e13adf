// Tmerlegjegy: load, save, numbering and state changes of a weighing ticket.
#include "weighing/ticket.h"

#include "base/clock.h"
#include "base/program_logs.h"
#include "base/text_log.h"
#include "config/delphi_format.h"
#include "config/message_table.h"
#include "data/firebird.h"
#include "data/list_queries.h"
#include "data/sql_helpers.h"
#include "weighing/audit_trail.h"

#include <QStringList>
#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

namespace merleg {
namespace {

// The seconds-precise form in which FormatTicketTime writes times into the ticket's SQL.
const QString kTicketTime = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Writes nothing when no SQL log is open; the leading newline separates the entries.
void logSql(const QString& sql) {
    if (const TextLog* log = SqlLog())
        log->write(QLatin1Char('\n') + sql);
}

// The id is spliced into the SQL text through QuoteText rather than bound as a parameter.
QString idLiteral(int id) {
    return QuoteText(QString::number(id));
}

// Runs one UPDATE or DELETE of a ticket with its trail, committed at once; true when a row was hit.
bool changeOne(fb::Statement& statement, const QString& sql, AuditOperation operation) {
    // A nonzero count means a row matched, so an unknown id or a state condition in the WHERE that
    // fails gives false.
    return ExecAuditedTicketChange(statement, sql, operation, {QStringLiteral("FLAG")}) != 0;
}

} // namespace

void ClearTicket(Tmerlegjegy& t, const QString& prefix) {
    // Resets every field, EKAERID and the summaries included; the prefix is cut to 10 characters,
    // so "ABCDEFGHIJKL" is kept as "ABCDEFGHIJ".
    t = Tmerlegjegy{};
    t.PRE = prefix.left(TicketCapacity::PRE);
}

bool LoadTicket(fb::Statement& st, Tmerlegjegy& t, int id) {
    // MERLEGID is set before the query, so it holds id even when no row is found.
    t.MERLEGID = id;
    const QString sql = WeighingListBaseSql() + QStringLiteral(" WHERE MERLEGID=") + idLiteral(id);
    bool found = false;
    try {
        // Closing first drops any result set left open on the shared statement before the
        // transaction starts.
        st.close();
        st.transaction().start();
        logSql(sql);
        st.execute(sql);
        if (st.next()) {
            found = true;
            // A column the base query lacks reads as a null QVariant, so its field becomes 0,
            // empty or an invalid time instead of the load failing.
            auto v = [&](const char* name) {
                const int i = st.columnIndex(QLatin1String(name));
                return i < 0 ? QVariant() : st.value(i);
            };
            auto text = [&](const char* name, int capacity) { return v(name).toString().left(capacity); };
            auto blob = [&](const char* name) { return v(name).toString(); };
            auto num = [&](const char* name) { return v(name).toInt(); };
            auto real = [&](const char* name) { return v(name).toDouble(); };
            auto time = [&](const char* name) { return v(name).toDateTime(); };
            using namespace TicketCapacity;
            t.PRE = text("PRE", PRE);
            t.MEV = num("MEV");
            t.MSRSZ = num("MSRSZ");
            t.FLAG = text("FLAG", FLAG);
            t.FRSZ = text("FRSZ", FRSZ);
            t.CIKK = num("CIKK");
            t.MNEM = num("MNEM");
            t.PARTNER = num("PARTNER");
            t.FUVAR = num("FUVAR");
            t.CIKKNEV = text("CIKKNEV", Name);
            t.MNEMNEV = text("MNEMNEV", Name);
            t.PARTNERNEV = text("PARTNERNEV", Name);
            t.FUVARNEV = text("FUVARNEV", Name);
            t.MNEMTIPUS = text("MNEMTIPUS", MNEMTIPUS);
            t.LEVOK = num("LEVOK");
            t.SZARITALG = num("SZARITALG");
            t.VIZ = real("VIZ");
            t.SZEMET = real("SZEMET");
            t.DB = num("DB");
            t.BTTO = num("BTTO");
            t.TARA = num("TARA");
            t.LEVONAS = num("LEVONAS");
            t.NETTO = num("NETTO");
            t.ELOROSTA = num("ELOROSTA");
            t.ROSTA = num("ROSTA");
            t.VIZELVONAS = num("VIZELVONAS");
            t.TISZTA = num("TISZTA");
            t.CRIDO = time("CRIDO");
            t.BTTOIDO = time("BTTOIDO");
            t.TARAIDO = time("TARAIDO");
            t.PRINTIDO = time("PRINTIDO");
            t.MEGJ = text("MEGJ", MEGJ);
            // KEZIBTTO and KEZITARA are stored as integers; any nonzero value reads as true, and
            // SaveTicket writes them back as 1 or 0.
            t.KEZIBTTO = num("KEZIBTTO") != 0;
            t.KEZITARA = num("KEZITARA") != 0;
            t.BIMG = blob("BIMG");
            t.TIMG = blob("TIMG");
            t.DEF = blob("DEF");
            t.SZALLMINTA = text("SZALLMINTA", SZALLMINTA);
            t.SZALLIDC = text("SZALLIDC", SZALLIDC);
            t.SZALLIDO = time("SZALLIDO");
        }
    } catch (...) {
        // On an error the statement is closed and the exception passed on without the commit
        // below.
        st.close();
        throw;
    }
    st.close();
    // Commits the read while keeping the transaction context for the statement's next use.
    st.transaction().commitRetaining();
    // Rebuilt from whatever PRE, MEV and MSRSZ now hold, so after a miss it reflects the fields
    // left from before.
    t.mjegyid = TicketDisplayId(t.PRE, t.MEV, t.MSRSZ).left(TicketCapacity::mjegyid);
    return found;
}

void SaveTicket(fb::Statement& st, Tmerlegjegy& t) {
    const bool insert = t.MERLEGID == 0;
    RowBuilder b;
    QStringList cleared; // ids no longer set: NULL on update (an insert simply leaves them out)
    // Prefix, number and state go in only on insert; an update leaves them to closing, voiding and
    // restoring.
    if (insert) {
        b.AddValue(QStringLiteral("PRE"), t.PRE);
        b.AddValue(QStringLiteral("MEV"), t.MEV);
        b.AddValue(QStringLiteral("MSRSZ"), t.MSRSZ);
        b.AddValue(QStringLiteral("FLAG"), t.FLAG);
    }
    b.AddValue(QStringLiteral("FRSZ"), t.FRSZ);
    // An id of 0 or less is left out of an insert and set to NULL on an update, so clearing a
    // partner in the record also clears it in the row.
    auto idColumn = [&](const QString& column, int id) {
        if (id > 0)
            b.AddValue(column, id);
        else
            cleared << column;
    };
    idColumn(QStringLiteral("CIKK"), t.CIKK);
    // MNEM and MNEMTIPUS are written or cleared together.
    if (t.MNEM > 0) {
        b.AddValue(QStringLiteral("MNEM"), t.MNEM);
        b.AddValue(QStringLiteral("MNEMTIPUS"), t.MNEMTIPUS);
    } else {
        cleared << QStringLiteral("MNEM") << QStringLiteral("MNEMTIPUS");
    }
    idColumn(QStringLiteral("PARTNER"), t.PARTNER);
    idColumn(QStringLiteral("FUVAR"), t.FUVAR);
    b.AddValue(QStringLiteral("DB"), t.DB);
    b.AddValue(QStringLiteral("BTTO"), t.BTTO);
    b.AddValue(QStringLiteral("TARA"), t.TARA);
    b.AddValue(QStringLiteral("LEVONAS"), t.LEVONAS);
    b.AddValue(QStringLiteral("LEVOK"), t.LEVOK);
    b.AddValue(QStringLiteral("NETTO"), t.NETTO);
    b.AddValue(QStringLiteral("KEZIBTTO"), t.KEZIBTTO ? 1 : 0);
    b.AddValue(QStringLiteral("KEZITARA"), t.KEZITARA ? 1 : 0);
    // An unset time is left out, so an update keeps the stored time.
    if (t.BTTOIDO.isValid())
        b.AddValue(QStringLiteral("BTTOIDO"), FormatTicketTime(t.BTTOIDO));
    if (t.TARAIDO.isValid())
        b.AddValue(QStringLiteral("TARAIDO"), FormatTicketTime(t.TARAIDO));
    b.AddValue(QStringLiteral("SZARITALG"), t.SZARITALG);
    // With SZARITALG 0, SZEMET and VIZ are written as 0 whatever the record holds.
    b.AddValue(QStringLiteral("SZEMET"), t.SZARITALG != 0 ? FloatLiteral(t.SZEMET) : QStringLiteral("0"));
    b.AddValue(QStringLiteral("VIZ"), t.SZARITALG != 0 ? FloatLiteral(t.VIZ) : QStringLiteral("0"));
    b.AddValue(QStringLiteral("ELOROSTA"), t.ELOROSTA);
    b.AddValue(QStringLiteral("ROSTA"), t.ROSTA);
    b.AddValue(QStringLiteral("VIZELVONAS"), t.VIZELVONAS);
    b.AddValue(QStringLiteral("TISZTA"), t.TISZTA);
    b.AddValue(QStringLiteral("MEGJ"), t.MEGJ);
    b.AddValue(QStringLiteral("BIMG"), t.BIMG);
    b.AddValue(QStringLiteral("TIMG"), t.TIMG);
    b.AddValue(QStringLiteral("DEF"), t.DEF);
    QString sql;
    if (insert) {
        // The server turns 'NOW' into its own current time, so CRIDO does not depend on the
        // workstation's clock.
        b.AddValue(QStringLiteral("CRIDO"), QStringLiteral("NOW"));
        sql = b.BuildStatement(RowBuilder::Kind::Insert, QStringLiteral("TMERLEG"), QString());
    } else {
        // The update returns the id too: no row back means the ticket was deleted at another workstation.
        sql = b.BuildStatement(RowBuilder::Kind::Update, QStringLiteral("TMERLEG"),
                               QStringLiteral("WHERE MERLEGID=") + idLiteral(t.MERLEGID));
        // Example: with CIKK and FUVAR cleared, " CIKK=NULL, FUVAR=NULL," goes straight after
        // "UPDATE TMERLEG SET", ahead of the FRSZ assignment every update has, so the trailing
        // comma always has an assignment after it.
        if (!cleared.isEmpty()) {
            const QString head = QStringLiteral("UPDATE TMERLEG SET");
            sql.insert(head.size(),
                       QLatin1Char(' ') + cleared.join(QStringLiteral("=NULL, ")) + QStringLiteral("=NULL,"));
        }
    }
    // The ticket and its road-freight link are one transaction: either both are saved or neither.
    const int savedId = t.MERLEGID;
    // Reads the id a RETURNING clause hands back, 0 when no row came, and closes the statement for
    // its next use.
    auto returnedId = [&st]() -> qint64 {
        const bool row = st.next() && !st.isNull(0);
        const qint64 id = row ? st.integer(0) : 0;
        st.close();
        return id;
    };
    try {
        st.close();
        // Open work on the connection's default transaction is rolled back before the ticket's own
        // transaction starts.
        fb::Transaction& def = st.connection().defaultTransaction();
        if (def.isActive())
            def.rollback();
        st.transaction().start();
        // The trail of a weighed ticket is written with the change, in the same transaction.
        const qint64 id = RunAuditedTicketChange(st, sql, AuditOperation::Edited, {}, CurrentAuditActor());
        // A zero id means the update's WHERE matched nothing.
        if (id == 0)
            throw fb::Error(QStringLiteral("The ticket %1 no longer exists.").arg(t.MERLEGID));
        t.MERLEGID = static_cast<int>(id);
        if (t.EKAERID > 0) {
            const QString link =
                QStringLiteral("update tekaer set merleg=:merleg where ekaerid=:ekaerid returning ekaerid");
            logSql(link);
            st.prepare(link);
            st.bind(QStringLiteral("merleg"), t.MERLEGID);
            st.bind(QStringLiteral("ekaerid"), t.EKAERID);
            st.execute();
            // Zero means no declaration with that id; the throw reaches the catch before the
            // commit, so the ticket write is not committed either.
            if (returnedId() == 0)
                throw fb::Error(QStringLiteral("The road-freight declaration %1 no longer exists.").arg(t.EKAERID));
        }
        st.transaction().commit();
    } catch (...) {
        st.close();
        st.transaction().abandon();
        // A failed insert thus stays at 0 and the next save inserts again instead of updating an
        // id that was never committed.
        t.MERLEGID = savedId;
        throw;
    }
}

TicketNumber CloseTicket(fb::Connection& weighing, int id, const Clock& clock, const CloseTicketOptions& options) {
    // The year comes from the given clock, while PRINTIDO below takes the server's time.
    const int year = clock.now().date().year();
    for (int attempt = 1; attempt <= options.maxAttempts; ++attempt) {
        // Each attempt gets its own transaction, created and ended within the loop body.
        fb::Transaction tr(weighing);
        try {
            fb::Statement st(weighing, &tr);
            st.prepare(QStringLiteral("SELECT MEV, MSRSZ FROM TMERLEG WHERE MERLEGID=:id"));
            st.bind(QStringLiteral("id"), id);
            st.execute();
            // An unknown id returns a TicketNumber of zeros with closedNow false.
            if (!st.next()) {
                tr.rollback();
                return {};
            }
            // A serial above 0 means the ticket is already numbered; it is returned unchanged with
            // closedNow false. An attempt that lost its write to another workstation's closing
            // ends here on the next pass.
            if (st.integer(1) > 0) {
                const TicketNumber kept{static_cast<int>(st.integer(0)), static_cast<int>(st.integer(1)), false};
                st.close();
                tr.rollback();
                return kept;
            }
            st.close();
            // The descending (MEV, MSRSZ) index hands over the year's highest serial at once.
            st.prepare(
                QStringLiteral("SELECT FIRST 1 MSRSZ FROM TMERLEG WHERE MEV=:mev ORDER BY MEV DESC, MSRSZ DESC"));
            st.bind(QStringLiteral("mev"), year);
            st.execute();
            // No ticket yet in the year gives serial 1; otherwise highest + 1, e.g. 41 → 42,
            // counted over every prefix and state.
            const int serial = (st.next() && !st.isNull(0) ? static_cast<int>(st.integer(0)) : 0) + 1;
            st.close();
            if (options.afterSerialRead)
                options.afterSerialRead();
            // Every closing runs this statement, so it stays prepared with the connection.
            static const QString sql = QStringLiteral("UPDATE TMERLEG SET MEV=:mev, MSRSZ=:msrsz, FLAG='C', "
                                                      "PRINTIDO='NOW' WHERE MERLEGID=:id AND MSRSZ=0");
            // MSRSZ=0 in the WHERE makes the write match nothing when the ticket was numbered
            // after the first read; the count is then 0.
            const bool written =
                RunAuditedTicketChange(
                    st, sql,
                    {{QStringLiteral("mev"), year}, {QStringLiteral("msrsz"), serial}, {QStringLiteral("id"), id}},
                    AuditOperation::Closed,
                    {QStringLiteral("MEV"), QStringLiteral("MSRSZ"), QStringLiteral("FLAG"),
                     QStringLiteral("PRINTIDO")},
                    CurrentAuditActor()) != 0;
            if (!written) {
                // Numbered by someone else since the first read: look again.
                WriteStartupLog(QStringLiteral("close %1: attempt %2 found it numbered by another workstation")
                                    .arg(id)
                                    .arg(attempt));
                tr.rollback();
                // The next attempt reads the ticket again and, finding it numbered, returns that
                // number.
                continue;
            }
            tr.commit();
            // retries counts the attempts before this one, so success at the first try reports 0.
            return {year, serial, true, attempt - 1};
        } catch (const fb::Error& e) {
            tr.abandon();
            // Only unique violations and conflicts are retried; any other database error leaves at
            // once.
            if (!e.isUniqueViolation() && !e.isConflict())
                throw;
            // The last failed attempt falls through to the throw after the loop, as does a loop
            // whose final attempt lost its write.
            if (attempt == options.maxAttempts)
                break;
            // Another workstation took the serial (or held the row) first; a site sharing a server sees
            // in vk.log how often its workstations meet.
            WriteStartupLog(QStringLiteral("close %1: attempt %2 failed, trying again: %3")
                                .arg(id)
                                .arg(attempt)
                                .arg(e.message().simplified()));
            // The other workstation's next closing would otherwise start in the same instant and take the
            // next serial again before this one reads it: a pause of random length breaks that step.
            thread_local std::minstd_rand random{std::random_device{}()};
            // The ceiling grows 5 ms per attempt up to longestPauseMs: attempt 1 waits 1 to 5 ms,
            // attempt 4 up to 20, attempt 30 up to 100 with the default; a ceiling of 0 means no
            // pause.
            const int longest = std::min(5 * attempt, options.longestPauseMs);
            if (longest > 0)
                std::this_thread::sleep_for(
                    std::chrono::milliseconds(std::uniform_int_distribution<int>(1, longest)(random)));
        }
    }
    throw fb::Error(
        QStringLiteral("Ticket %1 could not be numbered: other workstations kept taking its serial.").arg(id));
}

bool VoidTicket(fb::Statement& statement, int id) {
    // Only numbered tickets (MSRSZ>0) are touched; voiding one already in state D still matches
    // the row and returns true.
    return changeOne(statement,
                     QStringLiteral("UPDATE TMERLEG SET FLAG='D' WHERE MERLEGID=") + idLiteral(id) +
                         QStringLiteral(" AND MSRSZ>0"),
                     AuditOperation::Voided);
}

bool RestoreTicket(fb::Statement& statement, int id) {
    // Same guard as voiding; the state goes back to C.
    return changeOne(statement,
                     QStringLiteral("UPDATE TMERLEG SET FLAG='C' WHERE MERLEGID=") + idLiteral(id) +
                         QStringLiteral(" AND MSRSZ>0"),
                     AuditOperation::Restored);
}

bool DeleteOpenTicket(fb::Statement& statement, int id) {
    // Only open tickets (MSRSZ=0) are deleted; a numbered one returns false and stays.
    return changeOne(statement,
                     QStringLiteral("DELETE FROM TMERLEG WHERE MERLEGID=") + idLiteral(id) +
                         QStringLiteral(" AND MSRSZ=0"),
                     AuditOperation::Deleted);
}

QString TicketDisplayId(const QString& pre, int mev, int msrsz) {
    // An empty prefix adds no hyphen.
    QString id = pre.isEmpty() ? QString() : pre + QLatin1Char('-');
    // The year is taken modulo 100: prefix A, year 2024, serial 12 gives "A-24/0012". With the
    // message missing, an open ticket shows only the prefix part, or nothing.
    if (msrsz != 0)
        id += FormatText(QStringLiteral("%.2d/%.4d"), {mev % 100, msrsz});
    else
        id += MessageOr(QStringLiteral("flag_lezaratlan"), QString());
    return id;
}

QString FormatListTime(const QDateTime& d) {
    // Two spaces between date and time; an unset time gives an empty string.
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd  HH:mm")) : QString();
}

QString FormatTicketTime(const QDateTime& d) {
    // An invalid time gives an empty string; SaveTicket calls this only for valid times.
    return d.isValid() ? d.toString(kTicketTime) : QString();
}

} // namespace merleg
