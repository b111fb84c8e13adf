// The columns of the weighing list.
#include "weighing/list_columns.h"

#include "config/message_table.h"
#include "data/extra_fields.h"

namespace merleg {
namespace {

using C = ListColumn::Calc;
using F = ListColumn::Format;

// Builds a stored column (calc None); only the Grouped and TwoDecimals formats are right-aligned,
// so dates and plain text stay left-aligned.
ListColumn stored(const char* field, const char* title = "", int width = 0, F format = F::Plain, bool visible = true) {
    ListColumn c;
    c.field = QLatin1String(field);
    c.title = QString::fromUtf8(title);
    c.width = width;
    c.format = format;
    c.visible = visible;
    c.rightAligned = format == F::Grouped || format == F::TwoDecimals;
    return c;
}

// The same as stored(), only invisible.
ListColumn hidden(const char* field, const char* title = "", int width = 0, F format = F::Plain) {
    return stored(field, title, width, format, false);
}

// calc is set after stored(), so alignment still follows the format alone.
ListColumn calculated(const char* field, C calc, const char* title, int width, F format, bool visible) {
    ListColumn c = stored(field, title, width, format, visible);
    c.calc = calc;
    return c;
}

} // namespace

// The list is built in three parts (the built-in columns through MEGJ, one column per extra field,
// then the remaining built-in ones), and the titles are settled last.
std::vector<ListColumn> WeighingListColumns(const std::vector<Tmezodef>& extraFields, bool showMintaszam,
                                            const MessageTable& messages) {
    std::vector<ListColumn> columns = {
        calculated("mjegyid", C::Mjegyid, "Mérlegjegy", 10, F::Plain, true),
        stored("CRIDO", "", 12, F::DateTime),
        hidden("PRINTIDO", "", 12, F::DateTime),
        hidden("MERLEGID", "@MERLEGID"),
        hidden("PRE", "@PRE"),
        hidden("MSRSZ", "@sorszám", 5),
        hidden("MEV", "@MEV"),
        hidden("FLAG", "@FLAG"),
        stored("FRSZ", "Gépjármű", 8),
        hidden("CIKK", "@CIKK"),
        stored("CIKKNEV", "Cikk", 10),
        hidden("MNEM", "@MNEM"),
        stored("MNEMNEV"),
        hidden("PARTNER", "@PARTNER"),
        stored("PARTNERNEV", "Ügyfél", 12),
        stored("BTTO", "", 7, F::Grouped),
        stored("TARA", "Tára", 7, F::Grouped),
        stored("NETTO", "", 7, F::Grouped),
        calculated("nettopm", C::Nettopm, "Nettó+/-", 7, F::Grouped, false),
        hidden("FUVAR", "", 9),
        stored("FUVARNEV", "", 12),
        hidden("DB", "@DB"),
        hidden("MEGYS", "@MEGYS", 4),
        calculated("dbmegys", C::Dbmegys, "Mennyiség", 8, F::Plain, true),
        stored("MEGJ", "", 5),
    };
    // The quantity column uses the Plain format, which leaves it left-aligned, so it is turned
    // right-aligned here by its calc kind.
    for (ListColumn& c : columns)
        if (c.calc == C::Dbmegys)
            c.rightAligned = true;
    for (const Tmezodef& d : extraFields) {
        // A definition without a name gives no column.
        if (d.name.isEmpty())
            continue;
        // Extra field columns are visible and Plain, 10 characters wide, with their text cut to 20
        // characters; both field and extraName hold the definition's name.
        ListColumn c;
        c.field = d.name;
        c.title = d.label;
        c.width = 10;
        c.calc = C::ExtraField;
        c.maxChars = 20;
        c.extraName = d.name;
        columns.push_back(c);
    }
    const std::vector<ListColumn> rest = {
        hidden("SZEMET", "", 0, F::TwoDecimals),
        hidden("VIZ", "", 0, F::TwoDecimals),
        hidden("TISZTA", "", 0, F::Grouped),
        calculated("tisztapm", C::Tisztapm, "Tiszta+/-", 7, F::Grouped, false),
        hidden("BTTOIDO"),
        hidden("TARAIDO"),
        hidden("KEZIBTTO"),
        hidden("KEZITARA"),
        hidden("MNEMTIPUS", "@MNEMTIPUS"),
        hidden("LEVONAS", "Levonás", 0, F::Grouped),
        hidden("LEVOK", "@LEVOK"),
        hidden("SZARITALG", "@SZARITALG"),
        hidden("ELOROSTA", "", 0, F::Grouped),
        hidden("ROSTA", "", 0, F::Grouped),
        hidden("VIZELVONAS", "", 0, F::Grouped),
        stored("SZALLIDC"),
        hidden("SZALLIDO"),
        hidden("SZALLMINTA"),
        hidden("DEF", "@DEF"),
        hidden("SZINKRON", "", 1),
        calculated("mintaszam", C::Mintaszam, "", 0, F::Plain, showMintaszam),
        hidden("BIMG"),
        hidden("TIMG"),
    };
    columns.insert(columns.end(), rest.begin(), rest.end());
    // An empty title falls back to the field, so "BTTO" is titled "BTTO" unless a message
    // "tmerleg.btto" exists. A found message replaces any title, an "@" one included, so such a
    // column reaches the designer unless the message itself starts with "@".
    for (ListColumn& c : columns) {
        if (c.title.isEmpty())
            c.title = c.field;
        // Extra fields keep their label (or their name when the label is empty); they are not
        // looked up in the messages.
        if (c.calc == C::ExtraField)
            continue;
        const QString title = messages.MessageOr(QStringLiteral("tmerleg.") + c.field.toLower(), QString());
        if (!title.isEmpty())
            c.title = title;
    }
    return columns;
}

QString MixedUnitsMarker() {
    return QString(QChar(0xFF));
}

} // namespace merleg
