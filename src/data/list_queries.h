// The SQL texts of the data module's datasets: the weighing list, its totals, road-freight declarations
// and the options grid.
#pragma once

#include <QString>

namespace merleg {

// SELECT a.* and the names of partner, carrier, article, unit, movement type and delivery-note pattern,
// from TMERLEG a with four left joins; no WHERE or ORDER BY of its own.
QString WeighingListBaseSql();
// The four sums (nb, nk, tb, tk) over the same joins as the list, so every list condition applies to it.
QString TotalsBaseSql();
// Declarations waiting for a weighing, with their partner, site and article names.
QString EkaerSql();
// The options grid: TPAR with the descriptions of the current language; "@LANG@" marks the language.
QString OptionsBaseSql();
// The options statement for a language code ("HU", "EN", "RO") with an optional WHERE text, by key.
QString OptionsSql(const QString& where, const QString& language);

} // namespace merleg
