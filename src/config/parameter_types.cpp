// Parameter value types, their checks and the in-place update of a TPAR row.
#include "config/parameter_types.h"

#include "base/win1250.h"
#include "config/param_store.h"
#include "data/sql_helpers.h"

#include <QHash>
#include <QRegularExpression>

namespace merleg {
namespace {

// Built once on the first call, as a function-local static. Keys are stored in lower case because
// ParameterTypeOf lowercases the key before looking it up here.
const QHash<QString, ParameterType>& knownTypes() {
    static const QHash<QString, ParameterType> types = [] {
        QHash<QString, ParameterType> t;
        for (const char* key : {"prg.tavvezerles", "prg.ekaer", "attekint.gongyolites", "attekint.lezartjegy.jav",
                                "attekint.oraperc", "prt.tisztasuly", "prt.cikkmegjegyzes", "elsz.tarolasiveszteseg",
                                "elsz.ertek", "elsz.betmenny", "elsz.szaritasidij", "export.mjegy-csv"})
            t.insert(QString::fromLatin1(key), ParameterType::OnOff);
        for (const char* key :
             {"prg.termenyszaritas", "meres.atlagvar", "meres.merlegelesujmeres", "meres.csomagido",
              "sys.merlegjegy.copies", "prt.ugyfelcim", "prt.vizszemet", "prt.merlegjegy-oldalmagassag",
              "export.kulsoprogram.idozit", "export.zkp-ido", "export.ikp-ido", "mjegy.logoszel"})
            t.insert(QString::fromLatin1(key), ParameterType::Integer);
        for (const char* key : {"attekint.frissit", "elsz.elorosta", "elsz.afafaktor"})
            t.insert(QString::fromLatin1(key), ParameterType::Decimal);
        for (const char* key : {"prg.ekaer-exe", "export.kulsoprogram.program", "mjegy.logonev"})
            t.insert(QString::fromLatin1(key), ParameterType::File);
        for (const char* key : {"export.kulsoprogram.dir", "export.zkp-dir", "export.ikp-dir"})
            t.insert(QString::fromLatin1(key), ParameterType::Folder);
        // Texts whose default looks like a number: a size code ("p800"), a title, a season start.
        for (const char* key : {"prg.meret", "elsz.cim", "attekint.szezon"})
            t.insert(QString::fromLatin1(key), ParameterType::Text);
        return t;
    }();
    return types;
}

// Takes an optional minus, digits, and at most one "." or "," fraction part. Whole numbers match
// too, which is why ParameterTypeOf tests for Integer first. No exponent, leading "+" or
// surrounding spaces.
bool isDecimal(const QString& text) {
    static const QRegularExpression decimal(QStringLiteral("^-?\\d+([.,]\\d+)?$"));
    return decimal.match(text).hasMatch();
}

} // namespace

// Decides in order: the fixed table, then the key's last part, then the shape of the trimmed
// default. The first that matches wins.
ParameterType ParameterTypeOf(const QString& key, const QString& def) {
    const QString k = key.trimmed().toLower();
    const auto it = knownTypes().constFind(k);
    if (it != knownTypes().constEnd())
        return it.value();
    // The last part of the key names what it is: "export.foo-dir", "prg.bar-exe".
    static const QRegularExpression lastPart(QStringLiteral("[^.\\-_]+$"));
    // The last run of characters after the final ".", "-" or "_": "export.zkp-dir" gives "dir",
    // "prg.ekaer-exe" gives "exe". A key with none of these separators gives itself.
    const QString last = lastPart.match(k).captured(0);
    if (last == QLatin1String("dir") || last == QLatin1String("folder") || last == QLatin1String("mappa"))
        return ParameterType::Folder;
    if (last == QLatin1String("exe") || last == QLatin1String("program") || last == QLatin1String("file"))
        return ParameterType::File;
    const QString d = def.trimmed();
    if (d.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
        d.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return ParameterType::OnOff;
    // Hex defaults stay out of Integer. "0x1F" or "$FF" fall through, fail isDecimal and end as
    // Text. "12" stays Integer, and "2.5" or "2,5" becomes Decimal.
    if (ParamStore::ParseInt(d) && !d.startsWith(QLatin1Char('$')) &&
        !d.contains(QLatin1Char('x'), Qt::CaseInsensitive))
        return ParameterType::Integer;
    if (isDecimal(d))
        return ParameterType::Decimal;
    return ParameterType::Text;
}

QString FirstNonWin1250Character(const QString& text) {
    // Tests the whole text first, so text that fits skips the per-character scan.
    if (FitsWin1250(text))
        return {};
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character outside the basic plane is two UTF-16 units: it is reported whole.
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString ch = text.mid(i, n);
        if (!FitsWin1250(ch))
            return ch;
        // Skips the low surrogate of a pair already tested. A high surrogate at the very end is
        // tested alone.
        i += n - 1;
    }
    return {};
}

ParameterCheck CheckParameterValue(const QString& key, ParameterType type, const QString& text) {
    ParameterCheck check;
    check.value = text;
    // The encoding check runs before the length check, so text failing both reports the character.
    // The length counts UTF-16 units of the untrimmed text.
    const QString bad = FirstNonWin1250Character(text);
    if (!bad.isEmpty()) {
        check.messageKey = QStringLiteral("fmain.optnemwin1250");
        check.arguments = {text, bad};
        return check;
    }
    if (text.size() > kParameterValueLength) {
        check.messageKey = QStringLiteral("fmain.opthossz");
        check.arguments = {key, QString::number(kParameterValueLength)};
        return check;
    }
    const QString t = text.trimmed();
    switch (type) {
    case ParameterType::OnOff:
        // Only whether ParseBool throws matters. Its result is dropped, and the trimmed text, not
        // a normalised true/false, is stored.
        try {
            ParamStore::ParseBool(t);
        } catch (const ConversionError&) {
            check.messageKey = QStringLiteral("fmain.optonoff");
            check.arguments = {key, text};
            return check;
        }
        check.value = t;
        break;
    case ParameterType::Integer:
        // An empty value passes and is stored empty. Any other text must satisfy ParseInt.
        if (!t.isEmpty() && !ParamStore::ParseInt(t)) {
            check.messageKey = QStringLiteral("fmain.optegesz");
            check.arguments = {key, text};
            return check;
        }
        check.value = t;
        break;
    case ParameterType::Decimal:
        if (!t.isEmpty() && !isDecimal(t)) {
            check.messageKey = QStringLiteral("fmain.opttizedes");
            check.arguments = {key, text};
            return check;
        }
        check.value = t;
        break;
    // These values keep their spaces as typed. Only the encoding and length checks apply.
    case ParameterType::Text:
    case ParameterType::File:
    case ParameterType::Folder:
        break;
    }
    check.ok = true;
    return check;
}

// Changes only the table, not the ParamStore cache. When no row has this KOD, the UPDATE matches
// nothing and no row is created. Both strings go through QuoteText before being spliced in.
void UpdateParameterValue(fb::Statement& systemSql, const QString& key, const QString& value) {
    ExecSql(systemSql,
            QStringLiteral("UPDATE TPAR SET ERTEK=") + QuoteText(value) + QStringLiteral(" WHERE KOD=") +
                QuoteText(key),
            false);
}

} // namespace merleg
