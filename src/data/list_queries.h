// The SQL texts of the data module's datasets: the weighing list, its totals, road-freight declarations
// and the options grid.
#pragma once

#include <QString>
#include <QStringList>

namespace merleg {

// SELECT a.* and the names of partner, carrier, article, unit, movement type and delivery-note pattern,
// from TMERLEG a with four left joins; no WHERE or ORDER BY of its own.
QString WeighingListBaseSql();
// The same statement reading only the named list fields: a ticket column by its name, the joined names by
// the names the list gives them (PARTNERNEV, FUVARNEV, CIKKNEV, MEGYS, MNEMNEV, SZALLMINTA). A workstation
// reading its list through a server pays for every column of every row, and for a text blob a round trip
// per row, so the list asks only for what it shows and sums.
QString WeighingListSelectSql(const QStringList& fields);
// The select-list expression of one list field.
QString WeighingListFieldSql(const QString& field);
// Whether a list field comes from a joined table rather than from TMERLEG.
bool IsJoinedListField(const QString& field);
// Whether a list condition may refer to a joined table (by its alias or by a joined column's name); a
// condition on the tickets' own columns can be counted and summed without the joins.
bool ListConditionNeedsJoins(const QString& where);
// The list statement reading one page of the list (rows :first to :last of its order, ties broken by the
// ticket's key) for a condition and order on the tickets' own columns: the rows of the page are cut from
// the tickets before the joins, so a late page costs no more than the first. Empty when the condition or
// the order names a joined table.
QString WeighingListPageSql(const QStringList& fields, const QString& where, const QString& orderBy, bool ascending);
// The place (1 for the first row) of ticket :id in the list of the same condition and order, with the
// same ties broken by the ticket's key; no row when the list does not hold it.
QString WeighingListPositionSql(const QString& where, const QString& orderBy, bool ascending);
// The list's sums by article (CIKK, COUNT, net, clean, quantity), outbound ("K") tickets counted negative;
// the articles' units give the common unit. With or without the list's joins.
QString WeighingListSumsSql(const QString& where, bool withJoins);
// The four sums (nb, nk, tb, tk) over the same joins as the list, so every list condition applies to it.
QString TotalsBaseSql();
// Declarations waiting for a weighing, with their partner, site and article names.
QString EkaerSql();
// The options grid: TPAR with the descriptions of the current language; "@LANG@" marks the language.
QString OptionsBaseSql();
// The options statement for a language code ("HU", "EN", "RO") with an optional WHERE text, by key.
QString OptionsSql(const QString& where, const QString& language);

} // namespace merleg
