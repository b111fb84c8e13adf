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
// The four sums (nb, nk, tb, tk) over the same joins as the list, so every list condition applies to it.
QString TotalsBaseSql();
// Declarations waiting for a weighing, with their partner, site and article names.
QString EkaerSql();
// The options grid: TPAR with the descriptions of the current language; "@LANG@" marks the language.
QString OptionsBaseSql();
// The options statement for a language code ("HU", "EN", "RO") with an optional WHERE text, by key.
QString OptionsSql(const QString& where, const QString& language);

} // namespace merleg
