// User-defined extra ticket fields: definitions and values.
#include "data/extra_fields.h"

#include "base/text_utils.h"
#include "data/firebird.h"
#include "data/sql_helpers.h"

#include <QRegularExpression>

namespace merleg {

// Parts missing from the end of the text read as empty, so a short definition still parses.
Tmezodef ParseExtraFieldDef(const QString& text) {
    const QStringList parts = SplitFields(QLatin1Char('|'), text);
    auto part = [&](int i) { return i < parts.size() ? parts.at(i) : QString(); };
    Tmezodef d;
    // The name is lowered and cut to 10 characters, so "DeliveryNote" becomes "deliveryno".
    d.name = part(0).toLower().left(10);
    d.label = part(1);
    // Only the first letter of the type picks the kind: "L" gives a code list, "V" a value list,
    // and anything else free text.
    const QString type = part(2).left(1).toUpper();
    if (type == QLatin1String("L")) {
        d.kind = Tmezodef::CodeList;
    } else if (type == QLatin1String("V")) {
        d.kind = Tmezodef::ValueList;
        d.values = part(4);
    }
    d.maxLength = StrToIntDigits(part(3));
    d.flags = part(5);
    // The whole type text is searched, so "N" or "TN" marks a free-text field as integer, while a
    // list type never does.
    d.integer = d.kind == Tmezodef::FreeText && part(2).toUpper().contains(QLatin1Char('N'));
    return d;
}

// ZeroPad pads to two digits, so 0 gives "def00" and 7 gives "def07".
QString ExtraFieldKey(int index) {
    return QStringLiteral("def") + ZeroPad(index, 2);
}

std::vector<Tmezodef> LoadExtraFields(fb::Statement& statement) {
    std::vector<Tmezodef> defs;
    // The count is read as digits, and each definition then takes one TS read of its own key.
    const int count = StrToIntDigits(ReadSystemValue(statement, QStringLiteral("defcount")));
    for (int i = 0; i < count; ++i)
        defs.push_back(ParseExtraFieldDef(ReadSystemValue(statement, ExtraFieldKey(i))));
    return defs;
}

QString ExtraFieldValue(const QString& defText, const QString& name) {
    if (defText.isEmpty())
        return {};
    // Item names are compared as stored, only the wanted name is lowered, so an item stored with
    // capitals never matches.
    const QString wanted = name.toLower();
    for (const QString& item : SplitFields(QLatin1Char('|'), defText)) {
        const int eq = item.indexOf(QLatin1Char('='));
        // An item without "=" matches by its whole text and yields an empty value.
        const QString itemName = eq < 0 ? item : item.left(eq);
        if (itemName == wanted)
            return eq < 0 ? QString() : item.mid(eq + 1);
    }
    return {};
}

bool ExtraFieldFlag(const QString& defText, const QString& name) {
    return StrToIntDigits(ExtraFieldValue(defText, name)) != 0;
}

QString ExtraFieldCode(fb::Connection& weighing, const QString& defText, const QString& name, const QString& column) {
    // The column name goes into the statement text: only a plain identifier is accepted.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // A column name that is not a plain identifier returns empty without running any query.
    if (!identifier.match(column).hasMatch())
        return {};
    const QString value = ExtraFieldValue(defText, name);
    fb::Statement st(weighing);
    st.prepare(QStringLiteral("select ") + column + QStringLiteral(" from tkod where tabla=:tabla and nev=:nev"));
    st.bind(QStringLiteral("tabla"), name);
    st.bind(QStringLiteral("nev"), value);
    st.execute();
    QString result;
    if (st.next() && !st.isNull(0))
        result = st.text(0);
    st.close();
    // commitRetaining ends the read while keeping the statement's transaction usable for the next
    // call.
    st.transaction().commitRetaining();
    return result;
}

} // namespace merleg
