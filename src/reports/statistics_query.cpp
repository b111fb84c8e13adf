// The statistics report's query: settings, remembered choice and the composed grouping query.
#include "reports/statistics_query.h"

#include "base/ini_file.h"
#include "base/text_utils.h"
#include "config/delphi_format.h"
#include "config/message_table.h"
#include "data/firebird.h"
#include "data/sql_helpers.h"

#include <QRegularExpression>
#include <QStringList>

namespace merleg {
namespace {

// Error messages name a criterion by its caption in the interface language, not by its section
// key.
QString criterionName(const StatisticsCriterion& c) {
    return StatisticsCriterionCaption(c.key);
}

// The inner select lists each level's "a" expression as written, alias included, in level order,
// so the grouped rows xa carry the columns the "x" expressions read.
QString groupingText(const std::vector<StatisticsCriterion>& levels) {
    QStringList parts;
    for (const StatisticsCriterion& c : levels)
        parts << c.a;
    return parts.join(QLatin1Char(','));
}

// A grouping expression may name its column ("expr as name"): the grouped rows need a name for every
// computed column, while the group-by list takes the expression alone.
QString withoutColumnName(const QString& a) {
    // The greedy first group takes everything before the last trailing "as identifier", so
    // "extract(year from a.datum) as ev" gives "extract(year from a.datum)". Case and line breaks
    // do not matter. Text without such a tail is returned unchanged.
    static const QRegularExpression named(QStringLiteral("^(.*\\S)\\s+as\\s+[A-Za-z_][A-Za-z0-9_$]*\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    const auto m = named.match(a);
    return m.hasMatch() ? m.captured(1) : a;
}

// The error keeps the key and raw arguments beside the formatted text. The given default text
// stands in when the message table has no entry for the key.
StatisticsError criterionError(const QString& key, const QString& def, const QVariantList& args) {
    return StatisticsError(key, args, FormatText(MessageOr(key, def), args));
}

} // namespace

// The message looked up is "tmerleg." plus the lowercased key: key "Partner" reads
// "tmerleg.partner". The key itself is used when that message is missing or is only "@".
QString StatisticsCriterionCaption(const QString& key) {
    QString caption = MessageOr(QStringLiteral("tmerleg.") + key.toLower(), key);
    // A leading "@" marks a column the list hides; the caption is the text after it.
    if (caption.startsWith(QLatin1Char('@')))
        caption.remove(0, 1);
    return caption.isEmpty() ? key : caption;
}

// Each named section of the criteria text becomes one criterion, in section order. From the joins
// text only section x is read, and an entry is kept only when both its name and its clause are
// non-blank.
StatisticsSettings ParseStatisticsSettings(const QString& criteriaText, const QString& joinsText) {
    StatisticsSettings s;
    const IniFile criteria = IniFile::fromText(criteriaText);
    for (const QString& section : criteria.sections()) {
        if (section.isEmpty())
            continue; // lines before the first section name no criterion
        s.criteria.push_back({section, criteria.value(section, QStringLiteral("a")),
                              criteria.value(section, QStringLiteral("x")),
                              criteria.value(section, QStringLiteral("join"))});
    }
    const IniFile joins = IniFile::fromText(joinsText);
    for (const auto& [lookFor, clause] : joins.entries(QStringLiteral("x")))
        if (!lookFor.isEmpty() && !clause.trimmed().isEmpty())
            s.joins.push_back({lookFor, clause});
    return s;
}

// A settings document that cannot be read parses as an empty text.
StatisticsSettings ReadStatisticsSettings(fb::Statement& weighingSql) {
    const QString criteria =
        ReadFileText(weighingSql, QString::fromLatin1(kStatisticsSettingsDocument)).value_or(QString());
    const QString joins = ReadFileText(weighingSql, QString::fromLatin1(kStatisticsJoinsDocument)).value_or(QString());
    return ParseStatisticsSettings(criteria, joins);
}

// The four '|'-separated fields are read by position. For example, "2|1|0|1" gives first 2, second
// 1, third 0 and weight 1.
StatisticsChoice ParseStatisticsChoice(const QString& stored) {
    return {StrToIntDigits(FieldN(1, QLatin1Char('|'), stored)), StrToIntDigits(FieldN(2, QLatin1Char('|'), stored)),
            StrToIntDigits(FieldN(3, QLatin1Char('|'), stored)), StrToIntDigits(FieldN(4, QLatin1Char('|'), stored))};
}

// Writes the fields in the order ParseStatisticsChoice reads them, so a stored choice reads back
// unchanged.
QString FormatStatisticsChoice(const StatisticsChoice& c) {
    return QStringLiteral("%1|%2|%3|%4").arg(c.first).arg(c.second).arg(c.third).arg(c.weight);
}

// first is a zero-based index, while second and third are one-based with 0 meaning none. With
// criteria A, B, C, the choice {2, 1, 0} gives levels C, A. The choice {0, 0, 3} gives only A.
std::vector<StatisticsCriterion> StatisticsLevels(const StatisticsChoice& choice,
                                                  const std::vector<StatisticsCriterion>& criteria) {
    const int count = static_cast<int>(criteria.size());
    // With no criteria at all, every value of first fails here, which is why the message speaks of
    // empty settings.
    if (choice.first < 0 || choice.first >= count)
        throw criterionError(QStringLiteral("prtstat.nincsszempont"),
                             QStringLiteral("Nincs kiválasztható csoportosítási szempont: a statisztika beállításai "
                                            "üresek."),
                             {});
    std::vector<StatisticsCriterion> levels{criteria[static_cast<size_t>(choice.first)]};
    // A deeper level exists only under the one above it: with the second "none" the third is ignored.
    for (int deeper : {choice.second, choice.third}) {
        // A value above the criteria count is treated like none and also ends the deeper levels.
        if (deeper <= 0 || deeper > count)
            break;
        levels.push_back(criteria[static_cast<size_t>(deeper - 1)]);
    }
    // Keys are compared case-insensitively. The error names the deeper of the two equal levels.
    for (size_t i = 1; i < levels.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (levels[i].key.compare(levels[j].key, Qt::CaseInsensitive) == 0)
                throw criterionError(
                    QStringLiteral("prtstat.ismetles"),
                    QStringLiteral("A(z) „%s” szempont többször szerepel; minden szintre másikat válasszon."),
                    {criterionName(levels[i])});
    return levels;
}

// Every value other than 1, including an out-of-range stored one, selects the net weight.
QString StatisticsWeightField(int weight) {
    return weight == 1 ? QStringLiteral("tiszta") : QStringLiteral("netto");
}

QString ComposeStatisticsQuery(const std::vector<StatisticsCriterion>& levels, const QString& weightField,
                               const QString& filter, const std::vector<FilterJoin>& joins) {
    // Every level needs both "a" and "x" before any SQL is built; only "join" may be empty.
    for (const StatisticsCriterion& c : levels)
        if (c.a.trimmed().isEmpty() || c.x.trimmed().isEmpty())
            throw criterionError(
                QStringLiteral("prtstat.hianyos"),
                QStringLiteral("A(z) „%s” csoportosítási szempont beállítása hiányos: az „a” és az „x” kulcs is "
                               "kell."),
                {criterionName(c)});
    // For one level with a "a.partner" and x "xa.partner", the lines read: select xa.*, xa.partner
    // as f1 / FROM ( / SELECT a.partner, SUM(...) as snetto, COUNT(a.merlegid) as sszam / FROM
    // TMERLEG as a / group by a.partner / ) as xa / order by  f1.
    QStringList q;
    QString select = QStringLiteral("select xa.*");
    for (size_t i = 0; i < levels.size(); ++i)
        select += QStringLiteral(", ") + levels[i].x + QStringLiteral(" as f") + QString::number(i + 1);
    q << select << QStringLiteral(" FROM ( ");
    const QString w = weightField;
    // The weight field name is inserted as given, so it must be one of the two names
    // StatisticsWeightField returns.
    q << QStringLiteral("SELECT ") + groupingText(levels) + QStringLiteral(", SUM(iif(a.mnemtipus='K',-a.") + w +
             QStringLiteral(",a.") + w + QStringLiteral(")) as snetto, COUNT(a.merlegid) as sszam ");
    QString from = QStringLiteral("FROM TMERLEG as a ");
    // A clause is appended only when the filter mentions its lookFor text, in any case, and
    // clauses keep their settings order.
    for (const FilterJoin& j : joins)
        if (filter.contains(j.lookFor, Qt::CaseInsensitive))
            from += QLatin1Char(' ') + j.clause;
    q << from;
    // The list always has a condition; without one the statement still has to be valid.
    if (!filter.trimmed().isEmpty())
        q << QStringLiteral("where ") + filter;
    QStringList grouping;
    for (const StatisticsCriterion& c : levels)
        grouping << withoutColumnName(c.a);
    q << QStringLiteral("group by ") + grouping.join(QLatin1Char(','));
    q << QStringLiteral(") as xa");
    // Criterion joins come after the derived table is closed, so they join onto the grouped rows
    // xa rather than the ticket table.
    for (const StatisticsCriterion& c : levels)
        if (!c.join.trimmed().isEmpty())
            q << c.join;
    // Ordering by every level keeps equal values of the outer levels adjacent, as the per-group
    // subtotals of the layout need.
    QString order = QStringLiteral("order by  f1");
    for (size_t i = 1; i < levels.size(); ++i)
        order += QStringLiteral(", f") + QString::number(i + 1);
    q << order;
    return q.join(QLatin1Char('\n'));
}

void OpenStatisticsQuery(fb::Connection& connection, fb::Statement& query,
                         const std::vector<StatisticsCriterion>& levels, const QString& weightField,
                         const QString& filter, const std::vector<FilterJoin>& joins) {
    const QString sql = ComposeStatisticsQuery(levels, weightField, filter, joins);
    // Closing first drops any result the statement still holds from an earlier run.
    query.close();
    try {
        query.execute(sql);
        return;
    } catch (const fb::Error& whole) {
        // Which criterion is at fault: the one whose query alone does not prepare either.
        for (const StatisticsCriterion& c : levels) {
            try {
                // A separate statement on the same connection leaves query untouched. Preparing
                // alone finds an unknown field without running the grouping.
                fb::Statement probe(connection);
                probe.prepare(ComposeStatisticsQuery({c}, weightField, filter, joins));
            } catch (const fb::Error& e) {
                throw criterionError(
                    QStringLiteral("prtstat.hibasszempont"),
                    QStringLiteral("A(z) „%s” csoportosítási szempont nem használható (talán már nem létező "
                                   "mezőre hivatkozik):|%s"),
                    {criterionName(c), e.message()});
            }
        }
        // Every level prepared on its own, so the original database error is passed on unchanged.
        throw;
    }
}

} // namespace merleg
