// Deleting or deactivating a master row.
#include "masterdata/row_removal.h"

#include "base/program_logs.h"
#include "config/delphi_format.h"
#include "config/message_table.h"
#include "data/firebird.h"
#include "data/sql_helpers.h"

#include <ibase.h>

namespace merleg {
namespace {

// The statements that find one row naming the master row :id; the data has no foreign keys, so this list
// is what keeps a ticket from losing its partner, article or movement type.
QStringList usesOf(const QString& table) {
    // The table name is compared in upper case. A table not listed here gets no statements, so
    // RowInUse finds its rows unused and RemoveRow deletes them outright.
    const QString t = table.toUpper();
    if (t == QLatin1String("TPARTNER"))
        return {QStringLiteral("SELECT FIRST 1 1 FROM TMERLEG WHERE PARTNER=:id OR FUVAR=:id"),
                QStringLiteral("SELECT FIRST 1 1 FROM TGK WHERE PARTNER=:id OR FUVAR=:id"),
                QStringLiteral("SELECT FIRST 1 1 FROM TEKAER WHERE ELADO=:id OR VEVO=:id OR FUVAROZO=:id OR "
                               "FELRAKO=:id OR LERAKO=:id")};
    if (t == QLatin1String("TCIKK"))
        return {QStringLiteral("SELECT FIRST 1 1 FROM TMERLEG WHERE CIKK=:id"),
                QStringLiteral("SELECT FIRST 1 1 FROM TEKAER WHERE CIKK=:id")};
    if (t == QLatin1String("TMNEM"))
        return {QStringLiteral("SELECT FIRST 1 1 FROM TMERLEG WHERE MNEM=:id")};
    // A vehicle is named by its plate. A ticket counts as a use when its FRSZ, trimmed and
    // upper-cased, equals the vehicle's.
    if (t == QLatin1String("TGK"))
        return {QStringLiteral("SELECT FIRST 1 1 FROM TMERLEG M JOIN TGK G ON UPPER(TRIM(M.FRSZ))=UPPER(TRIM(G.FRSZ)) "
                               "WHERE G.GKID=:id")};
    // DEF is wrapped in "|" on both sides so that only a whole item matches. DEF a=x|b=y becomes
    // |a=x|b=y|, which contains |b=y|. DEF a=x|b=y2 gives |a=x|b=y2|, which does not.
    if (t == QLatin1String("TKOD"))
        // A ticket keeps the code's name in its DEF text as field=name.
        return {QStringLiteral("SELECT FIRST 1 1 FROM TMERLEG M JOIN TKOD K ON K.KODID=:id WHERE '|' || M.DEF || "
                               "'|' CONTAINING '|' || K.TABLA || '=' || K.NEV || '|'")};
    if (t == QLatin1String("TORSZAG"))
        return {QStringLiteral("SELECT FIRST 1 1 FROM TPARTNER WHERE CIM_ORSZAG=:id")};
    if (t == QLatin1String("TGKORSZAG"))
        return {QStringLiteral("SELECT FIRST 1 1 FROM TGK WHERE ORSZAG=:id")};
    return {};
}

void run(fb::Connection& weighing, const QString& sql, const QVariant& id) {
    // The log shows the statement with every :id replaced by the quoted value. The database still
    // receives the value bound as a parameter.
    WriteLog(QString(sql).replace(QLatin1String(":id"), QuoteValue(id)));
    fb::Statement st(weighing);
    // Each statement runs in a transaction of its own and is committed at once. On any failure the
    // statement is closed, the transaction abandoned and the exception rethrown, so none of its
    // effect is kept.
    try {
        st.transaction().start();
        st.prepare(sql);
        st.bind(QStringLiteral("id"), id);
        st.execute();
        st.close();
        st.transaction().commit();
    } catch (...) {
        st.close();
        st.transaction().abandon();
        throw;
    }
}

} // namespace

bool RowInUse(fb::Connection& weighing, const QString& table, const QVariant& id) {
    // The statements run one after another, and the first that yields a row ends the search. An
    // empty list gives false.
    for (const QString& sql : usesOf(table)) {
        fb::Statement st(weighing);
        st.prepare(sql);
        st.bind(QStringLiteral("id"), id);
        st.execute();
        const bool found = st.next();
        st.close();
        if (found)
            return true;
    }
    return false;
}

Removal RemoveRow(fb::Connection& weighing, const QString& table, const QString& idField, const QVariant& id) {
    // A row that is still named is only deactivated through AKTIV=0, so the table must have that
    // column. A row named nowhere is deleted.
    if (RowInUse(weighing, table, id)) {
        run(weighing,
            QStringLiteral("UPDATE ") + table + QStringLiteral(" SET AKTIV=0 WHERE ") + idField +
                QStringLiteral("=:id"),
            id);
        return Removal::Deactivated;
    }
    run(weighing, QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + idField + QStringLiteral("=:id"),
        id);
    return Removal::Deleted;
}

QString RefusedRemovalText(const fb::Error& error) {
    // A foreign-key refusal is checked before a conflict. Any other error shows its own message in
    // place of %s in the general text.
    if (error.hasCode(isc_foreign_key))
        return MessageOr(QStringLiteral("torles.hivatkozas"),
                         QStringLiteral("A sor nem törölhető, mert más adatok hivatkoznak rá. Tegye inaktívvá!"));
    if (error.isConflict())
        return MessageOr(QStringLiteral("torles.utkozes"),
                         QStringLiteral("A sort egy másik munkahely éppen módosítja. Próbálja újra később!"));
    return FormatText(MessageOr(QStringLiteral("torles.hiba"), QStringLiteral("A sor nem törölhető:|%s")),
                      {error.message()});
}

} // namespace merleg
