// Ticket values by name and the ticket's text form.
#include "weighing/ticket_values.h"

#include "base/text_utils.h"
#include "config/param_store.h"
#include "data/extra_fields.h"
#include "data/firebird.h"
#include "data/sql_helpers.h"
#include "weighing/ticket.h"

#include <QHash>
#include <QStringList>
#include <functional>
#include <optional>

namespace merleg {
namespace {

QString floatText(double v) {
    // Fifteen significant digits with any comma turned into a dot: 2.5 gives "2.5" and 1e20 gives
    // "1e+20".
    return QString::number(v, 'g', 15).replace(QLatin1Char(','), QLatin1Char('.'));
}

QString printTime(const QDateTime& d) {
    // An unset time gives an empty text rather than a formatted null date.
    return d.isValid() ? d.toString(QStringLiteral("yyyy.MM.dd HH:mm:ss")) : QString();
}

using Getter = std::function<QString(const Tmerlegjegy&)>;

const QHash<QString, Getter>& fieldTable() {
    // Built once, on the first call, as a function-local static; it maps each lower-case field
    // name to a getter that renders that field as text.
    static const QHash<QString, Getter> table = [] {
        QHash<QString, Getter> m;
        // Each helper captures a pointer to member, so one lambda per field type serves every
        // field of that type.
        auto text = [&](const char* name, QString Tmerlegjegy::*field) {
            m.insert(QLatin1String(name), [field](const Tmerlegjegy& t) { return t.*field; });
        };
        auto number = [&](const char* name, int Tmerlegjegy::*field) {
            m.insert(QLatin1String(name), [field](const Tmerlegjegy& t) { return QString::number(t.*field); });
        };
        auto real = [&](const char* name, double Tmerlegjegy::*field) {
            m.insert(QLatin1String(name), [field](const Tmerlegjegy& t) { return floatText(t.*field); });
        };
        auto time = [&](const char* name, QDateTime Tmerlegjegy::*field) {
            m.insert(QLatin1String(name), [field](const Tmerlegjegy& t) { return printTime(t.*field); });
        };
        text("mjegyid", &Tmerlegjegy::mjegyid);
        text("flag", &Tmerlegjegy::FLAG);
        text("frsz", &Tmerlegjegy::FRSZ);
        text("cikknev", &Tmerlegjegy::CIKKNEV);
        text("mnemnev", &Tmerlegjegy::MNEMNEV);
        text("partnernev", &Tmerlegjegy::PARTNERNEV);
        text("fuvarnev", &Tmerlegjegy::FUVARNEV);
        text("mnemtipus", &Tmerlegjegy::MNEMTIPUS);
        text("megj", &Tmerlegjegy::MEGJ);
        text("szallidc", &Tmerlegjegy::SZALLIDC);
        text("pre", &Tmerlegjegy::PRE);
        text("def", &Tmerlegjegy::DEF);
        number("cikk", &Tmerlegjegy::CIKK);
        number("mnem", &Tmerlegjegy::MNEM);
        number("partnerid", &Tmerlegjegy::PARTNER);
        number("fuvarid", &Tmerlegjegy::FUVAR);
        number("db", &Tmerlegjegy::DB);
        number("btto", &Tmerlegjegy::BTTO);
        number("tara", &Tmerlegjegy::TARA);
        number("levonas", &Tmerlegjegy::LEVONAS);
        number("netto", &Tmerlegjegy::NETTO);
        number("elorosta", &Tmerlegjegy::ELOROSTA);
        number("rosta", &Tmerlegjegy::ROSTA);
        number("vizelvonas", &Tmerlegjegy::VIZELVONAS);
        number("tiszta", &Tmerlegjegy::TISZTA);
        number("levok", &Tmerlegjegy::LEVOK);
        number("szaritalg", &Tmerlegjegy::SZARITALG);
        real("viz", &Tmerlegjegy::VIZ);
        real("szemet", &Tmerlegjegy::SZEMET);
        time("szallido", &Tmerlegjegy::SZALLIDO);
        time("crido", &Tmerlegjegy::CRIDO);
        time("bttoido", &Tmerlegjegy::BTTOIDO);
        time("taraido", &Tmerlegjegy::TARAIDO);
        time("printido", &Tmerlegjegy::PRINTIDO);
        // printidokjel gives the print time in the ticket time format, while printido uses
        // printTime's fixed format.
        m.insert(QStringLiteral("printidokjel"), [](const Tmerlegjegy& t) { return FormatTicketTime(t.PRINTIDO); });
        return m;
    }();
    return table;
}

QString codeOf(fb::Connection* weighing, const Tmerlegjegy& t, const QString& name, const QString& column) {
    // Without a connection the pick-list functions give an empty text, as TicketValue promises.
    return weighing ? ExtraFieldCode(*weighing, t.DEF, name, column) : QString();
}

std::optional<QVariant> lookup(fb::Connection* weighing, const QString& sql, const QString& parameter, int id,
                               const QString& column) {
    // Without a connection there is no value at all, so FillTicketFromText keeps whatever name the
    // ticket already had.
    if (!weighing)
        return std::nullopt;
    return LookupValue(*weighing, sql, parameter, id, column);
}

// One function of a "function@argument" reference, on the argument's value r; an unknown function keeps r.
QString applyFunction(const Tmerlegjegy& t, QStringView f, const QString& r, fb::Connection* weighing) {
    if (f == QLatin1String("par"))
        return GetParam(r, QString());
    if (f == QLatin1String("irany")) {
        // Upper-casing first makes "b" and "B" both give "BE", "k" and "K" give "KI", and any
        // other text, the empty one included, gives "X".
        const QString u = r.toUpper();
        return u == QLatin1String("B")   ? QStringLiteral("BE")
               : u == QLatin1String("K") ? QStringLiteral("KI")
                                         : QStringLiteral("X");
    }
    if (f == QLatin1String("tonna"))
        return floatText(StrToIntDigits(r) / 1000.0);
    if (f == QLatin1String("float"))
        return floatText(StrToFloatLoose(r));
    if (f == QLatin1String("getfree"))
        return ExtraFieldValue(t.DEF, r);
    if (f == QLatin1String("getfreemegj"))
        return codeOf(weighing, t, r, QStringLiteral("megj"));
    if (f == QLatin1String("getfreeid"))
        return codeOf(weighing, t, r, QStringLiteral("kodid"));
    if (f == QLatin1String("okoilstat"))
        return r == QLatin1String("D") ? QStringLiteral("S") : QString();
    // An unknown function name passes the value through unchanged.
    return r;
}

} // namespace

QString TicketValue(const Tmerlegjegy& t, const QString& name, fb::Connection* weighing) {
    // "f@g@netto" is f applied to g applied to netto: the chain is worked off from its right end, so however
    // long a template makes it, it costs neither stack nor copies of the rest of the name.
    qsizetype at = name.lastIndexOf(QLatin1Char('@'));
    // With no '@', at is -1, so mid(0) is the whole name and the loop below never runs.
    const QString last = name.mid(at + 1);
    const auto& table = fieldTable();
    const auto it = table.constFind(last);
    // A last part that is no field is used as literal text, so "tonna@5000" works on "5000".
    QString r = it == table.constEnd() ? last : it.value()(t);
    while (at >= 0) {
        const qsizetype end = at;
        // Steps to the previous '@'; for "f@g@netto" the first pass has end 3 and at 1 and applies
        // "g", the second has end 1 and at -1 and applies "f", then the loop stops.
        at = at > 0 ? name.lastIndexOf(QLatin1Char('@'), at - 1) : -1;
        // The function name is the text between the '@' at position at (or the start of the name
        // when at is -1) and the '@' at end; a name starting with '@' yields an empty function,
        // which passes the value through.
        r = applyFunction(t, QStringView(name).sliced(at + 1, end - at - 1), r, weighing);
    }
    return r;
}

bool IsTicketField(const QString& name) {
    // Only plain field names match; "tonna@netto" is not a field here.
    return fieldTable().contains(name);
}

bool IsTicketFunction(const QString& f) {
    static const QStringList functions = {QStringLiteral("par"),       QStringLiteral("irany"),
                                          QStringLiteral("tonna"),     QStringLiteral("float"),
                                          QStringLiteral("getfree"),   QStringLiteral("getfreemegj"),
                                          QStringLiteral("getfreeid"), QStringLiteral("okoilstat")};
    // The same eight names that applyFunction handles.
    return functions.contains(f);
}

QString TicketToText(const Tmerlegjegy& t, const QString& separator) {
    // Only frsz, mnem, cikk, partnerid, fuvarid, db, szemet, viz, megj and def are read back by
    // FillTicketFromText; the other names are written but ignored on reading.
    static const QStringList names = QStringLiteral("frsz,mnem,cikk,partnerid,fuvarid,db,szemet,viz,megj,def,cikknev,"
                                                    "mnemnev,mnemtipus,partnernev,fuvarnev,pre,levok,szaritalg")
                                         .split(QLatin1Char(','));
    QString out;
    for (const QString& name : names) {
        // No connection is needed because every name here is a plain field; a zero number still
        // gives "0" and is written, only empty texts are left out.
        const QString value = TicketValue(t, name);
        if (!value.isEmpty())
            out += name + QLatin1Char('=') + value + separator;
    }
    return out;
}

void FillTicketFromText(Tmerlegjegy& t, const QString& text, const QString& separator, fb::Connection* weighing) {
    QString body = text;
    // The separator becomes a line break before CRLF is reduced to LF, so both separator-joined
    // text and ordinary multi-line text are split the same way.
    if (!separator.isEmpty())
        body.replace(separator, QStringLiteral("\n"));
    body.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    using namespace TicketCapacity;
    for (const QString& line : body.split(QLatin1Char('\n'))) {
        // Lines without '=' are skipped; the value is everything after the first '=', so it may
        // itself contain '='.
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        // Names are matched case-insensitively, unlike in TicketValue.
        const QString name = line.left(eq).toLower();
        const QString value = line.mid(eq + 1);
        if (name == QLatin1String("frsz")) {
            // Text fields are cut to the lengths in TicketCapacity.
            t.FRSZ = value.left(FRSZ);
        } else if (name == QLatin1String("mnem")) {
            t.MNEM = StrToIntDigits(value);
            if (weighing) {
                fb::Statement st(*weighing);
                st.prepare(QStringLiteral("select rovidnev,tipus from tmnem where mnemid=:mnemid"));
                st.bind(QStringLiteral("mnemid"), t.MNEM);
                st.execute();
                // The name and type change only when the database has the mnem row; otherwise the
                // earlier ones stay.
                if (st.next()) {
                    t.MNEMNEV = st.text(0).left(Name);
                    t.MNEMTIPUS = st.text(1).left(MNEMTIPUS);
                }
                st.close();
            }
        } else if (name == QLatin1String("cikk")) {
            t.CIKK = StrToIntDigits(value);
            if (const auto v = lookup(weighing, QStringLiteral("select cikknev from tcikk where cikkid=:cikkid"),
                                      QStringLiteral("cikkid"), t.CIKK, QStringLiteral("cikknev")))
                t.CIKKNEV = v->toString().left(Name);
        } else if (name == QLatin1String("partnerid") || name == QLatin1String("fuvarid")) {
            // partnerid and fuvarid share one lookup in tpartner; the branch below only decides
            // whether the id and name go to PARTNER or FUVAR.
            const int id = StrToIntDigits(value);
            const auto v =
                lookup(weighing, QStringLiteral("select partnernev from tpartner where partnerid=:partnerid"),
                       QStringLiteral("partnerid"), id, QStringLiteral("partnernev"));
            if (name == QLatin1String("partnerid")) {
                t.PARTNER = id;
                if (v)
                    t.PARTNERNEV = v->toString().left(Name);
            } else {
                t.FUVAR = id;
                if (v)
                    t.FUVARNEV = v->toString().left(Name);
            }
        } else if (name == QLatin1String("db")) {
            t.DB = StrToIntDigits(value);
        } else if (name == QLatin1String("szemet")) {
            t.SZEMET = StrToFloatLoose(value);
        } else if (name == QLatin1String("viz")) {
            t.VIZ = StrToFloatLoose(value);
        } else if (name == QLatin1String("megj")) {
            t.MEGJ = value.left(MEGJ);
        } else if (name == QLatin1String("def")) {
            // DEF is taken whole, without a length cut.
            t.DEF = value;
        }
    }
}

} // namespace merleg
