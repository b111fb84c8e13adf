// The SQL texts of the data module's datasets.
#include "data/list_queries.h"

#include "data/sql_helpers.h"

#include <QRegularExpression>

namespace merleg {
namespace {

// Every join is a left join on a key of the ticket, so their order changes nothing in the result. The
// smallest table comes first: where the engine makes the first join for every ticket of a range (the
// totals), it is the cheapest one.
const QString kJoins = QStringLiteral(" LEFT JOIN TMNEM m ON m.MNEMID=a.MNEM"
                                      " LEFT JOIN TCIKK c ON c.CIKKID=a.CIKK"
                                      " LEFT JOIN TPARTNER f ON f.PARTNERID=a.FUVAR"
                                      " LEFT JOIN TPARTNER p ON p.PARTNERID=a.PARTNER");

// A join that never matches, placed first so that it is the one the engine makes before sorting: it costs
// next to nothing per ticket, and the real joins are then made after the sort, only for the rows fetched.
// A month's first screen comes in about two thirds of the time. It adds no column and no row.
const QString kSortBeforeJoins = QStringLiteral(" LEFT JOIN RDB$DATABASE sortfirst ON 1=0");

const QString kFrom = QStringLiteral(" FROM TMERLEG a");

struct JoinedField {
    const char* field;
    const char* expression;
};
const JoinedField kJoinedFields[] = {
    {"PARTNERNEV", "p.PARTNERNEV"}, {"FUVARNEV", "f.PARTNERNEV AS FUVARNEV"}, {"CIKKNEV", "c.CIKKNEV"},
    {"MEGYS", "c.MEGYS"},           {"MNEMNEV", "m.ROVIDNEV AS MNEMNEV"},     {"SZALLMINTA", "m.SZALLMINTA"},
};

bool plainIdentifier(const QString& name) {
    if (name.isEmpty() || !(name.at(0).isLetter() && name.at(0).unicode() < 128) || name != name.toUpper())
        return false;
    for (const QChar ch : name)
        if (ch.unicode() >= 128 || !(ch.isLetterOrNumber() || ch == QLatin1Char('_') || ch == QLatin1Char('$')))
            return false;
    return true;
}

} // namespace

bool IsJoinedListField(const QString& field) {
    for (const JoinedField& j : kJoinedFields)
        if (field.compare(QLatin1String(j.field), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString WeighingListFieldSql(const QString& field) {
    for (const JoinedField& j : kJoinedFields)
        if (field.compare(QLatin1String(j.field), Qt::CaseInsensitive) == 0)
            return QLatin1String(j.expression);
    // A column a later schema added may carry a name that only stands quoted.
    if (plainIdentifier(field))
        return QStringLiteral("a.") + field;
    return QStringLiteral("a.\"") + QString(field).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString WeighingListSelectSql(const QStringList& fields) {
    QStringList expressions;
    for (const QString& f : fields)
        expressions << WeighingListFieldSql(f);
    return QStringLiteral("SELECT ") + expressions.join(QStringLiteral(", ")) + kFrom + kSortBeforeJoins + kJoins;
}

bool ListConditionNeedsJoins(const QString& where) {
    // Left joins on the keys of the joined tables never change the number of rows, so leaving them out is
    // only a question of whether the condition names them; one that names them otherwise fails to prepare
    // and is run again with them.
    static const QRegularExpression joined(
        QStringLiteral("(?<![A-Za-z0-9_$.\"])(?:[cfmp]\\s*\\.|(?:PARTNERNEV|FUVARNEV|CIKKNEV|MEGYS|MNEMNEV|ROVIDNEV|"
                       "SZALLMINTA)(?![A-Za-z0-9_$]))"),
        QRegularExpression::CaseInsensitiveOption);
    return joined.match(where).hasMatch();
}

namespace {
QString countedFrom(const QString& where, bool withJoins) {
    QString sql = kFrom;
    if (withJoins)
        sql += kJoins;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    return sql;
}

// The list's order on the tickets' own columns, ties broken by the key; empty when it names a joined table.
QString ownOrder(const QString& where, const QString& orderBy, bool ascending) {
    if (ListConditionNeedsJoins(where) || IsJoinedListField(orderBy))
        return {};
    const QString direction = ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    return (orderBy.isEmpty() ? QString() : WeighingListFieldSql(orderBy) + direction + QStringLiteral(", ")) +
           QStringLiteral("a.MERLEGID");
}
} // namespace

QString WeighingListPositionSql(const QString& where, const QString& orderBy, bool ascending) {
    // The order's expression without the name the select list gives it.
    QString expression = WeighingListFieldSql(orderBy);
    const qsizetype as = expression.indexOf(QStringLiteral(" AS "), 0, Qt::CaseInsensitive);
    if (as > 0)
        expression.truncate(as);
    const QString order =
        (orderBy.isEmpty() ? QString()
                           : expression + (ascending ? QStringLiteral(" ASC, ") : QStringLiteral(" DESC, "))) +
        QStringLiteral("a.MERLEGID");
    return QStringLiteral("SELECT n FROM (SELECT a.MERLEGID, ROW_NUMBER() OVER (ORDER BY ") + order +
           QStringLiteral(") n") + countedFrom(where, ListConditionNeedsJoins(where) || IsJoinedListField(orderBy)) +
           QStringLiteral(") WHERE MERLEGID=:id");
}

QString WeighingListPageSql(const QStringList& fields, const QString& where, const QString& orderBy, bool ascending) {
    const QString order = ownOrder(where, orderBy, ascending);
    if (order.isEmpty())
        return {};
    // The tickets' columns of the page, with the keys of the joins and of the order.
    QStringList own;
    QStringList outer;
    auto take = [&](const QString& field) {
        const QString expression = WeighingListFieldSql(field);
        if (!own.contains(expression, Qt::CaseInsensitive))
            own << expression;
    };
    for (const QString& f : fields) {
        outer << WeighingListFieldSql(f);
        if (!IsJoinedListField(f))
            take(f);
    }
    for (const char* key : {"MERLEGID", "MNEM", "CIKK", "FUVAR", "PARTNER"})
        take(QLatin1String(key));
    if (!orderBy.isEmpty())
        take(orderBy);
    QString inner = QStringLiteral("SELECT ") + own.join(QStringLiteral(", ")) + kFrom;
    if (!where.isEmpty())
        inner += QStringLiteral(" WHERE ") + where;
    inner += QStringLiteral(" ORDER BY ") + order + QStringLiteral(" ROWS :first TO :last");
    return QStringLiteral("SELECT ") + outer.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") + inner +
           QStringLiteral(") a") + kJoins + QStringLiteral(" ORDER BY ") + order;
}

QString WeighingListSumsSql(const QString& where, bool withJoins) {
    return QStringLiteral("SELECT a.CIKK, COUNT(*), SUM(IIF(a.MNEMTIPUS='K', -a.NETTO, a.NETTO)),"
                          " SUM(IIF(a.MNEMTIPUS='K', -a.TISZTA, a.TISZTA)), SUM(IIF(a.MNEMTIPUS='K', -a.DB, a.DB))") +
           countedFrom(where, withJoins) + QStringLiteral(" GROUP BY a.CIKK");
}

QString WeighingListBaseSql() {
    return QStringLiteral("SELECT a.*, p.PARTNERNEV, f.PARTNERNEV AS FUVARNEV, c.CIKKNEV, c.MEGYS,"
                          " m.ROVIDNEV AS MNEMNEV, m.SZALLMINTA FROM TMERLEG a") +
           kSortBeforeJoins + kJoins;
}

QString TotalsBaseSql() {
    return QStringLiteral("select sum(iif(mnemtipus='B',netto,0)) nb, sum(iif(mnemtipus='K',netto,0)) nk,"
                          "sum(iif(mnemtipus='B',tiszta,0)) tb, sum(iif(mnemtipus='K',tiszta,0)) tk from tmerleg a") +
           kJoins;
}

QString EkaerSql() {
    return QStringLiteral("select i.*, e.partnernev as eladonev, v.partnernev as vevonev, fu.partnernev as fuvarozonev,"
                          " fe.telepnev as felrakonev, le.telepnev as lerakonev, c.cikknev, 1 as aktiv"
                          " from tekaer i"
                          " left join tpartner e on e.partnerid=i.elado"
                          " left join tpartner v on v.partnerid=i.vevo"
                          " left join tpartner fu on fu.partnerid=i.fuvarozo"
                          " left join ttelep fe on fe.telepid=i.felrako"
                          " left join ttelep le on le.telepid=i.lerako"
                          " left join tcikk c on c.cikkid=i.cikk"
                          " where i.ekaer>'' and (i.merleg=0 or i.merleg is null) and i.stat in ('B','V')");
}

QString OptionsBaseSql() {
    QString sql = QStringLiteral("SELECT P.*, L.NEV\nFROM TPAR P\nLEFT JOIN TLANGHU L ON P.KOD=L.KOD");
    // The statement is kept with a placeholder so every opening can pick the current language.
    sql.replace(QStringLiteral("HU"), QStringLiteral("@LANG@"), Qt::CaseInsensitive);
    return sql;
}

QString OptionsSql(const QString& where, const QString& language) {
    QueryDef def{OptionsBaseSql(), where, QStringLiteral("P.KOD"), true};
    return BuildQueryReplacing(def, {QStringLiteral("@LANG@")}, {language});
}

} // namespace merleg
