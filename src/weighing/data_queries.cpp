// The data module's list datasets and what belongs to them.
#include "weighing/data_queries.h"

#include "config/message_table.h"
#include "config/param_store.h"
#include "data/list_queries.h"

namespace merleg {

// The totals get a read-committed, read-only transaction of their own on the weighing connection,
// apart from the list model. The list record is ordered by CRIDO, the options record by P.KOD, and
// the totals record has no order.
DataQueries::DataQueries(fb::Connection& weighing)
    : weighing_(weighing), list_(std::make_unique<TicketListModel>(weighing)),
      totalsTransaction_(weighing, fb::Transaction::Isolation::ReadCommitted, fb::Transaction::Access::ReadOnly) {
    listQuery = QueryDef{WeighingListBaseSql(), QString(), QStringLiteral("CRIDO"), true};
    totalsQuery = QueryDef{TotalsBaseSql(), QString(), QString(), true};
    optionsQuery = QueryDef{OptionsBaseSql(), QString(), QStringLiteral("P.KOD"), true};
}

// The list model is destroyed first, and the totals transaction is then abandoned rather than
// committed.
DataQueries::~DataQueries() {
    list_.reset();
    totalsTransaction_.abandon();
}

// The mezo.partner text is only stored here. An empty prt.mintaszam turns the sample-number column
// off through the boolean passed to WeighingListColumns.
void DataQueries::Build(fb::Statement& mkSQL, const ParamStore& params, const MessageTable& messages) {
    list_->close();
    mezoPartner_ = params.GetParam(QStringLiteral("mezo.partner"), QString());
    mintaszam_ = params.GetParam(QStringLiteral("prt.mintaszam"), QString());
    list_->setMintaszam(mintaszam_);
    // When the reads below fail, the list is left without extra fields rather than with those of the database
    // it was built for before.
    extraFields_.clear();
    // The columns are set once from the cleared fields before any database read. If
    // LoadExtraFields or ReadTicketColumnNames throws, the list already has the base columns only.
    columnNames_ = {};
    list_->setColumns(WeighingListColumns(extraFields_, !mintaszam_.isEmpty(), messages));
    std::vector<Tmezodef> fields = LoadExtraFields(mkSQL);
    TicketColumnNames names = ReadTicketColumnNames(weighing_);
    // Both reads finish into locals before either member is replaced. A failure in the second read
    // therefore does not leave new extra fields paired with stale column names.
    extraFields_ = std::move(fields);
    columnNames_ = std::move(names);
    list_->setColumns(WeighingListColumns(extraFields_, !mintaszam_.isEmpty(), messages));
}

QString DataQueries::ekaerSql() const {
    return EkaerSql();
}

QString DataQueries::optionsSql(const QString& language) const {
    return BuildQueryReplacing(optionsQuery, {QStringLiteral("@LANG@")}, {language});
}

// The key and the value are spliced into the statement as quoted text.
void DataQueries::UpdateOptionValue(fb::Statement& vksql, const QString& key, const QString& value) {
    ExecSql(vksql,
            QStringLiteral("UPDATE TPAR SET ERTEK=") + QuoteText(value) + QStringLiteral(" WHERE KOD=") +
                QuoteText(key),
            true);
}

// The column names are read lazily when Build has not filled them. A transaction left open by an
// earlier run is committed first, so the statement starts a fresh one. The commit after the read
// keeps it from staying open between refreshes.
void DataQueries::RunSeasonTotals() {
    if (columnNames_.all.isEmpty())
        columnNames_ = ReadTicketColumnNames(weighing_);
    if (totalsTransaction_.isActive())
        totalsTransaction_.commit();
    fb::Statement st(weighing_, &totalsTransaction_);
    const SeasonTotals t = merleg::RunSeasonTotals(st, totalsQuery, columnNames_);
    totalsTransaction_.commit();
    SeasonNet = t.net();
    SeasonClean = t.clean();
}

void DataQueries::Requery(bool seasonHeader) {
    if (seasonHeader)
        RunSeasonTotals();
    // The totals come with the opening: the cursor then goes where it belongs (the last row, or a ticket)
    // without the list being read from its first row.
    list_->open(listQuery, TicketListModel::Reading::WithTotals);
    const ListTotals t = list_->totals();
    TotalNet = t.net;
    TotalClean = t.clean;
    TotalQuantity = t.quantity;
    QuantityUnit = t.unit;
}

// All blanks are removed, not only those at the ends, and empty names are skipped. Each match is
// added once, in mezoPartner's order. Example: " nev, Varos,,NEV" with columns NEV and VAROS gives
// NEV, VAROS.
QStringList HidePartnerColumns(const QString& mezoPartner, const QStringList& partnerColumns) {
    QString text = mezoPartner;
    text.remove(QLatin1Char(' '));
    QStringList hidden;
    for (const QString& name : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        for (const QString& column : partnerColumns)
            if (column.compare(name, Qt::CaseInsensitive) == 0 && !hidden.contains(column))
                hidden << column;
    return hidden;
}

// The comma goes in only when both parts are present. Example: an inactive partner with town
// "Szeged" and an empty street gives "* Szeged".
QString PartnerAddressText(bool active, const QString& town, const QString& street) {
    QString text = active ? QString() : QStringLiteral("* ");
    text += town;
    if (!town.isEmpty() && !street.isEmpty())
        text += QStringLiteral(", ");
    return text + street;
}

QString MoveTypeDescriptionText(bool active, const QString& fullName) {
    return (active ? QString() : QStringLiteral("* ")) + fullName;
}

} // namespace merleg
