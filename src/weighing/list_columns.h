// The columns of the weighing list: order, titles, widths, formats, visibility and the calculated ones.
#pragma once

#include <QString>
#include <vector>

namespace merleg {

class MessageTable;
struct Tmezodef;

struct ListColumn {
    enum class Calc { None, Mjegyid, Nettopm, Tisztapm, Dbmegys, Mintaszam, ExtraField };
    enum class Format { Plain, DateTime, Grouped, TwoDecimals };
    QString field; // stored columns in upper case as the statement names them; calculated ones in lower case
    QString title;
    int width = 0; // display width in characters (0: the grid's default)
    Format format = Format::Plain;
    Calc calc = Calc::None;
    bool visible = true;
    bool rightAligned = false;
    int maxChars = 0;  // calculated texts are cut to this many characters (0: no limit)
    QString extraName; // ExtraField: the definition's name

    bool isStored() const { return calc == Calc::None; }
    // A title beginning with "@" keeps the column out of the list designer.
    bool offeredToDesigner() const { return !title.startsWith(QLatin1Char('@')); }
};

// The built-in columns with the extra fields after MEGJ. Titles come from messages "tmerleg." + field when
// such keys exist; showMintaszam is whether prt.mintaszam is set.
std::vector<ListColumn> WeighingListColumns(const std::vector<Tmezodef>& extraFields, bool showMintaszam,
                                            const MessageTable& messages);

// The mixed-units marker of the quantity total: the single character with code 255.
QString MixedUnitsMarker();

} // namespace merleg
