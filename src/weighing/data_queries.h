// The data module's list datasets and what belongs to them: the weighing list (qrymerleg) with its query
// records, columns and totals, the extra field definitions, and the statements of the road-freight and
// options grids. Built once in the start-up; the list page refreshes it.
#pragma once

#include "data/extra_fields.h"
#include "data/season_totals.h"
#include "data/sql_helpers.h"
#include "weighing/ticket_list_model.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace merleg {

class MessageTable;
class ParamStore;

class DataQueries {
public:
    explicit DataQueries(fb::Connection& weighing);
    ~DataQueries();
    DataQueries(const DataQueries&) = delete;
    DataQueries& operator=(const DataQueries&) = delete;

    // Step 15 of the start-up (and again after switching the weighing database): extra fields
    // (LoadExtraFields on mkSQL), the list columns with their titles, mezo.partner and prt.mintaszam. The
    // list is closed; the query records keep their conditions. Database errors propagate; the list then has
    // no extra fields.
    void Build(fb::Statement& mkSQL, const ParamStore& params, const MessageTable& messages);

    const std::vector<Tmezodef>& extraFields() const { return extraFields_; }
    TicketListModel& list() { return *list_; }
    const QString& mezoPartner() const { return mezoPartner_; }
    const QString& mintaszam() const { return mintaszam_; }

    // The list record (its WHERE text and order come from the list page), the earlier-totals record
    // (its own WHERE text) and the options record (a WHERE text from the options page).
    QueryDef listQuery;
    QueryDef totalsQuery;
    QueryDef optionsQuery;
    QString ekaerSql() const;
    // The options statement with the current language in place of "@LANG@".
    QString optionsSql(const QString& language) const;
    // An edit of the options grid: ERTEK of the row whose key was read as key (on vksql, committed).
    static void UpdateOptionValue(fb::Statement& vksql, const QString& key, const QString& value);

    // The data side of the list page's refresh: the earlier-period totals when the season header is
    // shown, the list reopened from its record, and the walk of its rows.
    void Requery(bool seasonHeader);
    // Only the earlier-period totals (SeasonNet, SeasonClean).
    void RunSeasonTotals();

    qint64 SeasonNet = 0;
    qint64 SeasonClean = 0;
    qint64 TotalNet = 0;
    qint64 TotalClean = 0;
    qint64 TotalQuantity = 0;
    QString QuantityUnit; // MixedUnitsMarker() when the listed units differ

private:
    fb::Connection& weighing_;
    std::vector<Tmezodef> extraFields_;
    std::unique_ptr<TicketListModel> list_;
    QString mezoPartner_;
    QString mintaszam_;
    TicketColumnNames columnNames_;
    fb::Transaction totalsTransaction_;
};

// The TPARTNER columns that mezo.partner hides in partner lists (blanks removed, names separated by
// commas; names that are no column of the table are ignored), in the table's own spelling.
QStringList HidePartnerColumns(const QString& mezoPartner, const QStringList& partnerColumns);
// The partner browser's calculated address: "* " for an inactive partner, the town, ", " and the street.
QString PartnerAddressText(bool active, const QString& town, const QString& street);
// The movement type browser's description: "* " for an inactive type, then the full name.
QString MoveTypeDescriptionText(bool active, const QString& fullName);

} // namespace merleg
