// The columns of a printed weighing list: reading a list's stored column value and building its heading,
// row and total cells into the opened list layout.
#pragma once

#include <QString>
#include <vector>

namespace merleg {

class ReportDataConnection;
class TRvProject;
struct ListColumn;

// One column of a list as printed.
struct PrintedListColumn {
    QString field;      // a field of the weighing list
    QString label;      // its display label; empty when the list has no such field
    QString totalParam; // the report parameter of its total, or empty
    double widthMm = 0;
    QString flags; // "R" right-aligned, "B" bold, "C" centred

    bool hasFlag(QChar flag) const { return flags.contains(flag, Qt::CaseInsensitive); }
    int justify() const;
};

// An entry of the catalogue "deflistak": a list's key and display name.
struct PrintedListEntry {
    QString key;
    QString name;
};

// The catalogue in stored order; entries with an empty key are left out.
std::vector<PrintedListEntry> ReadPrintedListCatalogue(const QString& deflistak);

// A list's column value read back; on a damaged entry nothing is kept and the entry is named.
struct ListColumnsParse {
    std::vector<PrintedListColumn> columns;
    int badEntry = 0; // from 1; 0 when the whole value reads
    QString badText;
    bool ok() const { return badEntry == 0; }
};
ListColumnsParse ReadPrintedListColumns(const QString& value);

// "sumnetto" for netto and the like; empty for a field without a total.
QString TotalParameterFor(const QString& field);
// Whether a "_par" value marks its list as printed on portrait pages.
bool IsPortraitListPar(const QString& parValue);

// The width of the list on paper: each column's width + 0.2 mm.
double ListWidthMm(const std::vector<PrintedListColumn>& columns);
// What fits between the margins: 187 mm on portrait pages, 272 mm on landscape ones.
int ListWidthLimitMm(bool portrait);

// Fills each column's label from the weighing list's columns (field names compared without regard to case).
void ApplyListLabels(std::vector<PrintedListColumn>& columns, const std::vector<ListColumn>& listColumns);

// The left edge of each heading, in inches: the next column starts 0.2 mm after the previous one, and
// 0.5 mm more when a right-aligned column is followed by one that is not.
std::vector<double> ListColumnLefts(const std::vector<PrintedListColumn>& columns);

// Which named element of the list layout was missing, if any.
enum class ListBuild { Built, NoPage, NoHeaderBand, NoDataBand, NoFooterBand };

inline constexpr const char* kWeighingListConnection = "merleglista";

// Builds the columns into the opened list layout ("lista.MainPage" with merlegdatBand, merlegdatDataBand
// and merlegdatfoot); the rows come from the connection. A layout without one of those elements is left as
// it is.
ListBuild BuildListColumns(TRvProject& project, const std::vector<PrintedListColumn>& columns,
                           ReportDataConnection* weighingList);

} // namespace merleg
