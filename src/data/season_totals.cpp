// The earlier-period totals of the list page's season header.
#include "data/season_totals.h"

#include "base/text_log.h"
#include "data/list_queries.h"

namespace merleg {
namespace {

// Words of the conditions the list page builds, and of plain conditions typed by hand.
const QSet<QString>& knownWords() {
    // A word of the condition counts as harmless only when it is in this set or is an unambiguous
    // ticket column; any other word makes ConditionNeedsJoins answer true.
    static const QSet<QString> words = {
        QStringLiteral("AND"),      QStringLiteral("OR"),         QStringLiteral("NOT"),
        QStringLiteral("LIKE"),     QStringLiteral("UPPER"),      QStringLiteral("LOWER"),
        QStringLiteral("IS"),       QStringLiteral("NULL"),       QStringLiteral("IN"),
        QStringLiteral("BETWEEN"),  QStringLiteral("ESCAPE"),     QStringLiteral("STARTING"),
        QStringLiteral("WITH"),     QStringLiteral("CONTAINING"), QStringLiteral("TRIM"),
        QStringLiteral("COALESCE"), QStringLiteral("IIF"),        QStringLiteral("CAST"),
        QStringLiteral("AS"),       QStringLiteral("DATE"),       QStringLiteral("TIMESTAMP"),
        QStringLiteral("INTEGER"),  QStringLiteral("EXTRACT"),    QStringLiteral("YEAR"),
        QStringLiteral("MONTH"),    QStringLiteral("DAY"),        QStringLiteral("FROM"),
        QStringLiteral("TRUE"),     QStringLiteral("FALSE"),      QStringLiteral("ABS"),
    };
    return words;
}

// A word cannot start with a digit; digit runs are consumed separately as numbers.
bool identStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}
// A '$' is allowed inside a word, as in the RDB$ system names.
bool identChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

} // namespace

TicketColumnNames ReadTicketColumnNames(fb::Connection& weighing) {
    TicketColumnNames names;
    QSet<QString> joined;
    // A read-only, read-committed transaction of its own is used, committed once the column list
    // has been read.
    fb::Transaction tr(weighing, fb::Transaction::Isolation::ReadCommitted, fb::Transaction::Access::ReadOnly);
    fb::Statement st(weighing, &tr);
    st.execute(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME), TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
                              "WHERE RDB$RELATION_NAME IN ('TMERLEG', 'TPARTNER', 'TCIKK', 'TMNEM')"));
    while (st.next()) {
        const QString table = st.text(0);
        // Column names are upper-cased so they compare with the upper-cased words of the
        // condition.
        const QString column = st.text(1).toUpper();
        (table == QLatin1String("TMERLEG") ? names.all : joined).insert(column);
    }
    st.close();
    tr.commit();
    // A column that TMERLEG shares with any of the joined tables is dropped here. Naming it
    // without an alias could then mean the other table, so it forces the joins.
    names.unambiguous = names.all - joined;
    return names;
}

bool ConditionNeedsJoins(const QString& where, const TicketColumnNames& names) {
    // With no column list, for example when none could be read, the joins are always kept.
    if (names.all.isEmpty())
        return true;
    const int n = static_cast<int>(where.size());
    int i = 0;
    while (i < n) {
        const QChar c = where.at(i);
        if (c == QLatin1Char('\'')) {
            // A literal; a doubled quote inside it continues it.
            ++i;
            while (i < n) {
                if (where.at(i) == QLatin1Char('\'')) {
                    if (i + 1 < n && where.at(i + 1) == QLatin1Char('\'')) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            if (i >= n)
                return true; // an unfinished literal: let the engine judge the full statement
            ++i;
            continue;
        }
        // Quoted identifiers, parameters and, on the next lines, comments are beyond what this
        // scan follows, so they force the joins.
        if (c == QLatin1Char('"') || c == QLatin1Char(':') || c == QLatin1Char('?'))
            return true;
        if (c == QLatin1Char('-') && i + 1 < n && where.at(i + 1) == QLatin1Char('-'))
            return true;
        if (c == QLatin1Char('/') && i + 1 < n && where.at(i + 1) == QLatin1Char('*'))
            return true;
        // A number is consumed together with its letters and dots, so "1E5" or "2.5" is never
        // taken for a column name.
        if (c.isDigit()) {
            while (i < n && (where.at(i).isLetterOrNumber() || where.at(i) == QLatin1Char('.')))
                ++i;
            continue;
        }
        if (identStart(c)) {
            int j = i;
            while (j < n && identChar(where.at(j)))
                ++j;
            const QString word = where.mid(i, j - i).toUpper();
            int k = j;
            while (k < n && where.at(k).isSpace())
                ++k;
            // Blanks are allowed around the dot, so "A . X" is read as an aliased column too.
            if (k < n && where.at(k) == QLatin1Char('.')) {
                // alias.column: only the ticket table's alias leaves the joins out.
                int m = k + 1;
                while (m < n && where.at(m).isSpace())
                    ++m;
                int e = m;
                while (e < n && identChar(where.at(e)))
                    ++e;
                // Only alias A followed by a TMERLEG column passes; any other alias, or an A
                // column the table lacks, keeps the joins.
                if (word != QLatin1String("A") || !names.all.contains(where.mid(m, e - m).toUpper()))
                    return true;
                i = e;
                continue;
            }
            // For example, "UPPER(X) LIKE 'AB%'" passes when X is an unambiguous column, because
            // UPPER and LIKE are known words and the literal is skipped.
            if (!names.unambiguous.contains(word) && !knownWords().contains(word))
                return true;
            i = j;
            continue;
        }
        // Operators, parentheses, commas and blanks are stepped over.
        ++i;
    }
    return false;
}

QString SeasonTotalsSql(const QueryDef& def, const TicketColumnNames& names) {
    QueryDef run = def;
    const QString withJoins = TotalsBaseSql();
    // Joins are dropped only when the record's base is exactly the standard totals statement; any
    // other base is built unchanged.
    if (run.base == withJoins && !ConditionNeedsJoins(run.where, names)) {
        const int from = static_cast<int>(withJoins.indexOf(QLatin1String(" LEFT JOIN ")));
        // The base is cut before its first " LEFT JOIN ", keeping the select list and the ticket
        // table.
        run.base = withJoins.left(from);
    }
    return BuildQuery(run);
}

SeasonTotals RunSeasonTotals(fb::Statement& st, const QueryDef& def, const TicketColumnNames& names) {
    const QString sql = SeasonTotalsSql(def, names);
    SeasonTotals t;
    try {
        // The statement is closed first in case an earlier query left it open.
        st.close();
        if (const TextLog* log = SqlLog())
            log->write(QLatin1Char('\n') + sql);
        st.execute(sql);
        if (st.next()) {
            auto sum = [&](const char* name) {
                const int i = st.columnIndex(QLatin1String(name));
                // A column the result lacks, or a NULL sum, reads as 0.
                return i < 0 || st.isNull(i) ? 0 : st.integer(i);
            };
            t.nb = sum("NB");
            t.nk = sum("NK");
            t.tb = sum("TB");
            t.tk = sum("TK");
        }
    } catch (...) {
        st.close();
        throw;
    }
    st.close();
    return t;
}

} // namespace merleg
