// The statistics report's query: the grouping criteria of the settings text "statisztika", the joins the list
// filter needs ("merlegjoin"), the operator's remembered choice and the composed grouping query.
#pragma once

#include <QString>
#include <QVariantList>
#include <stdexcept>
#include <vector>

namespace merleg {

namespace fb {
class Connection;
class Statement;
} // namespace fb

// A failure the operator can act on: the settings name a criterion that cannot be used. It carries the
// message key and its arguments, so the window shows it in the interface language.
class StatisticsError : public std::runtime_error {
public:
    StatisticsError(QString key, QVariantList arguments, const QString& message)
        : std::runtime_error(message.toStdString()), key_(std::move(key)), arguments_(std::move(arguments)),
          message_(message) {}
    const QString& key() const { return key_; }
    const QVariantList& arguments() const { return arguments_; }
    const QString& message() const { return message_; }

private:
    QString key_;
    QVariantList arguments_;
    QString message_;
};

// One grouping criterion: the section of the settings text and its three keys.
struct StatisticsCriterion {
    QString key;  // the section name
    QString a;    // grouping expression over the ticket table "a"
    QString x;    // display expression over the grouped rows "xa"
    QString join; // joined after the grouped rows; may be empty
};

// A line of "merlegjoin" section x: when the list filter contains lookFor, clause joins the ticket table.
struct FilterJoin {
    QString lookFor;
    QString clause;
};

struct StatisticsSettings {
    std::vector<StatisticsCriterion> criteria; // in the order of the settings text
    std::vector<FilterJoin> joins;
};

inline constexpr const char* kStatisticsSettingsDocument = "statisztika";
inline constexpr const char* kStatisticsJoinsDocument = "merlegjoin";
inline constexpr const char* kStatisticsChoiceKey = "prtstat.init";

// The criterion's caption in the interface language: the message "tmerleg." + key, or the key itself.
QString StatisticsCriterionCaption(const QString& key);

StatisticsSettings ParseStatisticsSettings(const QString& criteriaText, const QString& joinsText);
// Both settings texts from TFILE of the weighing database; a missing text reads as empty.
StatisticsSettings ReadStatisticsSettings(fb::Statement& weighingSql);

// The window's choices: cb1 (an index into the criteria), cb2 and cb3 (0 = none, k = criterion k - 1) and
// the weight (0 net, 1 clean).
struct StatisticsChoice {
    int first = 0;
    int second = 0;
    int third = 0;
    int weight = 0;
    bool operator==(const StatisticsChoice&) const = default;
};
// "%d|%d|%d|%d"; a missing or unreadable field is 0.
StatisticsChoice ParseStatisticsChoice(const QString& stored);
QString FormatStatisticsChoice(const StatisticsChoice& choice);

// The criteria of the levels, outermost first: three, two when the third is none, one when the second is
// none. Throws StatisticsError when there is no first criterion or one criterion is chosen twice.
std::vector<StatisticsCriterion> StatisticsLevels(const StatisticsChoice& choice,
                                                  const std::vector<StatisticsCriterion>& criteria);
// "netto" or "tiszta".
QString StatisticsWeightField(int weight);

// The grouping query: the sum of the weight (outbound tickets negative) and the count per combination of the
// levels' groups, with the display values as f1, f2, f3, ordered by them. Throws StatisticsError naming a
// criterion that lacks its "a" or "x" key.
QString ComposeStatisticsQuery(const std::vector<StatisticsCriterion>& levels, const QString& weightField,
                               const QString& filter, const std::vector<FilterJoin>& joins);

// Runs the composed query on query. When the database refuses it, each level is tried alone so that the
// error names the criterion at fault (for example one whose field no longer exists); otherwise the
// database's error goes on to the caller.
void OpenStatisticsQuery(fb::Connection& connection, fb::Statement& query,
                         const std::vector<StatisticsCriterion>& levels, const QString& weightField,
                         const QString& filter, const std::vector<FilterJoin>& joins);

} // namespace merleg
