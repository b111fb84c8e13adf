// The user-defined lists as TFILE keeps them: the catalogue "deflistak", the columns of each list, its
// "_par" properties, the key made from a new list's name and the width of a list against its page.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace merleg {

namespace fb {
class Statement;
}

// The built-in traffic list: always present, never renamed or deleted.
inline constexpr const char* kBuiltInListKey = "forgalom";
inline constexpr const char* kBuiltInListName = "Forgalom";
inline constexpr const char* kListCatalogueKey = "deflistak";
// A column added in the editor starts this wide (mm).
inline constexpr int kDefaultColumnWidth = 20;
// Printable width of a page, and the gap printed between two columns (mm).
inline constexpr int kLandscapeWidthLimit = 272;
inline constexpr int kPortraitWidthLimit = 187;
inline constexpr double kColumnGap = 0.2;

struct ListCatalogueEntry {
    QString key;
    QString name;
    bool operator==(const ListCatalogueEntry&) const = default;
};

struct ListColumnDefinition {
    QString field;
    double width = kDefaultColumnWidth; // mm
    QString flags;                      // "R" right, "B" bold, "C" centred
    bool rightAligned() const { return flags.contains(QLatin1Char('R'), Qt::CaseInsensitive); }
    bool bold() const { return flags.contains(QLatin1Char('B'), Qt::CaseInsensitive); }
    // What follows the field name and "=" in the stored value: "20", "20;R", "35;RB".
    QString widthAndFlags() const;
    bool operator==(const ListColumnDefinition&) const = default;
};

// The flags the editor writes: "R" then "B", each only when set.
QString ColumnFlags(bool right, bool bold);
// A width as stored: whole millimetres without a decimal point, otherwise with one.
QString WidthText(double width);

// "key=name|…": entries in stored order; an entry without "=" keeps its key as its name.
std::vector<ListCatalogueEntry> ParseListCatalogue(const QString& value);
QString FormatListCatalogue(const std::vector<ListCatalogueEntry>& entries);

// "field=width;flags|…". Entries that cannot be a column (no field, no positive width) are left out and,
// when problems is given, listed there as they were stored.
std::vector<ListColumnDefinition> ParseListColumns(const QString& value, QStringList* problems = nullptr);
QString FormatListColumns(const std::vector<ListColumnDefinition>& columns);

// A list prints on portrait pages when any entry of its "_par" value is named "portrait", whatever its value.
bool IsPortraitList(const QString& parValue);
QString FormatListProperties(bool portrait);
QString ListPropertiesKey(const QString& listKey);
QString DefaultColumnsKey(const QString& listKey);

// Accents dropped, lower case, only a to z kept; 01, 02, … appended while the key is taken by one of
// takenKeys (compared without regard to case), by the built-in list or by a document that TFILE holds beside
// the lists (deflistak, statisztika, merlegjoin). A name without any usable letter gives "lista".
QString MakeListKey(const QString& name, const QStringList& takenKeys);

// Sum of width + gap over the columns (mm), and the printable width of the page.
double ListTotalWidth(const std::vector<ListColumnDefinition>& columns);
int ListWidthLimit(bool portrait);
bool ListFitsPage(const std::vector<ListColumnDefinition>& columns, bool portrait);

// A list as the editor loads it.
struct ListDefinition {
    std::vector<ListColumnDefinition> columns;
    bool portrait = false;
    QStringList problems; // stored entries that could not be read
};

// Reading and writing through the TFILE key/value routines of the weighing database (mkSQL).
std::vector<ListCatalogueEntry> ReadListCatalogue(fb::Statement& statement);
// The columns stored under key and the "_par" stored beside it; empty when the list has no rows.
ListDefinition ReadListDefinition(fb::Statement& statement, const QString& key);
// Writes the catalogue, the list's columns and its "_par" together: all three or, on an error, none.
void SaveListDefinition(fb::Statement& statement, const std::vector<ListCatalogueEntry>& catalogue, const QString& key,
                        const std::vector<ListColumnDefinition>& columns, bool portrait);

} // namespace merleg
