// The user-defined lists as TFILE keeps them.
#include "reports/list_definitions.h"

#include "base/text_utils.h"
#include "data/sql_helpers.h"

#include <cmath>

namespace merleg {
namespace {

// The stored key leaves room for "01"… and "_par" within TFILE's key column.
constexpr int kKeyBaseLength = 40;

// Splitting at "|" the way every stored list is read: fields in order, up to the first empty one.
QStringList entriesOf(const QString& value) {
    // "a|b||c" gives a and b. Everything after the first empty field, including the empty field
    // left by a trailing "|", is ignored.
    QStringList entries;
    for (const QString& e : SplitFields(QLatin1Char('|'), value)) {
        if (e.isEmpty())
            break;
        entries << e;
    }
    return entries;
}

// Name and value of an entry split at its first "=".
std::pair<QString, QString> splitEntry(const QString& entry) {
    // Only the first "=" splits, so "w=20;R" gives ("w", "20;R"). An entry without "=" gives
    // itself and an empty value.
    const qsizetype at = entry.indexOf(QLatin1Char('='));
    if (at < 0)
        return {entry, QString()};
    return {entry.left(at), entry.mid(at + 1)};
}

// Accented letters are mapped through the two parallel strings by position, then lower-cased.
// Anything outside a to z, such as digits and spaces, is dropped: "Napi Összesítő" gives
// "napiosszesito".
QString plainLowerLetters(const QString& text) {
    static const QString accented = QString::fromUtf8("öüóőúíéáűÖÜÓŐÚÍÉÁŰ");
    static const QString plain = QStringLiteral("ouoouieauOUOOUIEAU");
    QString out;
    for (QChar c : text) {
        const qsizetype at = accented.indexOf(c);
        const QChar p = (at >= 0 ? plain.at(at) : c).toLower();
        if (p >= QLatin1Char('a') && p <= QLatin1Char('z'))
            out += p;
    }
    return out;
}

// Documents of TFILE that are not lists: a list must never be stored over one of them.
bool isReservedKey(const QString& key) {
    // The comparison ignores case, so "Forgalom" is as reserved as "forgalom".
    static const QStringList reserved = {QLatin1String(kListCatalogueKey), QLatin1String(kBuiltInListKey),
                                         QStringLiteral("statisztika"), QStringLiteral("merlegjoin")};
    return reserved.contains(key, Qt::CaseInsensitive);
}

} // namespace

// Right and bold together give "RB". C is never written here.
QString ColumnFlags(bool right, bool bold) {
    QString flags;
    if (right)
        flags += QLatin1Char('R');
    if (bold)
        flags += QLatin1Char('B');
    return flags;
}

// Whole values below 1e9 go through long long, so 20.0 gives "20". Other values keep six
// significant digits, so 12.34567 gives "12.3457".
QString WidthText(double width) {
    // "20" for whole millimetres, "20.5" otherwise; never an exponent.
    if (width == std::floor(width) && std::abs(width) < 1e9)
        return QString::number(static_cast<long long>(width));
    return QString::number(width, 'g', 6);
}

// No ";" is written when there are no flags, so a plain 20 mm column is stored as "20".
QString ListColumnDefinition::widthAndFlags() const {
    QString text = WidthText(width);
    if (!flags.isEmpty())
        text += QLatin1Char(';') + flags;
    return text;
}

// The key is trimmed but the name is not. "kulso=" and "kulso" both give the name "kulso", because
// an empty name falls back to the key.
std::vector<ListCatalogueEntry> ParseListCatalogue(const QString& value) {
    std::vector<ListCatalogueEntry> entries;
    for (const QString& e : entriesOf(value)) {
        auto [key, name] = splitEntry(e);
        key = key.trimmed();
        if (key.isEmpty())
            continue;
        entries.push_back({key, name.isEmpty() ? key : name});
    }
    return entries;
}

// Every entry, the last included, ends in "|", which entriesOf reads back as the end of the list.
QString FormatListCatalogue(const std::vector<ListCatalogueEntry>& entries) {
    QString value;
    for (const ListCatalogueEntry& e : entries)
        value += e.key + QLatin1Char('=') + e.name + QLatin1Char('|');
    return value;
}

// A comma is accepted as the decimal sign, and flags are upper-cased: "netto=12,5;rb" gives netto,
// 12.5, "RB". A zero, negative, non-finite or unreadable width, or an empty field, skips the
// entry.
std::vector<ListColumnDefinition> ParseListColumns(const QString& value, QStringList* problems) {
    std::vector<ListColumnDefinition> columns;
    for (const QString& e : entriesOf(value)) {
        const auto [field, rest] = splitEntry(e);
        const QString widthText = FieldN(1, QLatin1Char(';'), rest).trimmed();
        bool ok = false;
        const double width = QString(widthText).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (field.trimmed().isEmpty() || !ok || !(width > 0) || !std::isfinite(width)) {
            if (problems)
                *problems << e;
            continue;
        }
        columns.push_back({field.trimmed(), width, FieldN(2, QLatin1Char(';'), rest).trimmed().toUpper()});
    }
    return columns;
}

// The output is the form ParseListColumns reads: each column as field=widthAndFlags followed by
// "|".
QString FormatListColumns(const std::vector<ListColumnDefinition>& columns) {
    QString value;
    for (const ListColumnDefinition& c : columns)
        value += c.field + QLatin1Char('=') + c.widthAndFlags() + QLatin1Char('|');
    return value;
}

bool IsPortraitList(const QString& parValue) {
    // Every entry counts, empty ones included: the value the editor writes, "|portrait=1", begins with one.
    for (const QString& e : SplitFields(QLatin1Char('|'), parValue))
        if (splitEntry(e).first.trimmed().compare(QLatin1String("portrait"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A landscape list stores an empty "_par" value rather than no value.
QString FormatListProperties(bool portrait) {
    return portrait ? QStringLiteral("|portrait=1") : QString();
}

QString ListPropertiesKey(const QString& listKey) {
    return listKey + QStringLiteral("_par");
}

QString DefaultColumnsKey(const QString& listKey) {
    return QStringLiteral("def_") + listKey;
}

// The base is cut to kKeyBaseLength before the suffix is added. Then 01, 02 and so on are tried
// until the key is free: "Forgalom" gives "forgalom", which is reserved, so the result is
// "forgalom01".
QString MakeListKey(const QString& name, const QStringList& takenKeys) {
    QString base = plainLowerLetters(name).left(kKeyBaseLength);
    if (base.isEmpty())
        base = QStringLiteral("lista");
    auto taken = [&takenKeys](const QString& key) {
        return isReservedKey(key) || takenKeys.contains(key, Qt::CaseInsensitive);
    };
    QString key = base;
    for (int n = 1; taken(key); ++n)
        key = base + ZeroPad(n, 2);
    return key;
}

// Each column adds kColumnGap, the last included: three 20 mm columns give 60.6 mm.
double ListTotalWidth(const std::vector<ListColumnDefinition>& columns) {
    double total = 0;
    for (const ListColumnDefinition& c : columns)
        total += c.width + kColumnGap;
    return total;
}

int ListWidthLimit(bool portrait) {
    return portrait ? kPortraitWidthLimit : kLandscapeWidthLimit;
}

// For example, columns that should sum to 187 mm may come out as 187.0000000001, which still fits
// a portrait page.
bool ListFitsPage(const std::vector<ListColumnDefinition>& columns, bool portrait) {
    // A sum of tenths carries rounding noise; a list exactly at the limit fits.
    return ListTotalWidth(columns) <= ListWidthLimit(portrait) + 1e-6;
}

std::vector<ListCatalogueEntry> ReadListCatalogue(fb::Statement& statement) {
    return ParseListCatalogue(ReadKeyValue(statement, QStringLiteral("TFILE"), QLatin1String(kListCatalogueKey), true));
}

ListDefinition ReadListDefinition(fb::Statement& statement, const QString& key) {
    ListDefinition d;
    d.columns = ParseListColumns(ReadKeyValue(statement, QStringLiteral("TFILE"), key, true), &d.problems);
    d.portrait = IsPortraitList(ReadKeyValue(statement, QStringLiteral("TFILE"), ListPropertiesKey(key), true));
    return d;
}

// The three UPDATE OR INSERT statements are joined into one EXECUTE BLOCK run by a single ExecSql
// call. Keys and values go in through QuoteText.
void SaveListDefinition(fb::Statement& statement, const std::vector<ListCatalogueEntry>& catalogue, const QString& key,
                        const std::vector<ListColumnDefinition>& columns, bool portrait) {
    auto upsert = [](const QString& k, const QString& value) {
        return QStringLiteral("  UPDATE OR INSERT INTO TFILE (KOD, ERTEK) VALUES (") + QuoteText(k) +
               QStringLiteral(", ") + QuoteText(value) + QStringLiteral(");\n");
    };
    QString sql = QStringLiteral("EXECUTE BLOCK AS\nBEGIN\n");
    // The whole catalogue is rewritten each time, not just the entry for this list.
    sql += upsert(QLatin1String(kListCatalogueKey), FormatListCatalogue(catalogue));
    sql += upsert(key, FormatListColumns(columns));
    sql += upsert(ListPropertiesKey(key), FormatListProperties(portrait));
    sql += QStringLiteral("END");
    ExecSql(statement, sql, true);
}

} // namespace merleg
